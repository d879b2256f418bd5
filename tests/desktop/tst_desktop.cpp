// Window tests on a real X server with a window manager: where windows and their
// frames land, what covers what, and whether titles fit their title bars.

#include "windowmanager.h"

#include "Form1.h"
#include "editorfixture.h"
#include "frmAddSuke.h"
#include "frmCheck.h"
#include "frmVer.h"
#include "installer/Form1.h"
#include "installer/Form2.h"
#include "klarex/Form1.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Velmo;

namespace {

// Fails the test unless the window manager shows the whole title of the shown
// `window`.
void verifyTitleShown(const QWidget &window)
{
    QVERIFY(WindowManager::waitForFrame(window));
    const int needed = QFontMetrics(WindowManager::titleFont()).horizontalAdvance(window.windowTitle());
    const int room = WindowManager::titleRoom(window);
    QVERIFY2(needed <= room, qPrintable(QStringLiteral("「%1」 needs %2 px, the title bar leaves %3 px")
                                            .arg(window.windowTitle())
                                            .arg(needed)
                                            .arg(room)));
}

// Where the frame of a window was when the window first came into view.
class FirstSight : public QObject
{
public:
    explicit FirstSight(QWidget &window) : window_(window) { window.windowHandle()->installEventFilter(this); }
    std::optional<QRect> frame;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!frame && event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            frame = WindowManager::frameOnScreen(window_);
        return false;
    }

private:
    QWidget &window_;
};

QList<QMdiSubWindow *> editingWindows(EditorTest::EditorFixture &editor)
{
    QList<QMdiSubWindow *> windows = editor.workspace()->subWindowList(QMdiArea::CreationOrder);
    // Not the date list pane, nor the month view.
    windows.removeIf([](QMdiSubWindow *window) { return !qobject_cast<frmAddSuke *>(window); });
    return windows;
}

}

class DesktopTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readerInTopRightCorner_data();
    void readerInTopRightCorner();
    void editingWindowsLeaveDateListFree();
    void editingWindowsLeaveDateListFreeAtEverySize();
    void confirmationTitleShown();
    void setupCaptionsShown_data();
    void setupCaptionsShown();
    void messageBoxCaptionShown_data();
    void messageBoxCaptionShown();
    void enterAtStart();
    void focusBackAfterDeletion();
    void focusBackWhileWindowManagerBusy();
    void focusLeftWithAnotherProgram();
};

void DesktopTest::init()
{
    // The reader and setup name the program, which titles then end with; the
    // editor does not. Each test starts unnamed, as each program does.
    QGuiApplication::setApplicationDisplayName(QString());
}

void DesktopTest::readerInTopRightCorner_data()
{
    QTest::addColumn<int>("panelEdge");
    QTest::addColumn<QRect>("area");
    QTest::newRow("whole screen") << 0 << QRect(0, 0, 1280, 1024);
    QTest::newRow("panel at the top") << int(Qt::TopEdge) << QRect(0, 30, 1280, 994);
    QTest::newRow("panel at the right") << int(Qt::RightEdge) << QRect(0, 0, 1240, 1024);
}

void DesktopTest::readerInTopRightCorner()
{
    QFETCH(int, panelEdge);
    QFETCH(QRect, area);
    std::optional<WindowManager::Panel> panel;
    if (panelEdge)
        panel.emplace(Qt::Edge(panelEdge), panelEdge == Qt::TopEdge ? 30 : 40);
    // Until the window manager has made room for the panel and Qt has heard of it.
    QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::primaryScreen()->availableGeometry() == area; }));

    QTemporaryDir productFolder;
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.path());
    FixedClock clock;
    ScriptedMessageBoxes boxes;
    TestSupport::writeFile(productFolder.filePath(QStringLiteral("velmo.dat")), EditorTest::dataFileBytes({}));

    Lumetra::Form1 reader(clock, boxes, settings, productFolder.path());
    QVERIFY(reader.load());
    const FirstSight firstSight(reader);
    reader.show();
    QVERIFY(WindowManager::waitForFrame(reader));

    // The frame holds a title bar above the window's own area; it is the frame,
    // title bar included, that stands in the corner.
    QVERIFY(WindowManager::frameOnScreen(reader).top() < reader.geometry().top());
    QTRY_COMPARE(WindowManager::frameOnScreen(reader).top(), area.top());
    QTRY_COMPARE(WindowManager::frameOnScreen(reader).right(), area.right());
    // And it stood there from the moment it came into view.
    QVERIFY(firstSight.frame);
    QCOMPARE(*firstSight.frame, WindowManager::frameOnScreen(reader));
    // With the programs' icon for the window manager's title bar and task list.
    QVERIFY(WindowManager::hasIcon(reader));
}

