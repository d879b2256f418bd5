/*
 * Drives the date, deletion and confirmation dialogs and the editing window as a user would, by
 * keys, clicks and input-method commits, then checks what they show and what reaches the schedule
 * book. A test starts its own EditorFixture, opens a window, and reads the result from the module,
 * the date list and the scripted message boxes. The date dialog is not modal, so a test goes on
 * working beside it; the deletion and confirmation dialogs are modal, so their checks run in
 * callbacks set up before the key that opens them. Answers to message boxes are likewise given
 * beforehand.
 */
#include "dialogtesting.h"

#include "dates.h"
#include "frmAddSuke.h"
#include "frmCheck.h"
#include "frmDel.h"
#include "frmNew.h"

#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <functional>

using namespace EditorTest;
using namespace Qt::StringLiterals;
using Look::Answer;
using Look::Icon;

// Lets Look::Icon be a column of a test table: fullBook_data() passes it to addColumn and
// fullBook() fetches it, and both need the metatype. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Look::Icon)

namespace {

const QString NoDate = QStringLiteral("日付が入力されていません");
// Differs from NoDate by its closing full stop alone. The deletion dialog and the date dialog word
// the message differently, and checkBox() compares whole texts, so the two constants cannot be
// merged.
const QString NoDateForDeletion = QStringLiteral("日付が入力されていません。");
// The date dialog's answer both to something that is no date, such as month 13, and to a past day
// that the book does not hold.
const QString WrongDate = QStringLiteral("日付が間違っています");
// Comes from two places: the date dialog when a new day is asked for in a full book, and the
// editing window when the book filled up after it was opened. Both show it without an icon.
const QString BookFull = QStringLiteral("スケジュールがいっぱいで登録できません");
// The deletion dialog has no separate message for an impossible date: month 13 or letters get this
// one too, because no stored day matches them.
const QString NotFound = QStringLiteral("スケジュールデータが見つかりません");

// 2000/05/10 with entries 2 and 3 empty, 2000/05/20 with entries a label could
// mistake for markup or a mnemonic, and 2000/06/01.
const Day May10{"20000510", {Meeting.bytes, "", "", Plan.bytes}};
const Day May20{"20000520", {"<b>" + Meeting.bytes + "</b>", "", "  " + Plan.bytes + " ,", "&x"}};
const Day June1{"20000601", {Meeting.bytes}};
// The Day constants hold entries as the bytes of the data file, these lists hold the same entries
// as text. A change to one has to be made in the other, or the comparisons with the loaded book
// fail.
const QStringList May10Entries{Meeting.text, QString(), QString(), Plan.text};
const QStringList May20Entries{"<b>" + Meeting.text + "</b>", QString(), "  " + Plan.text + " ,", "&x"};

// Types a date into the three boxes, each in place of what it held (selected, as
// when Tab brings the user there); an empty text deletes what it held.
void typeDate(const QWidget *dialog, const QString &year, const QString &month, const QString &day)
{
    // The element type of the list is deduced from the first pair, which is why that one is spelt
    // out and the others can be plain braces. Keys go straight to the named box, so the focus
    // moving on from a box that has filled up does not send them astray.
    for (const auto &[name, text] : {std::pair{"txtYear", year}, {"txtMonth", month}, {"txtDay", day}}) {
        QLineEdit *dateBox = box(dialog, name);
        // A box may already be full, as when the dialog starts from the selected date. Without the
        // selection its maximum length would keep the new digits out.
        dateBox->selectAll();
        // typeInto() sends nothing for an empty text, so the old contents would stay; Backspace
        // removes the selection instead, and does nothing in a box that is empty already.
        if (text.isEmpty())
            QTest::keyClick(dateBox, Qt::Key_Backspace);
        typeInto(dateBox, text);
    }
}

// The texts of the window's labels as they are read, line by line, left to right.
QStringList labelTexts(const QWidget *window)
{
    // findChildren() gives the labels in the order of the object tree, which need not be the order
    // on screen, hence the sorting by position.
    QList<QLabel *> labels = window->findChildren<QLabel *>();
    std::sort(labels.begin(), labels.end(), [window](const QLabel *a, const QLabel *b) {
        const QPoint pa = a->mapTo(window, a->rect().center());
        const QPoint pb = b->mapTo(window, b->rect().center());
        // Centres are compared, not top edges, so that labels of different heights on one line
        // still count as one line: (10, 40) comes before (60, 40), and both before (5, 70).
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList texts;
    for (const QLabel *label : labels)
        texts.append(label->text());
    return texts;
}

QList<frmNew *> dateDialogs()
{
    QList<frmNew *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // topLevelWidgets() also lists hidden windows. A dialog that was closed lives on until its
        // deletion is carried out, and without the visibility check it would be counted as open.
        if (auto *dialog = qobject_cast<frmNew *>(widget); dialog && dialog->isVisible())
            found.append(dialog);
    }
    return found;
}

// F2 in the main window, as the user opens the date dialog.
frmNew *openDateDialog(frmMain &window)
{
    // When a date dialog is open already, it may be the active window. The main window has to come
    // forward first, so that F2 is pressed there as the user would press it.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    // The result is read right after the key, with no wait, so the dialog has to be visible by the
    // time F2 has been handled.
    QTest::keyClick(&window, Qt::Key_F2);
    const QList<frmNew *> open = dateDialogs();
    // Two open dialogs count as a failure just as none does. The function reports by nullptr
    // because QVERIFY contains a bare return and cannot be used where a value is returned; callers
    // check the pointer.
    if (open.size() != 1 || !QTest::qWaitForWindowActive(open.first()))
        return nullptr;
    return open.first();
}

// The ways out of a window that leave everything as it was, as column "how".
void addWaysOut()
{
    // Shared by the tests of the editing window, the deletion dialog and the confirmation window.
    // leave() interprets these strings, and takes whatever is neither "cancel" nor "escape" for
    // the close box, so a misspelt value would quietly test closing.
    QTest::addColumn<QString>("how");
    QTest::newRow("キャンセル") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

// Leaves `window` the way `how` says, from `from`, which has the focus: "cancel"
// goes `tabs` steps on with Tab to `cancel` and presses it with Enter.
void leave(QWidget *window, const QString &how, QWidget *from, int tabs, QPushButton *cancel)
{
    if (how == QLatin1String("cancel")) {
        // The number of Tab steps is counted from this control, so the focus must have arrived
        // there first; otherwise the steps would end on another button.
        FOCUS_IS(from);
        for (int tab = 0; tab < tabs; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Catches a wrong count of steps before Enter is pressed. In the editing window six steps
        // lead from entry 1 over entries 2, 3 and 4, OK and the repeat button to Cancel.
        FOCUS_IS(cancel);
        QTest::keyClick(cancel, Qt::Key_Return);
    } else if (how == QLatin1String("escape")) {
        QTest::keyClick(from, Qt::Key_Escape);
    } else {
        window->close();
    }
}

// Del in the main window, with `inDialog` run on the deletion dialog.
void deleteDay(frmMain &window, std::function<void(frmDel *)> inDialog)
{
    // Tells a dialog that never opened from one whose checks passed: the checks sit in the
    // callback, and if that did not run, nothing in it could fail.
    bool ran = false;
    // The callback has to be in place before Delete is pressed, since the modal dialog runs its
    // own event loop and the key press does not return until it has closed. For the same reason
    // `inDialog` must see to it that the dialog closes.
    onModal<frmDel>([&](frmDel *dialog) {
        ran = true;
        // The dialog is ready for keys once its year box has the focus, so callers can start
        // typing at once.
        FOCUS_IS(box(dialog, "txtYear"));
        inDialog(dialog);
    });
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Delete);
    QVERIFY(ran);
    QVERIFY(!QApplication::activeModalWidget());
}

// Types a date into the deletion dialog and presses "確認" with Enter (the day box
// has handed it the focus, or Tab brings it there); `inCheck` is run on the
// confirmation window that this opens.
void confirmDate(frmDel *dialog, const QString &year, const QString &month, const QString &day,
                 std::function<void(frmCheck *)> inCheck)
{
    // Set up before Enter for the same reason as in deleteDay(): the confirmation window is modal
    // and opens inside that key press. This makes a second callback nested in the one that is
    // still working on the deletion dialog.
    onModal<frmCheck>([inCheck](frmCheck *check) { inCheck(check); });
    typeDate(dialog, year, month, day);
    QPushButton *confirm = button(dialog, "Command1");
    // Two characters fill the day box, which then passes the focus on by itself: after "07" the
    // button has it, after "7" it takes a Tab. A Tab after "07" as well would rest on the typed
    // box being left already.
    if (day.size() < 2)
        QTest::keyClick(box(dialog, "txtDay"), Qt::Key_Tab);
    FOCUS_IS(confirm);
    // Returns when the confirmation window has closed. The deletion dialog closes along with it,
    // whether the day was deleted or the user cancelled, so the callers do not close it
    // themselves.
    QTest::keyClick(confirm, Qt::Key_Return);
}

QList<Day> hundredDays()
{
    // A full book: day i is 2000/05/07 plus i, so the last, i = 99, is 2000/08/14. The keys
    // ascend, which puts that last day in row 100, and dataFileBytes() has no free record left to
    // fill in.
    QList<Day> days;
    for (int i = 0; i < 100; ++i)
        days.append({Dates::dateKey(QDate(2000, 5, 7).addDays(i)).toLatin1(), {"day"}});
    return days;
}

}

// Qt Test runs the private slots in the order declared here and fills the table for a test from
// the slot of the same name with "_data" added, so the two names must be changed together. No
// state is kept in the class; what a test needs it makes in its own fixture.
class tst_dialogs : public QObject
{
    Q_OBJECT

private slots:
    void dateDialogLooks();
    void dateDialogFocusMoves();
    void dialogsStartFromSelectedDate_data();
    void dialogsStartFromSelectedDate();
    void fullWidthDigits_data();
    void fullWidthDigits();
    void dateDialogOpens_data();
    void dateDialogOpens();
    void dateDialogWithEmptyBoxes_data();
    void dateDialogWithEmptyBoxes();
    void dateDialogRealMessageBox();
    void yearsBelowThousand_data();
    void yearsBelowThousand();
    void commitBeyondDateBox_data();
    void commitBeyondDateBox();
    void weekdayLine_data();
    void weekdayLine();

    void editingWindowLooks();
    void editingWindowDiscards_data();
    void editingWindowDiscards();
    void addingFromTheKeyboard();
    void enterMovesThroughEntries();
    void fullBook_data();
    void fullBook();
    void bookFillsWhileEditing();
    void entryCharacters_data();
    void entryCharacters();
    void inputMethodLookAlikes();
    void longEntryKeptWhole_data();
    void longEntryKeptWhole();
    void commitBeyondEntryBox_data();
    void commitBeyondEntryBox();
    void twoWindowsForOneDay();
    void dateListOpensStoredEntries_data();
    void dateListOpensStoredEntries();

    void deletionDialogLooks();
    void deletionDialogCloses_data();
    void deletionDialogCloses();
    void deletionRefused_data();
    void deletionRefused();
    void deletion_data();
    void deletion();
    void confirmationCancels_data();
    void confirmationCancels();
    void deletingTheOnlyDay();
};

// The first half checks the dialog as it opens over an empty book; the second half checks its
// lifetime: one dialog at a time, kept on a further F2, deleted on Escape.
void tst_dialogs::dateDialogLooks()
{
    EditorFixture fixture;
    frmMain &window = fixture.start();
    frmNew *dialog = openDateDialog(window);
    QVERIFY(dialog);

    QCOMPARE(dialog->windowTitle(), QStringLiteral("追加・変更"));
    QVERIFY(dialog->isWindow());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->parentWidget(), &window);
    checkFixedFrame(dialog);
    QCOMPARE(TestSupport::unnamedControls(dialog), QString());
    QCOMPARE(box(dialog, "txtYear")->maxLength(), 4);
    QCOMPARE(box(dialog, "txtMonth")->maxLength(), 2);
    QCOMPARE(box(dialog, "txtDay")->maxLength(), 2);
    QCOMPARE(button(dialog, "Command1")->text(), QStringLiteral("OK"));
    QCOMPARE(button(dialog, "Command2")->text(), QStringLiteral("キャンセル"));
    // The empty text at the end is the weekday line below the boxes, which stays blank until they
    // hold a whole date. No day is selected here, as there is no data file, so the boxes start
    // empty.
    QCOMPARE(labelTexts(dialog), QStringList({"西暦", "年", "月", "日", ""}));
    checkTabOrder({box(dialog, "txtYear"), box(dialog, "txtMonth"), box(dialog, "txtDay"),
                           button(dialog, "Command1"), button(dialog, "Command2")});

    // The main window stays usable, and F2 brings the one open dialog forward.
    QTest::keyClicks(box(dialog, "txtYear"), "2000");
    // The same pointer shows that no second dialog was made, and the year still in its box shows
    // that the open one was not reset.
    QCOMPARE(openDateDialog(window), dialog);
    QCOMPARE(box(dialog, "txtYear")->text(), QStringLiteral("2000"));

    // Escape discards it; the next one starts empty.
    QPointer<frmNew> gone(dialog);
    // Escape is sent to the month box, not the year box, so it has to work from wherever the user
    // is in the dialog. The QPointer turns null when the dialog is deleted, which may take a turn
    // of the event loop, hence the retrying check.
    QTest::keyClick(box(dialog, "txtMonth"), Qt::Key_Escape);
    QTRY_VERIFY(!gone);
    dialog = openDateDialog(window);
    QVERIFY(dialog);
    QVERIFY(box(dialog, "txtYear")->text().isEmpty());
    FOCUS_IS(box(dialog, "txtYear"));
    QVERIFY(fixture.boxes.shown().isEmpty());
}

// Follows the focus digit by digit: a box passes it on at the moment it becomes full, the year at
// its fourth character, the month and the day at their second, and not before.
void tst_dialogs::dateDialogFocusMoves()
{
    EditorFixture fixture;
    frmMain &window = fixture.start();
    frmNew *dialog = openDateDialog(window);
    QVERIFY(dialog);
    QLineEdit *year = box(dialog, "txtYear");
    QLineEdit *month = box(dialog, "txtMonth");
    QLineEdit *day = box(dialog, "txtDay");
    QPushButton *ok = button(dialog, "Command1");

    FOCUS_IS(year);
    QTest::keyClicks(year, "200");
    FOCUS_IS(year);
    QTest::keyClicks(year, "0");
    FOCUS_IS(month);
    QTest::keyClicks(month, "5");
    FOCUS_IS(month);
    // Deleting and retyping counts as much as typing.
    QTest::keyClick(month, Qt::Key_Backspace);
    QTest::keyClicks(month, "05");
    FOCUS_IS(day);
    QTest::keyClicks(day, "7");
    FOCUS_IS(day);
    // The day box now reads "70", which is no day of a month, and the focus moves on all the same:
    // the length alone decides, and the date is judged later, when OK is pressed.
    QTest::keyClicks(day, "0");
    FOCUS_IS(ok);

    // Pasted text and text set by the program move the focus too.
    QApplication::clipboard()->setText(QStringLiteral("12"));
    month->setFocus();
    // The box still holds "05"; selecting it makes the paste replace those digits. Pasted behind
    // them, "12" would find no room.
    month->selectAll();
    QTest::keyClick(month, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(month->text(), QStringLiteral("12"));
    FOCUS_IS(day);
    // The focus is in the day box while the year is set, and it goes to the month box: it moves to
    // the neighbour of the box that was filled, not onward from where it was.
    year->setText(QStringLiteral("2001"));
    FOCUS_IS(month);
}

void tst_dialogs::dialogsStartFromSelectedDate_data()
{
    QTest::addColumn<bool>("deletion");
    QTest::newRow("F2") << false;
    QTest::newRow("Del") << true;
}

// Runs the same check on both dialogs, since both take their starting date from the date list, and
// then again with nothing selected in the list.
void tst_dialogs::dialogsStartFromSelectedDate()
{
    QFETCH(bool, deletion);

    EditorFixture fixture;
    fixture.writeDataFile({May10, June1});
    frmMain &window = fixture.start();
    // Row 1 of the list, counted from 0, is 2000/06/01. Choosing the second day and not the first
    // makes sure the boxes follow the selection and do not simply show the first day in the book.
    fixture.lstDate()->setCurrentRow(1);
    const QStringList selected{QStringLiteral("2000"), QStringLiteral("06"), QStringLiteral("01")};

    // The boxes hold the selected date, each selected as the focus reaches it, so
    // that typing replaces it.
    const auto check = [&](QWidget *dialog) {
        QLineEdit *year = box(dialog, "txtYear");
        FOCUS_IS(year);
        QCOMPARE(QStringList({year->text(), box(dialog, "txtMonth")->text(), box(dialog, "txtDay")->text()}),
                 selected);
        QCOMPARE(year->selectedText(), QStringLiteral("2000"));
        // Typing the same four digits again shows that they replaced the selection: had they been
        // added, the full box would have refused them and the focus would have stayed.
        QTest::keyClicks(year, "2000");
        FOCUS_IS(box(dialog, "txtMonth"));
        QCOMPARE(box(dialog, "txtMonth")->selectedText(), QStringLiteral("06"));
        QTest::keyClicks(QApplication::focusWidget(), "05");
        FOCUS_IS(box(dialog, "txtDay"));
        QCOMPARE(box(dialog, "txtDay")->selectedText(), QStringLiteral("01"));
        QTest::keyClicks(QApplication::focusWidget(), "10");
        FOCUS_IS(button(dialog, "Command1"));
    };
    if (deletion) {
        bool confirmed = false;
        deleteDay(window, [&](frmDel *dialog) {
            check(dialog);
            onModal<frmCheck>([&](frmCheck *confirmation) {
                // The title must name 2000/05/10, the date typed over the selected 2000/06/01. The
                // result is kept in a variable and checked once the dialogs are gone, which also
                // fails the test if the confirmation window never came.
                confirmed = confirmation->windowTitle().contains(u"2000/05/10");
                confirmation->reject();
            });
            // The check ends with the focus on the confirm button, so Enter presses it. The
            // callback above must already be set, as this call returns only after the confirmation
            // window has closed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            dialog->reject();
        });
        QVERIFY(confirmed);
    } else {
        frmNew *dialog = openDateDialog(window);
        QVERIFY(dialog);
        check(dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(editingWindows(window).size(), 1);
        QCOMPARE(editingWindows(window).first()->windowTitle(), QStringLiteral("2000/05/10のスケジュール"));
    }

    // With no date selected the boxes start empty.
    fixture.lstDate()->clearSelection();
    // The first dialog has closed by now, so this one is filled afresh from the list. Without a
    // selection there is no date to take over, and the boxes must not fall back on the one used
    // before.
    if (deletion) {
        deleteDay(window, [](frmDel *dialog) {
            QCOMPARE(box(dialog, "txtYear")->text(), QString());
            QCOMPARE(box(dialog, "txtDay")->text(), QString());
            dialog->reject();
        });
    } else {
        frmNew *dialog = openDateDialog(window);
        QVERIFY(dialog);
        QCOMPARE(box(dialog, "txtYear")->text(), QString());
        QCOMPARE(box(dialog, "txtDay")->text(), QString());
    }
    QVERIFY(fixture.boxes.shown().isEmpty());
}

void tst_dialogs::fullWidthDigits_data()
{
    QTest::addColumn<bool>("deletion");
    QTest::newRow("date dialog") << false;
    QTest::newRow("deletion dialog") << true;
}

// The same digits go through both dialogs. That the stored 2000/05/10 is found, and opened or
// deleted, shows that the converted digits are used for the search and not merely displayed.
void tst_dialogs::fullWidthDigits()
{
    QFETCH(bool, deletion);

    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    // Four full-width digits committed at once, as an input method in full-width
    // mode hands them over, move on as four typed ones do; each box shows what it
    // holds in half-width digits.
    const auto typeFullWidth = [](QWidget *dialog) {
        QLineEdit *year = box(dialog, "txtYear");
        QLineEdit *month = box(dialog, "txtMonth");
        QLineEdit *day = box(dialog, "txtDay");
        FOCUS_IS(year);
        commitText(year, QStringLiteral("２０００"));
        QCOMPARE(year->text(), QStringLiteral("2000"));
        FOCUS_IS(month);
        // One digit does not fill the month box, so the focus stays; the second commit completes
        // "05" and moves it. Commits are thus counted by the characters they bring, not by their
        // number.
        commitText(month, QStringLiteral("０"));
        FOCUS_IS(month);
        commitText(month, QStringLiteral("５"));
        QCOMPARE(month->text(), QStringLiteral("05"));
        FOCUS_IS(day);
        commitText(day, QStringLiteral("１０"));
        QCOMPARE(day->text(), QStringLiteral("10"));
        FOCUS_IS(button(dialog, "Command1"));
    };

    if (deletion) {
        bool found = false;
        deleteDay(window, [&](frmDel *dialog) {
            typeFullWidth(dialog);
            onModal<frmCheck>([&](frmCheck *check) {
                found = true;
                QCOMPARE(check->windowTitle(), QStringLiteral("削除処理 - 2000/05/10 のスケジュール -"));
                QTest::keyClick(button(check, "btnCheck"), Qt::Key_Return);
            });
            QTest::keyClick(button(dialog, "Command1"), Qt::Key_Return);
        });
        QVERIFY(found);
        // The book held this one day, so an empty list means that the day the full-width digits
        // name was really the one deleted.
        QVERIFY(fixture.dateListItems().isEmpty());
    } else {
        frmNew *dialog = openDateDialog(window);
        QVERIFY(dialog);
        typeFullWidth(dialog);
        QTest::keyClick(button(dialog, "Command1"), Qt::Key_Return);
        QTRY_COMPARE(editingWindows(window).size(), 1);
        QCOMPARE(editingWindows(window).first()->windowTitle(), QStringLiteral("2000/05/10のスケジュール"));
        QCOMPARE(entriesOf(editingWindows(window).first()), May10Entries);
    }
    // Both ways leave the module with half-width digits, in the year as typed and in the key put
    // together from all three boxes.
    QCOMPARE(fixture.module().YearText, QStringLiteral("2000"));
    QCOMPARE(fixture.module().CurrentKey, QStringLiteral("20000510"));
    QVERIFY(fixture.boxes.shown().isEmpty());
}

// An empty title marks a date that must be refused; the entries of such a row are not looked at.
// For a date that opens, the title and the four entries say what the editing window has to show.
void tst_dialogs::dateDialogOpens_data()
{
    QTest::addColumn<int>("daysLater");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");

    const QStringList empty(4, QString());
    const QString May10Title = QStringLiteral("2000/05/10のスケジュール");
    // The book holds 2000/05/10; today is 2000/05/07 unless the clock moved on.
    QTest::newRow("stored day, 5/10") << 0 << "2000" << "5" << "10" << May10Title << May10Entries;
    QTest::newRow("stored day, 05/10") << 0 << "2000" << "05" << "10" << May10Title << May10Entries;
    // The clock moves on to 2000/05/12, which makes 2000/05/10 a past day. It still opens because
    // the book holds it; being past bars new days only.
    QTest::newRow("stored day now past") << 5 << "2000" << "5" << "10" << May10Title << May10Entries;
    QTest::newRow("today") << 0 << "2000" << "5" << "7" << "2000/05/07のスケジュール" << empty;
    QTest::newRow("29 February of a leap year") << 0 << "2004" << "2" << "29" << "2004/02/29のスケジュール" << empty;
    QTest::newRow("last possible year") << 0 << "9999" << "12" << "31" << "9999/12/31のスケジュール" << empty;
    // Together with the row for today this marks the limit: 2000/05/07 may be added, 2000/05/06
    // may not.
    QTest::newRow("yesterday") << 0 << "2000" << "5" << "6" << QString() << QStringList();
    QTest::newRow("month 13") << 0 << "2000" << "13" << "1" << QString() << QStringList();
    QTest::newRow("month 00") << 0 << "2000" << "00" << "8" << QString() << QStringList();
    QTest::newRow("day 00") << 0 << "2000" << "6" << "00" << QString() << QStringList();
    QTest::newRow("30 February") << 0 << "2004" << "2" << "30" << QString() << QStringList();
    QTest::newRow("29 February of a common year") << 0 << "2001" << "2" << "29" << QString() << QStringList();
    QTest::newRow("year 0") << 0 << "0" << "5" << "8" << QString() << QStringList();
    // Refused as a past day that is not in the book. The year itself is no bar:
    // yearsBelowThousand() opens a day of the year 999 that is stored.
    QTest::newRow("year 999") << 0 << "999" << "5" << "8" << QString() << QStringList();
    QTest::newRow("letters") << 0 << "2000" << "ab" << "8" << QString() << QStringList();
    QTest::newRow("blanks") << 0 << "2000" << "5" << "  " << QString() << QStringList();
    // QString::toInt() reads "+6" as 6, and 2000/06/08 lies ahead of today, so a plain number
    // conversion would open this date. The boxes have to hold nothing but digits.
    QTest::newRow("a sign") << 0 << "2000" << "+6" << "8" << QString() << QStringList();
    // Full-width digits are the digits they are; other full-width forms are no number.
    QTest::newRow("full-width digits") << 0 << "２０００" << "０５" << "１０" << May10Title << May10Entries;
    // The day mixes a half-width 2 with a full-width 9, so the conversion must work character by
    // character and not by the look of the whole text.
    QTest::newRow("full-width and half-width digits")
        << 0 << "2004" << "２" << "2９" << "2004/02/29のスケジュール" << empty;
    QTest::newRow("full-width letters") << 0 << "2000" << "ｍ" << "8" << QString() << QStringList();
    QTest::newRow("ideographic space") << 0 << "2000" << "5" << "　" << QString() << QStringList();
}

void tst_dialogs::dateDialogOpens()
{
    QFETCH(int, daysLater);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);

    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    // The clock is moved after the editor has started, so the typed date must be measured against
    // today as it is when OK is pressed, not as it was at the start.
    fixture.clock.setToday(QDate(2000, 5, 7).addDays(daysLater));
    const ScheduleBook before = fixture.module().ScheduleBook;
    frmNew *dialog = openDateDialog(window);
    QVERIFY(dialog);
    // A date that is accepted gets the dialog deleted, so from here on its pointer may be stale.
    // The guard turns null then, and the branch for refused dates looks at it before touching the
    // boxes.
    QPointer<frmNew> guard(dialog);

    typeDate(dialog, year, month, day);
    if (title.isEmpty())
        fixture.boxes.answer(Answer::Ok);
    // Enter in a date box presses OK.
    QTest::keyClick(box(dialog, "txtDay"), Qt::Key_Return);

    if (title.isEmpty()) {
        checkBox(fixture.boxes, 0, WrongDate, Icon::Exclamation);
        QVERIFY(guard && guard->isVisible());
        // A refused date stays in the boxes exactly as typed, for the user to correct. That goes
        // for full-width letters and the ideographic space too, which are not rewritten.
        QCOMPARE(box(dialog, "txtYear")->text(), year);
        QCOMPARE(box(dialog, "txtMonth")->text(), month);
        QCOMPARE(box(dialog, "txtDay")->text(), day);
        QVERIFY(editingWindows(window).isEmpty());
        QVERIFY(!fixture.module().PresetEntries);
        return;
    }
    QVERIFY(fixture.boxes.shown().isEmpty());
    QTRY_VERIFY(!guard);
    const QList<frmAddSuke *> editing = editingWindows(window);
    QCOMPARE(editing.size(), 1);
    QCOMPARE(editing.first()->windowTitle(), title);
    QCOMPARE(entriesOf(editing.first()), entries);
    FOCUS_IS(entryBox(editing.first(), 1));
    QVERIFY(!fixture.module().PresetEntries);
    // The first ten characters of the title are the date: "2000/05/10" gives the key 20000510.
    // Months and days typed with one digit must therefore have been padded to two.
    QCOMPARE(fixture.module().CurrentKey, Dates::slashDateToKey(title.left(10)));
    // The module keeps the numbers in plain half-width digits: 05 as 5.
    QCOMPARE(fixture.module().MonthText, QString::number(title.mid(5, 2).toInt()));
    // Opening changes nothing yet.
    QVERIFY(fixture.module().ScheduleBook == before);
}

void tst_dialogs::dateDialogWithEmptyBoxes_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");

    // One empty box is enough for the message about a missing date. The "no year" row gives the
    // month and day of a stored day, so a missing year is not filled in from the book.
    QTest::newRow("only the year") << "2000" << "" << "";
    QTest::newRow("no year") << "" << "5" << "10";
    QTest::newRow("no day") << "2000" << "5" << "";
    QTest::newRow("nothing") << "" << "" << "";
}

void tst_dialogs::dateDialogWithEmptyBoxes()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);

    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    frmNew *dialog = openDateDialog(window);
    QVERIFY(dialog);
    typeDate(dialog, year, month, day);
    fixture.boxes.answer(Answer::Ok);
    QTest::mouseClick(button(dialog, "Command1"), Qt::LeftButton);

    // The message is NoDate and not WrongDate, so empty boxes have to be recognised before the
    // contents are judged as a date.
    checkBox(fixture.boxes, 0, NoDate, Icon::Exclamation);
    QVERIFY(dialog->isVisible());
    QCOMPARE(box(dialog, "txtYear")->text(), year);
    QCOMPARE(box(dialog, "txtMonth")->text(), month);
    QVERIFY(editingWindows(window).isEmpty());
}

