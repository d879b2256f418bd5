#pragma once

#include <QString>

// The platform layer: Where the programs lie and what their files are called, on each system.
// Each system's implementation lies in platform/<system>/.
namespace Platform {

// The folder of the running program file, ending in the separator; "" when its
// path cannot be held as text (on Linux, bytes that are not valid UTF-8).
QString productFolder();
// `name` inside `folder`, with exactly one separator between them (a root folder
// already ends in one).
QString fileInFolder(const QString &folder, const QString &name);
// A program's file name as it lies in the product folder ("Velmo" gives
// "Velmo.exe" on Windows and "Velmo" elsewhere).
QString programFileName(const QString &baseName);

}