void DesktopTest::editingWindowsLeaveDateListFree()
{
    EditorTest::EditorFixture editor;
    editor.writeDataFile({{"20000510"}, {"20000601"}, {"20000715"}});
    editor.start();
    QListWidget *list = editor.lstDate();
    QWidget *viewport = editor.workspace()->viewport();
    const QRect pane = editor.dateListPane()->geometry();

    // More windows than fit in one cascade, so that the cascade starts over.
    for (int opened = 1; opened <= 10; ++opened) {
        QListWidgetItem *item = list->item(opened % list->count());
        const QPoint centre = list->visualItemRect(item).center();
        // What a click on the date would reach: the list, not a window over it.
        QCOMPARE(QApplication::widgetAt(list->viewport()->mapToGlobal(centre)), list->viewport());
        list->setCurrentItem(item);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);

        const QList<QMdiSubWindow *> windows = editingWindows(editor);
        QCOMPARE(windows.size(), opened);
        const QRect newest = windows.last()->geometry();
        QVERIFY2(!newest.intersects(pane), qPrintable(QStringLiteral("window %1 covers the date list").arg(opened)));
        QVERIFY(viewport->rect().contains(newest));
        // Each window steps down and right from the one before, or starts the
        // cascade again at the top left corner.
        if (opened > 1) {
            const QPoint before = windows[opened - 2]->pos();
            const QPoint now = newest.topLeft();
            QVERIFY(now == QPoint(0, 0) || (now.x() > before.x() && now.y() > before.y()));
        } else {
            QCOMPARE(newest.topLeft(), QPoint(0, 0));
        }
    }
    const QList<QMdiSubWindow *> windows = editingWindows(editor);
    QVERIFY2(std::count_if(windows.begin(), windows.end(), [](QMdiSubWindow *w) { return w->pos() == QPoint(0, 0); }) > 1,
             "the cascade never started over");
}

void DesktopTest::editingWindowsLeaveDateListFreeAtEverySize()
{
    EditorTest::EditorFixture editor;
    editor.writeDataFile({{"20000510"}, {"20000601"}, {"20000715"}});
    frmMain &window = editor.start();
    QListWidget *list = editor.lstDate();
    window.resize(1100, 800);
    QTRY_COMPARE(window.size(), QSize(1100, 800));
    const auto openFirst = [&] {
        list->setCurrentRow(0);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    };
    for (int opened = 0; opened < 3; ++opened)
        openFirst();
    // One dragged over to the list's edge, as the user may.
    const QRect pane = editor.dateListPane()->geometry();
    editingWindows(editor).first()->move(pane.left() - editingWindows(editor).first()->width(), 300);

    const auto verifyListFree = [&](const QString &when) {
        const QRect pane = editor.dateListPane()->geometry();
        for (QMdiSubWindow *editing : editingWindows(editor))
            QVERIFY2(!editing->geometry().intersects(pane), qPrintable(when));
        // What a click on a date reaches: the list.
        const QPoint centre = list->visualItemRect(list->item(0)).center();
        QCOMPARE(QApplication::widgetAt(list->viewport()->mapToGlobal(centre)), list->viewport());
    };
    // Narrowed by the window manager's frame as a user drags it, down to where it stops.
    const int minimum = window.minimumSize().width();
    for (int width = 1000; width >= minimum - 100; width -= 150) {
        window.resize(width, 600);
        QTRY_COMPARE(window.width(), std::max(width, minimum));
        verifyListFree(QStringLiteral("at %1 pixels").arg(width));
    }
    openFirst();
    QCOMPARE(editingWindows(editor).size(), 4);
    verifyListFree(QStringLiteral("a new window"));
}

void DesktopTest::confirmationTitleShown()
{
    EditorTest::EditorFixture editor;
    editor.writeDataFile({{"20270507", {"会議"}}});
    frmMain &window = editor.start();
    Module1 &module = editor.module();
    module.CurrentKey = QStringLiteral("20270507");
    module.CurrentRow = 1;

    auto *check = new frmCheck(module, &window);
    check->show();
    QCOMPARE(check->windowTitle(), QStringLiteral("削除処理 - 2027/05/07 のスケジュール -"));
    verifyTitleShown(*check);
    check->close();
}