void tst_dialogs::dateDialogRealMessageBox()
{
    EditorFixture fixture;
    Look::DesktopMessageBoxes desktop;
    // Must come before start(), because Module1 is given the message boxes there. From then on the
    // windows open real ones, and the scripted boxes of the fixture are out of use.
    fixture.windowBoxes = &desktop;
    frmMain &window = fixture.start();
    frmNew *dialog = openDateDialog(window);
    QVERIFY(dialog);
    QTest::keyClicks(box(dialog, "txtYear"), "2000");

    bool shown = false;
    // A real message box is a modal window of its own, so it is answered from a callback like the
    // dialogs. It stands for the same refusal that dateDialogWithEmptyBoxes() checks with scripted
    // boxes, where the icon is called Exclamation.
    onModal<QMessageBox>([&](QMessageBox *message) {
        shown = true;
        QCOMPARE(message->windowTitle(), QStringLiteral("Velmora"));
        QCOMPARE(message->text(), NoDate);
        QCOMPARE(message->icon(), QMessageBox::Warning);
        // The box must belong to the date dialog and not to the main window, so that it stays in
        // front of the dialog it speaks about.
        QCOMPARE(message->window()->parentWidget(), dialog);
        QCOMPARE(message->buttons().size(), 1);
        QTest::keyClick(message, Qt::Key_Return);
    });
    QTest::keyClick(button(dialog, "Command1"), Qt::Key_Return);
    QVERIFY(shown);
    QVERIFY(dialog->isVisible());
    QCOMPARE(box(dialog, "txtYear")->text(), QStringLiteral("2000"));
}

