#include "setupruns.h"

#include "installer/Form1.h"
#include "installer/Form2.h"
#include "scriptedmessageboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace SetupTesting {

Installer::Form2 *finishWindow()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *finish = qobject_cast<Installer::Form2 *>(window); finish && finish->isVisible())
            return finish;
    }
    return nullptr;
}

void runSetup(SettingsStore &settings, const QString &productFolder, bool desktop, const QString &told)
{
    ScriptedMessageBoxes boxes;
    boxes.answer(Ui::Answer::Ok);
    QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, productFolder);
    QVERIFY(start->load());
    start->show();
    QTest::mouseClick(start->Command1, Qt::LeftButton);
    QPointer<Installer::Form2> finish = finishWindow();
    QVERIFY(finish);
    if (desktop)
        QTest::mouseClick(finish->chkDesk, Qt::LeftButton);
    QTest::mouseClick(finish->Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{told});
    // The windows go before the boxes they were handed.
    QTRY_VERIFY(!start && !finish);
}

}
