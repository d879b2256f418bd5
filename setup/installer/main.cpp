#include "installer/Form1.h"

#include "look.h"
#include "messageboxes.h"
#include "platform/paths.h"
#include "platform/settingslocation.h"
#include "settingsstore.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Look::setUpApplication(app);

    SettingsStore settings(Platform::settingsFolder());
    Look::DesktopMessageBoxes messageBoxes;
    // The windows go when closed; the installer ends with the last of them.
    auto *start = new Installer::Form1(settings, messageBoxes, Platform::productFolder());
    if (!start->load()) {
        delete start;
        return 0;
    }
    start->show();
    return app.exec();
}