void tst_dialogs::yearsBelowThousand_data()
{
    QTest::addColumn<QString>("year");
    QTest::newRow("999") << "999";
    QTest::newRow("0999") << "0999";
}

// Both spellings have to lead to the key 09990507: "999" needs a leading zero added, "0999" has it
// already. The year box is not full after three digits, so here the dialogs cannot rely on its
// length.
void tst_dialogs::yearsBelowThousand()
{
    QFETCH(QString, year);

    // A day of the year 999 can only have come from a hand-made file; typed either
    // way, its year opens it in the date dialog and finds it for deletion.
    EditorFixture fixture;
    frmMain &window = fixture.start();
    Module1 &module = fixture.module();
    // The date dialog would refuse to add such a day, so the record is written straight into row 1
    // of the book through references to its fields.
    DayRecord &old = module.ScheduleBook.row(1);
    old.key() = QStringLiteral("09990507");
    old.entry(1) = Meeting.text;
    module.BookEdited();

    frmNew *dialog = openDateDialog(window);
    QVERIFY(dialog);
    typeDate(dialog, year, "5", "7");
    QTest::mouseClick(button(dialog, "Command1"), Qt::LeftButton);
    QTRY_COMPARE(editingWindows(window).size(), 1);
    frmAddSuke *editing = editingWindows(window).first();
    QCOMPARE(editing->windowTitle(), QStringLiteral("0999/05/07のスケジュール"));
    QCOMPARE(entryBox(editing, 1)->text(), Meeting.text);
    // The window is closed without OK, which leaves the record as it was for the deletion that
    // follows.
    editing->close();

    deleteDay(window, [&](frmDel *deletion) {
        // The month and day have two digits here, so the day box fills up and hands the focus to
        // the confirm button without a Tab.
        confirmDate(deletion, year, "05", "07", [](frmCheck *check) {
            QCOMPARE(check->windowTitle(), QStringLiteral("削除処理 - 0999/05/07 のスケジュール -"));
            QTest::keyClick(button(check, "btnCheck"), Qt::Key_Return);
        });
    });
    QVERIFY(module.ScheduleBook.row(1).isFree());
    QVERIFY(fixture.dateListItems().isEmpty());
}

