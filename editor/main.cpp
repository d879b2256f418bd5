#include "clock.h"
#include "frmMain.h"
#include "look.h"
#include "messageboxes.h"
#include "Module1.h"
#include "platform/endrequest.h"
#include "platform/paths.h"
#include "platform/settingslocation.h"
#include "settingsstore.h"
#include "singleeditor.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Look::setUpApplication(app);
    Look::DesktopMessageBoxes boxes;

    const QString productFolder = Platform::productFolder();
    if (productFolder.isEmpty()) {
        boxes.tell(nullptr, QStringLiteral("Velmora"),
                   QStringLiteral("このフォルダの名前は読み取れないため、起動できません。\r\n"
                                  "フォルダの名前を変えてから、もう一度実行してください。"),
                   Look::Icon::Exclamation);
        return EXIT_FAILURE;
    }
    // Before anything is read: a second editor on the same file would write its
    // book over the first one's.
    Velmo::SingleEditor single(productFolder);
    if (!single.claim(boxes))
        return EXIT_SUCCESS;

    // The editor keeps "velmo.dat" in its working folder and the reader looks for it
    // beside its own program: working in the product folder makes them meet.
    QDir::setCurrent(productFolder);

    SettingsStore settings(Platform::settingsFolder());
    SystemClock clock;
    Velmo::Module1 module(clock, boxes, settings);
    Velmo::frmMain window(module);
    QObject::connect(&single, &Velmo::SingleEditor::comeForward, &window, [&window] { Look::bringForward(window); });
    window.show();
    Platform::whenEndRequested(&window, [&window] { window.close(); });
    return app.exec();
}
