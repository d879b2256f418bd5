#pragma once

#include "settingkey.h"

#include <QString>

// The per-user settings that the four programs share: all of them in application
// "tavo", section "startupset". The store matches these names without regard to
// case, so every program may spell them as here.
namespace SettingNames {

inline const SettingApplication Application(QStringLiteral("tavo"));
inline const SettingSection Section = Application.section(QStringLiteral("startupset"));

// "no": the reader ends at logon without showing itself. Written by the reader and
// by the editor's menu entry; setup only ever deletes it.
inline const SettingKey Startup = Section.key(QStringLiteral("startup"));
inline const QString StartupOff = QStringLiteral("no");

// The DateKey of the last day on which the reader showed itself, so that only the
// first return to the desktop of a day brings it. Kept in the section, so that the
// uninstaller's removal of the section takes it too.
inline const SettingKey LastShown = Section.key(QStringLiteral("lastshown"));

// "no": the editor's month view is hidden, as the user left it; anything else and
// it shows at start. Kept in the section, so that the uninstaller takes it too.
inline const SettingKey Calendar = Section.key(QStringLiteral("calendar"));
inline const QString CalendarHidden = QStringLiteral("no");

// "1": setup put the editor's shortcut on the desktop, so the uninstaller removes it.
inline const SettingKey Desktop = Section.key(QStringLiteral("desktop"));
// Anything but "": setup is done.
inline const SettingKey InstallMarker = Section.key(QStringLiteral("OKNG"));
inline const QString Set = QStringLiteral("1");

}
