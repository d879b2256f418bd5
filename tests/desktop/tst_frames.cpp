// Placement under a window manager whose frame has four sides of different widths
// (the stand-in of framingwm.cpp): what stands in the corner or in the middle is the
// frame, whichever side is which.

#include "windowmanager.h"

#include "Form1.h"
#include "fixedclock.h"
#include "installer/Form1.h"
#include "scriptedmessageboxes.h"
#include "settingsstore.h"
#include "testmain.h"

#include <QScreen>
#include <QTemporaryDir>

namespace {

// The frame's sides around the shown `window`: left, right, top, bottom.
QMargins sidesOf(const QWidget &window)
{
    const QRect frame = WindowManager::frameOnScreen(window);
    const QRect inside = window.geometry();
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
}

// Waits for the frame, and checks that its sides all differ: else nothing here
// could tell one side from another.
void verifyUnequalFrame(const QWidget &window)
{
    QVERIFY(WindowManager::waitForFrame(window));
    const QMargins sides = sidesOf(window);
    const QList<int> widths = {sides.left(), sides.right(), sides.top(), sides.bottom()};
    for (int i = 0; i < widths.size(); ++i) {
        for (int j = i + 1; j < widths.size(); ++j)
            QVERIFY2(widths[i] != widths[j], "the window manager's frame has equal sides");
    }
}

}

class FramesTest : public QObject
{
    Q_OBJECT
private slots:
    void readerInTopRightCorner();
    void installerInTheMiddle();
};

void FramesTest::readerInTopRightCorner()
{
    QTemporaryDir productFolder;
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.path());
    FixedClock clock;
    ScriptedMessageBoxes boxes;
    TestSupport::writeFile(productFolder.filePath(QStringLiteral("velmo.dat")),
                           QByteArray("\"\",\"\",\"\",\"\",\"\"\r\n").repeated(100));
    Lumetra::Form1 reader(clock, boxes, settings, productFolder.path());
    QVERIFY(reader.load());
    reader.show();
    verifyUnequalFrame(reader);

    const QRect area = reader.screen()->availableGeometry();
    QTRY_COMPARE(WindowManager::frameOnScreen(reader).top(), area.top());
    QTRY_COMPARE(WindowManager::frameOnScreen(reader).right(), area.right());
}

void FramesTest::installerInTheMiddle()
{
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.path());
    ScriptedMessageBoxes boxes;
    Installer::Form1 installer(settings, boxes, settingsFolder.path());
    installer.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(installer.load());
    installer.show();
    verifyUnequalFrame(installer);

    // The frame's middle on the area's, give or take the half pixel of an odd size.
    const QPoint middle = installer.screen()->availableGeometry().center();
    const QPoint frameMiddle = WindowManager::frameOnScreen(installer).center();
    QVERIFY2((frameMiddle - middle).manhattanLength() <= 2,
             qPrintable(QStringLiteral("frame centred at %1,%2").arg(frameMiddle.x()).arg(frameMiddle.y())));
}

// On the X server of its own whose window manager is the stand-in.
VELMORA_DESKTOP_TEST_MAIN(FramesTest)

#include "tst_frames.moc"
