#include "Module1.h"
#include "clock.h"
#include "frmMain.h"
#include "look.h"
#include "messageboxes.h"
#include "platform.h"
#include "settingsstore.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Ui::setUpApplication(app);

    // The editor keeps "velmo.dat" in its working folder and the reader looks for it
    // beside its own program: working in the product folder makes them meet.
    QDir::setCurrent(Platform::productFolder());

    SettingsStore settings(Platform::settingsFolder());
    SystemClock clock;
    Ui::DesktopMessageBoxes boxes;
    Module1 module(clock, boxes, settings);
    frmMain window(module);
    window.show();
    Platform::whenEndRequested(&window, [&window] { window.close(); });
    return app.exec();
}
