// The floors of the start-up benchmarks: windows of the same Qt and the same look
// (translations, Japanese fonts, icon) that do the work no start can avoid, and
// nothing else of ours.
//   bare_window            the reader's floor: a heading, four entries in the
//                          reader's fonts and a button, laid out before it shows
//   bare_window editor     the editor's floor: a main window with a menu, a
//                          toolbar and a list of a full book's dates
//   bare_window setting    the day gate's floor: reads "startup" and ends, with
//                          the same libraries loaded as the reader
#include "look.h"
#include "settingnames.h"
#include "settingsstore.h"

#include "platform.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

int showReaderFloor()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Lumetra"));
    auto *layout = new QVBoxLayout(&window);
    auto *heading = new QLabel(QStringLiteral("2027年1月2日のスケジュール"), &window);
    heading->setFont(Ui::japaneseFont(14.25, true));
    layout->addWidget(heading);
    for (const QString &entry : {QStringLiteral("朝会 9:30"), QStringLiteral("資料作成"),
                                 QStringLiteral("取引先訪問（㈱ソフト表計算）"), QStringLiteral("スケジュールなし")}) {
        auto *label = new QLabel(entry, &window);
        label->setFont(Ui::japaneseFont(15.75));
        layout->addWidget(label);
    }
    layout->addWidget(new QPushButton(QStringLiteral("終了(&X)"), &window));
    window.show();
    return qApp->exec();
}

int showEditorFloor()
{
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velmora"));
    const char *menus[][4] = {{"ファイル(&F)", "新規作成(&N)", "書き込み(&S)", "終了(&X)"},
                              {"スケジュール(&S)", "スケジュールの追加・変更(&A)...", "スケジュールの削除(&D)...", nullptr},
                              {"ヘルプ(&H)", "目次(&C)", "バージョン情報(&A)...", nullptr}};
    QToolBar *toolBar = window.addToolBar(QStringLiteral("ツールバー"));
    // Pictures of the toolbar's size, made in memory as the editor's are read from
    // its resources.
    QPixmap picture(16, 16);
    picture.fill(Qt::darkBlue);
    const QIcon icon(picture);
    for (const auto &menu : menus) {
        QMenu *opened = window.menuBar()->addMenu(QString::fromUtf8(menu[0]));
        for (int item = 1; item < 4 && menu[item]; ++item)
            toolBar->addAction(icon, QString::fromUtf8(menu[item]));
        for (int item = 1; item < 4 && menu[item]; ++item)
            opened->addAction(QString::fromUtf8(menu[item]));
    }
    auto *dates = new QListWidget(&window);
    const QDate today = QDate::currentDate();
    for (int day = 0; day < 100; ++day)
        dates->addItem(today.addDays(day).toString(QStringLiteral("yyyy/MM/dd")));
    window.setCentralWidget(dates);
    window.resize(640, 480);
    window.show();
    return qApp->exec();
}

}

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "setting") {
        SettingsStore settings(Platform::settingsFolder());
        return settings.ReadSetting(SettingNames::Startup) == QStringLiteral("no") ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    Ui::setUpApplication(app);
    return mode == "editor" ? showEditorFloor() : showReaderFloor();
}
