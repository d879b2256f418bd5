#pragma once

#include <QSettings>
#include <QString>

// The platform layer: Where the settings store keeps the programs' settings, on each system.
// Each system's implementation lies in platform/<system>/.
namespace Platform {

// Where the settings store keeps the programs' settings: a folder of INI files, or
// on Windows the registry key that holds one key per application.
QString settingsFolder();
// Where in `location` (as given by settingsFolder(), or any folder) the settings of
// `application` lie, and in which of QSettings' formats.
QString settingsFile(const QString &location, const QString &application);
QSettings::Format settingsFormat(const QString &location);
// Where `location` is a registry key: removes the key of `application`'s settings
// in it once that holds nothing, and then `location` itself once it holds nothing
// either (other programs keep their settings there). Nothing written meanwhile is
// lost, for the system deletes a key only while no key lies below it, and settings
// lie in the keys of their sections. A folder of INI files has no such keys: the
// store removes an emptied file itself.
void removeEmptySettingsKeys(const QString &location, const QString &application);

}
