#pragma once

#include <QString>
#include <QStringList>

// What setup makes so that the reader starts on the user's return to the desktop,
// and the uninstaller removes; each step returns what it could not make or remove,
// named for the user, as the steps of uninstallentry.h do.
namespace Platform {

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

}
