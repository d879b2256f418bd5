#pragma once

#include <QString>

#include <array>

// What setup makes and the uninstaller removes: the program group and its
// shortcuts, in the order the installer makes them. Each shortcut lies in a folder
// given relative to the programs folder, as the platform's fCreateShellLink takes it.
namespace ShortcutTable {

inline const QString Group = QStringLiteral("Velmora");

struct Shortcut
{
    bool desktopOnly;  // made only when the user asks for a desktop shortcut
    QString folder;    // relative to the programs folder
    QString name;      // the shortcut file is name + ".lnk"
    QString program;   // the target's base name in the product folder
};

inline const std::array<Shortcut, 5> Shortcuts = {{
    {true, QStringLiteral("..\\..\\ﾃﾞｽｸﾄｯﾌﾟ"), QStringLiteral("Velmora"), QStringLiteral("Velmo")},
    {false, QStringLiteral("\\ｽﾀｰﾄｱｯﾌﾟ"), QStringLiteral("Lumetra"), QStringLiteral("Lumetra")},
    {false, QStringLiteral("\\Velmora"), QStringLiteral("Lumetra"), QStringLiteral("Lumetra")},
    {false, QStringLiteral("\\Velmora"), QStringLiteral("Velmora"), QStringLiteral("Velmo")},
    {false, QStringLiteral("\\Velmora"), QStringLiteral("アンインストール"), QStringLiteral("klarex")},
}};

// The uninstaller's order: the group's three shortcuts, the Startup folder's, then
// the desktop's.
constexpr std::array<int, 5> RemovalOrder = {3, 2, 4, 1, 0};

// Where the uninstaller finds what lies in `folder` (relative to the programs
// folder, as in the table): the folder's path below the Windows directory in
// Windows' separators, starting and ending in "\" ("\ｽﾀｰﾄ ﾒﾆｭｰ\ﾌﾟﾛｸﾞﾗﾑ\Velmora\").
QString pathBelowWindows(const QString &folder);
// The same of a shortcut's file ("\ｽﾀｰﾄ ﾒﾆｭｰ\ﾌﾟﾛｸﾞﾗﾑ\Velmora\Velmora.lnk").
QString fileBelowWindows(const Shortcut &shortcut);

}
