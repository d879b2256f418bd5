#include "platform/durability.h"
#include "platform/endrequest.h"
#include "platform/fileaccess.h"
#include "platform/foreground.h"
#include "platform/paths.h"
#include "platform/settingslocation.h"

#include "platform/windows/com.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <qt_windows.h>
#include <aclapi.h>
#include <io.h>

#include <vector>

namespace Platform {

namespace {

constexpr QChar Separator = u'/';

// The per-user registry key that Windows keeps for such program settings: one key
// per application below it, one key per section below that, one value per setting.
const QString RegistrySettings = QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings");

bool inRegistry(const QString &location)
{
    return location.startsWith(QLatin1String("HKEY_"), Qt::CaseInsensitive);
}

}

const int ReplaceAttempts = 30;

bool makeHardLink(const QString &existing, const QString &name)
{
    return CreateHardLinkW(wide(name).c_str(), wide(existing).c_str(), nullptr);
}

bool replaceFile(const QString &from, const QString &to)
{
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

QString productFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(Separator))
        folder += Separator;
    return folder;
}

QString programFileName(const QString &baseName)
{
    return baseName + QStringLiteral(".exe");
}

QString settingsFolder()
{
    return RegistrySettings;
}

// NTFS keeps its folders in its journal: a rename is there after a crash once it
// has returned, and a folder cannot be flushed by a user's program anyway.
bool flushFolder(const QString &)
{
    return true;
}

bool flushFile(QFile &file)
{
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
}

// Who may make a link in a folder is a matter of its access list here: only the
// link's owner counts, the user or the group that the user's new files belong to
// (an administrator's, Administrators).
bool userCouldHaveMade(const QString &link)
{
    // The link itself, not what it leads to.
    const HANDLE handle = CreateFileW(wide(link).c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const bool read = GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                      nullptr, &descriptor)
                   == ERROR_SUCCESS;
    CloseHandle(handle);
    bool own = false;
    HANDLE token = nullptr;
    if (read && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        for (const TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
            DWORD size = 0;
            GetTokenInformation(token, which, nullptr, 0, &size);
            std::vector<char> information(size);
            if (size == 0 || !GetTokenInformation(token, which, information.data(), size, &size))
                continue;
            const PSID sid = which == TokenUser ? reinterpret_cast<TOKEN_USER *>(information.data())->User.Sid
                                                : reinterpret_cast<TOKEN_OWNER *>(information.data())->Owner;
            own = own || EqualSid(owner, sid);
        }
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return own;
}

// Nothing short of making a file tells what access lists allow: one that goes with
// its handle, under a name nobody uses.
bool folderWritable(const QString &folder)
{
    const QString probe = fileInFolder(
        folder, QStringLiteral("velmora-%1.tmp").arg(QRandomGenerator::system()->generate64(), 0, 16));
    const HANDLE file = CreateFileW(wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

void allowForegroundHandOver()
{
    AllowSetForegroundWindow(ASFW_ANY);
}

// A folder of INI files serves too, as on other systems (the tests' own folders).
QSettings::Format settingsFormat(const QString &location)
{
    return inRegistry(location) ? QSettings::NativeFormat : QSettings::IniFormat;
}

namespace {

// Deletes the key `path` below `root` when it holds neither keys nor values; the
// system refuses while a key lies below it, also one made since it was looked at.
void deleteEmptyKey(HKEY root, const QString &path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, wide(path).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    DWORD keys = 0, values = 0;
    const bool empty = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values, nullptr,
                                        nullptr, nullptr, nullptr)
                           == ERROR_SUCCESS
                       && keys == 0 && values == 0;
    RegCloseKey(key);
    if (empty)
        RegDeleteKeyW(root, wide(path).c_str());
}

}

void removeEmptySettingsKeys(const QString &location, const QString &application)
{
    const QString user = QStringLiteral("HKEY_CURRENT_USER\\");
    if (!location.startsWith(user, Qt::CaseInsensitive))
        return;
    const QString path = location.mid(user.size());
    deleteEmptyKey(HKEY_CURRENT_USER, path + u'\\' + application);
    deleteEmptyKey(HKEY_CURRENT_USER, path);
}

// Windows asks a program to end through its windows (WM_CLOSE from the task
// manager, WM_QUERYENDSESSION at logoff), which Qt turns into the close events and
// session management the programs already handle: nothing more to do here.
void whenEndRequested(QObject *, std::function<void()>) {}

}
