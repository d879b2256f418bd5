#pragma once

#include "typedtext.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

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

// ---------------------------------------------------------------------------
// Setup: the Windows directory, the Start menu and the desktop beneath it, and
// the shortcut files that the installer makes and the uninstaller deletes.
//
// Built without Windows, a per-user folder stands for the Windows directory (in the
// user's data location, application "tavo"); below it lie the programs folder
// "ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ" with the Startup folder "ｽﾀｰﾄｱｯﾌﾟ" and the desktop "ﾃﾞｽｸﾄｯﾌﾟ",
// so that what setup makes can be looked at as files. On a freedesktop system each
// shortcut also gets its counterpart there (an autostart entry, a menu entry, a
// desktop launcher), made and removed together with the shortcut file.
// ---------------------------------------------------------------------------

// A path written with Windows' "\" separators, in this platform's separators.
QString nativeSeparators(const QString &windowsPath);

// The Windows directory, without a separator at its end. Built without Windows it
// is always there (the data location falls back to the home folder).
QString windowsFolder();

// Makes the folder `folderName` (relative to the programs folder) with the folders
// on the way; an existing one is kept. False when it cannot be made.
bool fCreateShellFolder(const QString &folderName);

// The four texts of a shortcut, each of its own type.
using LinkFolder = TypedText<struct LinkFolderKind>;
using LinkName = TypedText<struct LinkNameKind>;
using LinkTarget = TypedText<struct LinkTargetKind>;
using LinkArguments = TypedText<struct LinkArgumentsKind>;

// Makes the shortcut file `name` + ".lnk" in `folder` that starts `target` with
// `arguments` (none: LinkArguments()), in the folder of `target`. `folder` is relative to the programs
// folder: a leading separator changes nothing and each ".." steps one folder up
// ("\" and "/" both separate). Missing folders are made and an existing shortcut
// is replaced. False when it cannot be made, when `name` is empty or holds a
// separator, or when `folder` leads out of the Windows directory.
bool fCreateShellLink(const LinkFolder &folder, const LinkName &name, const LinkTarget &target,
                      const LinkArguments &arguments);

// Deletes one file by its full path; false when it does not exist or cannot be
// deleted. When it is a shortcut in one of the shell folders, its counterpart goes
// too, also when the shortcut file itself was gone already.
bool deleteFile(const QString &path);

// What setup makes beside the shortcuts, and the uninstaller removes, each step
// returning what it could not make or remove, named for the user (a line each of
// the installer's and the uninstaller's failure messages); nothing when all went.

// The system's list of installed programs, where users uninstall from (on Windows
// 「設定」→「アプリ」, per user, without administrator rights): an entry for the
// product in `productFolder`, with its version, its publisher, the size of the
// folder and the day of setup, whose uninstall command starts klarex there, made or
// replaced by setup and removed by klarex whole. Elsewhere nothing: the menu group has
// its own "アンインストール". An entry that is not there is no failure to remove.
QStringList registerUninstaller(const QString &productFolder);
QStringList unregisterUninstaller();

// Whether something lies at a full path as deleteFile() takes it.
bool pathExists(const QString &path);

// Makes the system start the reader (in `productFolder`) with the argument
// ReturnStart::Argument whenever the user comes back to the desktop. On Windows it
// is a task of the user's own in the Task Scheduler, started by the session's
// unlock and by the return after a resume; elsewhere an autostart entry for the
// listener that lies beside the reader ("tavo-LumetraWatch.desktop"), with the
// programs' icons in the user's icon theme that it and the other entries name. An
// earlier one is replaced.
QStringList makeReturnStart(const QString &productFolder);
// Removes what makeReturnStart() made (the icons once no entry names them any more),
// and ends a listener that runs. Nothing there to remove is no failure.
QStringList removeReturnStart();

// Removes one empty folder by its full path (a trailing separator is allowed);
// false when it does not exist or is not empty. A program group's counterpart goes
// once the folder is gone.
bool removeFolder(const QString &path);

}
