/*
 * Drives the frmRepeat dialog as a user would, by keyboard, and checks what it shows, refuses and
 * writes into the schedule book. Tests that use the dialog build their own EditorFixture, usually
 * write a data file first, start the program, open an editing window on a day and hand a lambda to
 * a helper that opens the dialog. The lambda presses keys, compares the preview and summary, and
 * ends by closing the dialog; the book, date list or message boxes are checked after that. The
 * last test differs in that it runs this same program again as a child process at another screen
 * scale.
 */
#include "dialogtesting.h"

#include "dates.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeView>

using namespace EditorTest;
using Look::Answer;
using Look::Icon;

namespace {

// Takes the object name as a plain literal. Names put together at run time, such as those of the
// weekday boxes, go to find directly.
template <typename T>
T *control(const QWidget *dialog, const char *name)
{
    return find<T>(dialog, QLatin1String(name));
}

// The preview's rows as they read: date, day and what writing does there.
QStringList previewRows(const frmRepeat *dialog)
{
    // Reads the model and not the view, so rows scrolled out of sight count too. The cells of a
    // row are joined with one space: "2000/05/17", "水" and "書き込みます" become "2000/05/17 水 書き込みます",
    // the form the tests compare with.
    const QAbstractItemModel *model = control<QTreeView>(dialog, "lstPreview")->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells.join(u' '));
    }
    return rows;
}

QString summary(const frmRepeat *dialog)
{
    return control<QLabel>(dialog, "lblSummary")->text();
}

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// Opens the window for the day `key` and puts `entries` into its boxes from box 1 on. Boxes past
// the end of the list keep what the day holds, so an empty list leaves the day as loaded, while an
// empty string in the list clears its box. The keyboard ends in box 1, so a test that wants
// another entry offered must move the focus itself.
frmAddSuke *openEditingWindow(EditorFixture &fixture, const char *key, const QStringList &entries = {})
{
    // The qualification is needed: inside this namespace the plain name finds this function
    // itself, which takes a fixture and not its module.
    frmAddSuke *editing = EditorTest::openEditingWindow(fixture.module(), QLatin1String(key));
    // Boxes are numbered from 1, the list from 0.
    for (int n = 1; n <= entries.size(); ++n) {
        entryBox(editing, n)->clear();
        typeInto(entryBox(editing, n), entries[n - 1]);
    }
    entryBox(editing, 1)->setFocus();
    return editing;
}

// Days that fill the book up to `count`, in 2001, each with one entry.
QList<Day> fillers(int count)
{
    QList<Day> days;
    // The days follow one another from 2001/01/01, so 96 of them end at 2001/04/06. All lie after
    // the days of 2000 that the tests use and stay behind them in date order.
    for (int i = 0; i < count; ++i)
        days.append({Dates::dateKey(QDate(2001, 1, 1).addDays(i)).toLatin1(), {"x"}});
    return days;
}

// Entries 1 and 4 are filled and 2 and 3 empty, so an entry's own number differs from its place in
// the dialog's list: the second item offered is entry 4.
const Day May10{"20000510", {Meeting.bytes, "", "", Plan.bytes}};

}

// Qt Test calls each slot once, or once for each row of the slot with the same name and "_data".
// The name twiceTheScale also stands as text inside that test, which starts itself by it, so the
// two have to change together.
class tst_frmRepeat : public QObject
{
    Q_OBJECT

private slots:
    void looks();
    void offeredEntry_data();
    void offeredEntry();
    void nothingToRepeat();
    void writesByKeyboard();
    void waysOut_data();
    void waysOut();
    void refusals_data();
    void refusals();
    void daysOff_data();
    void daysOff();
    void twiceTheScale();
};

