/*
 * Drives the Form1 window from outside with Qt Test: a test writes a velmo.dat into a temporary
 * folder, loads and shows the window, clicks or types, and then compares label texts, button
 * states, stored settings and message boxes. The Reader struct holds what one window needs, so
 * tests share no folder, clock or settings. Today comes from a fixed clock, 7 May 2000 unless a
 * test says otherwise, which makes a record keyed 20000507 today's. Where a message box is
 * expected, its answer has to be given before the load or the close that raises it. The slots
 * ending in _data fill the rows for the slot of the same name.
 */
#include "Form1.h"

#include "daytone.h"
#include "fixedclock.h"
#include "look.h"
#include "messageboxes.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/settingslocation.h"
#include "scriptedmessageboxes.h"
#include "settingsstore.h"
#include "tavosettings.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWindow>

#include <memory>

using Lumetra::Form1;

namespace {

// Stands in all four labels when a day has no record or a record of four empty entries. A blank
// entry beside a filled one is shown as an empty text instead.
const QString NoSchedule = QStringLiteral("スケジュールなし");
// Goes to the message box interface with "\r\n"; missingFileRealMessageBox() expects the desktop
// box to show the same text with a bare "\n".
const QString MissingText = QStringLiteral("スケジュールファイルが見つかりません。\r\nプログラムを終了します。");
// Accompanies a load that succeeds, unlike MissingText, after which load() returns false and the
// window stays hidden.
const QString NotReadWhole = QStringLiteral("スケジュールファイル「velmo.dat」を完全には読み込めませんでした。\r\n"
                                            "表示されない予定があるかもしれません。Velmoraで確かめてください。");

// The form in which the data file and the "lastshown" setting hold a day: zeros are kept, so 7 May
// 2000 is "20000507", not "200057".
QString key(QDate date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// One record of the data file, in the file's code page.
QByteArray record(const QStringList &fields)
{
    // Fields are put between quotes as they are, with nothing doubled or escaped, so a field may
    // hold commas but must not hold a quote. {"20000507", "a", "", "", ""} becomes
    // "20000507","a","","","" and a line end.
    QStringList quoted;
    for (const QString &field : fields)
        quoted += u'"' + field + u'"';
    // value() relies on the text having a form in code page 932, so test entries must keep to its
    // characters. The UTF-8 and UTF-16 rows build their bytes themselves for this reason.
    return Platform::toCodePage932(quoted.join(u',') + QStringLiteral("\r\n")).value();
}

// A free row is five empty quoted fields: ten quotes, four commas and the line end, 16 bytes in
// all.
QByteArray freeRecords(int count)
{
    return record({{}, {}, {}, {}, {}}).repeated(count);
}

// A data file as the editor writes it: these days, then free rows up to 100.
QByteArray bookFile(const QList<QStringList> &days)
{
    QByteArray bytes;
    for (const QStringList &day : days)
        bytes += record(day);
    // Two days are followed by 98 free rows, none by 100. More than 100 days would get no padding,
    // since repeated() gives nothing for a count below one.
    return bytes + freeRecords(100 - int(days.size()));
}

// Writes out long runs of one step for navigation_data(): 58 times "F" walks from 1 February to 31
// March 2001.
QStringList repeated(const QString &step, int times)
{
    QStringList steps;
    for (int i = 0; i < times; ++i)
        steps += step;
    return steps;
}

// One reader with folders, settings, clock and message boxes of its own.
struct Reader
{
    QTemporaryDir productFolder;
    QTemporaryDir settingsFolder;
    // Built from settingsFolder.path(), so settingsFolder must be declared above it: members are
    // initialised in the order of declaration.
    SettingsStore settings{settingsFolder.path()};
    // The window goes on asking this clock after it is loaded, so setToday() moves the day under
    // an open window.
    FixedClock clock;
    // Holds the answers given in advance with answer() or answerWith(), and keeps the messages
    // shown for the test to look at afterwards.
    ScriptedMessageBoxes boxes;
    // Declared last and so destroyed first, while the clock, the boxes and the settings it works
    // with still exist.
    std::unique_ptr<Form1> window;

    // The default day has a month and a day of one digit, so a lost or an extra zero shows up in
    // both the key and the heading.
    explicit Reader(QDate today = QDate(2000, 5, 7)) : clock(today) {}

    QString dataFile() const { return productFolder.filePath(QStringLiteral("velmo.dat")); }
    void writeData(const QByteArray &bytes) { TestSupport::writeFile(dataFile(), bytes); }
    QString lastShown() const
    {
        return settings.ReadSetting(TestSupport::tavoKey(QStringLiteral("lastshown")));
    }
    // Exactly "no" keeps the program from opening at start-up; an absent, an empty or any other
    // tested value lets it open.
    QString startup() const
    {
        return settings.ReadSetting(TestSupport::tavoKey(QStringLiteral("startup")));
    }
    void setStartup(const QString &value)
    {
        settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), value);
    }
    // The file's raw bytes, so a comparison before and after catches a change to any setting in
    // it. A rewrite with the same bytes goes unseen here; lastShownWrittenOnScreenWhenItChanges()
    // looks at the file's time for that.
    QByteArray storedSettings() const { return TestSupport::readFile(settings.fileFor(TestSupport::Tavo)); }

    // Creates the window without showing it and returns what Form1::load() says: false means that
    // the program should end. The message boxes are a parameter so that a test can pass the real
    // desktop ones instead of the scripted ones.
    bool load(Look::MessageBoxes &messageBoxes)
    {
        // The member is set before load() runs, because the callback in missingFile() looks at
        // reader.window while load() is still waiting for its answer.
        window = std::make_unique<Form1>(clock, messageBoxes, settings, productFolder.path());
        return window->load();
    }
    // Loads and shows the window, as the program does.
    void open()
    {
        QVERIFY(load(boxes));
        window->show();
        // Key presses go to the widget with the focus, and there is none until the window is
        // active. Without this wait the keyboard tests would have nothing to send keys to.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // The default arguments are evaluated where find() is called, so a control that is not found
    // is reported with the caller's file and line. For button(), check1(), entries() and heading()
    // that place is the line inside the helper.
    template <typename T = QWidget>
    T *find(const QString &name, const char *file = __builtin_FILE(), int line = __builtin_LINE()) const
    {
        return TestSupport::find<T>(window.get(), name, file, line);
    }
    QPushButton *button(const QString &name) const { return find<QPushButton>(name); }
    QCheckBox *check1() const { return find<QCheckBox>(QStringLiteral("Check1")); }
    // The four entries from top to bottom as they stand on screen: one that is too long comes back
    // cut off with its "…", not whole.
    QStringList entries() const
    {
        QStringList texts;
        for (int n = 1; n <= 4; ++n)
            texts += find<QLabel>(QStringLiteral("lblSuke%1").arg(n))->text();
        return texts;
    }
    // Joins the seven labels in reading order, so that "2000", "年", "5", "月", "7", "日" and
    // "のスケジュール" can be compared with headingOf() as one text. The weekday in lblWeekday is not
    // part of it.
    QString heading() const
    {
        QString text;
        for (const char *name : {"lblYear", "Label3", "lblMonth", "Label5", "lblDay", "Label7", "Label1"})
            text += find<QLabel>(QLatin1String(name))->text();
        return text;
    }
    bool backwardEnabled() const
    {
        const bool r = button(QStringLiteral("cmdR"))->isEnabled();
        // The two back buttons must be on or off together. QVERIFY cannot be used here, as it
        // leaves with a plain return and this method has a value to give; qFail records the
        // failure and lets the method go on.
        if (button(QStringLiteral("cmdRR"))->isEnabled() != r)
            QTest::qFail("cmdR and cmdRR disagree", __FILE__, __LINE__);
        return r;
    }
    // True when both buttons are on. False does not say which of them is off, so this is of use
    // for checking that they are on, not that they are off.
    bool forwardEnabled() const
    {
        return button(QStringLiteral("cmdF"))->isEnabled() && button(QStringLiteral("cmdFF"))->isEnabled();
    }
    // A click on a disabled button has no effect and reports nothing, which the row "backward
    // buttons start disabled" makes use of.
    void click(const QString &name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Static because the key goes to whatever has the focus in the whole application, not to the
    // window of one particular Reader.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
};

// Built from plain numbers, so no zeros are added: 7 May 2000 gives 2000年5月7日のスケジュール, while key()
// gives 20000507 for the same day.
QString headingOf(QDate date)
{
    return QStringLiteral("%1年%2月%3日のスケジュール").arg(date.year()).arg(date.month()).arg(date.day());
}

// The texts a user can see in the window, captions of frames and buttons included.
QStringList visibleTexts(const QWidget *window)
{
    QStringList texts;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // isVisible() also asks whether the parents are shown, so the window has to be on screen
        // first; for a hidden window the list would be empty and a check over it would pass
        // without checking anything.
        if (!widget->isVisible())
            continue;
        if (auto *label = qobject_cast<const QLabel *>(widget))
            texts += label->text();
        else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts += button->text();
        else if (auto *frame = qobject_cast<const QGroupBox *>(widget))
            texts += frame->title();
        // Taken from visible widgets of all kinds, since picture buttons and cut-off entries carry
        // their words here and not in a caption. Empty texts are added too.
        texts += widget->toolTip();
        texts += widget->accessibleName();
    }
    return texts;
}

}