void tst_dialogs::commitBeyondDateBox_data()
{
    QTest::addColumn<QStringList>("commits");
    QTest::addColumn<QStringList>("boxes"); // year, month, day afterwards
    QTest::addColumn<QString>("focus");
    // Of "20271" the year takes 2027 and the month the 1. One digit does not fill the month box,
    // so the focus rests there.
    QTest::newRow("one digit too many") << QStringList{"20271"} << QStringList{"2027", "1", ""} << "txtMonth";
    QTest::newRow("into the day box") << QStringList{"2027123"} << QStringList{"2027", "12", "3"} << "txtDay";
    // Nine digits for eight places: 2027, 12 and 31 are taken, and the last 5 has no box to go to
    // and is dropped. The focus ends on OK, as it does after typing.
    QTest::newRow("full width, past the day box")
        << QStringList{"２０２７１２３１５"} << QStringList{"2027", "12", "31"} << "Command1";
    // "202" leaves one place in the year box. Of "712" the 7 completes 2027 and 12 fills the
    // month, so a commit is split by the room left and not by fixed lengths.
    QTest::newRow("after a typed year") << QStringList{"202", "712"} << QStringList{"2027", "12", ""} << "txtDay";
}

// An input method may commit more digits than a box takes; the rest goes on to the
// next box, just as the same digits typed one by one do.
void tst_dialogs::commitBeyondDateBox()
{
    QFETCH(QStringList, commits);
    QFETCH(QStringList, boxes);
    QFETCH(QString, focus);

    EditorFixture fixture;
    frmMain &window = fixture.start();
    frmNew *dialog = openDateDialog(window);
    QVERIFY(dialog);
    // The commits go to whichever widget has the focus at the time, so the first must find the
    // year box ready; a later one starts from where the one before it left the focus.
    FOCUS_IS(box(dialog, "txtYear"));
    for (const QString &commit : commits)
        commitText(QApplication::focusWidget(), commit);

    QCOMPARE(QStringList({box(dialog, "txtYear")->text(), box(dialog, "txtMonth")->text(),
                          box(dialog, "txtDay")->text()}),
             boxes);
    FOCUS_IS(find<QWidget>(dialog, focus));
    dialog->close();
}

void tst_dialogs::editingWindowLooks()
{
    EditorFixture fixture;
    fixture.writeDataFile({May10});
    fixture.start();
    frmAddSuke *editing = openEditingWindow(fixture.module(), QStringLiteral("20000510"));

    // The editing window is a sub-window of the main window's workspace, not a window of its own.
    // editingWindows() finds it by way of that workspace.
    QCOMPARE(editing->mdiArea(), fixture.workspace());
    QVERIFY(editing->isVisible());
    QCOMPARE(editing->windowTitle(), QStringLiteral("2000/05/10のスケジュール"));
    checkFixedFrame(editing);
    QCOMPARE(TestSupport::unnamedControls(editing), QString());
    QCOMPARE(entriesOf(editing), May10Entries);
    for (int n = 1; n <= 4; ++n) {
        auto *frame = find<QGroupBox>(editing, QStringLiteral("Frame%1").arg(n));
        QCOMPARE(frame->title(), QStringLiteral("スケジュール%1").arg(n));
        QCOMPARE(entryBox(editing, n)->parentWidget(), frame);
        // An entry as long as a field of the data file can be.
        QCOMPARE(entryBox(editing, n)->maxLength(), DataFile::FieldLimit);
    }
    QCOMPARE(button(editing, "Command1")->text(), QStringLiteral("OK"));
    QCOMPARE(button(editing, "cmdRepeat")->text(), QStringLiteral("繰り返し(&R)..."));
    QCOMPARE(button(editing, "Command2")->text(), QStringLiteral("キャンセル"));
    // editingWindowDiscards() counts its Tab steps by this order; a control added or moved here
    // changes the number it has to pass to leave().
    checkTabOrder({entryBox(editing, 1), entryBox(editing, 2), entryBox(editing, 3),
                            entryBox(editing, 4), button(editing, "Command1"),
                            button(editing, "cmdRepeat"), button(editing, "Command2")});
}

void tst_dialogs::editingWindowDiscards_data()
{
    addWaysOut();
}