void DesktopTest::setupCaptionsShown_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("installer start") << QStringLiteral("Form1");
    QTest::newRow("installer finish") << QStringLiteral("Form2");
    QTest::newRow("uninstaller") << QStringLiteral("klarex");
}

void DesktopTest::setupCaptionsShown()
{
    QFETCH(QString, program);
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.path());
    ScriptedMessageBoxes boxes;
    std::unique_ptr<QWidget> window;
    if (program == QLatin1String("Form1")) {
        auto start = std::make_unique<Installer::Form1>(settings, boxes, settingsFolder.path());
        QVERIFY(start->load());
        window = std::move(start);
    } else if (program == QLatin1String("Form2")) {
        window = std::make_unique<Installer::Form2>(settings, boxes, settingsFolder.path());
    } else {
        // Something installed, so that the uninstaller loads.
        settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("OKNG")), QStringLiteral("1"));
        auto uninstaller = std::make_unique<Klarex::Form1>(settings, boxes);
        QVERIFY(uninstaller->load());
        window = std::move(uninstaller);
    }
    // They go when closed; here the test holds them.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    verifyTitleShown(*window);
}

void DesktopTest::messageBoxCaptionShown_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("editor") << QStringLiteral("Velmora") << QStringLiteral("日付が間違っています");
    QTest::newRow("reader") << QStringLiteral("Lumetra") << QStringLiteral("スケジュールファイルが見つかりません。");
    QTest::newRow("installer") << QStringLiteral("Velmoraセットアップ") << QStringLiteral("インストールが完了しました。");
    QTest::newRow("uninstaller") << QStringLiteral("アンインストール") << QStringLiteral("インストールされていません。");
    QTest::newRow("short text") << QStringLiteral("Velmoraセットアップ") << QStringLiteral("完了");
}

void DesktopTest::messageBoxCaptionShown()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    bool seen = false;
    TestSupport::whenModalAppears([&](QWidget *box) {
        seen = true;
        verifyTitleShown(*box);
        box->close();
    });
    Look::DesktopMessageBoxes().tell(nullptr, title, text);
    QVERIFY(seen);
}

void DesktopTest::enterAtStart()
{
    {
        // The editor: Enter at once opens the first date.
        EditorTest::EditorFixture editor;
        editor.writeDataFile({{"20000510"}, {"20000601"}});
        editor.start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(editingWindows(editor).size(), 1);
        QCOMPARE(editingWindows(editor).first()->windowTitle(), QStringLiteral("2000/05/10のスケジュール"));
    }
    // Installer's finish window: Enter is "完了".
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.path());
    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    QPointer<Installer::Form2> finish = new Installer::Form2(settings, boxes, settingsFolder.path());
    finish->show();
    QVERIFY(QTest::qWaitForWindowActive(finish));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!finish);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("インストールが完了しました。")});
}

// However the confirmation window closes, and both dialogs with it, the keyboard
// is back in the main window: Del pressed on the X server's keyboard, where the
// window manager sends it, opens the deletion dialog at once. The keys go through
// the server (XTest) so that the window manager sees them as a user's.
void DesktopTest::focusBackAfterDeletion()
{
    EditorTest::EditorFixture editor;
    QList<EditorTest::Day> days;
    for (int day = 1; day <= 10; ++day)
        days.append({QByteArray("200006") + QByteArray::number(day).rightJustified(2, '0')});
    editor.writeDataFile(days);
    frmMain &window = editor.start();
    const auto keyboardIn = [](const QWidget &window) {
        return QTest::qWaitFor([&] {
            return WindowManager::hasInputFocus(window) && QApplication::focusWidget()
                && QApplication::focusWidget()->window() == &window;
        }, 2000);
    };
    QVERIFY(keyboardIn(window));

    // The keys that close the confirmation window by each of its ways.
    const QList<std::pair<QString, QStringList>> closings = {
        {QStringLiteral("削除"), {QStringLiteral("Return")}},
        {QStringLiteral("キャンセル"), {QStringLiteral("Tab"), QStringLiteral("Return")}},
        {QStringLiteral("Escape"), {QStringLiteral("Escape")}}};
    QStringList lost;
    QString previous;
    for (int n = 0; n < 20; ++n) {
        const auto &[closing, keys] = closings[n % closings.size()];
        const QString key = editor.module().ScheduleBook.row(1).key();
        bool closed = false;
        TestSupport::whenModalAppears([&](QWidget *deletion) {
            TestSupport::whenModalAppears([&](QWidget *check) {
                QVERIFY(keyboardIn(*check));
                QVERIFY(WindowManager::pressKeys(keys));
            });
            QVERIFY(keyboardIn(*deletion));
            QVERIFY(WindowManager::typeText(key));
            QVERIFY(WindowManager::pressKeys({QStringLiteral("Return")}));
            QTRY_VERIFY(!deletion->isVisible());
            closed = true;
        });
        QVERIFY(WindowManager::pressKeys({QStringLiteral("Delete")}));
        if (!QTest::qWaitFor([&] { return closed; }, 3000)) {
            // Del went nowhere: the close before lost the keyboard. The main window
            // takes it back by hand, and the count goes on.
            lost.append(previous);
            QVERIFY(!QApplication::activeModalWidget());
            window.raise();
            window.activateWindow();
            QVERIFY2(keyboardIn(window), qPrintable(QStringLiteral("the keyboard went nowhere after closes ")
                                                    + lost.join(u' ') + QStringLiteral(", nor came back")));
            QVERIFY(WindowManager::pressKeys({QStringLiteral("Delete")}));
            QVERIFY(QTest::qWaitFor([&] { return closed; }, 3000));
        }
        previous = QStringLiteral("%1 (%2)").arg(n + 1).arg(closing);
    }
    QVERIFY(keyboardIn(window));
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("the keyboard went nowhere after closes ") + lost.join(u' ')));
    // Seven of the twenty closes were "削除".
    QCOMPARE(editor.module().ScheduleBook.row(1).key(), QStringLiteral("20000608"));
}