// Qt Test finds these slots through the meta-object and runs them by name. A slot called X_data
// runs before X and fills its table, then X runs once for each row; so the two have to be renamed
// together, or X loses its rows.
class Form1Test : public QObject
{
    Q_OBJECT

private slots:
    void gate_data();
    void gate();
    void missingFile_data();
    void missingFile();
    void missingFileRealMessageBox();
    void unreadableFile();
    void unreadableFolderName();
    void opensOnToday();
    void todaysEntries_data();
    void todaysEntries();
    void longEntries_data();
    void longEntries();
    void startUpCost();
    void windowLook();
    void arrowPictures();
    void navigation_data();
    void navigation();
    void weekdayBesideHeading();
    void keyboard();
    void enterAndEscape();
    void cutOffEntryByKeyboard();
    void minimise();
    void closing_data();
    void closing();
    void closingWritesOnce();
    void closingTellsAFailedWrite();
    void returnGate_data();
    void returnGate();
    void lastShownWrittenOnScreenWhenItChanges_data();
    void lastShownWrittenOnScreenWhenItChanges();
    void returnAfterMidnight();
};

void Form1Test::gate_data()
{
    // Tells a setting that is absent from one that is there but empty; both let the reader open,
    // but they are different states of the settings file.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("opens");
    QTest::newRow("absent") << false << QString() << true;
    QTest::newRow("empty") << true << QString() << true;
    QTest::newRow("no") << true << QStringLiteral("no") << false;
    // The value is compared with regard to case: "No" and "NO" are not "no", so the reader opens.
    QTest::newRow("No") << true << QStringLiteral("No") << true;
    QTest::newRow("NO") << true << QStringLiteral("NO") << true;
    QTest::newRow("yes") << true << QStringLiteral("yes") << true;
}

void Form1Test::gate()
{
    QFETCH(bool, stored);
    QFETCH(QString, value);
    QFETCH(bool, opens);

    Reader reader;
    reader.writeData(bookFile({}));
    if (stored)
        reader.setStartup(value);
    // Taken after setStartup(), so that a difference found below can come from startupGate()
    // alone, which must read the setting and leave the file as it is.
    const QByteArray before = reader.storedSettings();

    QCOMPARE(Form1::startupGate(reader.settings), opens);
    QCOMPARE(reader.storedSettings(), before);
    // The rows that pass the gate go on to a real start, after the settings have been compared,
    // because showing the window notes the day in the same store.
    if (opens) {
        reader.open();
        QVERIFY(reader.window->isVisible());
    }
}

void Form1Test::missingFile_data()
{
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::newRow("no file") << false;
    // Something of the right name exists here but cannot be read as a file. It has to count as
    // missing, so a check for the bare name would not be enough.
    QTest::newRow("a folder named velmo.dat") << true;
}

