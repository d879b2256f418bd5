#pragma once

#include <QString>

// Everything that depends on the operating system. The implementation for each
// system lives in its own folder under platform/, chosen by the build.
namespace Platform {

// The folder of the running program file, ending in the separator.
QString productFolder();
// `name` inside `folder`, with exactly one separator between them (a root folder
// already ends in one).
QString fileInFolder(const QString &folder, const QString &name);
// A program's file name as it lies in the product folder ("Velmo" gives
// "Velmo.exe" on Windows and "Velmo" elsewhere).
QString programFileName(const QString &baseName);

// The per-user folder that holds the settings store's files.
QString settingsFolder();

}
