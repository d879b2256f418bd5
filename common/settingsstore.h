#pragma once

#include <QString>

// Per-user text settings named by application, section and key, kept in one INI
// file per application in `folder` (on Windows, Platform::settingsFolder() is a
// registry key instead, with one key per application below it). Section and key names match without regard to
// case; values compare exactly. A missing application, section or key reads as "".
// Each write merges into what is stored at that moment, under the file's lock, so
// programs writing different keys at the same time lose nothing. A settings file
// that is no regular file (a FIFO, a device, a folder) reads as holding nothing,
// and writes leave it alone.
class SettingsStore
{
public:
    explicit SettingsStore(QString folder);

    QString ReadSetting(const QString &application, const QString &section, const QString &key) const;
    void WriteSetting(const QString &application, const QString &section, const QString &key,
                      const QString &value);
    void DeleteSection(const QString &application, const QString &section);

    // The INI file that holds an application's settings.
    QString fileFor(const QString &application) const;

private:
    bool holdsSettings(const QString &application) const;

    QString folder_;
};
