#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <functional>
#include <optional>

class QFile;
class QObject;

// Everything that depends on the operating system. The implementation for each
// system lives in its own folder under platform/, chosen by the build.
namespace Platform {

// The folder of the running program file, ending in the separator; "" when its
// path cannot be held as text (on Linux, bytes that are not valid UTF-8).
QString productFolder();
// `name` inside `folder`, with exactly one separator between them (a root folder
// already ends in one).
QString fileInFolder(const QString &folder, const QString &name);
// A program's file name as it lies in the product folder ("Velmo" gives
// "Velmo.exe" on Windows and "Velmo" elsewhere).
QString programFileName(const QString &baseName);

// Where the settings store keeps the programs' settings: a folder of INI files, or
// on Windows the registry key that holds one key per application.
QString settingsFolder();
// Where in `location` (as given by settingsFolder(), or any folder) the settings of
// `application` lie, and in which of QSettings' formats.
QString settingsFile(const QString &location, const QString &application);
QSettings::Format settingsFormat(const QString &location);
// Where `location` is a registry key: removes the key of `application`'s settings
// in it once that holds nothing, and then `location` itself once it holds nothing
// either (other programs keep their settings there). Nothing written meanwhile is
// lost, for the system deletes a key only while no key lies below it, and settings
// lie in the keys of their sections. A folder of INI files has no such keys: the
// store removes an emptied file itself.
void removeEmptySettingsKeys(const QString &location, const QString &application);

// Code page 932 (Windows-31J: NEC and IBM extensions included), the data file's
// code page on every system. Both systems give the same bytes and characters for
// everything but control characters.
// The bytes of `text`; nothing when a character has no code page 932 form (no
// near look-alike is taken in its place).
std::optional<QByteArray> toCodePage932(QStringView text);
// The text of `bytes`, with U+FFFD for each byte or pair of bytes that is no
// character of the code page (a first byte alone at the end included).
QString fromCodePage932(QByteArrayView bytes);

// Makes the names in `folder` last, as its files' contents do once flushed: a file
// renamed into place is there after a crash only once its folder is flushed. False
// when that fails.
bool flushFolder(const QString &folder);
// Makes what was written to the open `file` last: written out to the disk. False
// when that fails.
bool flushFile(QFile &file);

// Whether the symbolic link `link` may be followed to write where it leads: the
// user could have made it, being its owner, or because nobody else (the system's
// administrator aside) may make a link in its folder. A link that another user
// made may lead to any file of the user's.
bool userCouldHaveMade(const QString &link);

// Whether this process may make and remove files in `folder` (as the system
// decides: permissions, access lists, a file system mounted read-only).
bool folderWritable(const QString &folder);

// How often a file is tried to be replaced, and how long apart, before the failure
// is reported: Windows refuses the rename while another program has the file open
// (the reader reading it, a virus scanner looking at it), which passes in a moment.
extern const int ReplaceAttempts;
constexpr unsigned long ReplacePauseMs = 100;

// Gives the file `existing` (a symbolic link's target) the further name `name`,
// which must not exist yet: a hard link, so the file stays as it is under both names
// at no cost. False where the file system or the system cannot make one.
bool makeHardLink(const QString &existing, const QString &name);
// Renames `from` to `to` in one step, replacing the file `to` names; what `to` named
// stays whole when it fails.
bool replaceFile(const QString &from, const QString &to);

// Lets the program that a second start asks to come forward take the foreground:
// Windows grants it only when the program in front (this start) allows it.
void allowForegroundHandOver();

// Runs `close` from the event loop when the system asks the program to end (a
// desktop session that ends without asking the program through Qt's session
// management sends SIGTERM), so that the program closes its window as it would for
// its close box. Once per program; `context` ends the connection when it goes.
void whenEndRequested(QObject *context, std::function<void()> close);

}