// The window manager held up as both deletion dialogs go, as on a loaded machine:
// Del pressed before it is back still reaches the main window, which has taken
// the keyboard itself. The pointer lies off every window, where a keyboard that
// went nowhere would not find the main window by chance.
void DesktopTest::focusBackWhileWindowManagerBusy()
{
    EditorTest::EditorFixture editor;
    editor.writeDataFile({{"20000601"}, {"20000602"}});
    frmMain &window = editor.start();
    QTRY_VERIFY(WindowManager::hasInputFocus(window));
    QVERIFY(WindowManager::movePointerTo(QPoint(0, 0)));

    std::unique_ptr<WindowManager::Busy> busy;
    bool closed = false;
    TestSupport::whenModalAppears([&](QWidget *deletion) {
        TestSupport::whenModalAppears([&](QWidget *check) {
            QTRY_VERIFY(WindowManager::hasInputFocus(*check));
            busy = std::make_unique<WindowManager::Busy>();
            QVERIFY2(busy->paused(), "the test command names no window manager to hold up (XSERVER_WM_PID)");
            QVERIFY(WindowManager::pressKeys({QStringLiteral("Escape")}));
        });
        QTRY_VERIFY(WindowManager::hasInputFocus(*deletion));
        QVERIFY(WindowManager::typeText(QStringLiteral("20000601")));
        QVERIFY(WindowManager::pressKeys({QStringLiteral("Return")}));
        QTRY_VERIFY(!deletion->isVisible());
        closed = true;
    });
    QVERIFY(WindowManager::pressKeys({QStringLiteral("Delete")}));
    QVERIFY(QTest::qWaitFor([&] { return closed; }, 5000));
    QVERIFY(busy);

    bool openedAgain = false;
    TestSupport::whenModalAppears([&](QWidget *deletion) {
        openedAgain = true;
        deletion->close();
    });
    // Sent once this returns: where the key went is settled before the window
    // manager goes on.
    QVERIFY(WindowManager::pressKeys({QStringLiteral("Delete")}));
    busy.reset();
    QVERIFY2(QTest::qWaitFor([&] { return openedAgain; }, 3000), "Del pressed while the window manager was busy went nowhere");
}

// A window of ours that goes after the user went on to another program, as the
// version window closed by the program, leaves the keyboard with that program.
void DesktopTest::focusLeftWithAnotherProgram()
{
    EditorTest::EditorFixture editor;
    frmMain &window = editor.start();
    QPointer<frmVer> version = frmVer::open(&window);
    QTRY_VERIFY(WindowManager::hasInputFocus(*version));

    WindowManager::OtherProgram other;
    QVERIFY(other.takeKeyboard());
    QTRY_VERIFY(!QApplication::activeWindow());
    version->close();
    QVERIFY2(other.hasInputFocus(), "a window of ours that went took the keyboard from another program");
}

VELMORA_DESKTOP_TEST_MAIN(DesktopTest)

#include "tst_desktop.moc"
