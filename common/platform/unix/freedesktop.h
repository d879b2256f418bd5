#pragma once

#include <QString>

// The freedesktop counterparts of the shell folders' shortcuts: an autostart entry
// for the Startup folder, menu entries grouped under the program group's name for
// a program group, and a launcher on the user's desktop for the desktop. Every file
// of ours is named "tavo-..." so that nothing else is ever touched.
namespace Freedesktop {

enum class Kind { None, Autostart, MenuGroup, Desktop };

// Where a shortcut lies, as far as its counterpart is concerned.
struct Place
{
    Kind kind = Kind::None;
    QString group;          // the program group's name, for MenuGroup
    QString shortcutFolder; // the folder of the shortcut file, for Desktop
};

// Writes the counterpart of the shortcut `name` at `place`, replacing an earlier
// one. True when there is nothing to write or all of it was written.
bool writeCounterpart(const Place &place, const QString &name, const QString &target,
                      const QString &workingFolder, const QString &arguments);

// Removes the counterpart of the shortcut `name` at `place`, where there is one. A
// launcher goes from where it was written even when the desktop folder has moved
// since, and from the desktop folder of now.
void removeCounterpart(const Place &place, const QString &name);

// The autostart entry "tavo-" + `fileName` + ".desktop" that starts `target` at
// logon, shown as `displayName`; an earlier one is replaced.
bool writeAutostart(const QString &fileName, const QString &displayName, const QString &target,
                    const QString &workingFolder, const QString &arguments);
// False when the entry is there and stays.
bool removeAutostart(const QString &fileName);
// Where the entry lies.
QString autostartFile(const QString &fileName);

// The program icon in the user's icon theme, which every entry names: one picture
// per size, replacing earlier ones. Every counterpart written brings it along, but
// only the return start's step reports it (setup always runs that one), so that a
// shortcut that was made is not named for the icon's sake.
bool writeIcon();
// Removes the icon once no entry of ours names it any more; false when it is to go
// and stays.
bool removeIconWhenUnused();
// The icon as the user finds it: its name and the theme's folder.
QString iconDescription();

// Removes the menu of a program group.
void removeGroup(const QString &group);

}
