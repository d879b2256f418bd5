// The floor of the start-up benchmarks: a window of the same Qt and the same look
// (translations, Japanese fonts, icon), with nothing else of ours.
#include "look.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Ui::setUpApplication(app);
    QLabel window(QStringLiteral("スケジュールなし"));
    window.setWindowTitle(QStringLiteral("Lumetra"));
    window.resize(320, 240);
    window.show();
    return app.exec();
}