void Form1Test::missingFile()
{
    QFETCH(bool, folderInItsPlace);

    Reader reader;
    if (folderInItsPlace)
        QVERIFY(QDir(reader.productFolder.path()).mkdir(QStringLiteral("velmo.dat")));
    // Puts a setting in the store before the snapshot is taken, so that the comparison at the end
    // has contents to compare.
    reader.setStartup(QString());
    const QByteArray settingsBefore = reader.storedSettings();
    // The names in the product folder before the load; a load that fails must not create a
    // velmo.dat or leave anything else behind.
    const QStringList productBefore = QDir(reader.productFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Runs inside load(), at the moment the message is up. qFail takes the place of QVERIFY
    // because the lambda has to return an answer.
    reader.boxes.answerWith([&](const Look::Message &) {
        // While the box is up the window is nowhere to be seen.
        if (reader.window->isVisible())
            QTest::qFail("window shown with the message", __FILE__, __LINE__);
        return Look::Answer::Ok;
    });
    QVERIFY(!reader.load(reader.boxes));

    QCOMPARE(reader.boxes.shown().size(), 1);
    const Look::Message &message = reader.boxes.shown().first().message;
    QCOMPARE(message.title, QStringLiteral("Lumetra"));
    QCOMPARE(message.text, MissingText);
    QCOMPARE(message.icon, Look::Icon::Exclamation);
    QCOMPARE(message.buttons, Look::Buttons::Ok);
    QVERIFY(!reader.window->isVisible());

    // Destroying the window that never opened writes nothing either.
    reader.window.reset();
    QCOMPARE(reader.storedSettings(), settingsBefore);
    QCOMPARE(QDir(reader.productFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), productBefore);
}

void Form1Test::missingFileRealMessageBox()
{
    Reader reader;
    // The boxes the program itself uses, in place of the scripted ones, to see how title, text,
    // icon and button come out in a real QMessageBox.
    Look::DesktopMessageBoxes desktop;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // Has to be arranged before load(), since the real box keeps load() waiting until a key closes
    // it. The values are copied out here and compared later, when the box need not exist any more.
    TestSupport::whenModalAppears([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            buttons += button->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(!reader.load(desktop));

    QCOMPARE(title, QStringLiteral("Lumetra"));
    QCOMPARE(text, QStringLiteral("スケジュールファイルが見つかりません。\nプログラムを終了します。"));
    // Look::Icon::Exclamation, which the scripted boxes report in missingFile(), is expected to
    // appear as Qt's warning icon.
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(!reader.window->isVisible());
}

void Form1Test::unreadableFile()
{
    // A file that is there but fails when read: this process's own memory, whose
    // first page is never mapped (a read-only file would not stop root).
#ifdef Q_OS_WIN
    QSKIP("Windows has no such file, and a link made here is a shortcut file");
#endif
    const QString failing = QStringLiteral("/proc/self/mem");
    {
        QFile probe(failing);
        // readAll() returns whatever bytes it got and does not report a failure, so error() has to
        // be asked after it; the comma operator keeps that order. The test is skipped when the
        // file cannot be opened, and also when it reads without an error.
        if (!probe.open(QIODevice::ReadOnly) || (probe.readAll(), probe.error() == QFileDevice::NoError))
            QSKIP("no file here fails when read");
    }
    Reader reader;
    // The link gives the failing file the name the reader looks for. The file is there and opens,
    // so the message must say that it cannot be read, not that it cannot be found.
    QVERIFY(QFile::link(failing, reader.dataFile()));
    reader.setStartup(QString());
    const QByteArray settingsBefore = reader.storedSettings();

    reader.boxes.answer(Look::Answer::Ok);
    QVERIFY(!reader.load(reader.boxes));
    QCOMPARE(reader.boxes.texts(),
             QStringList{QStringLiteral("スケジュールファイルを読み込めません。\r\nプログラムを終了します。")});
    const Look::Message &message = reader.boxes.shown().first().message;
    QCOMPARE(message.title, QStringLiteral("Lumetra"));
    QCOMPARE(message.icon, Look::Icon::Exclamation);
    QVERIFY(!reader.window->isVisible());
    reader.window.reset();
    QCOMPARE(reader.storedSettings(), settingsBefore);
}

void Form1Test::unreadableFolderName()
{
    // Platform::productFolder() gives "" for a folder whose name is no text.
    Reader reader;
    reader.setStartup(QString());
    const QByteArray settingsBefore = reader.storedSettings();

    reader.boxes.answer(Look::Answer::Ok);
    // Built directly because Reader::load() would pass the path of the temporary folder. As a
    // local declared after reader, the window is destroyed before the clock, boxes and settings it
    // uses.
    Form1 window(reader.clock, reader.boxes, reader.settings, QString());
    QVERIFY(!window.load());
    QCOMPARE(reader.boxes.texts(),
             QStringList{QStringLiteral("このフォルダの名前は読み取れません。\r\nフォルダの名前を変えてから、"
                                        "もう一度実行してください。\r\nプログラムを終了します。")});
    QCOMPARE(reader.boxes.shown().first().message.icon, Look::Icon::Exclamation);
    QVERIFY(!window.isVisible());
    QCOMPARE(reader.storedSettings(), settingsBefore);
}

void Form1Test::opensOnToday()
{
    // The heading drops leading zeros; the key looked up keeps them.
    Reader reader(QDate(2000, 5, 7));
    // The day before comes first in the file, so a reader that showed the first record instead of
    // looking up today's would fail.
    reader.writeData(bookFile({{QStringLiteral("20000506"), QStringLiteral("前の日"), {}, {}, {}},
                               {QStringLiteral("20000507"), QStringLiteral("朝会 9:30"), QStringLiteral("資料作成"),
                                QStringLiteral("歯医者 18:00"), QStringLiteral("誕生日①")}}));
    reader.open();

    QCOMPARE(reader.window->windowTitle(), QStringLiteral("Lumetra"));
    QCOMPARE(reader.find<QLabel>(QStringLiteral("lblYear"))->text(), QStringLiteral("2000"));
    QCOMPARE(reader.find<QLabel>(QStringLiteral("lblMonth"))->text(), QStringLiteral("5"));
    QCOMPARE(reader.find<QLabel>(QStringLiteral("lblDay"))->text(), QStringLiteral("7"));
    QCOMPARE(reader.heading(), QStringLiteral("2000年5月7日のスケジュール"));
    QCOMPARE(reader.entries(), (QStringList{QStringLiteral("朝会 9:30"), QStringLiteral("資料作成"),
                                            QStringLiteral("歯医者 18:00"), QStringLiteral("誕生日①")}));
    // Today is the earliest day the window shows, so it opens with both back buttons off.
    QVERIFY(!reader.backwardEnabled());
    QVERIFY(reader.forwardEnabled());
    // No startup setting has been stored in this test, and the box is ticked all the same: an
    // absent setting counts as switched on.
    QVERIFY(reader.check1()->isChecked());
    // The reader reads the file and lets go of it: the editor may replace it now.
    QVERIFY(QFile::remove(reader.dataFile()));
}

void Form1Test::todaysEntries_data()
{
    const QString today = QStringLiteral("20000507");
    const QStringList four = {today, QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")};
    // What the labels should show is the record without its first field, the day.
    const QStringList shownFour = four.mid(1);
    const QStringList nothing = {NoSchedule, NoSchedule, NoSchedule, NoSchedule};

    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("told"); // that the file could not be read whole

    QTest::newRow("four entries") << bookFile({four}) << shownFour << false;
    // Once one entry of the day has text, the empty ones stay empty and do not turn into
    // "スケジュールなし".
    QTest::newRow("entries 1 and 3 only")
        << bookFile({{today, QStringLiteral("会議"), {}, QStringLiteral("通院"), {}}})
        << QStringList{QStringLiteral("会議"), {}, QStringLiteral("通院"), {}} << false;
    QTest::newRow("only entry 4") << bookFile({{today, {}, {}, {}, QStringLiteral("夜")}})
                                  << QStringList{{}, {}, {}, QStringLiteral("夜")} << false;
    QTest::newRow("no record for today")
        << bookFile({{QStringLiteral("20000506"), QStringLiteral("昨日"), {}, {}, {}},
                     {QStringLiteral("20000508"), QStringLiteral("明日"), {}, {}, {}}})
        << nothing << false;
    // A record that exists but has no text in it looks to the user like no record at all.
    QTest::newRow("four empty entries") << bookFile({{today, {}, {}, {}, {}}}) << nothing << false;
    QTest::newRow("empty book") << bookFile({}) << nothing << false;
    QTest::newRow("commas and blanks inside an entry")
        << bookFile({{today, QStringLiteral(" 朝, 昼, 晩 "), {}, {}, {}}})
        << QStringList{QStringLiteral(" 朝, 昼, 晩 "), {}, {}, {}} << false;
    // 99 free rows put today's record at place 100, the last one that is read.
    QTest::newRow("today in record 100") << freeRecords(99) + record(four) << shownFour << false;
    // One place further the record is beyond the limit. Its entries are not shown, but the user is
    // told that the file was not read whole.
    QTest::newRow("today in record 101 is not read") << freeRecords(100) + record(four) << nothing << true;
    // Three records in all: a file shorter than the editor writes it is no reason for a message.
    QTest::newRow("fewer than 100 records") << freeRecords(2) + record(four) << shownFour << false;
    // The last record has neither its closing quote nor a line end. It is dropped without a
    // message, and today's record in front of it counts.
    QTest::newRow("file ends inside a record") << record(four) + QByteArray("\"20000508\",\"途中") << shownFour << false;
    // A file of no bytes is still a file, so the window opens and shows a day without entries,
    // where a missing file would end the program.
    QTest::newRow("empty file") << QByteArray() << nothing << false;
    QTest::newRow("today written twice: the last counts")
        << bookFile({{today, QStringLiteral("先"), {}, {}, {}}, four}) << shownFour << false;
    // Built without record(), which would write code page 932. The mark at the front has to be
    // recognised and dropped, or it would become part of the first field and the day would not be
    // found.
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF" + QStringLiteral("\"20000507\",\"会議\",\"\",\"\",\"夜\"\r\n").toUtf8())
        << QStringList{QStringLiteral("会議"), {}, {}, QStringLiteral("夜")} << false;
    QTest::newRow("UTF-16 with its mark, as Notepad saves it")
        << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(
               QStringLiteral("\"20000507\",\"会議\",\"\",\"\",\"夜\"\r\n")))
        << QStringList{QStringLiteral("会議"), {}, {}, QStringLiteral("夜")} << false;
    // What could be read is shown, but the user is told that it may not be all.
    QTest::newRow("a damaged record beside today's")
        << QByteArray(record(four) + "\"2000/5/8\",\"a\",\"\",\"\",\"\"\r\n") << shownFour << true;
    QByteArray noise(3000, Qt::Uninitialized);
    // The seed is fixed, so each run gets the same 3,000 bytes and a failure can be repeated.
    QRandomGenerator random(26);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    QTest::newRow("3,000 random bytes") << noise << nothing << true;
}

void Form1Test::todaysEntries()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QFETCH(bool, told);

    Reader reader(QDate(2000, 5, 7));
    reader.writeData(file);
    if (told)
        reader.boxes.answer(Look::Answer::Ok);
    reader.open();
    // Comparing the whole list also proves the opposite case: where nothing should be told, not a
    // single box may have come up.
    QCOMPARE(reader.boxes.texts(), told ? QStringList{NotReadWhole} : QStringList{});
    if (told) {
        QCOMPARE(reader.boxes.shown().first().message.icon, Look::Icon::Exclamation);
        QCOMPARE(reader.boxes.shown().first().message.title, QStringLiteral("Lumetra"));
    }
    QCOMPARE(reader.entries(), expected);
    QCOMPARE(reader.heading(), QStringLiteral("2000年5月7日のスケジュール"));
}

void Form1Test::longEntries_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("size"); // zeros after the bytes up to this size; 0 for none
    QTest::addColumn<QString>("entry");

    // Puts the long entry first in today's record, so that it lands in lblSuke1, the label
    // longEntries() looks at.
    const auto fileWith = [](const QString &entry) {
        return bookFile({{QStringLiteral("20000507"), entry, {}, {}, {}}});
    };
    const QString justTooLong = QString(30, u'長');
    // Twenty characters, half of them narrow and half wide, fifty times over: 1,000 characters,
    // well beyond the 400 that a tooltip shows.
    const QString thousand = QStringLiteral("0123456789あいうえおかきくけこ").repeated(50);
    QTest::newRow("a little too long") << fileWith(justTooLong) << qint64(0) << justTooLong;
    QTest::newRow("a thousand characters") << fileWith(thousand) << qint64(0) << thousand;
    // Zeros are no character: each reads as "？", as far as a field is read.
    QTest::newRow("a field of 150 MB") << QByteArray("\"20000507\",\"") << qint64(150) * 1024 * 1024
                                       << QString(DataFile::FieldLimit, u'？');
}

