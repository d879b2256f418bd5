/*
 * Gives the Windows tests their own view of the registry, the shell folders and shortcuts, apart
 * from the code under test, and a way to start a shortcut as the shell does. Registry helpers that
 * take a root name go through splitKey, and reads then hold the key in an OpenKey; the volatile
 * key and link helpers instead take a path below HKEY_CURRENT_USER. Folder paths come back with
 * forward slashes and turn native just before a Windows call. For a start, placeStandIn comes
 * first, then startWithShell, and standInLog reads what the started program wrote.
 */
#include "windowstesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <qt_windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace WindowsTesting {

namespace {

// The exit code of `program`, or -1 when it crashed or did not end within a minute,
// said with the program's name.
int run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits again after the kill, so that the process has ended before its QProcess is
        // destroyed.
        process.waitForFinished();
        QTest::qFail(qPrintable(program + u" did not end within a minute"_s), __FILE__, __LINE__);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString environmentFolder(const char *name, const QString &below)
{
    return QDir::fromNativeSeparators(qEnvironmentVariable(name)) + u'/' + below;
}

// A key as a user types it ("HKCU\\Software\\..."), split into its root and the
// path below it.
std::pair<HKEY, std::wstring> splitKey(const QString &key)
{
    static const std::pair<QStringView, HKEY> roots[] = {
        {u"HKCU", HKEY_CURRENT_USER}, {u"HKLM", HKEY_LOCAL_MACHINE}, {u"HKCC", HKEY_CURRENT_CONFIG}};
    // "HKCU\\Software\\X" has its first backslash at 4, which gives the root "HKCU" and the path
    // "Software\\X". A key without a backslash is a root alone, with an empty path.
    const qsizetype slash = key.indexOf(u'\\');
    const QStringView root = QStringView(key).left(slash < 0 ? key.size() : slash);
    for (const auto &[name, handle] : roots) {
        if (root.compare(name, Qt::CaseInsensitive) == 0)
            return {handle, slash < 0 ? std::wstring() : key.mid(slash + 1).toStdWString()};
    }
    // qFail records the failure but does not leave the function, so callers must still check for
    // the null root.
    QTest::qFail(qPrintable(u"no registry root in "_s + key), __FILE__, __LINE__);
    return {nullptr, {}};
}

// An open key, closed when it goes.
class OpenKey
{
public:
    OpenKey(const QString &key, REGSAM access)
    {
        const auto [root, path] = splitKey(key);
        // A failed open leaves the handle null, which is how callers tell that there is no key to
        // work on.
        if (root && RegOpenKeyExW(root, path.c_str(), 0, access, &handle_) != ERROR_SUCCESS)
            handle_ = nullptr;
    }
    ~OpenKey()
    {
        if (handle_)
            RegCloseKey(handle_);
    }
    // A copy would close the same handle a second time.
    OpenKey(const OpenKey &) = delete;
    OpenKey &operator=(const OpenKey &) = delete;
    HKEY handle() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

}

// Read in this process through the registry's own functions: a reg.exe started
// for each look could outlive any fixed wait on a loaded machine.
std::optional<QString> registryValue(const QString &key, const QString &name)
{
    const OpenKey open(key, KEY_QUERY_VALUE);
    if (!open.handle())
        return std::nullopt;
    const std::wstring valueName = name.toStdWString();
    DWORD type = 0, size = 0;
    // Without a buffer the call just reports the type and the size in bytes.
    if (RegQueryValueExW(open.handle(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The spare character keeps the buffer from being empty for a value of no bytes. It is not
    // counted in the size passed to the second call.
    std::vector<BYTE> data(size + sizeof(wchar_t));
    if (RegQueryValueExW(open.handle(), valueName.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // The size is in bytes and usually counts the stored NUL: "1" takes 4 bytes, so 2
        // characters are read and the loop below cuts the NUL off. Text stored without one passes
        // unchanged.
        QString text = QString::fromWCharArray(reinterpret_cast<const wchar_t *>(data.data()),
                                               int(size / sizeof(wchar_t)));
        while (text.endsWith(QChar(0)))
            text.chop(1);
        return text;
    }
    case REG_DWORD: {
        DWORD number = 0;
        memcpy(&number, data.data(), sizeof number);
        // As reg.exe shows it.
        return u"0x"_s + QString::number(number, 16);
    }
    // Another type fails the test, so that it can't pass for a missing value.
    default:
        QTest::qFail(qPrintable(u"value "_s + name + u" of an unexpected type"_s), __FILE__, __LINE__);
        return std::nullopt;
    }
}

// The list is empty both for a key without values and for one that can't be opened.
QStringList registryValueNames(const QString &key)
{
    const OpenKey open(key, KEY_QUERY_VALUE);
    QStringList names;
    if (!open.handle())
        return names;
    for (DWORD index = 0;; ++index) {
        // A value name has at most 16383 characters, so each one fits with its NUL.
        wchar_t name[16384];
        // Set anew in each round, because the call replaces the capacity with the length of the
        // name it found.
        DWORD length = DWORD(std::size(name));
        if (RegEnumValueW(open.handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr)
            != ERROR_SUCCESS)
            break;
        names += QString::fromWCharArray(name, int(length));
    }
    return names;
}

bool registryKeyExists(const QString &key)
{
    return OpenKey(key, KEY_READ).handle() != nullptr;
}

// Creates the key, with any parents it lacks, before it sets the value as REG_SZ.
bool writeRegistryValue(const QString &key, const QString &name, const QString &value)
{
    const auto [root, path] = splitKey(key);
    HKEY handle = nullptr;
    if (!root || RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr)
            != ERROR_SUCCESS)
        return false;
    const std::wstring text = value.toStdWString();
    // The size is in bytes and includes the terminating NUL: "1" is written as 4 bytes.
    const bool written = RegSetValueExW(handle, name.toStdWString().c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE *>(text.c_str()),
                                        DWORD((text.size() + 1) * sizeof(wchar_t)))
        == ERROR_SUCCESS;
    RegCloseKey(handle);
    return written;
}

// Stored as REG_DWORD, so registryValue gives it back as hexadecimal text: 26 reads as "0x1a".
bool writeRegistryNumber(const QString &key, const QString &name, quint32 value)
{
    const auto [root, path] = splitKey(key);
    HKEY handle = nullptr;
    if (!root || RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr)
            != ERROR_SUCCESS)
        return false;
    const DWORD number = value;
    const bool written = RegSetValueExW(handle, name.toStdWString().c_str(), 0, REG_DWORD,
                                        reinterpret_cast<const BYTE *>(&number), sizeof number)
        == ERROR_SUCCESS;
    RegCloseKey(handle);
    return written;
}

// False also when the key or the value was not there to delete.
bool deleteRegistryValue(const QString &key, const QString &name)
{
    const auto [root, path] = splitKey(key);
    return root && RegDeleteKeyValueW(root, path.c_str(), name.toStdWString().c_str()) == ERROR_SUCCESS;
}

// Takes everything below the key with it. An absent key is no error and a failure is not reported,
// so a test that depends on the result must check registryKeyExists.
void deleteRegistryKey(const QString &key)
{
    const auto [root, path] = splitKey(key);
    if (!root)
        return;
    const LSTATUS status = RegDeleteTreeW(root, path.c_str());
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)
        RegDeleteKeyW(root, path.c_str());
}

// Windows refuses a lasting subkey below a volatile key, which makes a setup's own entry fail
// there. An existing key would just be opened and stay lasting, so it must be deleted first.
bool makeVolatileKey(const QString &key)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(key.utf16()), 0, nullptr,
                        REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// The link names a key that does not exist, so an open that follows it fails. This is what makes
// the key above it hard to delete; removeRegistryLink must run before an ordinary cleanup.
bool makeDanglingRegistryLink(const QString &key)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(key.utf16()), 0, nullptr,
                        REG_OPTION_VOLATILE | REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr,
                        &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    // The target as the kernel names keys, without a terminating NUL.
    const std::wstring target = L"\\Registry\\Machine\\Software\\Velmora test nowhere";
    // Windows takes the target from a value of exactly this name and type. The length leaves out
    // the NUL, unlike in writeRegistryValue.
    const bool linked = RegSetValueExW(handle, L"SymbolicLinkValue", 0, REG_LINK,
                                       reinterpret_cast<const BYTE *>(target.data()),
                                       DWORD(target.size() * sizeof(wchar_t)))
        == ERROR_SUCCESS;
    RegCloseKey(handle);
    return linked;
}