// Types into an entry first, so that there is something to lose, and then checks that neither the
// window nor the text nor the mark of a changed book is left behind.
void tst_dialogs::editingWindowDiscards()
{
    QFETCH(QString, how);

    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    QPointer<frmAddSuke> editing = openEditingWindow(fixture.module(), QStringLiteral("20000510"));
    FOCUS_IS(entryBox(editing, 1));
    typeInto(entryBox(editing, 1), QStringLiteral("変更"));
    leave(editing, how, entryBox(editing, 1), 6, button(editing, "Command2"));
    QTRY_VERIFY(!editing);
    QVERIFY(editingWindows(window).isEmpty());
    QCOMPARE(entriesOf(fixture.module().ScheduleBook.row(1)), May10Entries);
    QVERIFY(!fixture.module().BookChanged());
}

void tst_dialogs::addingFromTheKeyboard()
{
    // F2, the digits, the entries and Enter: days added in the order 05/20,
    // 05/10, 06/01, the first with its four entries left empty.
    EditorFixture fixture;
    frmMain &window = fixture.start();
    // The order is neither ascending nor descending, so the list comes out right only if a new day
    // is put in its place by date: 05/10 goes before 05/20, 06/01 after both.
    const QStringList keys{"20000520", "20000510", "20000601"};
    const QList<QStringList> listAfter{{"2000/05/20"},
                                       {"2000/05/10", "2000/05/20"},
                                       {"2000/05/10", "2000/05/20", "2000/06/01"}};
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        frmNew *dialog = openDateDialog(window);
        QVERIFY(dialog);
        FOCUS_IS(box(dialog, "txtYear"));
        // The three parts go to whatever has the focus, not to named boxes. The key 20000520
        // arrives as 2000, 05 and 20 only if the focus moves on after four digits and again after
        // two.
        typeInto(QApplication::focusWidget(), key.left(4));
        typeInto(QApplication::focusWidget(), key.mid(4, 2));
        typeInto(QApplication::focusWidget(), key.right(2));
        FOCUS_IS(button(dialog, "Command1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QTRY_COMPARE(editingWindows(window).size(), 1);
        frmAddSuke *editing = editingWindows(window).first();
        QPointer<frmAddSuke> guard(editing);
        FOCUS_IS(entryBox(editing, 1));
        // Both branches end in entry 4, from where the Tab after them reaches OK. With entries it
        // takes one Tab after the first and two after the second; without entries it takes three
        // in a row.
        if (i > 0) {
            typeInto(QApplication::focusWidget(), Meeting.text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Holds a comma and a blank. The data file separates its fields by commas, so an entry
            // containing one has to be kept as a single entry.
            typeInto(QApplication::focusWidget(), QStringLiteral("10:00, ") + Plan.text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            for (int tab = 0; tab < 3; ++tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        FOCUS_IS(button(editing, "Command1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QTRY_VERIFY(!guard);
        QCOMPARE(fixture.dateListItems(), listAfter[i]);
    }
    const ScheduleBook &book = fixture.module().ScheduleBook;
    QCOMPARE(book.row(1).key(), QStringLiteral("20000510"));
    QCOMPARE(entriesOf(book.row(1)),
             QStringList({Meeting.text, QStringLiteral("10:00, ") + Plan.text, QString(), QString()}));
    QCOMPARE(book.row(2).key(), QStringLiteral("20000520"));
    // A day with four empty entries is still a day: it occupies a row and stands in the date list.
    // What makes a row free is not the lack of entries.
    QCOMPARE(entriesOf(book.row(2)), QStringList(4, QString()));
    QCOMPARE(book.row(3).key(), QStringLiteral("20000601"));
    QVERIFY(book.row(4).isFree());
    QVERIFY(fixture.boxes.shown().isEmpty());

    // The additions are changes that closing asks about.
    fixture.boxes.answer(Answer::Cancel);
    // The answer Cancel keeps the main window open, so the test can tell that the question was
    // asked and that closing was really stopped.
    window.close();
    QCOMPARE(fixture.boxes.texts(), QStringList({ClosingQuestion}));
    QVERIFY(window.isVisible());
}

void tst_dialogs::enterMovesThroughEntries()
{
    EditorFixture fixture;
    frmMain &window = fixture.start();
    QPointer<frmAddSuke> editing = openEditingWindow(fixture.module(), QStringLiteral("20000510"));
    FOCUS_IS(entryBox(editing, 1));

    // An Enter that an input method passes on while composing only commits.
    QInputMethodEvent composing(QStringLiteral("かいぎ"), {});
    // Leaves the box with text that is still being composed and not yet part of its contents. The
    // Return that follows belongs to the composition, and must neither move the focus nor press
    // OK.
    QApplication::sendEvent(entryBox(editing, 1), &composing);
    QTest::keyClick(entryBox(editing, 1), Qt::Key_Return);
    FOCUS_IS(entryBox(editing, 1));
    commitText(entryBox(editing, 1), Meeting.text);
    FOCUS_IS(entryBox(editing, 1));
    QCOMPARE(entryBox(editing, 1)->text(), Meeting.text);

    // Enter moves on from each entry to the next, from the last to OK, which it presses.
    for (int n = 2; n <= 4; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        FOCUS_IS(entryBox(editing, n));
    }
    // The Enter key of the number pad has its own key code, Key_Enter, and has to work like
    // Return. From entry 4 it merely brings the focus to OK; the next one presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    FOCUS_IS(button(editing, "Command1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!editing);
    QCOMPARE(fixture.dateListItems(), QStringList{"2000/05/10"});
    QCOMPARE(entriesOf(fixture.module().ScheduleBook.row(1)), QStringList({Meeting.text, {}, {}, {}}));
    Q_UNUSED(window);
}

// An empty entry marks the row that is refused in the date dialog already. For the others an empty
// message means that OK succeeds.
void tst_dialogs::fullBook_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Icon>("icon");

    // The book holds 2000/05/07 to 2000/08/14. A new day is refused in the date
    // dialog, before its entries are typed (no entry is given then).
    QTest::newRow("new day") << "20000820" << QString() << BookFull << Icon::None;
    // 2000/06/10 is one of the hundred stored days, so a full book does not stop it from being
    // opened. What is refused is the character, and the message must be about that.
    QTest::newRow("stored day with a double quote") << "20000610" << "a\"b" << refused("\"") << Icon::Exclamation;
    QTest::newRow("stored day") << "20000814" << Meeting.text << QString() << Icon::None;
}

void tst_dialogs::fullBook()
{
    QFETCH(QString, key);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    QFETCH(Icon, icon);

    EditorFixture fixture;
    fixture.writeDataFile(hundredDays());
    frmMain &window = fixture.start();
    const ScheduleBook before = fixture.module().ScheduleBook;

    frmNew *dialog = openDateDialog(window);
    QVERIFY(dialog);
    typeDate(dialog, key.left(4), key.mid(4, 2), key.right(2));
    // No editing window may open for a day that has no room, so this branch ends at the date
    // dialog, with the typed date still in it and the book unchanged.
    if (entry.isEmpty()) {
        fixture.boxes.answer(Answer::Ok);
        QTest::keyClick(button(dialog, "Command1"), Qt::Key_Return);
        checkBox(fixture.boxes, 0, message, icon);
        QVERIFY(dialog->isVisible());
        QCOMPARE(box(dialog, "txtDay")->text(), key.right(2));
        QVERIFY(editingWindows(window).isEmpty());
        QVERIFY(fixture.module().ScheduleBook == before);
        return;
    }
    QTest::keyClick(button(dialog, "Command1"), Qt::Key_Return);
    QTRY_COMPARE(editingWindows(window).size(), 1);
    QPointer<frmAddSuke> editing = editingWindows(window).first();
    // The entry holds "day" from hundredDays(). It is cleared so that the box ends up with exactly
    // the text of the table.
    entryBox(editing, 1)->clear();
    typeInto(entryBox(editing, 1), entry);
    if (!message.isEmpty())
        fixture.boxes.answer(Answer::Ok);
    QTest::mouseClick(button(editing, "Command1"), Qt::LeftButton);

    const ScheduleBook &book = fixture.module().ScheduleBook;
    if (message.isEmpty()) {
        QVERIFY(fixture.boxes.shown().isEmpty());
        QTRY_VERIFY(!editing);
        // 2000/08/14 is the last of the hundred days, so its record is row 100. Editing a stored
        // day rewrites its row in place, and the list still has 100 dates.
        QCOMPARE(book.row(100).key(), key);
        QCOMPARE(book.row(100).entry(1), entry);
        QCOMPARE(fixture.dateListItems().size(), 100);
        return;
    }
    checkBox(fixture.boxes, 0, message, icon);
    QVERIFY(editing && editing->isVisible());
    QCOMPARE(entryBox(editing, 1)->text(), entry);
    QVERIFY(book == before);
    // All hundred days are in the book, yet EndRow is free: it lies outside the rows for days, and
    // a refused change must not leave anything in it.
    QVERIFY(book.row(ScheduleBook::EndRow).isFree());
}

void tst_dialogs::bookFillsWhileEditing()
{
    // Two new days opened with room for one: the second OK finds the book full.
    EditorFixture fixture;
    // The first 99 days, up to 2000/08/13, leave one free row. Both windows can therefore be
    // opened, but just one of the two new days can be stored.
    fixture.writeDataFile(hundredDays().mid(0, 99));
    frmMain &window = fixture.start();
    QPointer<frmAddSuke> first = openEditingWindow(fixture.module(), QStringLiteral("20000820"));
    QPointer<frmAddSuke> second = openEditingWindow(fixture.module(), QStringLiteral("20000821"));
    typeInto(entryBox(second, 1), Meeting.text);
    // The window opened second is confirmed first and takes the last row. The other passed the
    // check for room when it was opened, so the book has to be checked again on its OK.
    QTest::mouseClick(button(second, "Command1"), Qt::LeftButton);
    QTRY_VERIFY(!second);
    const ScheduleBook before = fixture.module().ScheduleBook;
    fixture.boxes.answer(Answer::Ok);
    typeInto(entryBox(first, 1), Meeting.text);
    QTest::mouseClick(button(first, "Command1"), Qt::LeftButton);
    checkBox(fixture.boxes, 0, BookFull, Icon::None);
    // The window stays open with its text, so what the user typed is not lost when the day cannot
    // be stored.
    QVERIFY(first && first->isVisible());
    QVERIFY(fixture.module().ScheduleBook == before);
    QCOMPARE(fixture.dateListItems().size(), 100);
    Q_UNUSED(window);
}

void tst_dialogs::entryCharacters_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");

    const QString emoji = QStringLiteral("\U0001F600");
    // With 299 characters before it, the double quote is the 300th, so the search for it must run
    // through the whole entry.
    const QString longEntry = QString(299, u'x');
    QTest::newRow("double quote as the 300th character")
        << QStringList({Meeting.text, QString(), longEntry + '"', QString()}) << refused("\"");
    QTest::newRow("double quote alone in entry 4")
        << QStringList({QString(), QString(), QString(), "\""}) << refused("\"");
    // The emoji takes two QChars. The message has to show both together; naming one alone would
    // print half a character.
    QTest::newRow("emoji") << QStringList({Meeting.text, Plan.text + emoji, QString(), QString()})
                           << refused(emoji);
    QTest::newRow("letter outside the code page")
        << QStringList({QStringLiteral("café"), QString(), QString(), QString()}) << refused("é");
    // One that would show as nothing is named by its code.
    QTest::newRow("no-break space")
        << QStringList({QString(), QStringLiteral("9:30\u00A0会議"), QString(), QString()})
        << refused("U+00A0");
    QTest::newRow("combining mark")
        << QStringList({QString(), QString(), QStringLiteral("a\u0301"), QString()})
        << refused("U+0301");
    // The double quote is looked for in all four entries first.
    QTest::newRow("emoji before a double quote")
        << QStringList({emoji, QString(), QString(), "\""}) << refused("\"");
    QTest::newRow("emoji before a double quote mid-entry")
        << QStringList({QStringLiteral("café"), emoji, QStringLiteral("9時 \"会議\" 10時"), QString()})
        << refused("\"");
    // The counterpart to the refusals: blanks at both ends, commas, full-width punctuation,
    // apostrophes and the signs ①～㈱ must be stored exactly as typed, with nothing trimmed.
    QTest::newRow("commas, blanks and punctuation")
        << QStringList({QStringLiteral(" 9:30, 会議 "), QStringLiteral("'予定'；（仮）"), longEntry,
                        QStringLiteral("①～㈱")})
        << QString();
}

void tst_dialogs::entryCharacters()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, message);

    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    const ScheduleBook before = fixture.module().ScheduleBook;
    QPointer<frmAddSuke> editing = openEditingWindow(fixture.module(), QStringLiteral("20000510"));
    for (int n = 1; n <= 4; ++n) {
        entryBox(editing, n)->clear();
        typeInto(entryBox(editing, n), entries[n - 1]);
    }
    // Makes sure the boxes took the texts as given before OK is pressed, so that a later mismatch
    // points to the check or the storing and not to the typing.
    QCOMPARE(entriesOf(editing), entries);
    if (!message.isEmpty())
        fixture.boxes.answer(Answer::Ok);
    QTest::keyClick(button(editing, "Command1"), Qt::Key_Return);

    const ScheduleBook &book = fixture.module().ScheduleBook;
    if (message.isEmpty()) {
        QTRY_VERIFY(!editing);
        QCOMPARE(entriesOf(book.row(1)), entries);
        QCOMPARE(fixture.dateListItems(), QStringList({"2000/05/10"}));
        return;
    }
    checkBox(fixture.boxes, 0, message, Icon::Exclamation);
    QVERIFY(editing && editing->isVisible());
    // After a refusal the book is untouched, but the window keeps the four texts, the refused
    // character included, for the user to correct.
    QCOMPARE(entriesOf(editing), entries);
    QVERIFY(book == before);
    QVERIFY(editingWindows(window).size() == 1);
}

// Input methods outside Windows type 〜 as U+301C and the like; the day is stored
// with the look-alikes the data file holds, and written without complaint.
void tst_dialogs::inputMethodLookAlikes()
{
    EditorFixture fixture;
    fixture.start();
    fixture.module().CurrentKey = QStringLiteral("20000510");
    QPointer<frmAddSuke> editing = frmAddSuke::open(fixture.module());
    // The tilde here is U+301C and comes back from the book as U+FF5E. In the second entry the
    // minus sign U+2212 likewise becomes U+FF0D. The change is already made in the stored record,
    // before the file is written.
    typeInto(entryBox(editing, 1), QStringLiteral("10時\u301C12時"));
    typeInto(entryBox(editing, 2), QStringLiteral("\u22125℃"));
    QTest::keyClick(button(editing, "Command1"), Qt::Key_Return);

    QTRY_VERIFY(!editing);
    const DayRecord &day = fixture.module().ScheduleBook.row(1);
    QCOMPARE(day.entry(1), QStringLiteral("10時\uFF5E12時"));
    QCOMPARE(day.entry(2), QStringLiteral("\uFF0D5℃"));
    QVERIFY(fixture.module().SaveBook());
    // These are the code page 932 bytes of 時～12, spelt out so that the test does not depend on the
    // program's own conversion.
    QVERIFY(fixture.dataFile().contains("\x8e\x9e\x81\x60\x31\x32"));
}

void tst_dialogs::longEntryKeptWhole_data()
{
    QTest::addColumn<int>("length");
    // 32,767 is the length at which a QLineEdit cuts its text unless told otherwise. An entry of
    // 40,000 characters would lose its end there without an error.
    QTest::newRow("past 32,767 characters") << 40000;
    // The cast gives the value the type of the column; a test table stops the run when the type
    // streamed into it is another one.
    QTest::newRow("as long as a field reads") << int(DataFile::FieldLimit);
}

// A day opened and confirmed unchanged stays byte for byte what it was, however long
// its entries: nothing is cut, and there is no change to save.
void tst_dialogs::longEntryKeptWhole()
{
    QFETCH(int, length);

    EditorFixture fixture;
    // The two bytes are the character 表 in code page 932, so 40,000 characters make 80,000 bytes.
    // The second byte is 0x5C, a backslash in ASCII, which must not be taken for one.
    fixture.writeDataFile({{"20000510", {QByteArray("\x95\x5c").repeated(length), "", "", Plan.bytes}}});
    const QByteArray before = fixture.dataFile();
    fixture.start();
    QPointer<frmAddSuke> editing = openEditingWindow(fixture.module(), QStringLiteral("20000510"));
    QCOMPARE(entryBox(editing, 1)->text(), QString(length, u'表'));
    QTest::keyClick(button(editing, "Command1"), Qt::Key_Return);

    QTRY_VERIFY(!editing);
    QVERIFY(!fixture.module().BookChanged());
    // Saving is called although nothing has changed, so that the comparison covers what the
    // program would write and not merely a file left alone.
    QVERIFY(fixture.module().SaveBook());
    QCOMPARE(fixture.dataFile(), before);
}

void tst_dialogs::commitBeyondEntryBox_data()
{
    QTest::addColumn<int>("room"); // characters left in the box
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<int>("left"); // characters not taken
    // With room for two, 会議 goes in and 室 is the one character reported.
    QTest::newRow("one too many") << 2 << u"会議室"_s << u"会議"_s << 1;
    QTest::newRow("full box") << 0 << u"会議"_s << QString() << 2;
    // あ takes one of the two places, and the emoji needs two QChars where one is left, so it stays
    // out as a whole. It is reported as 1, since the user sees one character, not two.
    QTest::newRow("half a surrogate pair of room") << 2 << u"あ😀"_s << u"あ"_s << 1;
}

// What does not fit is told, never dropped in silence; the box holds only what it
// shows, and no half of a character.
void tst_dialogs::commitBeyondEntryBox()
{
    QFETCH(int, room);
    QFETCH(QString, commit);
    QFETCH(QString, taken);
    QFETCH(int, left);

    EditorFixture fixture;
    fixture.start();
    fixture.module().CurrentKey = QStringLiteral("20000510");
    QPointer<frmAddSuke> editing = frmAddSuke::open(fixture.module());
    QLineEdit *entry = entryBox(editing, 2);
    // Fills the box up to `room` characters below its limit, so the commit meets the limit after
    // exactly that many.
    const QString filled(entry->maxLength() - room, u'a');
    entry->setText(filled);
    entry->setFocus();
    fixture.boxes.answer(Answer::Ok);
    commitText(entry, commit);

    QCOMPARE(entry->text(), filled + taken);
    // The message may come up after the commit has been handled, so the test waits for it before
    // looking at its text.
    QTRY_COMPARE(fixture.boxes.shown().size(), 1);
    checkBox(fixture.boxes, 0,
             QStringLiteral("1つのスケジュールに入るのは%1文字までです。\r\n入りきらなかった%2文字は入力されていません。")
                 .arg(DataFile::FieldLimit)
                 .arg(left),
             Icon::Exclamation);
    QVERIFY(editing && editing->isVisible());
}

void tst_dialogs::twoWindowsForOneDay()
{
    EditorFixture fixture;
    fixture.writeDataFile({May10, June1});
    frmMain &window = fixture.start();
    QListWidget *list = fixture.lstDate();

    // Two double-clicks on 2000/05/10 open two windows with its stored entries.
    const QPoint item = list->visualItemRect(list->item(0)).center();
    for (int i = 0; i < 2; ++i) {
        // A double-click of a user arrives as a click followed by the double-click event, and both
        // are sent. They go to the viewport because the position of the item is given in its
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
    }
    const QList<frmAddSuke *> editing = editingWindows(window);
    QCOMPARE(editing.size(), 2);
    for (frmAddSuke *one : editing) {
        QCOMPARE(one->windowTitle(), QStringLiteral("2000/05/10のスケジュール"));
        QCOMPARE(entriesOf(one), May10Entries);
    }

    entryBox(editing[0], 1)->clear();
    typeInto(entryBox(editing[0], 1), QStringLiteral("first"));
    entryBox(editing[1], 2)->clear();
    typeInto(entryBox(editing[1], 2), QStringLiteral("second"));
    // The windows are confirmed in the reverse of the order they were opened, so the one holding
    // the older text of entry 2 is stored last.
    QTest::mouseClick(button(editing[1], "Command1"), Qt::LeftButton);
    QTest::mouseClick(button(editing[0], "Command1"), Qt::LeftButton);

    const ScheduleBook &book = fixture.module().ScheduleBook;
    QCOMPARE(book.row(1).key(), QStringLiteral("20000510"));
    // OK writes all four entries of its window. The second window stored "second" in entry 2, then
    // the first one wrote its own entry 2, which was empty: the last OK wins for the whole day,
    // and no second row is made for the date.
    QCOMPARE(entriesOf(book.row(1)), QStringList({"first", QString(), QString(), Plan.text}));
    QCOMPARE(book.row(2).key(), QStringLiteral("20000601"));
    QVERIFY(book.row(3).isFree());
    QCOMPARE(fixture.dateListItems(), QStringList({"2000/05/10", "2000/06/01"}));
    QTRY_VERIFY(editingWindows(window).isEmpty());
}

// The day typed into the date dialog beforehand decides how it ends: nothing typed means Cancel,
// 2000/05/06 is yesterday and refused, 2000/05/08 opens an editing window for a new day.
void tst_dialogs::dateListOpensStoredEntries_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("message");
    QTest::newRow("after a cancelled opening") << "" << "";
    QTest::newRow("after a refused opening") << "6" << WrongDate;
    QTest::newRow("after an opening for another day") << "8" << "";
}

void tst_dialogs::dateListOpensStoredEntries()
{
    QFETCH(QString, day);
    QFETCH(QString, message);

    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    frmNew *dialog = openDateDialog(window);
    QVERIFY(dialog);
    QPointer<frmNew> guard(dialog);
    if (day.isEmpty()) {
        QTest::mouseClick(button(dialog, "Command2"), Qt::LeftButton);
    } else {
        typeDate(dialog, "2000", "5", day);
        if (!message.isEmpty())
            fixture.boxes.answer(Answer::Ok);
        QTest::mouseClick(button(dialog, "Command1"), Qt::LeftButton);
        // After a refusal the dialog is still open and has to be closed by the test; after a
        // successful opening it may be deleted already, which the guard shows.
        if (guard)
            guard->close();
    }
    QTRY_VERIFY(!guard);
    QCOMPARE(fixture.boxes.texts(), message.isEmpty() ? QStringList() : QStringList({message}));

    QListWidget *list = fixture.lstDate();
    const QPoint item = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
    const QList<frmAddSuke *> editing = editingWindows(window);
    QVERIFY(!editing.isEmpty());
    // In the row for another day two windows are open by now. They are listed in the order they
    // opened, so the last is the one from the date list, and it must show the stored entries of
    // its own day.
    QCOMPARE(editing.last()->windowTitle(), QStringLiteral("2000/05/10のスケジュール"));
    QCOMPARE(entriesOf(editing.last()), May10Entries);
}

void tst_dialogs::weekdayLine_data()
{
    // The holidays cover derived cases too: 2030/11/03 is a holiday on a Sunday, so Monday 11/04
    // replaces it, and 2026/09/22 is free because it lies between two holidays. Where the line is
    // empty, the spoken text is still the bare word for weekday.
    QTest::addColumn<bool>("deletion");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("tone");

    for (const bool deletion : {false, true}) {
        // Adds a row for the dialog in question and fills its first column. It hands back a
        // pointer because a lambda with a deduced return type would drop the reference, and the
        // row object cannot be copied.
        const auto row = [deletion](const char *name) {
            return &(QTest::addRow("%s, %s", deletion ? "deletion dialog" : "date dialog", name) << deletion);
        };
        *row("a holiday") << QStringList{"2030", "1", "14"} << QStringLiteral("2030/01/14（月）成人の日")
            << QStringLiteral("2030年1月14日 月曜日 成人の日") << QStringLiteral("red");
        *row("leading zeros") << QStringList{"2030", "01", "15"} << QStringLiteral("2030/01/15（火）")
            << QStringLiteral("2030年1月15日 火曜日") << QStringLiteral("");
        *row("a Saturday") << QStringList{"2030", "1", "5"} << QStringLiteral("2030/01/05（土）")
            << QStringLiteral("2030年1月5日 土曜日") << QStringLiteral("blue");
        *row("a Sunday") << QStringList{"2030", "1", "6"} << QStringLiteral("2030/01/06（日）")
            << QStringLiteral("2030年1月6日 日曜日") << QStringLiteral("red");
        *row("a substitute holiday") << QStringList{"2030", "11", "4"} << QStringLiteral("2030/11/04（月）振替休日")
            << QStringLiteral("2030年11月4日 月曜日 振替休日") << QStringLiteral("red");
        *row("the day between two") << QStringList{"2026", "9", "22"} << QStringLiteral("2026/09/22（火）国民の休日")
            << QStringLiteral("2026年9月22日 火曜日 国民の休日") << QStringLiteral("red");
        *row("a past day") << QStringList{"1999", "12", "31"} << QStringLiteral("1999/12/31（金）")
            << QStringLiteral("1999年12月31日 金曜日") << QStringLiteral("");
        *row("no day yet") << QStringList{"2030", "1", ""} << QString() << QStringLiteral("曜日") << QString();
        *row("a year being typed") << QStringList{"203", "1", "14"} << QString() << QStringLiteral("曜日") << QString();
        *row("30 February") << QStringList{"2032", "2", "30"} << QString() << QStringLiteral("曜日") << QString();
        *row("month 13") << QStringList{"2030", "13", "1"} << QString() << QStringLiteral("曜日") << QString();
        *row("day 00") << QStringList{"2030", "1", "00"} << QString() << QStringLiteral("曜日") << QString();
        *row("a letter") << QStringList{"2030", "1", "1x"} << QString() << QStringLiteral("曜日") << QString();
    }
}

// As soon as the boxes hold a whole real date, the line below them shows it with
// its weekday and holiday, and speaks them; for anything less it is empty.
void tst_dialogs::weekdayLine()
{
    QFETCH(bool, deletion);
    QFETCH(QStringList, typed);
    QFETCH(QString, line);
    QFETCH(QString, spoken);
    QFETCH(QString, tone);

    EditorFixture fixture;
    frmMain &window = fixture.start();
    const auto check = [&](QDialog *dialog) {
        QLabel *label = TestSupport::find<QLabel>(dialog, QStringLiteral("lblWeekday"));
        // Taken before typing, to be compared once the line is filled: a long line with a holiday
        // must fit into the space reserved for it and not make the dialog grow.
        const QSize size = dialog->size();
        typeDate(dialog, typed[0], typed[1], typed[2]);
        QCOMPARE(label->text(), line);
        QCOMPARE(label->accessibleName(), spoken);
        // Sundays and holidays red, Saturdays blue, weekdays as any text.
        const QColor colour = label->palette().color(QPalette::WindowText);
        // The colours are judged by a clear lead of one component, more than 100 over the other
        // two, and not by exact values, so the shade may vary. An empty line has no colour to
        // check.
        if (tone == u"red")
            QVERIFY2(colour.red() > colour.green() + 100 && colour.red() > colour.blue() + 100, qPrintable(colour.name()));
        else if (tone == u"blue")
            QVERIFY2(colour.blue() > colour.red() + 100 && colour.blue() > colour.green() + 100, qPrintable(colour.name()));
        else if (!line.isEmpty())
            QCOMPARE(colour, dialog->palette().color(QPalette::WindowText));
        QCOMPARE(dialog->size(), size);
        // Taking a digit away makes the date whole no longer, or another one.
        QTest::keyClick(box(dialog, "txtYear"), Qt::Key_Backspace);
        // "2030" has become "203". Three digits do not count as a whole year here, so the line
        // goes blank at once and keeps no date that the boxes no longer hold.
        QCOMPARE(label->text(), QString());
    };
    if (deletion) {
        deleteDay(window, [&](frmDel *dialog) {
            check(dialog);
            dialog->reject();
        });
    } else {
        frmNew *dialog = openDateDialog(window);
        QVERIFY(dialog);
        check(dialog);
    }
}

void tst_dialogs::deletionDialogLooks()
{
    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    // The whole check runs inside the modal dialog, and deleteDay() returns when the callback has
    // closed it at the end.
    deleteDay(window, [&](frmDel *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("削除処理"));
        QCOMPARE(dialog->parentWidget(), &window);
        QVERIFY(dialog->isModal());
        checkFixedFrame(dialog);
        QCOMPARE(TestSupport::unnamedControls(dialog), QString());
        // It starts from the day selected in the date list, its weekday shown.
        QCOMPARE(labelTexts(dialog),
                 QStringList({"削除する日付を入力してください", "西暦", "年", "月", "日", "2000/05/10（水）"}));
        QLineEdit *year = box(dialog, "txtYear");
        QLineEdit *month = box(dialog, "txtMonth");
        QLineEdit *day = box(dialog, "txtDay");
        QPushButton *confirm = button(dialog, "Command1");
        QCOMPARE(year->maxLength(), 4);
        QCOMPARE(month->maxLength(), 2);
        QCOMPARE(day->maxLength(), 2);
        QCOMPARE(confirm->text(), QStringLiteral("確認"));
        QCOMPARE(button(dialog, "Command2")->text(), QStringLiteral("キャンセル"));
        // The round ends on the year box where it began. Arriving there by Tab selects the text,
        // so the digits typed next replace the date the dialog started with.
        checkTabOrder({year, month, day, confirm, button(dialog, "Command2")});

        FOCUS_IS(year);
        QTest::keyClicks(year, "2000");
        FOCUS_IS(month);
        QTest::keyClicks(month, "5");
        FOCUS_IS(month);
        // The month box reads "50" and still passes the focus on: as in the date dialog, the
        // length counts and not the value.
        QTest::keyClicks(month, "0");
        FOCUS_IS(day);
        QTest::keyClicks(day, "1");
        FOCUS_IS(day);
        QTest::keyClicks(day, "0");
        FOCUS_IS(confirm);
        month->setText(QStringLiteral("05"));
        FOCUS_IS(day);
        dialog->close();
    });
    QVERIFY(fixture.boxes.shown().isEmpty());
}

void tst_dialogs::deletionDialogCloses_data()
{
    addWaysOut();
}

void tst_dialogs::deletionDialogCloses()
{
    QFETCH(QString, how);

    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    deleteDay(window, [&](frmDel *dialog) {
        // Names the stored day, so a deletion by mistake would show in the list. The two digits of
        // the day move the focus to the confirm button, from where leave() needs one Tab to
        // Cancel.
        typeDate(dialog, "2000", "05", "10");
        leave(dialog, how, button(dialog, "Command1"), 1, button(dialog, "Command2"));
    });
    QCOMPARE(fixture.dateListItems(), QStringList({"2000/05/10"}));
    QVERIFY(!fixture.module().BookChanged());
    QVERIFY(fixture.boxes.shown().isEmpty());
}

void tst_dialogs::deletionRefused_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("message");

    QTest::newRow("no year") << "" << "05" << "10" << NoDateForDeletion;
    QTest::newRow("no day") << "2000" << "5" << "" << NoDateForDeletion;
    QTest::newRow("a day not in the book") << "2000" << "5" << "11" << NotFound;
    // The date dialog answers month 13 with WrongDate; here it is simply a day that cannot be
    // found.
    QTest::newRow("month 13") << "2000" << "13" << "10" << NotFound;
    QTest::newRow("month in letters") << "2000" << "ab" << "10" << NotFound;
    QTest::newRow("a blank in the year") << " 200" << "5" << "10" << NotFound;
    QTest::newRow("full-width letters in the month") << "2000" << "ａｂ" << "10" << NotFound;
}

