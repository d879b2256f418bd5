// The month view, driven by keys and the mouse on the real window: on Qt's
// offscreen platform (also under Wine) and, built as desktop_calendar, on the test
// X server with a window manager.

#include "editorfixture.h"

#include "daytone.h"
#include "frmAddSuke.h"
#include "frmCalendar.h"
#include "frmCheck.h"
#include "frmDel.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

#include <functional>

using namespace EditorTest;
using TestSupport::find;

namespace {

// Thursday 10 January 2030: 成人の日 on Monday the 14th, a Sunday on the 13th.
const QDate Today(2030, 1, 10);
const Day Jan14{"20300114", {Meeting.bytes, "", Plan.bytes}};
const Day Jan20{"20300120", {Plan.bytes}};

frmCalendar *calendarOf(frmMain &window)
{
    return find<frmCalendar>(&window, QStringLiteral("frmCalendar"));
}

QTableView *gridOf(frmMain &window)
{
    return find<QTableView>(&window, QStringLiteral("grdMonth"));
}

QString monthShown(frmMain &window)
{
    return find<QLabel>(&window, QStringLiteral("lblMonth"))->text();
}

// The cell that shows `date` in the month shown.
QModelIndex cellOf(QTableView *grid, const QDate &date)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        for (int column = 0; column < 7; ++column) {
            const QModelIndex index = grid->model()->index(row, column);
            if (index.data(Qt::AccessibleTextRole)
                    .toString()
                    .startsWith(QStringLiteral("%1年%2月%3日 ").arg(date.year()).arg(date.month()).arg(date.day())))
                return index;
        }
    }
    return {};
}

// What a screen reader hears for the cell of `date`, through Qt's accessible table.
QString spokenCell(QTableView *grid, const QDate &date)
{
    const QModelIndex index = cellOf(grid, date);
    if (!index.isValid())
        return {};
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QAccessibleInterface *cell = table->tableInterface()->cellAt(index.row(), index.column());
    return cell ? cell->text(QAccessible::Name) : QString();
}

void press(QWidget *widget, Qt::Key key)
{
    QTest::keyClick(widget, key);
}

// Whether what the screen shows of the grid is what the grid draws now: a view
// that missed a change of the book still shows the old picture.
bool screenShowsTheBook(QTableView *grid)
{
    QWidget *viewport = grid->viewport();
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    const QImage screen = viewport->screen()
                              ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(),
                                           viewport->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return screen == drawn;
}

// The colour the darkest, most contrasting pixels of the day's number have, and the
// cell's background: taken from the screen's picture of the grid.
std::pair<QColor, QColor> numberColours(QTableView *grid, const QDate &date)
{
    const QRect cell = grid->visualRect(cellOf(grid, date));
    const QImage picture = grid->viewport()->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    const QColor background = picture.pixelColor(QPoint(cell.right() - 3, cell.bottom() - 3) * scale);
    const QFontMetrics metrics(grid->font());
    const QRect number(cell.left() + 2, cell.top() + 2, metrics.horizontalAdvance(QStringLiteral("00")) + 4,
                       metrics.height());
    QColor best = background;
    for (int y = number.top(); y <= number.bottom(); ++y) {
        for (int x = number.left(); x <= number.right(); ++x) {
            const QColor pixel = picture.pixelColor(QPoint(x, y) * scale);
            if (Look::contrastRatio(pixel, background) > Look::contrastRatio(best, background))
                best = pixel;
        }
    }
    return {best, background};
}

}

class tst_frmCalendar : public QObject
{
    Q_OBJECT

private slots:
    void looks();
    void keys_data();
    void keys();
    void mouse();
    void opensDays();
    void deletesDays();
    void followsTheBook();
    void colours();
    void shownOrHidden();
    void smallestWindow();
};

