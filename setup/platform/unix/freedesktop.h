#pragma once

#include <QString>
#include <QStringList>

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

// The programs' icons in the user's icon theme, which the entries name: one picture
// per size, replacing earlier ones. Every counterpart written brings them along,
// but only the return start's step reports them (setup always runs that one), so
// that a shortcut that was made is not named for an icon's sake. Each returns a
// line that names for the user the icons it could not write or remove, if any.
QStringList writeIcons();
// Removes the icons once no entry of ours names them any more; names those that
// are to go and stay.
QStringList removeIconsWhenUnused();

// Removes the menu of a program group.
void removeGroup(const QString &group);

}