void tst_dialogs::deletionRefused()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, message);

    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    deleteDay(window, [&](frmDel *dialog) {
        typeDate(dialog, year, month, day);
        fixture.boxes.answer(Answer::Ok);
        QTest::mouseClick(button(dialog, "Command1"), Qt::LeftButton);
        checkBox(fixture.boxes, 0, message, Icon::Exclamation);
        // The message must belong to the deletion dialog, which is itself modal; this is checked
        // by the parent handed over with the message.
        QCOMPARE(fixture.boxes.shown()[0].parent.data(), static_cast<QWidget *>(dialog));
        QVERIFY(dialog->isVisible());
        QCOMPARE(box(dialog, "txtYear")->text(), year);
        QCOMPARE(box(dialog, "txtMonth")->text(), month);
        QCOMPARE(box(dialog, "txtDay")->text(), day);
        dialog->close();
    });
    QCOMPARE(fixture.dateListItems(), QStringList({"2000/05/10"}));
}

void tst_dialogs::deletion_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("daysLater");

    QTest::newRow("5/20") << "5" << "20" << 0;
    QTest::newRow("05/20") << "05" << "20" << 0;
    QTest::newRow("full-width ０５/２０") << "０５" << "２０" << 0;
    // Thirty days on, today is 2000/06/06 and 2000/05/20 is past. Deleting has no limit by date,
    // unlike adding.
    QTest::newRow("a day now past") << "5" << "20" << 30;
}

