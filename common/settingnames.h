#pragma once

#include <QString>

// The per-user settings that the four programs share: all of them in application
// "tavo", section "startupset". The store matches these names without regard to
// case, so every program may spell them as here.
namespace SettingNames {

inline const QString Application = QStringLiteral("tavo");
inline const QString Section = QStringLiteral("startupset");

// "no": the reader ends at logon without showing itself. Written by the reader and
// by the editor's menu entry; setup only ever deletes it.
inline const QString Startup = QStringLiteral("startup");
inline const QString StartupOff = QStringLiteral("no");

// The DateKey of the last day on which the reader showed itself, so that only the
// first return to the desktop of a day brings it. Kept in the section, so that the
// uninstaller's removal of the section takes it too.
inline const QString LastShown = QStringLiteral("lastshown");

// "1": setup put the editor's shortcut on the desktop, so the uninstaller removes it.
inline const QString Desktop = QStringLiteral("desktop");
// Anything but "": setup is done.
inline const QString InstallMarker = QStringLiteral("OKNG");
inline const QString Set = QStringLiteral("1");

}
