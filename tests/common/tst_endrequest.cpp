#include "platform/endrequest.h"
#include "testmain.h"

#include <csignal>

// A request to end (SIGTERM) reaches the program as a call from its event loop.
class EndRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void endRequestRunsTheClosing()
    {
        QObject window;
        int closings = 0;
        Platform::whenEndRequested(&window, [&closings] { ++closings; });
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE(closings, 1);
        QTest::qWait(50);
        QCOMPARE(closings, 1);
    }
};

VELMORA_TEST_MAIN(EndRequestTest)
#include "tst_endrequest.moc"
