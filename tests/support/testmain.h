#pragma once

#include <QApplication>
#include <QTest>

#include <functional>
#include <vector>

#include "look.h"

namespace TestSupport {

// Points HOME and the XDG folders at a fresh temporary folder for the whole test
// process, and chooses the offscreen platform unless one is chosen already.
void isolateFromHome();
// That temporary folder.
QString homeFolder();

// Runs `action` on the next modal widget that appears (a real message box or a
// modal dialog), from the event loop that the modal widget runs. Fails the test
// when none appears within `timeoutMs`. A failed check in the action ends the
// modal as soon as the action has returned (endModalsOfFailedTests()).
void whenModalAppears(std::function<void(QWidget *)> action, int timeoutMs = 5000);

// From now on, ends every modal widget that is open while the running test has
// failed and no action of whenModalAppears() is busy with it: a failed test never
// waits for an answer that nobody gives.
void endModalsOfFailedTests();

// The middle one of `values`, which are not empty (the upper middle of an even number).
double median(std::vector<double> values);

// How many times what `subject` costs is what `floor` costs: the medians of `runs`
// runs of each, taken in turn so that both meet the same load on the machine. For
// benchmarks, which compare with a floor of the same run, never with a fixed time.
double costRatio(const std::function<void()> &floor, const std::function<void()> &subject, int runs = 15);
// The same for actions that time what counts of them themselves, and not what they
// do to prepare it: each returns the nanoseconds that counted.
double measuredCostRatio(const std::function<double()> &floor, const std::function<double()> &subject,
                         int runs = 15);

// The control, window or action named `name` among the children of `root`, as a T;
// fails the running test at the caller's line when there is none.
template <typename T = QWidget>
T *find(const QObject *root, const QString &name, const char *file = __builtin_FILE(),
        int line = __builtin_LINE())
{
    T *found = root ? root->findChild<T *>(name) : nullptr;
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no %1 named %2").arg(QLatin1String(T::staticMetaObject.className()), name)),
                     file, line);
    return found;
}

// What of `window` a user can see or reach and carries no name, each by its class,
// in a line; empty when all are named: its shown controls and the entries of its
// menu bar, menus and toolbars. Qt's own parts of a control (named "qt_...", with
// what lies inside them) count as the control's, and a plain widget that holds
// controls is none.
QString unnamedControls(const QWidget *window);

// Writes `bytes` to `path`, replacing it; fails the test on error.
void writeFile(const QString &path, const QByteArray &bytes);
// The bytes of `path`; empty when it cannot be read.
QByteArray readFile(const QString &path);

}

#define VELMORA_TEST_MAIN(TestObject)                 \
    int main(int argc, char **argv)                   \
    {                                                 \
        TestSupport::isolateFromHome();               \
        QApplication app(argc, argv);                 \
        Look::setUpApplication(app);                    \
        TestSupport::endModalsOfFailedTests();        \
        TestObject test;                              \
        QTEST_SET_MAIN_SOURCE_PATH                    \
        return QTest::qExec(&test, argc, argv);       \
    }

// The same for a test of windows on the X server that DISPLAY names; without one
// there is nothing to look at, and the test is skipped.
#define VELMORA_DESKTOP_TEST_MAIN(TestObject)         \
    int main(int argc, char **argv)                   \
    {                                                 \
        if (qEnvironmentVariableIsEmpty("DISPLAY"))   \
            return 77;                                \
        qputenv("QT_QPA_PLATFORM", "xcb");            \
        TestSupport::isolateFromHome();               \
        QApplication app(argc, argv);                 \
        Look::setUpApplication(app);                    \
        TestSupport::endModalsOfFailedTests();        \
        TestObject test;                              \
        return QTest::qExec(&test, argc, argv);       \
    }
