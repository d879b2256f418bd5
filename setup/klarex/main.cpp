/*
 * Runs the uninstaller's window, which is shown only if load() allows it, until endProgram ends
 * the event loop.
 */
#include "klarex/Form1.h"

#include "look.h"
#include "messageboxes.h"
#include "platform/settingslocation.h"
#include "settingsstore.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Look::setUpApplication(app);

    SettingsStore settings(Platform::settingsFolder());
    Look::DesktopMessageBoxes messageBoxes;
    // Declared last, so it is destroyed before the settings and message boxes it refers to.
    Klarex::Form1 window(settings, messageBoxes);
    if (!window.load())
        return 0;
    QObject::connect(&window, &Klarex::Form1::endProgram, &app, [] { QCoreApplication::exit(0); });
    window.show();
    return app.exec();
}
