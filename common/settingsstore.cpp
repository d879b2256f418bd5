#include "settingsstore.h"

#include "platform/durability.h"
#include "platform/settingslocation.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QThread>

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

// How long a write waits for another writer, and after how long a lock file that no
// live writer holds is taken for left behind (a writer killed before it wrote into
// its lock leaves it empty, which QSettings itself waits half a minute for).
constexpr int LockWaitMs = 1000;
constexpr int LeftLockMs = 200;
constexpr unsigned long LockPauseMs = 5;

// What lies at a lock's place and is no file (a FIFO, a link, a device; a folder
// when empty) would make QSettings' lock wait for good: it goes.
bool clearNonFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile() && !info.isDir()))
        return QFile::remove(path);
    return !info.isDir() || QDir().rmdir(path);
}

// Takes the lock that QSettings writes `file` under, within about a second.
bool takeWriteLock(QLockFile &lock)
{
    // QLockFile itself takes a second lock beside the first when it removes a
    // stale one.
    if (!clearNonFile(lock.fileName()) || !clearNonFile(lock.fileName() + QStringLiteral(".rmlock")))
        return false;
    lock.setStaleLockTime(LeftLockMs);
    // Tried often, not at QLockFile's own growing pauses, which another program
    // writing again and again would keep missing its turn.
    const QDeadlineTimer deadline(LockWaitMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(LockPauseMs);
    }
    return true;
}

QString lockFileFor(const QString &file)
{
    return file + QStringLiteral(".lock");
}

}

SettingsStore::SettingsStore(QString folder) : folder_(std::move(folder)) {}

QString SettingsStore::fileFor(const SettingApplication &application) const
{
    return Platform::settingsFile(folder_, application.name());
}

// QSettings opens whatever lies at the file's path, and waits for good on a FIFO.
// Anything there but a regular file holds no settings and is left alone.
bool SettingsStore::holdsSettings(const SettingApplication &application) const
{
    const QFileInfo file(fileFor(application));
    return file.isFile() || !file.exists();
}

bool SettingsStore::inFiles() const
{
    return Platform::settingsFormat(folder_) == QSettings::IniFormat;
}

// Whether `application`'s settings may be written now: the file holds settings,
// and the place of QSettings' lock is free, so that its wait for the lock is short.
// Before any change is made: QSettings writes its changes as it goes, whatever lies
// at the lock's place.
bool SettingsStore::writable(const SettingApplication &application) const
{
    if (!holdsSettings(application))
        return false;
    if (!inFiles())
        return true;
    // The folder is made as QSettings would make it, for the lock to lie in.
    const QString file = fileFor(application);
    QLockFile lock(lockFileFor(file));
    return QDir().mkpath(QFileInfo(file).path()) && takeWriteLock(lock);
}

// Writes out the changes made in `settings`, then flushes the folder, so that the
// new file's name lasts too.
bool SettingsStore::stored(QSettings &settings) const
{
    // sync() merges this change into the file as it is now, under QSettings' lock.
    settings.sync();
    return settings.status() == QSettings::NoError && (!inFiles() || Platform::flushFolder(folder_));
}

QString SettingsStore::ReadSetting(const SettingKey &key) const
{
    if (!holdsSettings(key.application()))
        return {};
    QSettings settings(fileFor(key.application()), Platform::settingsFormat(folder_));
    // The stored spelling first; another spelling only from a hand-edited file.
    const QString stored = path(key.section().name(), key.name());
    if (settings.contains(stored))
        return settings.value(stored).toString();
    for (const QString &group : sectionsNamed(settings, key.section().name())) {
        const QStringList names = keysNamed(settings, group, key.name());
        if (!names.isEmpty())
            return settings.value(path(group, names.first())).toString();
    }
    return {};
}

bool SettingsStore::WriteSetting(const SettingKey &key, const QString &value)
{
    if (!writable(key.application()))
        return false;
    QSettings settings(fileFor(key.application()), Platform::settingsFormat(folder_));
    // Replaces the key under whatever spelling it has, so there is one key of a name.
    for (const QString &group : sectionsNamed(settings, key.section().name())) {
        for (const QString &name : keysNamed(settings, group, key.name()))
            settings.remove(path(group, name));
    }
    settings.setValue(path(key.section().name(), key.name()), value);
    return stored(settings);
}

bool SettingsStore::DeleteSection(const SettingSection &section)
{
    if (!writable(section.application()))
        return false;
    bool leftEmpty = false;
    {
        QSettings settings(fileFor(section.application()), Platform::settingsFormat(folder_));
        const QStringList groups = sectionsNamed(settings, section.name());
        for (const QString &group : groups)
            settings.remove(group);
        if (!groups.isEmpty() && !stored(settings))
            return false;
        leftEmpty = !groups.isEmpty() && settings.allKeys().isEmpty();
    }
    // What the removal leaves empty goes too, in a way that loses nothing written
    // meanwhile: a settings file under the writers' lock; in the registry the
    // application's key and the one above it, once the settings are closed (also
    // where an earlier removal left them).
    if (!inFiles()) {
        Platform::removeEmptySettingsKeys(folder_, section.application().name());
        return true;
    }
    if (leftEmpty) {
        const QString file = fileFor(section.application());
        QLockFile lock(lockFileFor(file));
        if (takeWriteLock(lock) && QSettings(file, Platform::settingsFormat(folder_)).allKeys().isEmpty()
            && QFile::remove(file))
            return Platform::flushFolder(folder_);
    }
    return true;
}
