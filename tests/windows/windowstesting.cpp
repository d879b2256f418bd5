/*
 * Prepares and inspects Windows state for the tests by three routes. Most registry access starts
 * reg.exe through run() and judges it by exit code or parsed output; special keys, which reg.exe
 * has no options for, are made with the registry API. Shortcuts are read through COM, and programs
 * are started with Wine's start.exe. Nothing is cached between calls, so each answer reflects the
 * state at that moment. Failures mostly come back as false or an empty result, which the calling
 * test has to check.
 */
#include "windowstesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <qt_windows.h>
#include <objbase.h>
#include <shobjidl.h>

namespace WindowsTesting {

namespace {

// Returns the program's standard output and waits for its end, at most 60 seconds. The exit code
// is stored only if the caller passes a place for it.
QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        // Marks the running test as failed but does not leave the function, so the caller still
        // gets the output so far.
        QTest::qFail(qPrintable(program + QStringLiteral(" did not end")), __FILE__, __LINE__);
    }
    // A crash is reported as -1, so callers that test for 0 see it as a failure.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // reg.exe writes in the console's code page; Wine's speaks UTF-8 to a pipe.
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString environmentFolder(const char *name, const QString &below)
{
    return QDir::fromNativeSeparators(qEnvironmentVariable(name)) + u'/' + below;
}

}

namespace {

// The values in reg.exe's answer, as "    name    REG_SZ    value" lines; a DWORD
// reads as "0x1".
QList<std::pair<QString, QString>> registryValues(const QString &output)
{
    // The name is matched up to the type, so it may contain spaces: "    my name    REG_SZ    a b"
    // gives "my name" and "a b". Exactly four spaces are skipped after the type, which keeps
    // further leading spaces in the value; with nothing after the type the value is empty. The
    // line that names the key has no type and does not match.
    const QRegularExpression line(QStringLiteral("^\\s+(\\S.*?)\\s+REG_[A-Z_]+(?:\\s{4}(.*))?$"),
                                  QRegularExpression::MultilineOption);
    QList<std::pair<QString, QString>> values;
    // A carriage return left over from the line ending would make comparisons of the value fail.
    for (const QRegularExpressionMatch &match : line.globalMatch(output))
        values.append({match.captured(1), match.captured(2).remove(u'\r')});
    return values;
}

}

std::optional<QString> registryValue(const QString &key, const QString &name)
{
    int exitCode = 0;
    const QString output = run(QStringLiteral("reg.exe"), {QStringLiteral("query"), key, QStringLiteral("/v"), name},
                               &exitCode);
    // Separates a missing key or value from one that is there but empty, which comes back as an
    // empty string.
    if (exitCode != 0)
        return std::nullopt;
    for (const auto &[stored, value] : registryValues(output)) {
        // Registry names ignore case, so the stored spelling may differ from the one asked for.
        // registryValueNames() is the way to check the spelling.
        if (stored.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QStringList registryValueNames(const QString &key)
{
    QStringList names;
    // The exit code is not looked at: a missing key yields no value lines and so an empty list.
    for (const auto &value : registryValues(run(QStringLiteral("reg.exe"), {QStringLiteral("query"), key})))
        names += value.first;
    return names;
}

bool registryKeyExists(const QString &key)
{
    int exitCode = 0;
    run(QStringLiteral("reg.exe"), {QStringLiteral("query"), key}, &exitCode);
    return exitCode == 0;
}

bool writeRegistryValue(const QString &key, const QString &name, const QString &value)
{
    int exitCode = 0;
    // Without a type reg.exe stores REG_SZ. The switch /f overwrites an existing value without the
    // question that would otherwise wait for an answer.
    run(QStringLiteral("reg.exe"),
        {QStringLiteral("add"), key, QStringLiteral("/v"), name, QStringLiteral("/d"), value, QStringLiteral("/f")},
        &exitCode);
    return exitCode == 0;
}

void deleteRegistryKey(const QString &key)
{
    // The result is dropped on purpose of use in clean-up, where the key is often not there.
    run(QStringLiteral("reg.exe"), {QStringLiteral("delete"), key, QStringLiteral("/f")});
}

bool makeVolatileKey(const QString &key)
{
    HKEY handle = nullptr;
    // The volatile option counts only for a key created by this call. An existing key is merely
    // opened and still gives true, so delete it beforehand.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(key.utf16()), 0, nullptr,
                        REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

bool makeDanglingRegistryLink(const QString &key)
{
    HKEY handle = nullptr;
    // Creates the link key itself; where it leads is set afterwards through a value with a fixed
    // name and the type REG_LINK.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(key.utf16()), 0, nullptr,
                        REG_OPTION_VOLATILE | REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr,
                        &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    // The target as the kernel names keys, without a terminating NUL.
    const std::wstring target = L"\\Registry\\Machine\\Software\\Velmora test nowhere";
    // The size is in bytes and leaves out the terminating NUL: 47 characters of two bytes give 94.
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
    // NtDeleteKey deletes the key behind an open handle, so no name is resolved again and the link
    // is not followed. It is looked up in ntdll at run time.
    const auto deleteKey = reinterpret_cast<DeleteKey>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"ntdll"), "NtDeleteKey")));
    HKEY handle = nullptr;
    // REG_OPTION_OPEN_LINK opens the link instead of its target, which does not exist. A link that
    // is not there gives false as well.
    if (!deleteKey
        || RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(key.utf16()), REG_OPTION_OPEN_LINK,
                         DELETE, &handle)
            != ERROR_SUCCESS)
        return false;
    // The native call returns a status in which 0 means success.
    const bool deleted = deleteKey(handle) == 0;
    RegCloseKey(handle);
    return deleted;
}

