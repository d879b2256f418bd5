#pragma once

#include "typedtext.h"

#include <QString>

// The Windows directory, the Start menu and the desktop beneath it, and the
// shortcut files that the installer makes and the uninstaller deletes.
//
// Built without Windows, a per-user folder stands for the Windows directory (in the
// user's data location, application "tavo"); below it lie the programs folder
// "ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ" with the Startup folder "ｽﾀｰﾄｱｯﾌﾟ" and the desktop "ﾃﾞｽｸﾄｯﾌﾟ",
// so that what setup makes can be looked at as files. On a freedesktop system each
// shortcut also gets its counterpart there (an autostart entry, a menu entry, a
// desktop launcher), made and removed together with the shortcut file.
namespace Platform {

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

// Whether something lies at a full path as deleteFile() takes it.
bool pathExists(const QString &path);

// Removes one empty folder by its full path (a trailing separator is allowed);
// false when it does not exist or is not empty. A program group's counterpart goes
// once the folder is gone.
bool removeFolder(const QString &path);

}
