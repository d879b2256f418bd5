// LumetraWatch, the listener that the autostart entry starts where no task
// scheduler starts the reader on the user's return to the desktop: it waits for the
// desktop's announcements and starts the reader with the return argument; the
// reader itself decides whether to show. Qt Core and D-Bus only, no window system:
// it costs next to nothing while it waits.
#include "lockplaces.h"
#include "platform/endrequest.h"
#include "platform/paths.h"
#include "reachablelock.h"
#include "returnstart.h"
#include "userreturns.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdlib>

namespace {

// A listener that an earlier session left running gives way to this one when it
// is reached, and lets go of the lock as it ends.
constexpr int TakeOverMs = 5000;
constexpr unsigned long PauseMs = 50;

// One return brings several announcements at once (the session's unlock, its
// hint, the screen savers), and a desktop may send many: those that come while a
// return start is in flight are the same return. A return start is in flight for
// at most a few seconds (its wait for an open reader's answer is bounded).
constexpr qint64 SameReturnMs = 5000;

// Becomes the one listener of this user: false when another one runs and stays.
// Where no lock can be had at all, this one listens all the same: return starts
// matter more than a second listener, which the open reader takes in its stride.
bool becomeTheListener(ReachableLock &lock)
{
    const QDeadlineTimer deadline(TakeOverMs);
    for (;;) {
        switch (lock.claim(int(deadline.remainingTime()))) {
        case ReachableLock::Claim::Taken:
        case ReachableLock::Claim::Blocked:
        case ReachableLock::Claim::NoPlace:
            return true;
        case ReachableLock::Claim::Reached:
            break;
        case ReachableLock::Claim::Unanswered:
        case ReachableLock::Claim::HeldByAnotherUser:
            return false;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(PauseMs);
    }
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString productFolder = Platform::productFolder();
    if (productFolder.isEmpty())
        return EXIT_SUCCESS;
    const QString reader = Platform::fileInFolder(productFolder, Platform::programFileName(ReturnStart::Reader));

    ReachableLock lock(LockPlaces::listener(), ReturnStart::Listener);
    if (!becomeTheListener(lock))
        return EXIT_SUCCESS;

    const auto quit = [] { QCoreApplication::quit(); };
    QElapsedTimer lastStart;
    const auto startReader = [reader, &lastStart] {
        if (lastStart.isValid() && !lastStart.hasExpired(SameReturnMs))
            return;
        lastStart.start();
        QProcess::startDetached(reader, {ReturnStart::Argument});
    };
    // A session that offers nothing to listen to leaves the logon start alone.
    if (!Platform::whenUserReturns(&app, startReader, quit))
        return EXIT_SUCCESS;
    // A later listener, or the uninstaller, asks this one to give way.
    QObject::connect(&lock, &ReachableLock::reached, &app, quit);
    lock.listen();
    Platform::whenEndRequested(&app, quit);
    return app.exec();
}
