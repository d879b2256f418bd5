// What a screen reader gets over AT-SPI from the four programs' windows: every
// top-level window a frame, a dialog or (a message box) an alert, named by its
// caption, and every control in it with a name to speak. The windows are asked
// from outside, by atspi_windows.py, while this process serves the bus.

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
#include <QProcess>
#include <QPushButton>

#include <memory>

namespace {

struct SeenWindow
{
    QString role;
    QString name;
    QStringList unnamed;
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
        QStringList unnamed;
        for (const QJsonValue &control : window.value(QLatin1String("unnamed")).toArray())
            unnamed.append(control.toString());
        windows.append({window.value(QLatin1String("role")).toString(),
                        window.value(QLatin1String("name")).toString(), unnamed});
    }
    return windows;
}

// Fails unless exactly `expected` ("role name" each) are on screen, each control
// in them named.
void verifyWindows(QStringList expected)
{
    QStringList seen;
    for (const SeenWindow &window : windowsOnTheBus()) {
        seen.append(window.role + u' ' + window.name);
        QVERIFY2(window.unnamed.isEmpty(),
                 qPrintable(window.name + QStringLiteral(": no name for ") + window.unnamed.join(u' ')));
    }
    seen.sort();
    expected.sort();
    QCOMPARE(seen, expected);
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
    void repetition();
    void messageBox();
};

void AccessibilityTest::reader()
{
    TestSupport::ReaderOnLongEntry reader;
    QVERIFY(reader.load());
    showAndWait(*reader.window);
    verifyWindows({QStringLiteral("frame Lumetra")});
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
        verifyWindows({QStringLiteral("frame Velmora"), QStringLiteral("dialog 削除処理"),
                       QStringLiteral("dialog 削除処理 - 2000/05/10 のスケジュール -")});
        seen = true;
        check->close();
        deletion->close();
    });
    window.DeleteDay();
    QVERIFY(seen);
}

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
    Ui::DesktopMessageBoxes boxes;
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
    Ui::setUpApplication(app);
    TestSupport::endModalsOfFailedTests();
    QApplication::setQuitOnLastWindowClosed(false);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility.moc"