// However long, an entry shows as much as fits and then "…", and its tooltip shows
// it in lines of a readable length, up to a limit.
void Form1Test::longEntries()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, size);
    QFETCH(QString, entry);

    Reader reader(QDate(2000, 5, 7));
    reader.writeData(file);
    // Zeros that are never written: the file system keeps them sparse; a file of
    // them cannot be read whole.
    if (size > 0) {
        // The size is that of the whole file, not of what is added: 12 bytes of text, then zeros
        // up to 157,286,400. The entry's opening quote is never closed, so the field runs on to
        // the end of the file.
        QVERIFY(QFile::resize(reader.dataFile(), size));
        reader.boxes.answer(Look::Answer::Ok);
    }
    reader.open();

    QLabel *label = reader.find<QLabel>(QStringLiteral("lblSuke1"));
    const QString shown = label->text();
    QVERIFY(shown.endsWith(u'…'));
    // Guards against a label that cuts nearly everything away and would still end in "…".
    QVERIFY(shown.size() > 10);
    // Without its last character, the "…", what is shown must be the beginning of the entry,
    // letter for letter.
    QVERIFY(entry.startsWith(shown.chopped(1)));
    // Measured with the label's own font, since wide and narrow characters mean that no count of
    // characters could tell whether the text fits.
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());

    // Joining the lines again without the breaks gives back the text, so that the content and the
    // line lengths can be checked apart.
    const QStringList lines = label->toolTip().split(u'\n');
    const QString toolTip = lines.join(QString());
    // An entry of 1,000 characters gives its first 400 and a "…", 401 in all; one of 30 is there
    // in full with nothing added.
    QCOMPARE(toolTip, entry.size() > 400 ? entry.left(400) + u'…' : entry);
    // One more than 40, which leaves room for the "…" at the end of a full line.
    for (const QString &line : lines)
        QVERIFY(line.size() <= 41);
}

// Start-up with a day to show, as at every logon: a file of 1 GiB whose first 100
// records are good (and then zeros, which it tells of) costs what a 2 KB one costs.
void Form1Test::startUpCost()
{
    const QByteArray book = bookFile({{QStringLiteral("20000507"), QStringLiteral("朝会"), {}, {}, {}}});
    Reader small(QDate(2000, 5, 7));
    small.writeData(book);
    Reader large(QDate(2000, 5, 7));
    large.writeData(book);
    // Stretches the file to 1,073,741,824 bytes. The 100 records stay at the front, so a reader
    // that stops after them has the same work as with the small file.
    QVERIFY(QFile::resize(large.dataFile(), qint64(1) << 30));

    // Makes one start as a function that can be run again and again. It refers to the Reader it is
    // given, so small and large must outlive it.
    const auto start = [](Reader &reader, bool told) {
        return [&reader, told] {
            // Each load of the large file raises the message again, so an answer is needed for
            // each run, not one for all.
            if (told)
                reader.boxes.answer(Look::Answer::Ok);
            // A new window for each run, loaded but not shown, so the figure holds building and
            // loading and leaves the screen out.
            Form1 window(reader.clock, reader.boxes, reader.settings, reader.productFolder.path());
            QVERIFY(window.load());
        };
    };
    // The large file's cost in relation to the small one's. A ratio, unlike a time limit, does not
    // depend on how fast the machine is; a reader that went through the whole gigabyte would be
    // far above 2.
    const double ratio = TestSupport::costRatio(start(small, false), start(large, true));
    qInfo("1 GiB against 2 KB: %.2f", ratio);
    QVERIFY2(ratio < 2, qPrintable(QStringLiteral("a 1 GiB file costs %1 times a 2 KB one").arg(ratio)));
}

void Form1Test::windowLook()
{
    Reader reader(QDate(2000, 5, 7));
    const QString longEntry = QString(40, u'長');
    // Today's entry fits and tomorrow's does not, so that a single click on "翌日" at the end of the
    // test brings the long one into the same label.
    reader.writeData(bookFile({{QStringLiteral("20000507"), QStringLiteral("短い"), {}, {}, {}},
                               {QStringLiteral("20000508"), longEntry, {}, {}, {}}}));
    reader.open();
    Form1 *window = reader.window.get();
    QCOMPARE(TestSupport::unnamedControls(window), QString());

    // A fixed size that fits, no maximise button, in the top right corner.
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // Equal least and greatest sizes are what makes the window one that cannot be resized.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->size(), window->minimumSize());
    // The available part of the screen leaves out task bars and the like, and the frame geometry
    // includes the title bar, so it is the visible corner of the window that must touch.
    const QRect screen = window->screen()->availableGeometry();
    QCOMPARE(window->frameGeometry().top(), screen.top());
    QCOMPARE(window->frameGeometry().right(), screen.right());

    // Texts, with full-width digits in the frames.
    QCOMPARE(reader.find<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("年"));
    QCOMPARE(reader.find<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("月"));
    QCOMPARE(reader.find<QLabel>(QStringLiteral("Label7"))->text(), QStringLiteral("日"));
    QCOMPARE(reader.find<QLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("のスケジュール"));
    // The digits are written as escapes because the full-width １ to ４ are easily mistaken for the
    // plain ones in the source.
    const QStringList frameTitles = {QStringLiteral("スケジュール\uFF11"), QStringLiteral("スケジュール\uFF12"),
                                     QStringLiteral("スケジュール\uFF13"), QStringLiteral("スケジュール\uFF14")};
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(reader.find<QGroupBox>(QStringLiteral("Frame%1").arg(n))->title(), frameTitles[n - 1]);
    QCOMPARE(reader.button(QStringLiteral("Command1"))->text(), QStringLiteral("終了"));
    QCOMPARE(reader.button(QStringLiteral("Command2"))->text(), QStringLiteral("最小化"));
    QCOMPARE(reader.check1()->text(), QStringLiteral("起動時に自動的に表示する"));

    // Picture buttons speak and show a short Japanese name.
    const QList<std::pair<QString, QString>> pictureButtons = {
        {QStringLiteral("cmdRR"), QStringLiteral("前月")}, {QStringLiteral("cmdR"), QStringLiteral("前日")},
        {QStringLiteral("cmdF"), QStringLiteral("翌日")}, {QStringLiteral("cmdFF"), QStringLiteral("翌月")}};
    for (const auto &[name, caption] : pictureButtons) {
        QCOMPARE(reader.button(name)->accessibleName(), caption);
        QCOMPARE(reader.button(name)->toolTip(), caption);
    }

    // Fonts: the heading bold at 14.25 points, the entries regular at 15.75.
    for (const char *name : {"lblYear", "Label3", "lblMonth", "Label5", "lblDay", "Label7", "Label1"}) {
        const QFont font = reader.find<QLabel>(QLatin1String(name))->font();
        QCOMPARE(font.family(), Look::JapaneseFontFamily);
        QCOMPARE(font.pointSizeF(), 14.25);
        QVERIFY(font.bold());
    }
    for (int n = 1; n <= 4; ++n) {
        const QFont font = reader.find<QLabel>(QStringLiteral("lblSuke%1").arg(n))->font();
        QCOMPARE(font.family(), Look::JapaneseFontFamily);
        QCOMPARE(font.pointSizeF(), 15.75);
        QVERIFY(!font.bold());
    }

    // The layout: the heading in one line in its order, the frames stacked below it,
    // the buttons in one row below them, the check box below that at the right.
    const auto geometry = [&](const QString &name) {
        // A widget's own position is relative to its parent, so a label inside a frame and the
        // frame itself could not be compared. mapTo() brings both into the window's coordinates.
        QWidget *widget = reader.find(name);
        return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    };
    const QStringList headingNames = {QStringLiteral("lblYear"), QStringLiteral("Label3"), QStringLiteral("lblMonth"),
                                      QStringLiteral("Label5"), QStringLiteral("lblDay"), QStringLiteral("Label7"),
                                      QStringLiteral("Label1")};
    for (int i = 1; i < headingNames.size(); ++i) {
        QVERIFY2(geometry(headingNames[i]).left() >= geometry(headingNames[i - 1]).right(), qPrintable(headingNames[i]));
        // The middles are compared, not the tops, so labels of different heights still count as
        // one line.
        QCOMPARE(geometry(headingNames[i]).center().y(), geometry(headingNames[0]).center().y());
    }
    // The lowest edge so far. It starts at the heading, moves down from frame to frame, and ends
    // as the bottom of the fourth, which the button row then has to clear.
    int above = geometry(QStringLiteral("Label1")).bottom();
    for (int n = 1; n <= 4; ++n) {
        const QRect frame = geometry(QStringLiteral("Frame%1").arg(n));
        QVERIFY(frame.top() > above);
        QVERIFY(frame.contains(geometry(QStringLiteral("lblSuke%1").arg(n))));
        above = frame.bottom();
    }
    const QStringList row = {QStringLiteral("cmdRR"), QStringLiteral("cmdR"), QStringLiteral("Command1"),
                             QStringLiteral("Command2"), QStringLiteral("cmdF"), QStringLiteral("cmdFF")};
    for (int i = 0; i < row.size(); ++i) {
        const QRect button = geometry(row[i]);
        QVERIFY(button.top() > above);
        if (i > 0)
            QVERIFY(button.left() > geometry(row[i - 1]).right());
        // No caption is cut off.
        QVERIFY(button.width() >= reader.button(row[i])->sizeHint().width());
    }
    const QRect check = geometry(QStringLiteral("Check1"));
    QVERIFY(check.top() > geometry(QStringLiteral("cmdFF")).bottom());
    // Says that the check box ends to the right of the window's middle: its left edge plus its
    // width must be more than half the window's width.
    QVERIFY(check.left() > window->width() / 2 - check.width());
    QVERIFY(window->rect().contains(check));
    QVERIFY(check.width() >= reader.check1()->sizeHint().width());

    // Nothing in English anywhere on screen.
    const QRegularExpression latinLetter(QStringLiteral("[A-Za-z]"));
    // Tooltips and spoken names are in the list as well. The title "Lumetra" is not, since
    // visibleTexts() goes through the window's children and leaves out the window itself.
    for (const QString &text : visibleTexts(window))
        QVERIFY2(!text.contains(latinLetter), qPrintable(text));

    // A long entry neither moves anything nor goes unseen: the label keeps its
    // size, shows that the text goes on, and the whole text is in its tooltip.
    const QSize size = window->size();
    QLabel *first = reader.find<QLabel>(QStringLiteral("lblSuke1"));
    // An entry that fits has no tooltip; the check after the click shows that one appears when the
    // text is cut.
    QVERIFY(first->toolTip().isEmpty());
    reader.click(QStringLiteral("cmdF"));
    QVERIFY(first->text().endsWith(u'…'));
    // The 40 characters fit into one line of the tooltip, so the text can be compared directly,
    // without taking out line breaks.
    QCOMPARE(first->toolTip(), longEntry);
    QCOMPARE(window->size(), size);
    QCOMPARE(geometry(QStringLiteral("Check1")), check);
}