void tst_frmCalendar::looks()
{
    EditorFixture editor(Today);
    editor.writeDataFile({Jan14});
    frmMain &window = editor.start();
    frmCalendar *calendar = calendarOf(window);
    QTableView *grid = gridOf(window);

    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->windowTitle(), QStringLiteral("カレンダー"));
    QCOMPARE(TestSupport::unnamedControls(&window), QString());
    // In the room left of the date list, which it does not cover.
    QCOMPARE(calendar->geometry().topLeft(), QPoint(0, 0));
    QVERIFY(calendar->geometry().right() < editor.dateListPane()->geometry().left());
    QCOMPARE(calendar->geometry().right() + 1, editor.dateListPane()->geometry().left());
    // The keyboard starts in the date list.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.lstDate()));

    QCOMPARE(monthShown(window), QStringLiteral("2030年1月"));
    QCOMPARE(calendar->selectedDate(), Today);
    // Weeks from Sunday, six of them, from 30 December.
    QStringList weekdays;
    for (int column = 0; column < 7; ++column)
        weekdays.append(grid->model()->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(weekdays, (QStringList{"日", "月", "火", "水", "木", "金", "土"}));
    QCOMPARE(grid->model()->rowCount(), 6);
    QCOMPARE(cellOf(grid, QDate(2029, 12, 30)), grid->model()->index(0, 0));
    QCOMPARE(cellOf(grid, QDate(2030, 1, 14)), grid->model()->index(2, 1));
    QCOMPARE(spokenCell(grid, QDate(2030, 1, 14)), QStringLiteral("2030年1月14日 月曜日 成人の日 予定2件"));
    QCOMPARE(spokenCell(grid, QDate(2030, 1, 15)), QStringLiteral("2030年1月15日 火曜日"));
    QCOMPARE(spokenCell(grid, QDate(2030, 1, 1)), QStringLiteral("2030年1月1日 火曜日 元日"));
    // The month before today's cannot be reached.
    QVERIFY(!find<QPushButton>(&window, QStringLiteral("cmdPrevMonth"))->isEnabled());
}

void tst_frmCalendar::keys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<QString>("month");

    QTest::newRow("right, a day on") << QList<int>{Qt::Key_Right} << QDate(2030, 1, 11) << "2030年1月";
    QTest::newRow("left, a day back") << QList<int>{Qt::Key_Left} << QDate(2030, 1, 9) << "2030年1月";
    QTest::newRow("down, a week on") << QList<int>{Qt::Key_Down} << QDate(2030, 1, 17) << "2030年1月";
    QTest::newRow("up, a week back") << QList<int>{Qt::Key_Up} << QDate(2030, 1, 3) << "2030年1月";
    QTest::newRow("into the next month by weeks")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << QDate(2030, 2, 7) << "2030年2月";
    QTest::newRow("not into the month before today's")
        << QList<int>{Qt::Key_Up, Qt::Key_Up} << QDate(2030, 1, 3) << "2030年1月";
    QTest::newRow("not before the first of today's month")
        << QList<int>{Qt::Key_Up, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left} << QDate(2030, 1, 1) << "2030年1月";
    QTest::newRow("page down, a month on") << QList<int>{Qt::Key_PageDown} << QDate(2030, 2, 10) << "2030年2月";
    QTest::newRow("page up back to today's month")
        << QList<int>{Qt::Key_PageDown, Qt::Key_PageUp} << QDate(2030, 1, 10) << "2030年1月";
    QTest::newRow("page up stops at today's month") << QList<int>{Qt::Key_PageUp} << Today << "2030年1月";
    QTest::newRow("any later month")
        << QList<int>(14, Qt::Key_PageDown) << QDate(2031, 3, 10) << "2031年3月";
    QTest::newRow("31 January and a month")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown} << QDate(2030, 2, 28) << "2030年2月";
    QTest::newRow("home is today")
        << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Home} << Today << "2030年1月";
}

void tst_frmCalendar::keys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QDate, selected);
    QFETCH(QString, month);

    EditorFixture editor(Today);
    frmMain &window = editor.start();
    QTableView *grid = gridOf(window);
    grid->setFocus();
    for (int key : keys)
        press(grid, Qt::Key(key));
    QCOMPARE(calendarOf(window)->selectedDate(), selected);
    QCOMPARE(monthShown(window), month);
    // The selection is the cell of that day, where a screen reader is.
    QCOMPARE(grid->currentIndex(), cellOf(grid, selected));
    QVERIFY(grid->selectionModel()->isSelected(grid->currentIndex()));
    QVERIFY(editor.boxes.shown().isEmpty());
    // Tab leaves the view for the main window's toolbar, as it leaves the date list.
    press(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("新規作成"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("カレンダー"));
}

