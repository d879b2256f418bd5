#pragma once

#include <QString>

#include <functional>

class QObject;

// The listener's side of the reader's return starts (see Platform::makeReturnStart),
// for systems without a task scheduler that starts programs on such events: what
// the desktop announces, through D-Bus. Not built for Windows.
namespace Platform {

// Calls `onReturn` from the event loop whenever the user comes back to the desktop:
// the session unlocked (logind's Unlock and LockedHint, the freedesktop and GNOME
// screen savers' ActiveChanged) or the machine resumed (logind's PrepareForSleep)
// with the session not locked, for the unlock follows then. Calls `onSessionEnd`
// when logind removes the login session. Nothing is polled. False when neither bus
// offers any of these services: nothing would ever be called.
bool whenUserReturns(QObject *context, std::function<void()> onReturn, std::function<void()> onSessionEnd);

}
