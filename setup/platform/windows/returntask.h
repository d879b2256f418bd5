#pragma once

#include <QString>

// The Task Scheduler's task that starts the reader on the user's return to the
// desktop (see Platform::makeReturnStart), a task of the user's own in the root
// folder: no administrator rights are needed for it.
namespace Platform::ReturnTask {

// The task's name, with the user's name in it: the root folder is the machine's,
// one task per user lies there.
QString name();

// The task's definition (the Task Scheduler's XML): started by the unlock of the
// user's session and by the system's return from sleep or hibernation, it starts
// the reader in `productFolder` with the return argument, as the user, without
// raised rights, on battery too, for as long as the reader stays open, and beside
// a reader that the task started earlier. `userSid` names the user.
QString definition(const QString &productFolder, const QString &userSid);

// The string form of the running user's security identifier; "" when unknown.
QString userSid();

}