void Form1Test::arrowPictures()
{
    Reader reader;
    reader.writeData(bookFile({}));
    reader.open();

    // The number is the folder of the button's pictures among the resources: 101 and 102 point
    // forward, 103 and 104 back.
    const QList<std::pair<QString, QString>> buttons = {
        {QStringLiteral("cmdF"), QStringLiteral("101")}, {QStringLiteral("cmdFF"), QStringLiteral("102")},
        {QStringLiteral("cmdR"), QStringLiteral("103")}, {QStringLiteral("cmdRR"), QStringLiteral("104")}};
    // At 100, 125, 150 and 200 %: each drawn at its size, not enlarged from 16.
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
        // Gives 16, 20, 24 and 32 pixels for the four scales; the number is also the name of the
        // picture file.
        const int size = qRound(16 * scale);
        QHash<QString, QImage> pictures;
        for (const auto &[name, resource] : buttons) {
            QImage stored = QImage(QStringLiteral(":/bitmaps/%1/%2.png").arg(resource).arg(size))
                                .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(stored.size(), QSize(size, size));
            // QCOMPARE on images looks at the device pixel ratio as well as at the pixels, and the
            // icon's picture for this scale carries one. The format counts too, hence the
            // conversion to ARGB32 on both sides.
            stored.setDevicePixelRatio(scale);
            QPushButton *button = reader.button(name);
            QCOMPARE(button->iconSize(), QSize(16, 16));
            QCOMPARE(button->icon().pixmap(QSize(16, 16), scale).toImage().convertToFormat(QImage::Format_ARGB32),
                     stored);
            // A green arrow on nothing: the button's face shows around it, whatever
            // its colour.
            int arrow = 0, clear = 0;
            // Counts two kinds of pixel: fully clear ones, and solid ones whose green is more than
            // twice the stronger of red and blue. Half-clear pixels at the edges count for
            // neither.
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QColor pixel = stored.pixelColor(x, y);
                    if (pixel.alpha() == 0)
                        ++clear;
                    else if (pixel.alpha() == 255)
                        arrow += pixel.green() > 2 * std::max(pixel.red(), pixel.blue());
                }
            }
            // At 16 pixels, 256 in all, this asks for more than 32 green and more than 85 clear
            // ones, so neither an empty picture nor a filled square would pass.
            QVERIFY2(arrow > size * size / 8 && clear > size * size / 3, qPrintable(resource));
            QCOMPARE(stored.pixelColor(0, 0).alpha(), 0);
            pictures[resource] = stored;
        }
        // The left arrows are the right ones mirrored; single and double differ.
        QCOMPARE(pictures[QStringLiteral("103")], pictures[QStringLiteral("101")].mirrored(true, false));
        QCOMPARE(pictures[QStringLiteral("104")], pictures[QStringLiteral("102")].mirrored(true, false));
        QVERIFY(pictures[QStringLiteral("101")] != pictures[QStringLiteral("102")]);
    }
}

void Form1Test::navigation_data()
{
    QTest::addColumn<QDate>("today");
    // "F", "FF", "R", "RR" click a button; "today yyyy-MM-dd" moves the clock on.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<bool>("backward");

    const QDate may10(2000, 5, 10);
    // The clicks land on disabled buttons and must change nothing.
    QTest::newRow("backward buttons start disabled")
        << may10 << QStringList{QStringLiteral("R"), QStringLiteral("RR")} << may10 << false;
    QTest::newRow("a day on") << may10 << QStringList{QStringLiteral("F")} << QDate(2000, 5, 11) << true;
    QTest::newRow("a day on and back is today")
        << may10 << QStringList{QStringLiteral("F"), QStringLiteral("R")} << may10 << false;
    QTest::newRow("a day back short of today")
        << may10 << QStringList{QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("R")} << QDate(2000, 5, 11)
        << true;
    QTest::newRow("a month on") << may10 << QStringList{QStringLiteral("FF")} << QDate(2000, 6, 10) << true;
    QTest::newRow("a month on and back is today")
        << may10 << QStringList{QStringLiteral("FF"), QStringLiteral("RR")} << may10 << false;
    // Ten days on is 20 May. A month before that is 20 April, which lies before today, so the
    // reader stops at 10 May.
    QTest::newRow("a month back clamps at today")
        << may10 << repeated(QStringLiteral("F"), 10) + QStringList{QStringLiteral("RR")} << may10 << false;
    // February has no 31st, so the day falls back to the last one of the month, the 29th in the
    // leap year 2000.
    QTest::newRow("31 January plus a month")
        << QDate(2000, 1, 31) << QStringList{QStringLiteral("FF")} << QDate(2000, 2, 29) << true;
    // The second month is counted from the day shown, 29 February, and not from the 31st the walk
    // began with, so it ends on 29 March.
    QTest::newRow("31 January plus two months")
        << QDate(2000, 1, 31) << QStringList{QStringLiteral("FF"), QStringLiteral("FF")} << QDate(2000, 3, 29) << true;
    QTest::newRow("31 January plus a month, no leap year")
        << QDate(2001, 1, 31) << QStringList{QStringLiteral("FF")} << QDate(2001, 2, 28) << true;
    // 58 steps from 1 February reach 31 March. A month back is 28 February, which is later than
    // today, so it is the length of the month that decides here and not the stop at today.
    QTest::newRow("31 March minus a month")
        << QDate(2001, 2, 1) << repeated(QStringLiteral("F"), 58) + QStringList{QStringLiteral("RR")}
        << QDate(2001, 2, 28) << true;
    QTest::newRow("a day over the year end")
        << QDate(2000, 12, 31) << QStringList{QStringLiteral("F")} << QDate(2001, 1, 1) << true;
    QTest::newRow("a day back over the year end")
        << QDate(2000, 12, 30) << repeated(QStringLiteral("F"), 3) + QStringList{QStringLiteral("R")}
        << QDate(2001, 1, 1) << true;
    QTest::newRow("a month over the year end")
        << QDate(2000, 12, 15) << QStringList{QStringLiteral("FF")} << QDate(2001, 1, 15) << true;
    // The window shows 10 June when the clock moves to 20 May. A month back would be 10 May, today
    // when the window was opened, but the stop is at the new today.
    QTest::newRow("the clamp takes today at the click")
        << may10 << QStringList{QStringLiteral("FF"), QStringLiteral("today 2000-05-20"), QStringLiteral("RR")}
        << QDate(2000, 5, 20) << false;
    // From 12 May one day back is 11 May, which has become today in the meantime, so the back
    // buttons go off although the window was opened on the 10th.
    QTest::newRow("a day back landing on a later today")
        << may10
        << QStringList{QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("today 2000-05-11"),
                       QStringLiteral("R")}
        << QDate(2000, 5, 11) << false;
}