// Checks the dialog as it opens, then that the preview follows the keys, and last that leaving by
// Escape wrote nothing.
void tst_frmRepeat::looks()
{
    EditorFixture fixture;
    fixture.writeDataFile({May10});
    frmMain &window = fixture.start();
    frmAddSuke *editing = openEditingWindow(fixture, "20000510");
    const ScheduleBook before = fixture.module().ScheduleBook;
    // A failed check inside the lambda returns from the lambda only, and the test goes on behind
    // this call.
    repeat(editing, [&](frmRepeat *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("繰り返しの登録"));
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->window()->parentWidget()->window(), &window);
        checkFixedFrame(dialog);
        // Comparing with an empty string makes a failure print the text that was found.
        QCOMPARE(TestSupport::unnamedControls(dialog), QString());
        // What a screen reader speaks of the controls that show no text of their own.
        for (const QWidget *widget : dialog->findChildren<QWidget *>()) {
            // These kinds show a value but no caption. Hidden ones are let through, and so are
            // those named "qt_...", which are Qt's own inner parts, such as the line edit within a
            // spin box.
            if (qobject_cast<const QComboBox *>(widget) || qobject_cast<const QSpinBox *>(widget)
                || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTreeView *>(widget))
                QVERIFY2(!widget->accessibleName().isEmpty() || !widget->isVisible()
                             || widget->objectName().startsWith(QLatin1String("qt_")),
                         qPrintable(widget->objectName()));
        }

        FOCUS_IS(control<QComboBox>(dialog, "cboSuke"));
        // The window's entries that are not empty, the one with the keyboard first.
        QCOMPARE(comboItems(control<QComboBox>(dialog, "cboSuke")),
                 QStringList({"スケジュール1：" + Meeting.text, "スケジュール4：" + Plan.text}));
        // Weekly on the day's weekday, ten times, holidays kept: what is asked most.
        QVERIFY(control<QRadioButton>(dialog, "optWeekly")->isChecked());
        // The boxes are numbered like Qt::DayOfWeek, Monday 1 to Sunday 7. For day 3, mid(2, 1)
        // gives 水, and this is the one box checked, as 2000/05/10 is a Wednesday.
        for (int day = 1; day <= 7; ++day) {
            auto *check = find<QCheckBox>(dialog, QStringLiteral("chkWeekday%1").arg(day));
            QCOMPARE(check->text(), QStringLiteral("月火水木金土日").mid(day - 1, 1));
            QCOMPARE(check->isChecked(), day == Qt::Wednesday);
        }
        // The choices come from the window's day: Wednesdays in May 2000 fall on the 3rd and the
        // 10th, so the 10th is the second one.
        QCOMPARE(comboItems(control<QComboBox>(dialog, "cboMonthly")),
                 QStringList({"10日", "第2水曜日", "末日"}));
        // The monthly choice is disabled while weekly is selected, as the end date's year is below
        // while the number of times is.
        QVERIFY(!control<QComboBox>(dialog, "cboMonthly")->isEnabled());
        QCOMPARE(control<QLabel>(dialog, "lblYearly")->text(), QStringLiteral("5月10日"));
        QVERIFY(control<QRadioButton>(dialog, "optTimes")->isChecked());
        QCOMPARE(control<QSpinBox>(dialog, "txtTimes")->value(), 10);
        QVERIFY(!box(dialog, "txtYear")->isEnabled());
        QCOMPARE(comboItems(control<QComboBox>(dialog, "cboDayOff")),
                 QStringList({"そのまま書き込む", "書き込まない", "前の営業日に移す", "次の営業日に移す"}));
        QCOMPARE(control<QLabel>(dialog, "lblNoRule")->text(),
                 QStringLiteral("OKの後は繰り返しの設定は残らず、書き込んだ日は1日ずつ変更・削除します。"));
        QCOMPARE(button(dialog, "Command1")->text(), QStringLiteral("OK"));
        QCOMPARE(button(dialog, "Command2")->text(), QStringLiteral("キャンセル"));

        // The window's own day is not among the rows. The first is a week after it, 05/17, and the
        // tenth nine weeks later, 07/19.
        const QStringList rows = previewRows(dialog);
        QCOMPARE(rows.size(), 10);
        QCOMPARE(rows.first(), QStringLiteral("2000/05/17 水 書き込みます"));
        QCOMPARE(rows.last(), QStringLiteral("2000/07/19 水 書き込みます"));
        QCOMPARE(summary(dialog), QStringLiteral("10回のうち10日に書き込みます。"));

        // The preview follows every change.
        press("alt+M");
        // One month after 05/10 is 06/10, a Saturday; the next choice, the second Wednesday, gives
        // 06/14.
        QCOMPARE(previewRows(dialog).first(), QStringLiteral("2000/06/10 土 書き込みます"));
        press("tab down");
        QCOMPARE(previewRows(dialog).first(), QStringLiteral("2000/06/14 水 書き込みます"));
        // Selecting all first makes the 3 replace the 10 in the box.
        press("alt+N tab ctrl+a 3");
        QCOMPARE(previewRows(dialog).size(), 3);
        QCOMPARE(summary(dialog), QStringLiteral("3回のうち3日に書き込みます。"));
        press("escape");
    });
    QVERIFY(fixture.module().ScheduleBook == before);
    QVERIFY(fixture.boxes.shown().isEmpty());
}

