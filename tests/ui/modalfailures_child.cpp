// Checks that fail on purpose while a modal window is open. Run by
// tst_modalfailures, which expects each to fail and the program to end at once
// instead of waiting on the modal window for good.

#include "messageboxes.h"
#include "testmain.h"

#include <QDialog>

class ModalFailures : public QObject
{
    Q_OBJECT

private slots:
    void failsInAYesNoBox();
    void failsInADialogAndAsksOn();
    void failsInANestedBox();
    void leavesAWaitBehind();
    void runsAfterALeftWait();
};

namespace {

const Look::Message YesNo{QStringLiteral("Velmora"), QStringLiteral("よろしいですか？"), Look::Icon::None,
                        Look::Buttons::YesNo};

}

// A box that Escape and its close box cannot end.
void ModalFailures::failsInAYesNoBox()
{
    Look::DesktopMessageBoxes boxes;
    TestSupport::whenModalAppears([](QWidget *) { QFAIL("on purpose, in a Yes/No box"); });
    boxes.show(nullptr, YesNo);
}

// The failed check ends only the action; the test goes on, as a helper function
// after a failed check does, to a box that nobody answers.
void ModalFailures::failsInADialogAndAsksOn()
{
    QDialog dialog;
    TestSupport::whenModalAppears([](QWidget *) { QFAIL("on purpose, in a dialog"); });
    dialog.exec();
    Look::DesktopMessageBoxes boxes;
    boxes.show(&dialog, {QStringLiteral("Velmora"), QStringLiteral("保存しますか？"), Look::Icon::None,
                         Look::Buttons::YesNoCancel});
}

void ModalFailures::failsInANestedBox()
{
    QDialog dialog;
    TestSupport::whenModalAppears([](QWidget *outer) {
        TestSupport::whenModalAppears([](QWidget *) { QFAIL("on purpose, in a box over a dialog"); });
        Look::DesktopMessageBoxes boxes;
        boxes.show(outer, YesNo);
    });
    dialog.exec();
}

// A wait set by a test that fails before its modal window appears...
void ModalFailures::leavesAWaitBehind()
{
    TestSupport::whenModalAppears([](QWidget *) { QFAIL("a wait of an earlier test acted here"); });
    QFAIL("on purpose, before the modal window");
}

// ...neither acts in the next test nor fails it.
void ModalFailures::runsAfterALeftWait()
{
    QDialog dialog;
    TestSupport::whenModalAppears([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
}

VELMORA_TEST_MAIN(ModalFailures)
#include "modalfailures_child.moc"