void Form1Test::navigation()
{
    QFETCH(QDate, today);
    QFETCH(QStringList, steps);
    QFETCH(QDate, shown);
    QFETCH(bool, backward);

    Reader reader(today);
    // The day that should end up shown has an entry, so the lookup is seen too.
    reader.writeData(bookFile({{key(shown), QStringLiteral("この日"), {}, {}, {}}}));
    reader.open();

    const QHash<QString, QString> buttons = {{QStringLiteral("F"), QStringLiteral("cmdF")},
                                             {QStringLiteral("FF"), QStringLiteral("cmdFF")},
                                             {QStringLiteral("R"), QStringLiteral("cmdR")},
                                             {QStringLiteral("RR"), QStringLiteral("cmdRR")}};
    for (const QString &step : steps) {
        // mid(6) skips "today " with its blank and leaves the date, as in "2000-05-20".
        if (step.startsWith(QStringLiteral("today ")))
            reader.clock.setToday(QDate::fromString(step.mid(6), Qt::ISODate));
        else
            reader.click(buttons.value(step));
        // Checked after each step: there is no last day, so the forward buttons stay on wherever
        // the reader stands.
        QVERIFY(reader.forwardEnabled());
    }

    QCOMPARE(reader.heading(), headingOf(shown));
    QCOMPARE(reader.entries(), (QStringList{QStringLiteral("この日"), {}, {}, {}}));
    QCOMPARE(reader.backwardEnabled(), backward);
}

// Beside the heading, whose own texts stay, the weekday and a holiday's name; the
// day and the weekday red on Sundays and holidays, blue on Saturdays. Every step
// shows them anew, and a screen reader hears them in words.
void Form1Test::weekdayBesideHeading()
{
    Reader reader(QDate(2030, 1, 13));
    reader.writeData(bookFile({}));
    reader.open();
    QLabel *note = reader.find<QLabel>(QStringLiteral("lblWeekday"));
    QLabel *day = reader.find<QLabel>(QStringLiteral("lblDay"));
    // The usual colours come from the window's palette and not from fixed values, so the test
    // holds for whatever colours the desktop gives.
    const QColor text = reader.window->palette().color(QPalette::WindowText);
    const QColor background = reader.window->palette().color(QPalette::Window);
    const QSize size = reader.window->size();

    // One stop on the walk: the button that leads there, or null for the day the window opens on,
    // then the date, the note as shown and as spoken, and the colour, where "" means the usual
    // one.
    struct Shown { const char *step; QDate date; QString note; QString spoken; const char *tone; };
    // The walk goes from coloured days to plain ones several times, as from 14 to 15 January, so a
    // colour that is not taken back is found. The last step asks for 18 December 2029 and stops at
    // today, 13 January.
    const Shown steps[] = {
        {nullptr, QDate(2030, 1, 13), QStringLiteral("（日）"), QStringLiteral("日曜日"), "red"},
        {"cmdF", QDate(2030, 1, 14), QStringLiteral("（月）成人の日"), QStringLiteral("月曜日 成人の日"), "red"},
        {"cmdF", QDate(2030, 1, 15), QStringLiteral("（火）"), QStringLiteral("火曜日"), ""},
        {"cmdFF", QDate(2030, 2, 15), QStringLiteral("（金）"), QStringLiteral("金曜日"), ""},
        {"cmdF", QDate(2030, 2, 16), QStringLiteral("（土）"), QStringLiteral("土曜日"), "blue"},
        {"cmdRR", QDate(2030, 1, 16), QStringLiteral("（水）"), QStringLiteral("水曜日"), ""},
        {"cmdFF", QDate(2030, 2, 16), QStringLiteral("（土）"), QStringLiteral("土曜日"), "blue"},
        {"cmdF", QDate(2030, 2, 17), QStringLiteral("（日）"), QStringLiteral("日曜日"), "red"},
        {"cmdF", QDate(2030, 2, 18), QStringLiteral("（月）"), QStringLiteral("月曜日"), ""},
        {"cmdRR", QDate(2030, 1, 18), QStringLiteral("（金）"), QStringLiteral("金曜日"), ""},
        {"cmdRR", QDate(2030, 1, 13), QStringLiteral("（日）"), QStringLiteral("日曜日"), "red"},
    };
    for (const Shown &shown : steps) {
        if (shown.step)
            reader.click(QLatin1String(shown.step));
        const QString where = shown.date.toString(Qt::ISODate);
        QCOMPARE(reader.heading(), headingOf(shown.date));
        QCOMPARE(note->text(), shown.note);
        QCOMPARE(note->accessibleName(), shown.spoken);
        for (QLabel *label : {day, note}) {
            // Read from the label's palette for both the day and the note, which must agree in
            // colour.
            const QColor colour = label->palette().color(QPalette::WindowText);
            if (qstrcmp(shown.tone, "red") == 0)
                QVERIFY2(colour.red() > colour.green() + 100 && colour.red() > colour.blue() + 100, qPrintable(where));
            else if (qstrcmp(shown.tone, "blue") == 0)
                QVERIFY2(colour.blue() > colour.red() + 100 && colour.blue() > colour.green() + 100, qPrintable(where));
            else
                QCOMPARE(colour, text);
            // Holds for red and blue as well as for the usual colour, so a tint that is clearly
            // red but hard to read on this background would fail.
            QVERIFY2(Look::contrastRatio(colour, background) >= 4.5, qPrintable(where));
        }
        // The note gets longer with a holiday's name, as in "（月）成人の日", and must find its room
        // without stretching the window.
        QCOMPARE(reader.window->size(), size);
    }
    // The heading's own labels keep the usual text colour.
    QCOMPARE(reader.find<QLabel>(QStringLiteral("Label7"))->palette().color(QPalette::WindowText), text);
}