void tst_frmRepeat::offeredEntry_data()
{
    QTest::addColumn<int>("focused");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("offered");

    QTest::newRow("the entry with the keyboard") << 4 << false << "スケジュール4：" + Plan.text;
    QTest::newRow("an empty box: the first entry") << 2 << false << "スケジュール1：" + Meeting.text;
    // A click on the button could take the focus from the entry. This row expects entry 4 both
    // offered and focused again afterwards.
    QTest::newRow("a click keeps the keyboard's entry") << 4 << true << "スケジュール4：" + Plan.text;
}

void tst_frmRepeat::offeredEntry()
{
    QFETCH(int, focused);
    QFETCH(bool, click);
    QFETCH(QString, offered);

    EditorFixture fixture;
    fixture.writeDataFile({May10});
    fixture.start();
    frmAddSuke *editing = openEditingWindow(fixture, "20000510");
    entryBox(editing, focused)->setFocus();
    FOCUS_IS(entryBox(editing, focused));
    bool ran = false;
    // Set up before the dialog is asked for, as the lambda has to act while it is open. `ran`
    // makes the test fail if no dialog ever appears.
    onModal<frmRepeat>([&](frmRepeat *dialog) {
        ran = true;
        QCOMPARE(control<QComboBox>(dialog, "cboSuke")->currentText(), offered);
        dialog->reject();
    });
    if (click)
        QTest::mouseClick(button(editing, "cmdRepeat"), Qt::LeftButton);
    else
        press("alt+R");
    QTRY_VERIFY(ran);
    // Back where it was.
    FOCUS_IS(entryBox(editing, focused));
}

void tst_frmRepeat::nothingToRepeat()
{
    EditorFixture fixture;
    fixture.start();
    // Two empty strings clear boxes 1 and 2; the book was started without a data file.
    frmAddSuke *editing = openEditingWindow(fixture, "20000510", {QString(), QString()});
    fixture.boxes.answer(Answer::Ok);
    press("alt+R");
    QTRY_COMPARE(fixture.boxes.shown().size(), 1);
    checkBox(fixture.boxes, 0, QStringLiteral("繰り返すスケジュールを入力してください。"), Icon::Exclamation);
    // The message came in place of the dialog, and the editing window stays open.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(editing->isVisible());
}

