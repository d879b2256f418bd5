#include "Form1.h"

#include "clock.h"
#include "look.h"
#include "messageboxes.h"
#include "platform.h"
#include "settingsstore.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char **argv)
{
    // The gate comes before the application object: a reader switched off ends here
    // at every logon, silently, and needs no window system for it.
    SettingsStore settings(Platform::settingsFolder());
    if (!Lumetra::Form1::startupGate(settings))
        return EXIT_SUCCESS;

    QApplication app(argc, argv);
    Ui::setUpApplication(app);

    SystemClock clock;
    Ui::DesktopMessageBoxes messageBoxes;
    Lumetra::Form1 window(clock, messageBoxes, settings, Platform::productFolder());
    if (!window.load())
        return EXIT_FAILURE;
    window.show();
    Platform::whenEndRequested(&window, [&window] { window.close(); });
    return app.exec();
}
