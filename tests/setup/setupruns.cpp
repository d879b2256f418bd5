/*
 * Drives the installer's and the uninstaller's windows with simulated clicks, so that a test can
 * have a whole setup or removal made in one call, with one OK scripted for the message box.
 */
#include "setupruns.h"

#include "installer/Form1.h"
#include "installer/Form2.h"
#include "klarex/Form1.h"
#include "scriptedmessageboxes.h"
#include "testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using TestSupport::find;

namespace SetupTesting {

Installer::Form2 *finishWindow()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // A closed window can still be listed until it is deleted, so only a visible one counts.
        if (auto *finish = qobject_cast<Installer::Form2 *>(window); finish && finish->isVisible())
            return finish;
    }
    return nullptr;
}

void runSetup(SettingsStore &settings, const QString &productFolder, bool desktop, const QString &told)
{
    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, productFolder);
    // QVERIFY returns from this function only, so a caller that goes on must ask
    // QTest::currentTestFailed() itself.
    QVERIFY(start->load());
    start->show();
    QTest::mouseClick(find<QPushButton>(start, u"Command1"_s), Qt::LeftButton);
    QPointer<Installer::Form2> finish = finishWindow();
    QVERIFY(finish);
    if (desktop)
        QTest::mouseClick(find<QCheckBox>(finish, u"chkDesk"_s), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(finish, u"Command1"_s), Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{told});
    // The windows go before the boxes they were handed.
    QTRY_VERIFY(!start && !finish);
}

QStringList runUninstall(SettingsStore &settings)
{
    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    Klarex::Form1 uninstaller(settings, boxes);
    // The list is empty here even when load() put up a message, so a test of the refusal's text
    // must drive the window itself.
    if (!uninstaller.load())
        return {};
    uninstaller.show();
    QTest::mouseClick(find<QPushButton>(&uninstaller, u"Command2"_s), Qt::LeftButton);
    return boxes.texts();
}

}