// Every Monday of October 2000, moved off holidays to the next working day, from the
// editing window of a new day, in a book with room for one day more besides it: a
// day moved, a day that has the text, a day full and a day past the 100th; OK
// writes the one, the date list shows it, and the window still stores its own day.
void tst_frmRepeat::writesByKeyboard()
{
    EditorFixture fixture;
    // The count matters: 2 days here and 96 fillers make 98. The window's unsaved 2000/10/02
    // counts as the 99th and 10/10 becomes the 100th, so 10/30 finds no room.
    QList<Day> days{{"20001016", {Meeting.bytes}}, {"20001023", {"a", "b", "c", "d"}}};
    days += fillers(96);
    fixture.writeDataFile(days);
    frmMain &window = fixture.start();
    frmAddSuke *editing = openEditingWindow(fixture, "20001002", {Plan.text, Meeting.text});
    // Makes the second entry, Meeting, the one repeated. 10/16 already holds it, which gives the
    // row for a day that has the text.
    entryBox(editing, 2)->setFocus();
    FOCUS_IS(entryBox(editing, 2));

    repeat(editing, [&](frmRepeat *dialog) {
        // Four times from Monday 10/02 gives 10/09, 10/16, 10/23 and 10/30. The three downs go
        // from the first choice for days off to the fourth; 10/09 is a holiday and so moves to
        // Tuesday 10/10.
        press("alt+N tab ctrl+a 4 alt+H down down down");
        QCOMPARE(control<QComboBox>(dialog, "cboDayOff")->currentText(), QStringLiteral("次の営業日に移す"));
        QCOMPARE(previewRows(dialog), QStringList({
            "2000/10/10 火 書き込みます（10/9から移動）",
            "2000/10/16 月 同じ予定があるため書き込みません",
            "2000/10/23 月 4件とも埋まっているため書き込めません",
            "2000/10/30 月 100日を超えるため書き込めません",
        }));
        QCOMPARE(summary(dialog), QStringLiteral("4回のうち1日に書き込みます。"));
        press("return");
    });
    QVERIFY(fixture.boxes.shown().isEmpty());
    QVERIFY(fixture.module().BookChanged());
    const ScheduleBook &book = fixture.module().ScheduleBook;
    // The new day stands before 10/16, in date order, and 10/16 still has its entry once.
    QCOMPARE(book.row(1).key(), QStringLiteral("20001010"));
    QCOMPARE(entriesOf(book.row(1)), QStringList({Meeting.text, QString(), QString(), QString()}));
    QCOMPARE(entriesOf(book.row(2)), QStringList({Meeting.text, QString(), QString(), QString()}));
    // EndRow stands for a day that is not in the book.
    QCOMPARE(book.findDay(QStringLiteral("20001030")), int(ScheduleBook::EndRow));
    QCOMPARE(fixture.dateListItems().mid(0, 3), QStringList({"2000/10/10", "2000/10/16", "2000/10/23"}));
    QCOMPARE(fixture.dateListItems().size(), 99);
    // The editing window is as it was, and stores its day in the row kept for it.
    FOCUS_IS(entryBox(editing, 2));
    QCOMPARE(entriesOf(editing), QStringList({Plan.text, Meeting.text, QString(), QString()}));
    // A QPointer turns null when its object is destroyed, so the wait below ends only when the
    // window is really gone. `editing` must not be used after it.
    QPointer<frmAddSuke> guard(editing);
    QTest::keyClick(button(editing, "Command1"), Qt::Key_Return);
    QTRY_VERIFY(!guard);
    QCOMPARE(fixture.dateListItems().first(), QStringLiteral("2000/10/02"));
    // The 98 days of the file, the one written by the dialog and now the window's own.
    QCOMPARE(fixture.dateListItems().size(), 100);

    // Changed and unsaved as after any edit; saved, the file holds the days as days.
    fixture.boxes.answer(Answer::Yes);
    // The answer is queued first because the box opens during this call.
    window.Save();
    QList<Day> saved{{"20001002", {Plan.bytes, Meeting.bytes}},
                     {"20001010", {Meeting.bytes}},
                     {"20001016", {Meeting.bytes}},
                     {"20001023", {"a", "b", "c", "d"}}};
    saved += fillers(96);
    QCOMPARE(fixture.dataFile(), dataFileBytes(saved));
    QVERIFY(!fixture.module().BookChanged());
}

void tst_frmRepeat::waysOut_data()
{
    QTest::addColumn<QString>("keys");
    // Backtab from the first control goes round to the last, which Return then presses.
    QTest::newRow("キャンセル") << "backtab return";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << QString();
}

void tst_frmRepeat::waysOut()
{
    QFETCH(QString, keys);

    EditorFixture fixture;
    fixture.writeDataFile({May10});
    fixture.start();
    frmAddSuke *editing = openEditingWindow(fixture, "20000510");
    repeat(editing, [&](frmRepeat *dialog) {
        // Changes the rule first, so that there are ten days to write which leaving must drop.
        // Alt+E then brings the keyboard back to the first control, where the backtab row has to
        // start.
        press("alt+D");
        QCOMPARE(summary(dialog), QStringLiteral("10回のうち10日に書き込みます。"));
        press("alt+E");
        FOCUS_IS(control<QComboBox>(dialog, "cboSuke"));
        if (keys.isEmpty()) {
            dialog->close();
            return;
        }
        press(keys);
    });
    QCOMPARE(fixture.dateListItems(), QStringList({"2000/05/10"}));
    QVERIFY(!fixture.module().BookChanged());
    QVERIFY(fixture.boxes.shown().isEmpty());
}

