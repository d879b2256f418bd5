// What a screen reader gets over AT-SPI from the four programs' windows: every
// top-level window a frame, a dialog or (a message box) an alert, named by its
// caption, and every control in it with a name to speak. The windows are asked
// from outside, by atspi_windows.py, while this process serves the bus.

#include "accessibletree.h"
#include "editorfixture.h"
#include "readeronlongentry.h"
#include "frmAddSuke.h"
#include "frmCheck.h"
#include "frmNew.h"
#include "frmVer.h"
#include "installer/Form1.h"
#include "installer/Form2.h"
#include "klarex/Form1.h"
#include "messageboxes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <memory>

using namespace Velmo;

namespace {

struct SeenWindow
{
    QString role;
    QString name;
    // Each control on screen, in the order of the tree (accessibletree.h).
    QStringList controls;
    QStringList unnamed;
    QStringList cells;
};

// The windows of this process on screen, as AT-SPI shows them.
QList<SeenWindow> windowsOnTheBus()
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ATSPI_WINDOWS), QString::number(QCoreApplication::applicationPid())});
    // This process answers the questions, so its events go on meanwhile.
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 30000)) {
        reader.kill();
        reader.waitForFinished();
        QTest::qFail("atspi_windows.py did not answer", __FILE__, __LINE__);
        return {};
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        QTest::qFail(qPrintable(QString::fromUtf8(reader.readAllStandardError())), __FILE__, __LINE__);
        return {};
    }
    QList<SeenWindow> windows;
    const QJsonArray seen = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    for (const QJsonValue &value : seen) {
        const QJsonObject window = value.toObject();
        QStringList controls;
        for (const QJsonValue &control : window.value(QLatin1String("controls")).toArray()) {
            const QJsonObject seenControl = control.toObject();
            controls.append(QString(2 * seenControl.value(QLatin1String("depth")).toInt(), u' ')
                            + seenControl.value(QLatin1String("role")).toString() + u' '
                            + seenControl.value(QLatin1String("name")).toString());
        }
        QStringList unnamed;
        for (const QJsonValue &control : window.value(QLatin1String("unnamed")).toArray())
            unnamed.append(control.toString());
        QStringList cells;
        for (const QJsonValue &cell : window.value(QLatin1String("cells")).toArray())
            cells.append(cell.toString());
        windows.append({window.value(QLatin1String("role")).toString(),
                        window.value(QLatin1String("name")).toString(), controls, unnamed, cells});
    }
    return windows;
}

// Fails unless exactly `expected` ("role name" each) are on screen, each control
// in them named; gives back what was seen.
QList<SeenWindow> verifyWindows(QStringList expected)
{
    QStringList seen;
    const QList<SeenWindow> windows = windowsOnTheBus();
    for (const SeenWindow &window : windows) {
        seen.append(window.role + u' ' + window.name);
        if (!window.unnamed.isEmpty())
            QTest::qFail(qPrintable(window.name + QStringLiteral(": no name for ") + window.unnamed.join(u' ')),
                         __FILE__, __LINE__);
    }
    seen.sort();
    expected.sort();
    if (seen != expected)
        QTest::qFail(qPrintable(QStringLiteral("on screen: ") + seen.join(QStringLiteral(", "))), __FILE__,
                     __LINE__);
    return windows;
}

void showAndWait(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

}

class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { QGuiApplication::setApplicationDisplayName(QString()); }
    void reader();
    void setup();
    void editor();
    void deletion();
    void monthView();
    void repetition();
    void messageBox();
};

void AccessibilityTest::reader()
{
    TestSupport::ReaderOnLongEntry reader;
    QVERIFY(reader.load());
    showAndWait(*reader.window);
    const QList<SeenWindow> windows = verifyWindows({QStringLiteral("frame Lumetra")});
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(windows.first().controls, TestSupport::readerControls());
}

void AccessibilityTest::setup()
{
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.path());
    ScriptedMessageBoxes boxes;
    auto *start = new Installer::Form1(settings, boxes, settingsFolder.path());
    QVERIFY(start->load());
    showAndWait(*start);
    verifyWindows({QStringLiteral("frame Velmoraセットアップ")});
    start->close();

    auto *finish = new Installer::Form2(settings, boxes, settingsFolder.path());
    showAndWait(*finish);
    verifyWindows({QStringLiteral("frame Velmoraセットアップ")});
    finish->close();

    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("OKNG")), QStringLiteral("1"));
    Klarex::Form1 uninstaller(settings, boxes);
    QVERIFY(uninstaller.load());
    showAndWait(uninstaller);
    verifyWindows({QStringLiteral("frame アンインストール")});
}