bool removeRegistryLink(const QString &key)
{
    using DeleteKey = LONG(WINAPI *)(HANDLE);
    const auto deleteKey = reinterpret_cast<DeleteKey>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"ntdll"), "NtDeleteKey")));
    HKEY handle = nullptr;
    // REG_OPTION_OPEN_LINK opens the link itself; without it the open would go on to the missing
    // target and fail.
    if (!deleteKey
        || RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(key.utf16()), REG_OPTION_OPEN_LINK,
                         DELETE, &handle)
            != ERROR_SUCCESS)
        return false;
    // NtDeleteKey deletes by handle, not by path, and returns status 0 for success. The handle
    // must be closed all the same.
    const bool deleted = deleteKey(handle) == 0;
    RegCloseKey(handle);
    return deleted;
}

QString taskFile(const QString &name)
{
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    return QDir::fromNativeSeparators(QString::fromWCharArray(system, int(length))) + QStringLiteral("/Tasks/")
         + name;
}

// True for a file or a folder. Windows is asked directly, since Qt treats a .lnk file as a link
// and may answer for its target.
bool present(const QString &path)
{
    return GetFileAttributesW(QDir::toNativeSeparators(path).toStdWString().c_str()) != INVALID_FILE_ATTRIBUTES;
}

QString programsFolder()
{
    return environmentFolder("APPDATA", QStringLiteral("Microsoft/Windows/Start Menu/Programs"));
}