void tst_frmRepeat::refusals_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");

    // The window's day is 2000/05/10, a Wednesday; the book holds 2000/05/17 with 会議.
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("a double quote") << "9時\"会議\"" << QString() << refused("\"");
    QTest::newRow("outside the code page") << Meeting.text + emoji << QString() << refused(emoji);
    // Three tabs from the weekly choice reach Wednesday, the only weekday checked, and the space
    // unchecks it.
    QTest::newRow("no weekday") << Meeting.text << "alt+W tab tab tab space" << "曜日が選ばれていません。";
    QTest::newRow("no end date") << Meeting.text << "alt+T" << "日付が入力されていません";
    // February 2000 had 29 days, so the 30th is no date although all three boxes are filled.
    QTest::newRow("an end date that is none") << Meeting.text << "alt+T tab 2000 02 30" << "日付が間違っています";
    QTest::newRow("letters for a date") << Meeting.text << "alt+T tab 2000 ab 30" << "日付が間違っています";
    QTest::newRow("an end before the start")
        << Meeting.text << "alt+T tab 2000 05 09" << "終わりの日付が2000/05/10より前です。";
    // The first yearly date would be 2001/05/10, one day past this end.
    QTest::newRow("no date up to the end")
        << Meeting.text << "alt+Y alt+T tab 2001 05 09" << "この繰り返しに当てはまる日がありません。";
    // Daily from 2000/05/11 to 2003/12/31 is 1330 dates, over the limit of 999.
    QTest::newRow("too many dates")
        << Meeting.text << "alt+D alt+T tab 2003 12 31" << "繰り返しは999回までです。終わりの日付を早めてください。";
    // The one date asked for is 05/17, which already holds the entry.
    QTest::newRow("only the day that has it") << Meeting.text << "alt+N tab ctrl+a 1" << "書き込める日がありません。";
}

void tst_frmRepeat::refusals()
{
    QFETCH(QString, entry);
    QFETCH(QString, keys);
    QFETCH(QString, message);

    EditorFixture fixture;
    fixture.writeDataFile({May10, {"20000517", {Meeting.bytes}}});
    fixture.start();
    const ScheduleBook before = fixture.module().ScheduleBook;
    frmAddSuke *editing = openEditingWindow(fixture, "20000510", {entry});
    repeat(editing, [&](frmRepeat *dialog) {
        press(keys);
        // Said before OK, and again at OK; nothing is written.
        QCOMPARE(summary(dialog), message);
        fixture.boxes.answer(Answer::Ok);
        press("return");
        checkBox(fixture.boxes, 0, message, Icon::Exclamation);
        // A refusal leaves the dialog open, so the input can be corrected; Escape is what closes
        // it here.
        QVERIFY(dialog->isVisible());
        press("escape");
    });
    QVERIFY(fixture.module().ScheduleBook == before);
}

void tst_frmRepeat::daysOff_data()
{
    QTest::addColumn<QByteArray>("day");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("first");

    // 2000/05/03 is 憲法記念日, a Wednesday; 2000/05/12 a Friday.
    QTest::newRow("kept") << QByteArray("20000426") << "" << "2000/05/03 水・憲法記念日 書き込みます";
    QTest::newRow("skipped") << QByteArray("20000426") << "alt+H down"
                             << "2000/05/03 水・憲法記念日 祝日・土日のため書き込みません";
    // 05/03 to 05/05 are holidays and 05/06 and 05/07 a weekend, so the next working day is Monday
    // 05/08.
    QTest::newRow("moved after, past the holidays")
        << QByteArray("20000426") << "alt+H down down down" << "2000/05/08 月 書き込みます（5/3から移動）";
    // The first daily date is Saturday 05/13. The working day before it is 05/12, the window's own
    // day, and nothing is moved there.
    QTest::newRow("moved before, onto the window's day")
        << QByteArray("20000512") << "alt+D alt+H down down" << "2000/05/13 土 前の営業日が過去になるため書き込みません";
}

