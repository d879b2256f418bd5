/*
 * Carries out setup's and the uninstaller's work on Windows: folders, shortcuts and the entry in
 * the list of installed programs. Folder names below the Windows directory first go through
 * realFolder(), which puts the user's own shell folder in place of the leading names. Creating,
 * finding and deleting share that mapping, so what one call makes under an old-style path another
 * finds again under the same path. Shortcuts are then written through COM, and the uninstall entry
 * goes to the user's part of the registry through QSettings.
 */
#include "platform/paths.h"
#include "platform/shellfolders.h"
#include "platform/uninstallentry.h"

#include "platform/shellpath.h"
#include "platform/windows/com.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <qt_windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <limits>

namespace Platform {

namespace {

using namespace ShellPath;

// The folders that setup names below the Windows directory are the user's own shell
// folders on Windows: the Start menu and the desktop have long left the Windows
// directory, which only an administrator may write to.
struct ShellFolder
{
    QStringList names;
    // Refers to one of the system's FOLDERID constants, which outlive the table.
    const KNOWNFOLDERID &id;
};

QString knownFolder(const KNOWNFOLDERID &id)
{
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    // The buffer is the caller's to free whether or not the call succeeded; a null pointer is
    // allowed here.
    CoTaskMemFree(path);
    return folder;
}

// The real folder that the folder names below the Windows directory stand for;
// empty when they lie in none of the shell folders.
QString realFolder(const QStringList &names)
{
    // The first match wins, so the longer Startup entry must stand before Programs, whose names it
    // begins with. The other way round, a Startup link would land in a plain subfolder of
    // Programs.
    const ShellFolder shellFolders[] = {
        {{StartMenu, Programs, Startup}, FOLDERID_Startup},
        {{StartMenu, Programs}, FOLDERID_Programs},
        {{Desktop}, FOLDERID_Desktop},
    };
    for (const ShellFolder &shell : shellFolders) {
        // For a path with fewer names than the entry, mid() returns a shorter list, which never
        // matches.
        if (names.mid(0, shell.names.size()) != shell.names)
            continue;
        const QString base = knownFolder(shell.id);
        const QStringList rest = names.mid(shell.names.size());
        // An unknown base must give an empty result: joined with the rest it would become a path
        // from the root, such as "/Velmora".
        if (base.isEmpty() || rest.isEmpty())
            return base;
        return base + u'/' + rest.join(u'/');
    }
    return {};
}

// A full path below the Windows directory, in the real shell folders; any other
// path as it is.
QString realPath(const QString &path)
{
    const std::optional<QStringList> names = namesBelow(windowsFolder(), path);
    const QString real = names ? realFolder(*names) : QString();
    return real.isEmpty() ? path : real;
}

bool saveShellLink(const QString &file, const QString &target, const QString &workingFolder,
                   const QString &arguments)
{
    ComScope com;
    IShellLinkW *link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link))))
        return false;
    IPersistFile *persist = nullptr;
    // The chain stops at the first failure, so `persist` is still null when a step before
    // QueryInterface failed.
    const bool saved = SUCCEEDED(link->SetPath(wide(target).c_str()))
        && SUCCEEDED(link->SetArguments(arguments.toStdWString().c_str()))
        && SUCCEEDED(link->SetWorkingDirectory(wide(workingFolder).c_str()))
        && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist)))
        && SUCCEEDED(persist->Save(wide(file).c_str(), TRUE));
    if (persist)
        persist->Release();
    link->Release();
    return saved;
}

}

QString nativeSeparators(const QString &windowsPath)
{
    return windowsPath;
}