QString startupFolder()
{
    return programsFolder() + QStringLiteral("/Startup");
}

QString desktopFolder()
{
    return environmentFolder("USERPROFILE", QStringLiteral("Desktop"));
}

// True when start.exe ends with 0. The program itself may still be on its way, so callers poll
// standInLog.
bool startWithShell(const QString &file)
{
    // Wine's own start.exe takes a Unix path after /unix.
    using UnixName = char *(CDECL *)(LPCWSTR);
    // Looked up at run time, because kernel32 has this function under Wine alone.
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!unixName) {
        QTest::qFail("not running under Wine", __FILE__, __LINE__);
        return false;
    }
    char *name = unixName(QDir::toNativeSeparators(file).toStdWString().c_str());
    if (!name)
        return false;
    const QString path = QString::fromUtf8(name);
    // Wine allocates the name on the process heap and leaves it to the caller to free, here once
    // it has been copied.
    HeapFree(GetProcessHeap(), 0, name);
    return run(u"start.exe"_s, {u"/wait"_s, u"/unix"_s, path}) == 0;
}

std::optional<ShellLinkFields> readShellLink(const QString &file)
{
    // COM for this test's thread, for good: the offscreen platform starts none.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW *link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link))))
        return std::nullopt;
    IPersistFile *persist = nullptr;
    // Zeroed, so that a field the link leaves unset reads as empty text.
    wchar_t target[MAX_PATH] = {}, arguments[MAX_PATH] = {}, folder[MAX_PATH] = {};
    // The order matters: the getters have nothing to read until Load has filled the link, and the
    // first failure skips the rest. SLGP_RAWPATH gives the target as stored, with environment
    // variables unexpanded.
    const bool read = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist)))
        && SUCCEEDED(persist->Load(QDir::toNativeSeparators(file).toStdWString().c_str(), STGM_READ))
        && SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))
        && SUCCEEDED(link->GetArguments(arguments, MAX_PATH))
        && SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH));
    // Null when QueryInterface failed. Both interfaces are released before the result is judged,
    // so a failed read leaks neither.
    if (persist)
        persist->Release();
    link->Release();
    if (!read)
        return std::nullopt;
    return ShellLinkFields{QDir::fromNativeSeparators(QString::fromWCharArray(target)),
                           QString::fromWCharArray(arguments),
                           QDir::fromNativeSeparators(QString::fromWCharArray(folder))};
}

// QFile::copy does not overwrite, so this is false when the folder already has a file of that
// name.
bool placeStandIn(const QString &folder, const QString &name)
{
    // The stand-in is built beside the tests.
    const QString standIn = QCoreApplication::applicationDirPath() + QStringLiteral("/windows_linktarget.exe");
    return QFile::copy(standIn, QDir(folder).filePath(name));
}

// The tests expect the working folder first, then the program's path, then any arguments. No log
// yet gives an empty list, which lets callers poll; empty lines are dropped, the one after the
// last newline included.
QStringList standInLog(const QString &folder)
{
    QFile log(QDir(folder).filePath(QStringLiteral("started.txt")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}