void AccessibilityTest::editor()
{
    EditorTest::EditorFixture editor;
    editor.writeDataFile({{"20000510", {"会議"}}});
    frmMain &window = editor.start();
    // An editing window inside, the date dialog and the version window beside it.
    QTest::keyClick(editor.lstDate(), Qt::Key_Return);
    frmNew::open(editor.module());
    frmVer::open(&window);
    verifyWindows({QStringLiteral("frame Velmora"), QStringLiteral("dialog 追加・変更"),
                   QStringLiteral("dialog バージョン情報")});
    QVERIFY(!QTest::currentTestFailed());

    // Each menu open in turn, below its entry in the menu bar, in no window of its own.
    TestSupport::withEachMenuOpen(window.menuBar(), [](QMenu *, const QString &menu, const QStringList &entries) {
        const QList<SeenWindow> windows =
            verifyWindows({QStringLiteral("frame Velmora"), QStringLiteral("dialog 追加・変更"),
                           QStringLiteral("dialog バージョン情報")});
        QVERIFY(!QTest::currentTestFailed());
        const auto main = std::find_if(windows.begin(), windows.end(),
                                       [](const SeenWindow &seen) { return seen.role == u"frame"; });
        QCOMPARE(TestSupport::belowMenu(main->controls, menu), TestSupport::openMenu(entries));
    });
}

void AccessibilityTest::deletion()
{
    EditorTest::EditorFixture editor;
    editor.writeDataFile({{"20000510", {"会議", "", "", "歯医者"}}});
    frmMain &window = editor.start();
    Module1 &module = editor.module();
    bool seen = false;
    TestSupport::whenModalAppears([&](QWidget *deletion) {
        // The confirmation window beside the deletion dialog, as it opens over it.
        module.CurrentKey = QStringLiteral("20000510");
        module.CurrentRow = 1;
        auto *check = new frmCheck(module, deletion);
        showAndWait(*check);
        const QList<SeenWindow> windows =
            verifyWindows({QStringLiteral("frame Velmora"), QStringLiteral("dialog 削除処理"),
                           QStringLiteral("dialog 削除処理 - 2000/05/10 のスケジュール -")});
        // The empty entries are said to be blank, not named as their frames.
        for (const SeenWindow &window : windows) {
            if (window.name.endsWith(u" -"))
                QCOMPARE(window.controls.filter(QStringLiteral("  label ")),
                         QStringList({QStringLiteral("  label 会議"), QStringLiteral("  label 空欄"),
                                      QStringLiteral("  label 空欄"), QStringLiteral("  label 歯医者")}));
        }
        seen = true;
        check->close();
        deletion->close();
    });
    window.DeleteDay();
    QVERIFY(seen);
}

// Each day of the month view speaks its date, weekday, holiday and how many entries
// it has.
void AccessibilityTest::monthView()
{
    EditorTest::EditorFixture editor(QDate(2030, 1, 10));
    editor.writeDataFile({{"20300114", {"会議", "", "歯医者"}}});
    editor.start();
    const QList<SeenWindow> windows = windowsOnTheBus();
    QCOMPARE(windows.size(), 1);
    const QStringList cells = windows.first().cells;
    // Six weeks of days from Sunday 30 December.
    QCOMPARE(cells.size(), 42);
    QCOMPARE(cells[0], QStringLiteral("2029年12月30日 日曜日"));
    QCOMPARE(cells[2], QStringLiteral("2030年1月1日 火曜日 元日"));
    QCOMPARE(cells[15], QStringLiteral("2030年1月14日 月曜日 成人の日 予定2件"));
    QCOMPARE(cells[16], QStringLiteral("2030年1月15日 火曜日"));
}

// The repetition dialog is a dialog of its own over the editor.
void AccessibilityTest::repetition()
{
    EditorTest::EditorFixture editor;
    editor.writeDataFile({{"20000510", {"会議"}}});
    editor.start();
    editor.module().CurrentKey = QStringLiteral("20000510");
    frmAddSuke *editing = frmAddSuke::open(editor.module());
    bool seen = false;
    TestSupport::whenModalAppears([&](QWidget *dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        verifyWindows({QStringLiteral("frame Velmora"), QStringLiteral("dialog 繰り返しの登録")});
        seen = true;
        dialog->close();
    });
    TestSupport::find<QPushButton>(editing, QStringLiteral("cmdRepeat"))->click();
    QVERIFY(seen);
}

void AccessibilityTest::messageBox()
{
    bool seen = false;
    TestSupport::whenModalAppears([&](QWidget *box) {
        verifyWindows({QStringLiteral("alert Velmoraセットアップ")});
        seen = true;
        box->close();
    });
    Look::DesktopMessageBoxes boxes;
    boxes.tell(nullptr, QStringLiteral("Velmoraセットアップ"), QStringLiteral("インストールが完了しました。"));
    QVERIFY(seen);
}

// On the X server that DISPLAY names, with a session bus of its own (the test
// runs under dbus-run-session) and Debian's pyatspi to read it back.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::fputs("SKIP: needs an X server (DISPLAY) and a session bus (DBUS_SESSION_BUS_ADDRESS)\n", stderr);
        return 77;
    }
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyatspi")})
        != 0) {
        std::fputs("SKIP: python3-pyatspi is not installed\n", stderr);
        return 77;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt serves the accessibility bus only while a screen reader asks for it, or always.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    TestSupport::isolateFromHome();
    QApplication app(argc, argv);
    Look::setUpApplication(app);
    TestSupport::endModalsOfFailedTests();
    QApplication::setQuitOnLastWindowClosed(false);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility.moc"
