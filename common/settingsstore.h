#pragma once

#include "settingkey.h"

#include <QString>

class QSettings;

// Per-user text settings named by application, section and key, kept in one INI
// file per application in `folder` (on Windows, Platform::settingsFolder() is a
// registry key instead, with one key per application below it). Section and key names match without regard to
// case; values compare exactly. A missing application, section or key reads as "".
// Each write merges into what is stored at that moment, under the file's lock, so
// programs writing different keys at the same time lose nothing; no write waits
// for the lock much longer than a second, whatever lies at its place. A settings
// file that is no regular file (a FIFO, a device, a folder) reads as holding
// nothing, and writes leave it alone and fail.
class SettingsStore
{
public:
    explicit SettingsStore(QString folder);

    QString ReadSetting(const SettingKey &key) const;
    // False when the change could not be stored; what was stored stays.
    bool WriteSetting(const SettingKey &key, const QString &value);
    bool DeleteSection(const SettingSection &section);

    // The INI file that holds an application's settings.
    QString fileFor(const SettingApplication &application) const;

private:
    bool holdsSettings(const SettingApplication &application) const;
    bool inFiles() const;
    bool writable(const SettingApplication &application) const;
    bool stored(QSettings &settings) const;

    QString folder_;
};
