#pragma once

#include <QStringList>

#include <optional>

// The folders below the Windows directory that setup names, and the rules by which
// a folder given relative to the programs folder is found, on every system.
namespace ShellPath {

// The shell folders by the names a Japanese Windows gives them, as folder names
// below the Windows directory.
inline const QString StartMenu = QStringLiteral("ｽﾀｰﾄ ﾒﾆｭｰ");
inline const QString Programs = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ");
inline const QString Startup = QStringLiteral("ｽﾀｰﾄｱｯﾌﾟ");
inline const QString Desktop = QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟ");

inline const QString LinkSuffix = QStringLiteral(".lnk");

// The folder names from the Windows directory down to `relative`, a folder given
// relative to the programs folder ("\" and "/" both separate, ".." steps one folder
// up); nothing when it leads out of the Windows directory.
std::optional<QStringList> belowWindowsFolder(const QString &relative);

// The names of the folders from `windows` down to `path`; nothing when `path` does
// not lie in it.
std::optional<QStringList> namesBelow(const QString &windows, const QString &path);

// A shortcut's name: not empty, no separator, not "." or "..".
bool validName(const QString &name);

}