void tst_frmCalendar::mouse()
{
    EditorFixture editor(Today);
    frmMain &window = editor.start();
    frmCalendar *calendar = calendarOf(window);
    QTableView *grid = gridOf(window);
    auto *previous = find<QPushButton>(&window, QStringLiteral("cmdPrevMonth"));
    auto *next = find<QPushButton>(&window, QStringLiteral("cmdNextMonth"));

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cellOf(grid, QDate(2030, 1, 23))).center());
    QCOMPARE(calendar->selectedDate(), QDate(2030, 1, 23));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(monthShown(window), QStringLiteral("2030年2月"));
    QCOMPARE(calendar->selectedDate(), QDate(2030, 2, 23));
    QVERIFY(previous->isEnabled());
    // A day of the month after, in the last week shown.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cellOf(grid, QDate(2030, 3, 2))).center());
    QCOMPARE(monthShown(window), QStringLiteral("2030年3月"));
    QTest::mouseClick(previous, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(calendar->selectedDate(), QDate(2030, 1, 2));
    QVERIFY(!previous->isEnabled());
    // The days of December shown in January's first week cannot be chosen.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cellOf(grid, QDate(2029, 12, 31))).center());
    QCOMPARE(calendar->selectedDate(), QDate(2030, 1, 2));
    QTest::mouseClick(find<QPushButton>(&window, QStringLiteral("cmdToday")), Qt::LeftButton);
    QCOMPARE(calendar->selectedDate(), Today);
}