void tst_dialogs::deletion()
{
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(int, daysLater);

    EditorFixture fixture;
    fixture.writeDataFile({May10, May20, June1});
    frmMain &window = fixture.start();
    fixture.clock.setToday(QDate(2000, 5, 7).addDays(daysLater));
    deleteDay(window, [&](frmDel *dialog) {
        confirmDate(dialog, "2000", month, day, [&](frmCheck *check) {
            QCOMPARE(check->windowTitle(), QStringLiteral("削除処理 - 2000/05/20 のスケジュール -"));
            QCOMPARE(check->parentWidget(), dialog);
            QVERIFY(check->isModal());
            checkFixedFrame(check);
            QCOMPARE(TestSupport::unnamedControls(check), QString());
            for (int n = 1; n <= 4; ++n) {
                auto *frame = find<QGroupBox>(check, QStringLiteral("Frame%1").arg(n));
                QCOMPARE(frame->title(), QStringLiteral("スケジュール%1").arg(n));
                auto *label = find<QLabel>(frame, QStringLiteral("lblSuke%1").arg(n));
                // Exactly as stored, markup and ampersands shown as they are.
                QCOMPARE(label->text(), May20Entries[n - 1]);
                QCOMPARE(label->textFormat(), Qt::PlainText);
            }
            QPushButton *remove = button(check, "btnCheck");
            QCOMPARE(remove->text(), QStringLiteral("削除"));
            QCOMPARE(button(check, "Command2")->text(), QStringLiteral("キャンセル"));
            // The round ends on the delete button, which therefore has the focus for the Enter
            // that follows.
            checkTabOrder({remove, button(check, "Command2")});
            QTest::keyClick(remove, Qt::Key_Return);
        });
    });

    const ScheduleBook &book = fixture.module().ScheduleBook;
    QCOMPARE(book.row(1).key(), QStringLiteral("20000510"));
    // 2000/05/20 was in row 2, and 2000/06/01 has moved up from row 3 into its place. The days
    // stay together from row 1 on, with no free row between them.
    QCOMPARE(book.row(2).key(), QStringLiteral("20000601"));
    QVERIFY(book.row(3).isFree());
    QCOMPARE(fixture.dateListItems(), QStringList({"2000/05/10", "2000/06/01"}));
    // The key of the deleted day stays the current one, although the book no longer holds a record
    // for it.
    QCOMPARE(fixture.module().CurrentKey, QStringLiteral("20000520"));
    QVERIFY(fixture.boxes.shown().isEmpty());
}

