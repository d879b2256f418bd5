// Every window's first size and place lie inside the screen's available area, frame
// and title bar included: on the X server's screen (1280 × 1024 or 1024 × 768, as the
// test command starts it) with a panel along its top, at the scale that
// QT_SCALE_FACTOR gives (1, 1.5 or 2).

#include "windowmanager.h"

#include "editorfixture.h"
#include "readeronlongentry.h"
#include "frmCheck.h"
#include "frmDel.h"
#include "frmHelp.h"
#include "frmNew.h"
#include "frmVer.h"
#include "installer/Form1.h"
#include "installer/Form2.h"
#include "klarex/Form1.h"

#include <QPointer>
#include <QScreen>

using namespace Velmo;

namespace {

// The shown `window`'s frame lies inside the available area, in the X server's pixels.
void verifyFits(QWidget *window)
{
    // Until the window manager has taken the window over, frameOnScreen() measures the bare window
    // without a title bar, so both waits come before any measuring.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(WindowManager::waitForFrame(*window));
    // Qt gives the available area in logical pixels while the frame comes in the server's, so the
    // area is scaled up before the two are compared: at scale 2, 0,20 512x364 becomes 0,40
    // 1024x728.
    const qreal ratio = window->devicePixelRatioF();
    const QRect logical = window->screen()->availableGeometry();
    // The corner rounds down and the size rounds up, so a fraction does not shrink the size: at
    // 1.5, a top of 27 gives 40 and a height of 655 gives 983.
    const QRect area(qFloor(logical.x() * ratio), qFloor(logical.y() * ratio), qCeil(logical.width() * ratio),
                     qCeil(logical.height() * ratio));
    // Rounding the logical area to whole pixels of the server may lose one.
    const QRect frame = WindowManager::frameOnScreen(*window);
    QVERIFY2(area.adjusted(-1, -1, 1, 1).contains(frame),
             qPrintable(QStringLiteral("%1: frame %2,%3 %4x%5 outside the area %6,%7 %8x%9 (scale %10)")
                            .arg(window->objectName())
                            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                            .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())
                            .arg(ratio)));
}

}

class FitScreenTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Held in a member, so the 40-pixel strip stays reserved through the later test functions
        // too. The window manager and Qt take note of it some time after the request, hence the
        // retrying check below.
        panel_ = std::make_unique<WindowManager::Panel>(Qt::TopEdge, 40);
        QTRY_VERIFY2(QGuiApplication::primaryScreen()->availableGeometry().top() > 0,
                     "the panel's strip was not left out of the available area");
    }
    void init() { QGuiApplication::setApplicationDisplayName(QString()); }
    void reader();
    void setup();
    void editor();

private:
    std::unique_ptr<WindowManager::Panel> panel_;
};

void FitScreenTest::reader()
{
    TestSupport::ReaderOnLongEntry reader;
    QVERIFY(reader.load());
    reader.window->show();
    verifyFits(reader.window.get());
}

void FitScreenTest::setup()
{
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.path());
    ScriptedMessageBoxes boxes;
    // A QPointer turns null if closing deletes the window, so close() leaves no dangling pointer
    // to a window made with new.
    QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, settingsFolder.path());
    QVERIFY(start->load());
    start->show();
    verifyFits(start);
    start->close();
    QPointer<Installer::Form2> finish = new Installer::Form2(settings, boxes, settingsFolder.path());
    finish->show();
    verifyFits(finish);
    finish->close();
    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("OKNG")), QStringLiteral("1"));
    Klarex::Form1 uninstaller(settings, boxes);
    QVERIFY(uninstaller.load());
    uninstaller.show();
    verifyFits(&uninstaller);
}

void FitScreenTest::editor()
{
    EditorTest::EditorFixture editor;
    editor.writeDataFile({{"20000510", {"会議"}}});
    frmMain &window = editor.start();
    verifyFits(&window);
    // The windows it opens over itself.
    QPointer<frmNew> dateDialog = frmNew::open(editor.module());
    verifyFits(dateDialog);
    dateDialog->close();
    QPointer<frmVer> version = frmVer::open(&window);
    verifyFits(version);
    version->close();
    QVERIFY(editor.placeGuide());
    window.HelpContents();
    QPointer<frmHelp> help = window.findChild<frmHelp *>();
    QVERIFY(help);
    verifyFits(help);
    help->close();

    bool seen = false;
    // Registered before DeleteDay(), which stays in its modal dialog until that closes: the checks
    // run from inside it, and closing the dialog at their end lets DeleteDay() return.
    TestSupport::whenModalAppears([&](QWidget *deletion) {
        verifyFits(deletion);
        // The key and row name the one day that the data file above holds.
        editor.module().CurrentKey = QStringLiteral("20000510");
        editor.module().CurrentRow = 1;
        auto *check = new frmCheck(editor.module(), deletion);
        check->show();
        verifyFits(check);
        check->close();
        deletion->close();
        seen = true;
    });
    window.DeleteDay();
    // Without this, the test would pass with nothing checked if no modal window had appeared.
    QVERIFY(seen);
}

VELMORA_DESKTOP_TEST_MAIN(FitScreenTest)
#include "tst_fitscreen.moc"
