// The floors of the start-up benchmarks (bench_startup.cpp): programs of the same
// Qt, the same libraries and the same look that do what any program of their kind
// has to do before its window is up, and nothing of ours beyond that.
//   startup_floor reader   four labels in the reader's entry font and a button,
//                          laid out before the window is shown
//   startup_floor editor   a main window with a menu, a toolbar and a list of a
//                          hundred days
//   startup_floor gate     reads the reader's start-up setting and ends
#include "look.h"
#include "platform/settingslocation.h"
#include "settingnames.h"
#include "settingsstore.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QWidget> readerFloor()
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    const QFont entryFont = Look::japaneseFont(15.75);
    for (int n = 0; n < 4; ++n) {
        auto *label = new QLabel(QStringLiteral("スケジュールなし"));
        label->setFont(entryFont);
        layout->addWidget(label);
    }
    layout->addWidget(new QPushButton(QStringLiteral("終了")));
    layout->activate();
    return window;
}

std::unique_ptr<QWidget> editorFloor()
{
    auto window = std::make_unique<QMainWindow>();
    for (const QString &title : {QStringLiteral("ファイル(&F)"), QStringLiteral("スケジュール(&S)"),
                                 QStringLiteral("ヘルプ(&H)")})
        window->menuBar()->addMenu(title)->addAction(QStringLiteral("終了(&X)"));
    QToolBar *tools = window->addToolBar(QStringLiteral("ツールバー"));
    for (const QString &tip : {QStringLiteral("新規作成"), QStringLiteral("上書き保存"), QStringLiteral("追加・変更"),
                               QStringLiteral("削除"), QStringLiteral("ヘルプ")})
        tools->addAction(tip);
    auto *list = new QListWidget;
    const QDate today = QDate::currentDate();
    for (int day = 0; day < 100; ++day)
        list->addItem(today.addDays(day).toString(QStringLiteral("yyyy/MM/dd")));
    window->setCentralWidget(list);
    window->resize(640, 480);
    return window;
}

}

int main(int argc, char **argv)
{
    const QString floor = argc == 2 ? QString::fromLatin1(argv[1]) : QString();
    if (floor == QLatin1String("gate")) {
        const SettingsStore settings(Platform::settingsFolder());
        return settings.ReadSetting(SettingNames::Startup) == SettingNames::StartupOff ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    Look::setUpApplication(app);
    const std::unique_ptr<QWidget> window = floor == QLatin1String("editor") ? editorFloor() : readerFloor();
    window->setWindowTitle(QStringLiteral("Velmora"));
    window->show();
    return app.exec();
}
