// LumetraWatch, the listener that the autostart entry starts where no task
// scheduler starts the reader on the user's return to the desktop: it waits for the
// desktop's announcements and starts the reader with the return argument; the
// reader itself decides whether to show. Qt Core and D-Bus only, no window system:
// it costs next to nothing while it waits.
#include "platform.h"
#include "platform/userreturns.h"
#include "returnstart.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QProcess>

#include <cstdlib>

namespace {

// A listener that an earlier session left running gives way to this one.
constexpr int TakeOverMs = 5000;

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString productFolder = Platform::productFolder();
    if (productFolder.isEmpty())
        return EXIT_SUCCESS;
    const QString reader = Platform::fileInFolder(productFolder, Platform::programFileName(ReturnStart::Reader));

    QLockFile lock(Platform::returnListenerLock());
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        Platform::endReturnListener();
        if (!lock.tryLock(TakeOverMs))
            return EXIT_SUCCESS;
    }

    const auto quit = [] { QCoreApplication::quit(); };
    const auto startReader = [reader] { QProcess::startDetached(reader, {ReturnStart::Argument}); };
    // A session that offers nothing to listen to leaves the logon start alone.
    if (!Platform::whenUserReturns(&app, startReader, quit))
        return EXIT_SUCCESS;
    Platform::whenEndRequested(&app, quit);
    return app.exec();
}
