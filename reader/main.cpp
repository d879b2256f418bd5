#include "Form1.h"
#include "openreader.h"

#include "clock.h"
#include "look.h"
#include "messageboxes.h"
#include "platform/endrequest.h"
#include "platform/paths.h"
#include "platform/settingslocation.h"
#include "returnstart.h"
#include "settingsstore.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char **argv)
{
    // A start without the argument is a logon start (or one by hand).
    const bool returning = argc == 2 && QString::fromLocal8Bit(argv[1]) == ReturnStart::Argument;

    // The gates come before the application object: a reader switched off, or one
    // that has shown itself today, ends here at once, silently, and needs no window
    // system for it.
    SettingsStore settings(Platform::settingsFolder());
    SystemClock clock;
    if (!Lumetra::Form1::startupGate(settings) || (returning && !Lumetra::Form1::returnGate(settings, clock)))
        return EXIT_SUCCESS;

    QApplication app(argc, argv);
    Look::setUpApplication(app);

    // The reader that is open already moves to the new day instead of a second one
    // opening. A start by hand opens one more reader, as it always has.
    const QString productFolder = Platform::productFolder();
    Look::DesktopMessageBoxes messageBoxes;
    Lumetra::OpenReader open(productFolder);
    if (returning && !open.claimReturn(messageBoxes))
        return EXIT_SUCCESS;
    // The window is made first, while the fonts are looked up.
    const Look::FontLookUp fonts;

    Lumetra::Form1 window(clock, messageBoxes, settings, productFolder);
    if (!window.load())
        return EXIT_FAILURE;
    // Once the window is on screen, which a logon start is waited on for: later
    // return starts reach this reader from then on.
    QObject::connect(&window, &Lumetra::Form1::onScreen, &open, &Lumetra::OpenReader::hold);
    QObject::connect(&open, &Lumetra::OpenReader::returned, &window, &Lumetra::Form1::returnToToday);
    window.show();
    Platform::whenEndRequested(&window, [&window] { window.close(); });
    return app.exec();
}