void tst_dialogs::confirmationCancels_data()
{
    addWaysOut();
}

void tst_dialogs::confirmationCancels()
{
    QFETCH(QString, how);

    EditorFixture fixture;
    fixture.writeDataFile({May10, May20});
    frmMain &window = fixture.start();
    // Set from inside the callback, since the dialog exists only while deleteDay() runs.
    // Afterwards the pointer shows whether the deletion dialog went away together with the
    // confirmation window.
    QPointer<frmDel> deletion;
    deleteDay(window, [&](frmDel *dialog) {
        deletion = dialog;
        confirmDate(dialog, "2000", "05", "10", [&](frmCheck *check) {
            QCOMPARE(check->windowTitle(), QStringLiteral("削除処理 - 2000/05/10 のスケジュール -"));
            leave(check, how, button(check, "btnCheck"), 1, button(check, "Command2"));
        });
    });
    // Both dialogs are gone, and the book is as it was.
    QTRY_VERIFY(!deletion);
    QCOMPARE(fixture.dateListItems(), QStringList({"2000/05/10", "2000/05/20"}));
    QVERIFY(!fixture.module().BookChanged());
    // No answer is scripted, because an unchanged book must let the main window close without the
    // question about saving.
    window.close();
    QVERIFY(fixture.boxes.shown().isEmpty());
}

void tst_dialogs::deletingTheOnlyDay()
{
    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    deleteDay(window, [&](frmDel *dialog) {
        confirmDate(dialog, "2000", "5", "10", [](frmCheck *check) {
            QTest::mouseClick(button(check, "btnCheck"), Qt::LeftButton);
        });
    });
    QVERIFY(fixture.dateListItems().isEmpty());
    QVERIFY(fixture.module().ScheduleBook.row(1).isFree());

    // The deletion is a change; saving it at the end leaves 100 free records.
    fixture.boxes.answer(Answer::Yes);
    window.close();
    QCOMPARE(fixture.boxes.texts(), QStringList({ClosingQuestion}));
    QVERIFY(!window.isVisible());
    // With no days given, dataFileBytes() yields 100 records of five empty fields. The file must
    // match that byte for byte: it is neither removed nor cut short when the last day goes.
    QCOMPARE(fixture.dataFile(), dataFileBytes({}));
}

// The include of the .moc file below has to stay, and to stay after the class: tst_dialogs is
// declared with Q_OBJECT in a .cpp file, and its meta-object code gets compiled by way of that
// line.
VELMORA_TEST_MAIN(tst_dialogs)
#include "tst_dialogs.moc"