QString windowsFolder()
{
    wchar_t path[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(path, MAX_PATH);
    // On success the length excludes the terminating NUL; a buffer that is too small gives the
    // size needed instead, hence the upper check.
    if (length == 0 || length >= MAX_PATH)
        return QStringLiteral("C:/Windows");
    return QDir::fromNativeSeparators(QString::fromWCharArray(path, int(length)));
}

bool fCreateShellFolder(const QString &folderName)
{
    const std::optional<QStringList> names = belowWindowsFolder(folderName);
    const QString folder = names ? realFolder(*names) : QString();
    return !folder.isEmpty() && QDir().mkpath(folder);
}

bool fCreateShellLink(const LinkFolder &folder, const LinkName &name, const LinkTarget &target,
                      const LinkArguments &arguments)
{
    const std::optional<QStringList> names = belowWindowsFolder(folder.text());
    // Checked before mkpath(), so a refused name leaves no new folder behind.
    if (!names || !validName(name.text()))
        return false;
    const QString linkFolder = realFolder(*names);
    if (linkFolder.isEmpty() || !QDir().mkpath(linkFolder))
        return false;
    // The folder "\Velmora" with the name "Velmora" gives Velmora/Velmora.lnk in the user's
    // Programs folder. The program starts in the folder it lies in.
    return saveShellLink(linkFolder + u'/' + name.text() + LinkSuffix, target.text(),
                         QFileInfo(target.text()).path(), arguments.text());
}

bool deleteFile(const QString &path)
{
    return QFile::remove(realPath(path));
}

bool pathExists(const QString &path)
{
    return QFileInfo::exists(realPath(path));
}

bool removeFolder(const QString &path)
{
    // rmdir() removes only an empty folder, so a group that still holds other files stays and the
    // result is false.
    return QDir().rmdir(realPath(path));
}

namespace {

// Below HKEY_CURRENT_USER the entry needs no administrator rights and shows for this user alone.
const QString UninstallKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
const QString UninstallEntry = QStringLiteral("Velmora");

}

namespace {

QString uninstallerDescription()
{
    return QStringLiteral("「設定」→「アプリ」の「%1」（%2）").arg(UninstallEntry, UninstallKey + u'\\' + UninstallEntry);
}

// What the files in `folder` and below it take, in KB as the list of installed
// programs shows it (rounded up).
int folderSizeKB(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file = files.nextFileInfo();
        // size() of a link is that of its target, which would be counted twice or lies elsewhere.
        if (!file.isSymLink())
            bytes += file.size();
    }
    // 1 byte gives 1 KB, 1024 bytes give 1 and 1025 give 2. The cap keeps the conversion to int
    // from overflowing.
    return int(std::min<qint64>((bytes + 1023) / 1024, std::numeric_limits<int>::max()));
}

}

// Returns an empty list on success, otherwise the description of the entry that could not be
// written.
QStringList registerUninstaller(const QString &productFolder)
{
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(productFolder));
    const auto program = [&](const char *name) {
        return QDir::toNativeSeparators(fileInFolder(productFolder, programFileName(QLatin1String(name))));
    };
    QSettings entry(UninstallKey + u'\\' + UninstallEntry, QSettings::NativeFormat);
    // Values left by an earlier registration must not survive beside the new ones.
    entry.clear();
    entry.setValue(QStringLiteral("DisplayName"), QStringLiteral("Velmora"));
    entry.setValue(QStringLiteral("DisplayVersion"), QStringLiteral(VELMORA_VERSION));
    entry.setValue(QStringLiteral("Publisher"), QStringLiteral(VELMORA_PUBLISHER));
    entry.setValue(QStringLiteral("EstimatedSize"), folderSizeKB(productFolder));
    entry.setValue(QStringLiteral("InstallDate"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    entry.setValue(QStringLiteral("DisplayIcon"), program("Velmo") + QStringLiteral(",0"));
    entry.setValue(QStringLiteral("InstallLocation"), folder);
    // The quotes keep a path with blanks together as one program name.
    entry.setValue(QStringLiteral("UninstallString"), u'"' + program("klarex") + u'"');
    // Setup has nothing to change or repair: only the uninstall button is offered.
    entry.setValue(QStringLiteral("NoModify"), 1);
    entry.setValue(QStringLiteral("NoRepair"), 1);
    // setValue() reports no failure itself; the status is read after the sync.
    entry.sync();
    if (entry.status() == QSettings::NoError)
        return {};
    return {uninstallerDescription()};
}

QStringList unregisterUninstaller()
{
    // Opened one level above the entry, so that remove() takes the entry's key itself along with
    // its values.
    QSettings list(UninstallKey, QSettings::NativeFormat);
    list.remove(UninstallEntry);
    list.sync();
    // An entry that was never there counts as removed. Registry key names ignore case, so the
    // search for a remaining one does too.
    if (list.status() == QSettings::NoError && !list.childGroups().contains(UninstallEntry, Qt::CaseInsensitive))
        return {};
    return {uninstallerDescription()};
}

}
