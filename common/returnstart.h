#pragma once

#include <QString>

// A start of the reader that the user's return to the desktop brings (the session
// unlocked, the machine resumed), told from a logon start by one argument: the
// reader then shows itself only on the first return of a day. On Windows the Task
// Scheduler starts it; elsewhere a listener that lies beside the reader does.
namespace ReturnStart {

inline const QString Argument = QStringLiteral("--return");
inline const QString Reader = QStringLiteral("Lumetra");
inline const QString Listener = QStringLiteral("LumetraWatch");

}