void Form1Test::keyboard()
{
    Reader reader(QDate(2000, 5, 7));
    reader.writeData(bookFile({{QStringLiteral("20000508"), QStringLiteral("翌日の予定"), {}, {}, {}}}));
    reader.open();
    // Gives an empty name when nothing has the focus, so that a lost focus is reported as a
    // difference and does not crash the test.
    const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };

    // The window opens on "翌日"; Tab runs through the enabled controls in screen order.
    QCOMPARE(focused(), QStringLiteral("cmdF"));
    // cmdRR and cmdR are missing from the ring because they are off on today. Five presses lead
    // round to cmdF again, the button that Space presses next.
    const QStringList ring = {QStringLiteral("cmdFF"), QStringLiteral("Check1"), QStringLiteral("Command1"),
                              QStringLiteral("Command2"), QStringLiteral("cmdF")};
    for (const QString &next : ring) {
        Reader::press(Qt::Key_Tab);
        QCOMPARE(focused(), next);
    }

    Reader::press(Qt::Key_Space);
    QCOMPARE(reader.heading(), headingOf(QDate(2000, 5, 8)));
    QCOMPARE(reader.entries().first(), QStringLiteral("翌日の予定"));
    QVERIFY(reader.backwardEnabled());

    // Back to today with "前日": the focus goes to "翌日", not on to "終了".
    Reader::press(Qt::Key_Backtab);
    // With the back buttons now on, the way back from cmdF is Command2, Command1, cmdR: three
    // presses.
    Reader::press(Qt::Key_Backtab);
    Reader::press(Qt::Key_Backtab);
    QCOMPARE(focused(), QStringLiteral("cmdR"));
    // This press switches off the very button that has the focus. Left to itself, the focus would
    // move on to the next control, "終了", and another Space would end the program.
    Reader::press(Qt::Key_Space);
    QCOMPARE(reader.heading(), headingOf(QDate(2000, 5, 7)));
    QVERIFY(!reader.backwardEnabled());
    QCOMPARE(focused(), QStringLiteral("cmdF"));
    QVERIFY(reader.window->isVisible());

    // The check box and "終了" by keyboard.
    Reader::press(Qt::Key_Tab);
    Reader::press(Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("Check1"));
    Reader::press(Qt::Key_Space);
    QVERIFY(!reader.check1()->isChecked());
    Reader::press(Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("Command1"));
    // Pressing "終了" closes the window, and closing is what stores the cleared check box as "no".
    Reader::press(Qt::Key_Space);
    QVERIFY(!reader.window->isVisible());
    QCOMPARE(reader.startup(), QStringLiteral("no"));
}

void Form1Test::enterAndEscape()
{
    Reader reader(QDate(2000, 5, 7));
    reader.writeData(bookFile({}));
    reader.open();
    // Sets the focus directly, so each button is tried by itself and the test does not depend on
    // the Tab order.
    const auto enterOn = [&](const char *name) {
        reader.button(QLatin1String(name))->setFocus(Qt::TabFocusReason);
        Reader::press(Qt::Key_Return);
    };

    // Enter presses the button that has the focus, whichever it is.
    enterOn("cmdF");
    QCOMPARE(reader.heading(), headingOf(QDate(2000, 5, 8)));
    enterOn("cmdFF");
    QCOMPARE(reader.heading(), headingOf(QDate(2000, 6, 8)));
    // A month before 8 June is 8 May, still one day after today, so this step does not run into
    // the stop.
    enterOn("cmdRR");
    QCOMPARE(reader.heading(), headingOf(QDate(2000, 5, 8)));
    enterOn("cmdR");
    QCOMPARE(reader.heading(), headingOf(QDate(2000, 5, 7)));
    enterOn("Command2");
    QVERIFY(reader.window->isMinimized());
    // The window has to be back and active before the next key, which goes to the widget with the
    // focus.
    reader.window->showNormal();
    QVERIFY(QTest::qWaitForWindowActive(reader.window.get()));
    enterOn("Command1");
    QVERIFY(!reader.window->isVisible());

    // Escape ends the reader as "終了" does, closing and all.
    Reader again(QDate(2000, 5, 7));
    again.writeData(bookFile({}));
    again.open();
    // Gives closing something to write, so that "no" in the store proves that Escape took the same
    // way out as the button.
    again.check1()->setChecked(false);
    Reader::press(Qt::Key_Escape);
    QVERIFY(!again.window->isVisible());
    QCOMPARE(again.startup(), QStringLiteral("no"));
}

void Form1Test::cutOffEntryByKeyboard()
{
    Reader reader(QDate(2000, 5, 7));
    const QString longEntry = QString(60, u'長');
    reader.writeData(bookFile({{QStringLiteral("20000507"), QStringLiteral("短い"), longEntry, {}, {}}}));
    reader.open();
    const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    // The second entry is the one too long to fit and the first one fits, so the Tab key has to
    // pass over one label and stop at the next.
    auto *cut = reader.find<QLabel>(QStringLiteral("lblSuke2"));
    auto *whole = reader.find<QLabel>(QStringLiteral("lblSuke1"));

    // Named by their whole entries for screen readers, also where cut off on screen;
    // a blank entry is said to be blank.
    QCOMPARE(whole->accessibleName(), QStringLiteral("短い"));
    QCOMPARE(cut->accessibleName(), longEntry);
    QVERIFY(cut->text() != longEntry);
    QCOMPARE(reader.find<QLabel>(QStringLiteral("lblSuke3"))->accessibleName(), QStringLiteral("空欄"));

    // Tab reaches the one entry that is cut off, after the check box and before the
    // buttons, and shows its whole text.
    QCOMPARE(focused(), QStringLiteral("cmdF"));
    Reader::press(Qt::Key_Tab);
    Reader::press(Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("Check1"));
    // As on a real keyboard, the key goes up where the focus went.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab);
    // focusWidget() is asked again, because the press has moved the focus: the release arrives at
    // the label, and the tooltip must still come up and stay.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("lblSuke2"));
    // The tooltip comes and goes through the event loop, so the test waits for it here and waits
    // again for it to disappear.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), cut->toolTip());
    Reader::press(Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("Command1"));
    QTRY_VERIFY(!QToolTip::isVisible());

    // A day whose entries all fit takes the entry out of the ring again.
    reader.click(QStringLiteral("cmdF"));
    // 8 May has no record, so the label holds "スケジュールなし", which fits; it must leave the Tab order
    // and lose the long spoken name as well.
    QCOMPARE(cut->focusPolicy(), Qt::NoFocus);
    QCOMPARE(cut->accessibleName(), QStringLiteral("スケジュールなし"));
}

void Form1Test::minimise()
{
    Reader reader;
    reader.writeData(bookFile({}));
    reader.setStartup(QString());
    reader.open();
    // Taken after open(), because showing the window notes the day in the same store.
    const QByteArray settingsBefore = reader.storedSettings();
    // Leaves a change that is not yet stored. Minimising must not write it; that is for closing to
    // do.
    reader.check1()->setChecked(false);

    reader.click(QStringLiteral("Command2"));
    QVERIFY(reader.window->isMinimized());
    QCOMPARE(reader.heading(), headingOf(QDate(2000, 5, 7)));
    QCOMPARE(reader.storedSettings(), settingsBefore);
}

void Form1Test::closing_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("ticked");
    // Three ways of ending, each with the box ticked and cleared: six rows. The name of the row
    // and the value both come from the same UTF-8 text.
    for (const char *cause : {"終了", "close box", "session end"}) {
        QTest::addRow("%s, box ticked", cause) << QString::fromUtf8(cause) << true;
        QTest::addRow("%s, box cleared", cause) << QString::fromUtf8(cause) << false;
    }
}

void Form1Test::closing()
{
    QFETCH(QString, cause);
    QFETCH(bool, ticked);

    Reader reader;
    reader.writeData(bookFile({}));
    // The editor's menu entry left the setting empty.
    reader.setStartup(QString());
    reader.open();
    const QByteArray settingsBefore = reader.storedSettings();
    if (!ticked)
        QTest::mouseClick(reader.check1(), Qt::LeftButton);
    QCOMPARE(reader.check1()->isChecked(), ticked);
    // Clearing the box writes nothing by itself; the setting is stored when the window closes or
    // the session ends.
    QCOMPARE(reader.storedSettings(), settingsBefore);

    if (cause == QStringLiteral("終了")) {
        reader.click(QStringLiteral("Command1"));
        QVERIFY(!reader.window->isVisible());
    } else if (cause == QStringLiteral("close box")) {
        // Closes the QWindow beneath the widget, the way a click on the title bar's close box
        // reaches the program, instead of calling close() on the widget.
        reader.window->windowHandle()->close();
        QVERIFY(!reader.window->isVisible());
    } else {
        // Nobody but the application can emit this signal in the ordinary way, so it is called by
        // name through the meta-object. The test sees what the window does at the end of a session
        // and goes on running.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
    }

    // With the box still ticked there is nothing to store, so the empty value from before stays
    // and the file keeps its bytes.
    if (ticked) {
        QCOMPARE(reader.storedSettings(), settingsBefore);
    } else {
        QCOMPARE(reader.startup(), QStringLiteral("no"));
    }
}

