// What the dialog that repeats an entry costs against the editing window's own OK,
// on the same book and the same machine in the same run: working out and showing
// 100 dates and writing them with OK costs at most 1.5 times what OK in the editing
// window of one day does. Both leave a book of 100 days to sort and to list.

#include "dialogtesting.h"

#include "dates.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSpinBox>

using namespace EditorTest;

class bench_frmRepeat : public QObject
{
    Q_OBJECT

private slots:
    void previewAndOk();
};

void bench_frmRepeat::previewAndOk()
{
    EditorFixture fixture;
    fixture.start();
    Module1 &module = fixture.module();

    // The floor: a new day's OK in a book of 99 other days.
    ScheduleBook others;
    for (int r = 1; r <= 99; ++r) {
        others.row(r).key() = Dates::dateKey(QDate(2001, 1, 1).addDays(r));
        others.row(r).entry(1) = Meeting.text;
    }
    const auto floor = [&] {
        module.ScheduleBook = others;
        module.BookEdited();
        QPointer<frmAddSuke> editing = openEditingWindow(module, QStringLiteral("20000508"));
        typeInto(entryBox(editing, 1), Meeting.text);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(button(editing, "Command1"), Qt::Key_Return);
        const double cost = double(timer.nsecsElapsed());
        if (!QTest::qWaitFor([&] { return !editing; }))
            QTest::qFail("the editing window stayed open", __FILE__, __LINE__);
        return cost;
    };
    // The subject: every day from the window's day, 100 times, into a book of that
    // day alone, which takes 99 of them.
    ScheduleBook one;
    one.row(1).key() = QStringLiteral("20000507");
    one.row(1).entry(1) = Meeting.text;
    const auto subject = [&] {
        module.ScheduleBook = one;
        module.BookEdited();
        QPointer<frmAddSuke> editing = openEditingWindow(module, QStringLiteral("20000507"));
        double cost = 0;
        repeat(editing, [&](frmRepeat *dialog) {
            // The count as the user types it: 99 first, then one more. What the box
            // costs to show a number is the typing's, as in the editing window.
            press("alt+D alt+N tab ctrl+a 99");
            auto *times = find<QSpinBox>(dialog, QStringLiteral("txtTimes"));
            QElapsedTimer timer;
            timer.start();
            times->setValue(100);
            QTest::keyClick(dialog, Qt::Key_Return);
            cost = double(timer.nsecsElapsed());
        });
        if (module.ScheduleBook.row(ScheduleBook::DayRows).isFree())
            QTest::qFail("the dialog did not fill the book", __FILE__, __LINE__);
        editing->close();
        return cost;
    };

    const double ratio = TestSupport::measuredCostRatio(floor, subject);
    qInfo("100 dates previewed and written against one day's OK: %.2f", ratio);
    QVERIFY2(ratio <= 1.5, qPrintable(QStringLiteral("%1 times one day's OK").arg(ratio)));
}

VELMORA_TEST_MAIN(bench_frmRepeat)
#include "bench_frmRepeat.moc"
