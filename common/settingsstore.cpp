#include "settingsstore.h"

#include "platform.h"
#include "settingnames.h"

#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace {

// QSettings names a key inside a group "group/key".
QString path(const QString &group, const QString &key)
{
    return group + u'/' + key;
}

QStringList matching(const QStringList &names, const QString &name)
{
    QStringList found;
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            found += candidate;
    }
    return found;
}

// A name as the catalogue spells it, whatever the caller's spelling; other names as
// given.
QString catalogueSpelling(const QString &name)
{
    for (const QString &known : {SettingNames::Section, SettingNames::Startup, SettingNames::Desktop,
                                 SettingNames::InstallMarker}) {
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return known;
    }
    return name;
}

// Every spelling of `section` in the file (a hand-edited file may hold several).
QStringList sectionsNamed(QSettings &settings, const QString &section)
{
    return matching(settings.childGroups(), section);
}

QStringList keysNamed(QSettings &settings, const QString &group, const QString &key)
{
    settings.beginGroup(group);
    const QStringList keys = matching(settings.childKeys(), key);
    settings.endGroup();
    return keys;
}

}

SettingsStore::SettingsStore(QString folder) : folder_(std::move(folder)) {}

QString SettingsStore::fileFor(const QString &application) const
{
    return Platform::settingsFile(folder_, application);
}

// QSettings opens whatever lies at the file's path, and waits for good on a FIFO.
// Anything there but a regular file holds no settings and is left alone.
bool SettingsStore::holdsSettings(const QString &application) const
{
    const QFileInfo file(fileFor(application));
    return file.isFile() || !file.exists();
}

QString SettingsStore::ReadSetting(const QString &application, const QString &section,
                                   const QString &key) const
{
    if (!holdsSettings(application))
        return {};
    QSettings settings(fileFor(application), Platform::settingsFormat(folder_));
    // The stored spelling first; another spelling only from a hand-edited file.
    const QString stored = path(catalogueSpelling(section), catalogueSpelling(key));
    if (settings.contains(stored))
        return settings.value(stored).toString();
    for (const QString &group : sectionsNamed(settings, section)) {
        const QStringList names = keysNamed(settings, group, key);
        if (!names.isEmpty())
            return settings.value(path(group, names.first())).toString();
    }
    return {};
}

void SettingsStore::WriteSetting(const QString &application, const QString &section,
                                 const QString &key, const QString &value)
{
    if (!holdsSettings(application))
        return;
    QSettings settings(fileFor(application), Platform::settingsFormat(folder_));
    // Replaces the key under whatever spelling it has, so there is one key of a name.
    for (const QString &group : sectionsNamed(settings, section)) {
        for (const QString &name : keysNamed(settings, group, key))
            settings.remove(path(group, name));
    }
    settings.setValue(path(catalogueSpelling(section), catalogueSpelling(key)), value);
    // sync() merges this change into the file as it is now, under QSettings' lock.
    settings.sync();
}

void SettingsStore::DeleteSection(const QString &application, const QString &section)
{
    if (!holdsSettings(application))
        return;
    QSettings settings(fileFor(application), Platform::settingsFormat(folder_));
    for (const QString &group : sectionsNamed(settings, section))
        settings.remove(group);
    settings.sync();
}