// The check box cleared, and the setting cannot be written (a file where the
// settings folder must be): the user is told that the reader will show again.
void Form1Test::closingTellsAFailedWrite()
{
    Reader reader;
    reader.writeData(bookFile({}));
    reader.open();
    // Done after open(), so the window has started with a working store and first meets the
    // trouble at closing.
    QVERIFY(reader.settingsFolder.remove());
    TestSupport::writeFile(reader.settingsFolder.path(), "no folder");
    QTest::mouseClick(reader.check1(), Qt::LeftButton);
    // Closing puts up the message and waits for an answer, so the answer has to be there before
    // the click.
    reader.boxes.answer(Look::Answer::Ok);

    reader.click(QStringLiteral("Command1"));
    QCOMPARE(reader.boxes.texts(),
             QStringList{QStringLiteral("設定を書き込めなかったため、次の起動時にもLumetraが表示されます。")});
    QCOMPARE(reader.boxes.shown().first().message.title, QStringLiteral("Lumetra"));
    QCOMPARE(reader.boxes.shown().first().message.icon, Look::Icon::Exclamation);
    // The setting could not be stored, but the window closes all the same.
    QVERIFY(!reader.window->isVisible());
    // Removed by hand, since a plain file now stands where settingsFolder would clear away a
    // folder.
    QFile::remove(reader.settingsFolder.path());
}

void Form1Test::closingWritesOnce()
{
    Reader reader;
    reader.writeData(bookFile({}));
    reader.open();
    reader.check1()->setChecked(false);
    reader.click(QStringLiteral("Command1"));
    QCOMPARE(reader.startup(), QStringLiteral("no"));

    // The editor switches the reader on again; the quit that follows the closed
    // window must not undo that.
    reader.setStartup(QString());
    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
    // A second close of the same window must not write "no" again either.
    reader.window->close();
    QCOMPARE(reader.startup(), QString());
}

void Form1Test::returnGate_data()
{
    QTest::addColumn<QString>("lastShown");
    QTest::addColumn<bool>("shows");
    QTest::newRow("never shown") << QString() << true;
    QTest::newRow("shown yesterday") << QStringLiteral("20000506") << true;
    QTest::newRow("shown today") << QStringLiteral("20000507") << false;
    // A clock set back since: any other day is not today.
    QTest::newRow("shown tomorrow") << QStringLiteral("20000508") << true;
    // Compared as text with today's "20000507", "200057" is a different value, so the reader shows
    // itself.
    QTest::newRow("shown in 2000 with a day of one digit") << QStringLiteral("200057") << true;
}

void Form1Test::returnGate()
{
    QFETCH(QString, lastShown);
    QFETCH(bool, shows);
    Reader reader;
    reader.writeData(bookFile({}));
    // A null text stands for a setting that was never stored, so nothing is written for that row.
    if (!lastShown.isNull())
        reader.settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("lastshown")), lastShown);
    QCOMPARE(Form1::returnGate(reader.settings, reader.clock), shows);
    // Asking must not count as showing: returnGate() leaves the stored day as it was.
    QCOMPARE(reader.lastShown(), lastShown);

    // Whatever start showed the window, today counts as shown: the next return of
    // the day brings nothing, the first one of the next day brings the reader.
    reader.open();
    // The day is noted when the window comes on screen, which may be a moment after open() is
    // done, so the test waits for it.
    QTRY_COMPARE(reader.lastShown(), QStringLiteral("20000507"));
    QVERIFY(!Form1::returnGate(reader.settings, reader.clock));
    reader.clock.setToday(QDate(2000, 5, 8));
    QVERIFY(Form1::returnGate(reader.settings, reader.clock));
}

void Form1Test::lastShownWrittenOnScreenWhenItChanges_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("shown yesterday") << QStringLiteral("20000506");
    QTest::newRow("shown today by an earlier start") << QStringLiteral("20000507");
}

// The day is noted once the window is on screen, not while it loads; a day that is
// noted already is not written again (a write flushes files and their folder).
void Form1Test::lastShownWrittenOnScreenWhenItChanges()
{
    QFETCH(QString, before);
    Reader reader;
    reader.writeData(bookFile({}));
    reader.settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("lastshown")), before);
    const QString file = reader.settings.fileFor(TestSupport::Tavo);
    // Makes a new QFileInfo each time, because an existing one may go on giving the time it has
    // already read.
    const auto written = [&file] { return QFileInfo(file).lastModified(); };
    // Any write replaces the file, and so changes its time.
    {
        QFile settings(file);
        // The file's time is set back by a day, so that a write now is sure to give a different
        // one, however coarse the file system's times are.
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1), QFileDevice::FileModificationTime));
    }
    const QDateTime untouched = written();

    QVERIFY(reader.load(reader.boxes));
    QCOMPARE(reader.lastShown(), before);
    QCOMPARE(written(), untouched);
    // Set up before show(), or the signal could come before anyone counts it.
    QSignalSpy onScreen(reader.window.get(), &Form1::onScreen);
    reader.window->show();
    QVERIFY(onScreen.wait());
    QCOMPARE(reader.lastShown(), QStringLiteral("20000507"));
    // Works both ways: with 20000507 noted already the file must keep its old time, and with
    // 20000506 it must have a new one.
    QCOMPARE(written() == untouched, before == QStringLiteral("20000507"));
}

void Form1Test::returnAfterMidnight()
{
    // The days with entries are 31 December, 1 January and 3 January. The two steps forward end on
    // 2 January, which has none, so the entry found after the return can only come from looking
    // the day up again.
    Reader reader(QDate(2000, 12, 31));
    reader.writeData(bookFile({{QStringLiteral("20001231"), QStringLiteral("大晦日"), {}, {}, {}},
                               {QStringLiteral("20010101"), QStringLiteral("元日"), {}, {}, {}},
                               {QStringLiteral("20010103"), QStringLiteral("仕事始め"), {}, {}, {}}}));
    reader.open();
    reader.click(QStringLiteral("cmdF"));
    reader.click(QStringLiteral("cmdF"));
    reader.click(QStringLiteral("Command2"));
    QVERIFY(reader.window->isMinimized());
    QCOMPARE(reader.heading(), headingOf(QDate(2001, 1, 2)));

    // Left open over midnight, the window comes up on the new today at the first
    // return, in its corner, with its back buttons off.
    reader.window->move(0, 300);
    reader.clock.setToday(QDate(2001, 1, 1));
    // The day on show, 2 January, is later than the new today, so the window has to go back a day
    // here and not merely stay where it was.
    reader.window->returnToToday();
    QVERIFY(!reader.window->isMinimized());
    QVERIFY(reader.window->isVisible());
    QCOMPARE(reader.heading(), headingOf(QDate(2001, 1, 1)));
    QCOMPARE(reader.entries().first(), QStringLiteral("元日"));
    QVERIFY(!reader.backwardEnabled());
    // Compared without waiting: the new day must be noted by the time returnToToday() is done.
    QCOMPARE(reader.lastShown(), QStringLiteral("20010101"));
    const QRect screen = reader.window->screen()->availableGeometry();
    QCOMPARE(reader.window->frameGeometry().top(), screen.top());
    QCOMPARE(reader.window->frameGeometry().right(), screen.right());

    // The back buttons now stop at the new today, not at yesterday.
    reader.click(QStringLiteral("cmdF"));
    // The first click leads from 2 January to the new today; the second meets a button that is off
    // and must change nothing.
    reader.click(QStringLiteral("cmdR"));
    reader.click(QStringLiteral("cmdR"));
    QCOMPARE(reader.heading(), headingOf(QDate(2001, 1, 1)));
    QVERIFY(!reader.backwardEnabled());
    QVERIFY(reader.check1()->isChecked());
}

// Form1Test is declared in a .cpp file with Q_OBJECT, so its generated meta-object code has to be
// included here, below the class; without it the program would not link.
VELMORA_TEST_MAIN(Form1Test)
#include "tst_Form1.moc"
