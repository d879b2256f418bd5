#include "platform/paths.h"
#include "platform/returnsetup.h"
#include "platform/shellfolders.h"
#include "platform/uninstallentry.h"

#include "atomicwrite.h"
#include "freedesktop.h"
#include "lockplaces.h"
#include "platform/shellpath.h"
#include "reachablelock.h"
#include "returnstart.h"
#include "shelllink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace Platform {

namespace {

using namespace ShellPath;

QString folderPath(const QString &windows, const QStringList &names)
{
    return names.isEmpty() ? windows : windows + u'/' + names.join(u'/');
}

Freedesktop::Place placeOf(const QStringList &names)
{
    if (names == QStringList{Desktop})
        return {Freedesktop::Kind::Desktop, QString(), folderPath(windowsFolder(), names)};
    if (names.size() != 3 || names[0] != StartMenu || names[1] != Programs)
        return {};
    if (names[2] == Startup)
        return {Freedesktop::Kind::Autostart, QString(), QString()};
    return {Freedesktop::Kind::MenuGroup, names[2], QString()};
}

// Where a folder given by its full path lies below the Windows directory.
Freedesktop::Place placeOfFolder(const QString &path)
{
    const std::optional<QStringList> names = namesBelow(windowsFolder(), path);
    return names ? placeOf(*names) : Freedesktop::Place{};
}

// The folders that stand for the Windows directory and its system folders are
// made by setup and are ours alone: with the program group, those left empty go
// too (the stand-in for the Windows directory last), whatever else stays.
void removeEmptyFolders(const QString &folder)
{
    // Never through a link, which may lead anywhere.
    const QStringList folders =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : folders)
        removeEmptyFolders(folder + u'/' + name);
    QDir().rmdir(folder);
}

}

QString nativeSeparators(const QString &windowsPath)
{
    return QString(windowsPath).replace(u'\\', u'/');
}

QString windowsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tavo");
}

bool fCreateShellFolder(const QString &folderName)
{
    const std::optional<QStringList> names = belowWindowsFolder(folderName);
    return names && QDir().mkpath(folderPath(windowsFolder(), *names));
}

bool fCreateShellLink(const LinkFolder &folder, const LinkName &name, const LinkTarget &target,
                      const LinkArguments &arguments)
{
    const std::optional<QStringList> names = belowWindowsFolder(folder.text());
    if (!names || !validName(name.text()))
        return false;
    const QString workingFolder = QFileInfo(target.text()).path();
    const std::optional<QByteArray> bytes = ShellLink::encode(target.text(), workingFolder, arguments.text());
    const QString linkFolder = folderPath(windowsFolder(), *names);
    if (!bytes || !QDir().mkpath(linkFolder))
        return false;

    QString error;
    if (!AtomicWrite::writeFile(linkFolder + u'/' + name.text() + LinkSuffix, *bytes, error))
        return false;
    return Freedesktop::writeCounterpart(placeOf(*names), name.text(), target.text(), workingFolder,
                                         arguments.text());
}

bool deleteFile(const QString &path)
{
    const bool deleted = QFile::remove(path);
    const QFileInfo file(path);
    if (file.fileName().endsWith(LinkSuffix))
        Freedesktop::removeCounterpart(placeOfFolder(file.path()), file.fileName().chopped(LinkSuffix.size()));
    return deleted;
}

bool pathExists(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

bool removeFolder(const QString &path)
{
    const bool removed = QDir().rmdir(path);
    const Freedesktop::Place place = placeOfFolder(path);
    if (place.kind == Freedesktop::Kind::MenuGroup && !QFileInfo::exists(path))
        Freedesktop::removeGroup(place.group);
    removeEmptyFolders(windowsFolder());
    return removed;
}

QStringList registerUninstaller(const QString &)
{
    return {};
}

QStringList unregisterUninstaller()
{
    return {};
}

namespace {

// How long the listener may take to answer.
constexpr int EndListenerMs = 3000;

QString autostartDescription()
{
    return QStringLiteral("自動起動の設定「%1」").arg(Freedesktop::autostartFile(ReturnStart::Listener));
}

// Ends the listener that runs (it holds LockPlaces::listener(), and gives way when
// it is reached there).
void endReturnListener()
{
    // Reached, the listener gives way and ends: no process is signalled, and
    // nobody but this user can have written the note that names its doorbell.
    ReachableLock lock(LockPlaces::listener(), ReturnStart::Listener);
    lock.claim(EndListenerMs);
}

}

QStringList makeReturnStart(const QString &productFolder)
{
    QStringList failed = Freedesktop::writeIcons();
    const QString listener = fileInFolder(productFolder, programFileName(ReturnStart::Listener));
    if (!Freedesktop::writeAutostart(ReturnStart::Listener, QStringLiteral("Lumetra（復帰時の表示）"), listener,
                                     QFileInfo(listener).path(), QString()))
        failed += autostartDescription();
    return failed;
}

QStringList removeReturnStart()
{
    QStringList failed;
    if (!Freedesktop::removeAutostart(ReturnStart::Listener))
        failed += autostartDescription();
    endReturnListener();
    failed += Freedesktop::removeIconsWhenUnused();
    return failed;
}

}