QString taskFile(const QString &name)
{
    wchar_t system[MAX_PATH];
    // The length returned does not count the NUL, so it is exactly the number of characters to
    // convert.
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    return QDir::fromNativeSeparators(QString::fromWCharArray(system, int(length))) + QStringLiteral("/Tasks/")
         + name;
}

bool present(const QString &path)
{
    // Asks for the attributes of the path itself, so a shortcut counts as present even when its
    // target is gone.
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

bool startWithShell(const QString &file)
{
    // Wine's own start.exe takes a Unix path after /unix.
    using UnixName = char *(CDECL *)(LPCWSTR);
    // Only Wine's kernel32 exports this function. On Windows itself the lookup gives null and the
    // test fails with a clear message.
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!unixName) {
        QTest::qFail("not running under Wine", __FILE__, __LINE__);
        return false;
    }
    char *name = unixName(QDir::toNativeSeparators(file).toStdWString().c_str());
    if (!name)
        return false;
    // Copied before the buffer is released; the buffer comes from the process heap and belongs to
    // the caller.
    const QString path = QString::fromUtf8(name);
    HeapFree(GetProcessHeap(), 0, name);
    int exitCode = 0;
    // Even with /wait the program may not have run yet when this returns, so tests poll
    // standInLog() afterwards.
    run(QStringLiteral("start.exe"), {QStringLiteral("/wait"), QStringLiteral("/unix"), path}, &exitCode);
    return exitCode == 0;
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
    wchar_t target[MAX_PATH] = {}, arguments[MAX_PATH] = {}, folder[MAX_PATH] = {};
    // The order matters: the file must be loaded before the fields are read, and the first failure
    // skips the rest. SLGP_RAWPATH gives the target as stored, with environment variables not
    // expanded.
    const bool read = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist)))
        && SUCCEEDED(persist->Load(QDir::toNativeSeparators(file).toStdWString().c_str(), STGM_READ))
        && SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))
        && SUCCEEDED(link->GetArguments(arguments, MAX_PATH))
        && SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH));
    // Still null if the interface could not be had. Both references are released before the result
    // is judged, so neither way out leaks them.
    if (persist)
        persist->Release();
    link->Release();
    if (!read)
        return std::nullopt;
    // Only the two paths get Qt's separators; the arguments stay exactly as stored.
    return ShellLinkFields{QDir::fromNativeSeparators(QString::fromWCharArray(target)),
                           QString::fromWCharArray(arguments),
                           QDir::fromNativeSeparators(QString::fromWCharArray(folder))};
}

bool placeStandIn(const QString &folder, const QString &name)
{
    // The stand-in is built beside the tests.
    const QString standIn = QCoreApplication::applicationDirPath() + QStringLiteral("/windows_linktarget.exe");
    // The copy does not overwrite, so placing the same name twice in a folder gives false.
    return QFile::copy(standIn, QDir(folder).filePath(name));
}

QStringList standInLog(const QString &folder)
{
    QFile log(QDir(folder).filePath(QStringLiteral("started.txt")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the piece after the last line break, so the size of the list is
    // the number of lines written.
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}