// Enter or a double click opens the day as the date list does, a new day as the date
// dialog does: not in the past, with the date dialog's message.
void tst_frmCalendar::opensDays()
{
    EditorFixture editor(Today);
    editor.writeDataFile({Jan14});
    frmMain &window = editor.start();
    QTableView *grid = gridOf(window);
    grid->setFocus();

    const auto doubleClick = [grid](const QDate &date) {
        const QPoint point = grid->visualRect(cellOf(grid, date)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    };
    doubleClick(QDate(2030, 1, 14));
    QCOMPARE(editingWindows(window).size(), 1);
    frmAddSuke *stored = editingWindows(window).last();
    QCOMPARE(stored->windowTitle(), QStringLiteral("2030/01/14のスケジュール"));
    QCOMPARE(find<QLineEdit>(stored, QStringLiteral("txtSuke1"))->text(), Meeting.text);
    QCOMPARE(find<QLineEdit>(stored, QStringLiteral("txtSuke3"))->text(), Plan.text);
    // The editing window comes up over the month view, with the keyboard.
    QCOMPARE(QApplication::focusWidget(), find<QWidget>(stored, QStringLiteral("txtSuke1")));

    grid->setFocus();
    press(grid, Qt::Key_Right);
    press(grid, Qt::Key_Return);
    QCOMPARE(editingWindows(window).size(), 2);
    frmAddSuke *fresh = editingWindows(window).last();
    QCOMPARE(fresh->windowTitle(), QStringLiteral("2030/01/15のスケジュール"));
    for (int n = 1; n <= 4; ++n)
        QVERIFY(find<QLineEdit>(fresh, QStringLiteral("txtSuke%1").arg(n))->text().isEmpty());

    // Today opens; yesterday, with nothing stored, is refused as in the date dialog.
    grid->setFocus();
    press(grid, Qt::Key_Home);
    press(grid, Qt::Key_Enter);
    QCOMPARE(editingWindows(window).last()->windowTitle(), QStringLiteral("2030/01/10のスケジュール"));
    editor.boxes.answer(Look::Answer::Ok);
    doubleClick(QDate(2030, 1, 9));
    QCOMPARE(editor.boxes.texts(), QStringList{QStringLiteral("日付が間違っています")});
    QCOMPARE(editor.boxes.shown().last().message.icon, Look::Icon::Exclamation);
    QCOMPARE(editingWindows(window).size(), 3);
}

// Del on a day with entries opens the deletion dialog with that date filled in.
void tst_frmCalendar::deletesDays()
{
    EditorFixture editor(Today);
    editor.writeDataFile({Jan14, Jan20});
    frmMain &window = editor.start();
    QTableView *grid = gridOf(window);
    grid->setFocus();
    press(grid, Qt::Key_Right);
    press(grid, Qt::Key_Right);
    press(grid, Qt::Key_Right);
    press(grid, Qt::Key_Right);

    bool asked = false;
    onModal<frmDel>([&](frmDel *dialog) {
        asked = true;
        QCOMPARE(find<QLineEdit>(dialog, QStringLiteral("txtYear"))->text(), QStringLiteral("2030"));
        QCOMPARE(find<QLineEdit>(dialog, QStringLiteral("txtMonth"))->text(), QStringLiteral("01"));
        QCOMPARE(find<QLineEdit>(dialog, QStringLiteral("txtDay"))->text(), QStringLiteral("14"));
        QCOMPARE(find<QLabel>(dialog, QStringLiteral("lblWeekday"))->text(), QStringLiteral("2030/01/14（月）成人の日"));
        // The year is selected, so that typing replaces the date; Enter confirms it,
        // then "削除" in the confirmation window.
        QLineEdit *year = find<QLineEdit>(dialog, QStringLiteral("txtYear"));
        QTRY_COMPARE(QApplication::focusWidget(), year);
        QCOMPARE(year->selectedText(), QStringLiteral("2030"));
        onModal<frmCheck>([](frmCheck *check) { QTest::keyClick(check, Qt::Key_Return); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    press(grid, Qt::Key_Delete);
    QVERIFY(asked);
    QCOMPARE(editor.dateListItems(), QStringList{"2030/01/20"});
    QCOMPARE(spokenCell(grid, QDate(2030, 1, 14)), QStringLiteral("2030年1月14日 月曜日 成人の日"));

    // A day without entries has nothing to delete: no dialog, no message.
    grid->setFocus();
    press(grid, Qt::Key_Delete);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(editor.boxes.shown().isEmpty());
}

// The view always shows the book as it is: after the start-up drop, OK in an
// editing window, a deletion and New, with nothing called to refresh it.
void tst_frmCalendar::followsTheBook()
{
    EditorFixture editor(Today);
    editor.writeDataFile({{"20300108", {Meeting.bytes}}, Jan14});
    frmMain &window = editor.start();
    QTableView *grid = gridOf(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(screenShowsTheBook(grid));
    // The day before today went at the start.
    QCOMPARE(spokenCell(grid, QDate(2030, 1, 8)), QStringLiteral("2030年1月8日 火曜日"));
    QCOMPARE(spokenCell(grid, QDate(2030, 1, 14)), QStringLiteral("2030年1月14日 月曜日 成人の日 予定2件"));

    grid->setFocus();
    press(grid, Qt::Key_Down);
    press(grid, Qt::Key_Return);
    frmAddSuke *editing = editingWindows(window).last();
    QTest::keyClicks(find<QLineEdit>(editing, QStringLiteral("txtSuke1")), "kaigi");
    QTest::mouseClick(find<QPushButton>(editing, QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(spokenCell(grid, QDate(2030, 1, 17)), QStringLiteral("2030年1月17日 木曜日 予定1件"));
    QTRY_VERIFY(screenShowsTheBook(grid));

    // Changed from the date list's editing window.
    editor.lstDate()->setCurrentRow(0);
    QTest::keyClick(editor.lstDate(), Qt::Key_Return);
    editing = editingWindows(window).last();
    QCOMPARE(editing->windowTitle(), QStringLiteral("2030/01/14のスケジュール"));
    find<QLineEdit>(editing, QStringLiteral("txtSuke1"))->clear();
    QTest::mouseClick(find<QPushButton>(editing, QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(spokenCell(grid, QDate(2030, 1, 14)), QStringLiteral("2030年1月14日 月曜日 成人の日 予定1件"));
    QTRY_VERIFY(screenShowsTheBook(grid));

    editor.boxes.answer(Look::Answer::Yes);
    window.New();
    QCOMPARE(spokenCell(grid, QDate(2030, 1, 14)), QStringLiteral("2030年1月14日 月曜日 成人の日"));
    QCOMPARE(spokenCell(grid, QDate(2030, 1, 17)), QStringLiteral("2030年1月17日 木曜日"));
    QTRY_VERIFY(screenShowsTheBook(grid));
}

// The numbers on screen: Sundays and holidays red, Saturdays blue, other days in
// the text colour, each with at least 4.5:1 against its cell.
void tst_frmCalendar::colours()
{
    EditorFixture editor(Today);
    frmMain &window = editor.start();
    QTableView *grid = gridOf(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    struct Case { QDate date; const char *tone; };
    const Case cases[] = {
        {QDate(2030, 1, 13), "red"},   // Sunday
        {QDate(2030, 1, 14), "red"},   // 成人の日
        {QDate(2030, 1, 12), "blue"},  // Saturday
        {QDate(2030, 1, 15), ""},      // Tuesday
        {QDate(2030, 1, 1), "red"},    // 元日, a Tuesday
    };
    for (const Case &c : cases) {
        const auto [colour, background] = numberColours(grid, c.date);
        const QString where = c.date.toString(Qt::ISODate) + u' ' + colour.name();
        QVERIFY2(Look::contrastRatio(colour, background) >= 4.5, qPrintable(where));
        if (qstrcmp(c.tone, "red") == 0)
            QVERIFY2(colour.red() > colour.green() + 80 && colour.red() > colour.blue() + 80, qPrintable(where));
        else if (qstrcmp(c.tone, "blue") == 0)
            QVERIFY2(colour.blue() > colour.red() + 80 && colour.blue() > colour.green() + 40, qPrintable(where));
        else
            QVERIFY2(qAbs(colour.red() - colour.blue()) < 40 && qAbs(colour.red() - colour.green()) < 40, qPrintable(where));
    }
}

// Closed with its close box, the view stays hidden, also at the next start, until
// the menu entry or the toolbar shows it again.
void tst_frmCalendar::shownOrHidden()
{
    const QString key = QStringLiteral("calendar");
    {
        EditorFixture editor(Today);
        frmMain &window = editor.start();
        calendarOf(window)->close();
        QVERIFY(!calendarOf(window)->isVisible());
        QVERIFY(!find<QAction>(&window, QStringLiteral("mnuCalendar"))->isChecked());
        QCOMPARE(editor.settings.ReadSetting(TestSupport::tavoKey(key)), QStringLiteral("no"));

        // The toolbar's button shows it again, in its place.
        QTest::mouseClick(find<QToolButton>(&window, QStringLiteral("Button9")), Qt::LeftButton);
        QVERIFY(calendarOf(window)->isVisible());
        QCOMPARE(calendarOf(window)->geometry().right() + 1, editor.dateListPane()->geometry().left());
        QCOMPARE(editor.settings.ReadSetting(TestSupport::tavoKey(key)), QString());
        // And hides it.
        QTest::mouseClick(find<QToolButton>(&window, QStringLiteral("Button9")), Qt::LeftButton);
        QVERIFY(!calendarOf(window)->isVisible());
    }
    EditorFixture editor(Today);
    editor.settings.WriteSetting(TestSupport::tavoKey(key), QStringLiteral("no"));
    frmMain &window = editor.start();
    QVERIFY(!calendarOf(window)->isVisible());
    QAction *entry = find<QAction>(&window, QStringLiteral("mnuCalendar"));
    QVERIFY(!entry->isChecked());
    // From the menu, by the keyboard: the view comes up with the keyboard in it.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QTest::keyClick(popup, Qt::Key_C);
    QVERIFY(calendarOf(window)->isVisible());
    QVERIFY(entry->isChecked());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(gridOf(window)));
    QCOMPARE(editor.settings.ReadSetting(TestSupport::tavoKey(key)), QString());
}

// At the main window's smallest size every date shows whole; only the entries shrink.
void tst_frmCalendar::smallestWindow()
{
    EditorFixture editor(Today);
    frmMain &window = editor.start();
    // Run at a scale, the screen is the one asked for.
    if (qEnvironmentVariableIsSet("VELMORA_TEST_SCALE")) {
        QCOMPARE(window.devicePixelRatio(), qEnvironmentVariable("VELMORA_TEST_SCALE").toDouble());
        QCOMPARE(window.screen()->size(), QSize(1024, 768));
    }
    window.resize(window.minimumSizeHint());
    QTRY_COMPARE(window.size(), window.minimumSizeHint());
    QTableView *grid = gridOf(window);
    QVERIFY(calendarOf(window)->geometry().right() < editor.dateListPane()->geometry().left());
    QFont bold = grid->font();
    bold.setBold(true);
    const int number = QFontMetrics(bold).horizontalAdvance(QStringLiteral("00"));
    const int count = QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("4件"));
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            const QRect cell = grid->visualRect(grid->model()->index(row, column));
            QVERIFY(grid->viewport()->rect().contains(cell));
            QVERIFY(cell.width() >= number + count + 6);
            QVERIFY(cell.height() >= QFontMetrics(bold).height());
        }
    }
}

#ifdef VELMORA_ON_DESKTOP
VELMORA_DESKTOP_TEST_MAIN(tst_frmCalendar)
#else
VELMORA_TEST_MAIN(tst_frmCalendar)
#endif
#include "tst_frmCalendar.moc"