void tst_frmRepeat::daysOff()
{
    QFETCH(QByteArray, day);
    QFETCH(QString, keys);
    QFETCH(QString, first);

    // The fixture is given a date before both days in the rows.
    EditorFixture fixture(QDate(2000, 4, 1));
    fixture.start();
    frmAddSuke *editing = openEditingWindow(fixture, day.constData(), {Meeting.text});
    repeat(editing, [&](frmRepeat *dialog) {
        press(keys);
        // value(0) gives an empty string when there are no rows, so an empty preview fails the
        // comparison and does not stop the program.
        QCOMPARE(previewRows(dialog).value(0), first);
        press("escape");
    });
}

// At twice the scale, on a screen of 2560 × 1440 pixels, as Windows sets it for such a
// screen: the dialog is on the screen whole, and every control has the room it asks
// for. Measured in a program of its own, started at that scale.
void tst_frmRepeat::twiceTheScale()
{
    // The variable tells the two runs of this function apart: the child, where it is set, measures
    // and returns; the parent goes on to start that child.
    if (qEnvironmentVariableIsSet("VELMORA_SCALED")) {
        // Makes sure the screen settings took effect; at scale 1 the measurements would prove
        // nothing.
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
        EditorFixture fixture;
        fixture.start();
        // Forty wide characters make the list of entries ask for much width.
        frmAddSuke *editing = openEditingWindow(fixture, "20000510", {QString(40, u'長')});
        repeat(editing, [&](frmRepeat *dialog) {
            const QRect screen = dialog->screen()->availableGeometry();
            QVERIFY2(screen.contains(dialog->frameGeometry()),
                     qPrintable(QStringLiteral("%1 × %2 on %3 × %4")
                                    .arg(dialog->frameGeometry().width())
                                    .arg(dialog->frameGeometry().height())
                                    .arg(screen.width())
                                    .arg(screen.height())));
            // The controls that the dialog and its frames lay out.
            for (const QWidget *widget : dialog->findChildren<QWidget *>()) {
                if (!widget->isVisible()
                    || (widget->parentWidget() != dialog && !qobject_cast<QGroupBox *>(widget->parentWidget())))
                    continue;
                const QSize needed = widget->minimumSizeHint();
                QVERIFY2(widget->width() >= needed.width() && widget->height() >= needed.height(),
                         qPrintable(widget->objectName()));
                // Positions are relative to the parent, so a control inside a group box is mapped
                // to the dialog before it is compared with the dialog's area.
                QVERIFY2(dialog->rect().contains(QRect(widget->mapTo(dialog, QPoint()), widget->size())),
                         qPrintable(widget->objectName()));
            }
            press("escape");
        });
        return;
    }
    QTemporaryDir folder;
    TestSupport::writeFile(folder.filePath(QStringLiteral("screen.json")), R"({"screens": [{"name": "scaled", "x": 0, "y": 0, "width": 2560,
        "height": 1440, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})");
    QProcess scaled;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // By a name without a folder: the platform's options are separated by colons,
    // as a drive is on Windows.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=screen.json"));
    // Without this the child would take the parent's path and start a child of its own.
    environment.insert(QStringLiteral("VELMORA_SCALED"), QStringLiteral("1"));
    scaled.setProcessEnvironment(environment);
    // Brings errors and results into one output, which is shown when the child fails.
    scaled.setProcessChannelMode(QProcess::MergedChannels);
    // The settings file is named without a folder, so it is found only from here.
    scaled.setWorkingDirectory(folder.path());
    // Naming the test function keeps the child from running the other tests.
    scaled.start(QCoreApplication::applicationFilePath(), {QStringLiteral("twiceTheScale")});
    QVERIFY(scaled.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(scaled.readAll());
    QVERIFY2(scaled.exitStatus() == QProcess::NormalExit && scaled.exitCode() == 0, qPrintable(output));
    // An exit code of 0 is not enough, as a run that skipped the test ends with it too. The PASS
    // line shows that the measurements were made.
    QVERIFY2(output.contains(QStringLiteral("PASS   : tst_frmRepeat::twiceTheScale()")), qPrintable(output));
}

// The class with Q_OBJECT is defined in this source file, so moc's output is included after it.
VELMORA_TEST_MAIN(tst_frmRepeat)
#include "tst_frmRepeat.moc"
