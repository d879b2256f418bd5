#include "platform.h"

#include "platform/windows/com.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <qt_windows.h>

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

// Windows asks a program to end through its windows (WM_CLOSE from the task
// manager, WM_QUERYENDSESSION at logoff), which Qt turns into the close events and
// session management the programs already handle: nothing more to do here.
void whenEndRequested(QObject *, std::function<void()>) {}

}
