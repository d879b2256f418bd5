#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the Windows tests share: Windows' own functions and Wine's tools, to read
// back what the platform layer wrote without going through it.
namespace WindowsTesting {

// The value `name` of the registry key `key` (e.g. "HKCU\\Software\\..."), a
// number as reg.exe shows it ("0x1"); nothing when key or value is not there.
std::optional<QString> registryValue(const QString &key, const QString &name);
// The names of the values of `key`, spelled as stored.
QStringList registryValueNames(const QString &key);
// Whether the key is there.
bool registryKeyExists(const QString &key);
// Writes a text value, or a number, spelled as given; makes the key when needed.
bool writeRegistryValue(const QString &key, const QString &name, const QString &value);
bool writeRegistryNumber(const QString &key, const QString &name, quint32 value);
// Deletes one value of a key, which stays.
bool deleteRegistryValue(const QString &key, const QString &name);
// Deletes a key with all below it, if it is there.
void deleteRegistryKey(const QString &key);

// Makes the key `key` below HKEY_CURRENT_USER ("Software\\...") a volatile one: no
// lasting key can be made below it, as Windows refuses.
bool makeVolatileKey(const QString &key);

// Makes `key` below HKEY_CURRENT_USER a link to a key that does not exist: it can
// be opened neither to delete what lies below it nor to delete it, and so keeps
// the key above it. removeRegistryLink() deletes the link itself.
bool makeDanglingRegistryLink(const QString &key);
bool removeRegistryLink(const QString &key);

// The file in which the Task Scheduler keeps the task `name`.
QString taskFile(const QString &name);

// Whether a file or folder is there. (QFileInfo takes a shortcut file for the file
// it points at.)
bool present(const QString &path);

// The user's shell folders as Windows names them in the environment, in Qt's
// separators: the Start menu's programs folder, its Startup folder, the desktop.
QString programsFolder();
QString startupFolder();
QString desktopFolder();

// Opens `file` with Wine's shell, as a double click in a file manager does
// (`start /unix file`). False when the shell reports a failure.
bool startWithShell(const QString &file);

// What a shortcut file holds, as Windows' own shell link reads it.
struct ShellLinkFields
{
    QString target;
    QString arguments;
    QString workingFolder;
};
std::optional<ShellLinkFields> readShellLink(const QString &file);

// Copies the stand-in program (see linktarget.cpp) into `folder` as `name`.
bool placeStandIn(const QString &folder, const QString &name);
// What the stand-in wrote when started from `folder`: its working folder, its own
// path and its arguments, a line each; empty when it did not start.
QStringList standInLog(const QString &folder);

}
