#include "testmain.h"

#include <QElapsedTimer>
#include <QProcess>

// A check that fails while a modal window is open fails its test at once: the
// test program goes on to its end, it does not wait on the window until it is
// killed. Run on checks made to fail (modalfailures_child.cpp).
class tst_modalfailures : public QObject
{
    Q_OBJECT

private slots:
    void failsAtOnce_data();
    void failsAtOnce();
};

void tst_modalfailures::failsAtOnce_data()
{
    QTest::addColumn<QStringList>("functions");
    QTest::addColumn<QStringList>("failing");

    QTest::newRow("in a Yes/No box") << QStringList{"failsInAYesNoBox"} << QStringList{"failsInAYesNoBox"};
    QTest::newRow("in a dialog, with a box after it")
        << QStringList{"failsInADialogAndAsksOn"} << QStringList{"failsInADialogAndAsksOn"};
    QTest::newRow("in a box over a dialog") << QStringList{"failsInANestedBox"} << QStringList{"failsInANestedBox"};
    QTest::newRow("before the modal window, then another test")
        << QStringList{"leavesAWaitBehind", "runsAfterALeftWait"} << QStringList{"leavesAWaitBehind"};
}

void tst_modalfailures::failsAtOnce()
{
    QFETCH(QStringList, functions);
    QFETCH(QStringList, failing);

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer elapsed;
    elapsed.start();
    child.start(QStringLiteral(MODAL_FAILURES_CHILD), functions);
    // Far below the suite's time limit, far above what a quick failure takes.
    const bool ended = child.waitForFinished(15000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(ended, qPrintable(QStringLiteral("still running after %1 ms:\n%2").arg(elapsed.elapsed()).arg(output)));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // A Qt Test program's exit code counts its failed tests.
    QCOMPARE(child.exitCode(), failing.size());
    for (const QString &function : functions) {
        const QString result = failing.contains(function) ? QStringLiteral("FAIL!  : ") : QStringLiteral("PASS   : ");
        QVERIFY2(output.contains(result + QStringLiteral("ModalFailures::") + function + QStringLiteral("()")),
                 qPrintable(output));
    }
}

VELMORA_TEST_MAIN(tst_modalfailures)
#include "tst_modalfailures.moc"
