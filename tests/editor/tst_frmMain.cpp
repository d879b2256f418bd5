/*
 * Tests the main window from start-up to closing: what happens to the data file, which questions
 * and failure messages appear, and how the menus, toolbar, date list, help and editing windows
 * respond. Each test builds its own EditorFixture, puts files or settings in place, calls start(),
 * and then acts through keys, the mouse or direct calls. Results are read from the date list, the
 * bytes on disk and the record of message boxes. Answers to boxes are queued before the step that
 * raises them, because the box is answered while that step is still running. putDay makes the
 * unsaved change that the closing and saving tests depend on.
 */
#include "editorfixture.h"
#include "guidetables.h"

#include "atomicwrite.h"

#include "frmAddSuke.h"
#include "frmDel.h"
#include "frmHelp.h"
#include "frmNew.h"
#include "frmVer.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QScreen>
#include <QStringEncoder>
#include <QToolBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

#include <cerrno>
#ifndef Q_OS_WIN
#include "filesizelimit.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace EditorTest;
using namespace Qt::Literals::StringLiterals;
using TestSupport::find;
using Look::Answer;

namespace {

// The line break is the \r\n handed to the message box interface. A real QMessageBox shows the
// same question with a plain \n, which is why closingWithARealBox compares against its own text
// and not this one.
const QString ClosingQuestion = QStringLiteral("スケジュールデータに変更があります\r\n保存しますか？");
const QString NewQuestion = QStringLiteral("スケジュールデータを全て消去します。\r\nよろしいですか？");
const QString SaveQuestion = QStringLiteral("スケジュールデータを書き込みます。\r\nよろしいですか？");

// The message for a file that could not be written: it names the file and gives
// the system's reason (any, when `reason` is empty).
void checkWriteFailure(const Look::Message &message, const QString &file, const QString &reason = {})
{
    // A failed QCOMPARE in here returns from this helper alone. The test is marked as failed, but
    // the calling function still runs its next lines.
    QCOMPARE(message.title, QStringLiteral("Velmora"));
    QCOMPARE(message.icon, Look::Icon::Exclamation);
    QCOMPARE(message.buttons, Look::Buttons::Ok);
    const QStringList lines = message.text.split(QStringLiteral("\r\n"));
    // Heading, reason and advice make three lines. The count is checked before the lines are
    // indexed, so a shorter message fails here and does not run past the end of the list.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("スケジュールファイル「%1」に書き込めませんでした。").arg(file));
    // The label 詳細： is three characters long, so a size above 3 means that at least one character
    // of reason follows it.
    QVERIFY2(lines[1].startsWith(QStringLiteral("詳細：")) && lines[1].size() > 3, qPrintable(lines[1]));
    if (!reason.isEmpty())
        QCOMPARE(lines[1], QStringLiteral("詳細：") + reason);
    QCOMPARE(lines[2], QStringLiteral("ディスクの空き容量と書き込みの権限を確かめてください。"));
}

// Entries 1 and 4 are filled with two blanks between them, so comparing file bytes also shows that
// an empty entry keeps its place. May20 and June1 hold what putDay stores for "20000520" with Plan
// and "20000601" with Meeting; a test can therefore change the book as text and compare the saved
// file with these.
const Day May10{"20000510", {Meeting.bytes, "", "", Plan.bytes}};
const Day May20{"20000520", {Plan.bytes}};
const Day June1{"20000601", {Meeting.bytes}};

// A change to the book as an editing window would make it.
void putDay(Module1 &module, const QString &key, const QString &entry1)
{
    // The reference points at a row of the book, so key and entry are filled in before SortBook,
    // which may put another day in that row. BookEdited comes last, when the rows are in order
    // again. Callers use a date that the file does not hold, and the new day then counts as an
    // unsaved change.
    DayRecord &day = module.ScheduleBook.row(module.ScheduleBook.findRowFor(key));
    day.key() = key;
    day.entry(1) = entry1;
    module.SortBook();
    module.BookEdited();
}

// Opens a menu with Alt and its letter, and chooses an entry by its letter or by
// the arrow keys and Enter.
void chooseFromMenu(QWidget *window, Qt::Key menuLetter, QList<Qt::Key> keys)
{
    // The menu opens as a popup of its own, and the following keys have to go to that popup, not
    // to the window. When no menu opened, activePopupWidget() is null and the check stops before a
    // key is sent to it.
    QTest::keyClick(window, menuLetter, Qt::AltModifier);
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    for (Qt::Key key : keys)
        QTest::keyClick(popup, key);
}

// A double-click as the mouse makes it: a click, then the second press that the
// system reports as a double-click.
void doubleClick(QListWidget *list, QPoint position)
{
    // Mouse events of a scrolling view belong to its viewport. visualItemRect() gives its
    // rectangles in the same coordinates, so callers can pass a point from it unchanged.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, position);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, position);
}

// Goes through the application's top-level widgets and keeps the visible ones of type T. A window
// that was closed but not yet deleted is hidden and does not count, so a test can ask right after
// close().
template<typename T>
QList<T *> visibleWindows()
{
    QList<T *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            found.append(window);
    }
    return found;
}


}

// Records what the desktop is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were asked for, repeats included. An empty list shows that the
    // desktop was not asked for anything.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls its handler by the slot's name, given as the string "open" in
    // helpOpensTheFileWhenItExists. Renaming this slot would still compile, but the call would no
    // longer arrive.
    void open(const QUrl &url) { opened.append(url); }
};

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row and fetches the
// columns by name and type. A column renamed in one of the two must be renamed in the other.
class tst_frmMain : public QObject
{
    Q_OBJECT

private slots:
    void startUp_data();
    void startUp();
    void startUpKeepsAnUncleanFile_data();
    void startUpKeepsAnUncleanFile();
    void startUpWriteFails();
    void windowLooks();
    void menus();
    void closing_data();
    void closing();
    void closingWithARealBox();
    void closingTakesTheOtherWindows();
    void failedSaveKeepsChanges_data();
    void failedSaveKeepsChanges();
    void failedBackupNamesItsFile();
    void newBook_data();
    void newBook();
    void save_data();
    void save();
    void readerStartup_data();
    void readerStartup();
    void readerStartupWriteFails();
    void startUpRemovesOnlyLeftoversOfKilledSaves();
    void startUpTellsOfAFileNotReadWhole_data();
    void startUpTellsOfAFileNotReadWhole();
#ifndef Q_OS_WIN
    // Guarded by the same condition as its definition, which needs geteuid, chmod and lchown. moc
    // refers to every declared slot, so a declaration without the definition would not link.
    void saveRefusesAnotherUsersLink();
#endif
    void helpPath();
    void helpOpensTheFileWhenItExists();
    void helpShowsTheGuide();
    void toolBar();
    void toolBarSeparatorsDoNothing();
    void toolBarByKeyboard();
    void dialogCommands();
    void paneFollowsResizes();
    void editingWindowsMakeWayForThePane();
    void roomForAnEditingWindowFromTheStart();
    void keyboardAtStart();
    void doubleClickOpensTheDay();
    void doubleClickWithNothingSelected();
    void versionWindow();
};

// The columns give what the file holds before the start, what the date list shows, whether the
// file must be written again, and which days it holds afterwards. Two things call for a rewrite in
// these rows: a day before today, or days out of order.
void tst_frmMain::startUp_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QList<Day>>("fileDays");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("rewritten");
    // The days the file holds afterwards.
    QTest::addColumn<QList<Day>>("kept");

    // Today is 2000/05/07.
    const Day april30{"20000430", {Meeting.bytes}};
    // Yesterday is the nearest day that must go, and may7 the earliest that must stay, so the pair
    // marks the exact limit. The blank first entry shows that a past day goes whichever entry is
    // filled.
    const Day may6{"20000506", {"", Plan.bytes}};
    // The comma inside an entry, the space at its end and an entry of a single space must come
    // back byte for byte. A reader that split at the comma or trimmed spaces would change this
    // day.
    const Day may7{"20000507", {Plan.bytes, Meeting.bytes, "a, b ", " "}};

    QTest::newRow("no file") << false << QList<Day>{} << QStringList{} << false << QList<Day>{};
    QTest::newRow("all days past") << true << QList<Day>{april30, may6} << QStringList{} << true
                                   << QList<Day>{};
    // The two past days stand on both sides of a day that stays, and 6 May comes after 7 May.
    // Dropping rows from the front until today is reached would leave 6 May in.
    QTest::newRow("some past") << true << QList<Day>{april30, may7, may6, May10}
                               << QStringList{"2000/05/07", "2000/05/10"} << true
                               << QList<Day>{may7, May10};
    QTest::newRow("a day dated today") << true << QList<Day>{may7, May10}
                                       << QStringList{"2000/05/07", "2000/05/10"} << false
                                       << QList<Day>{may7, May10};
    // No day is past here, so the order alone is the reason for the rewrite: 1 June, 10 May, 7 May
    // in the file become 7 May, 10 May, 1 June.
    QTest::newRow("rows out of order") << true << QList<Day>{June1, May10, may7}
                                       << QStringList{"2000/05/07", "2000/05/10", "2000/06/01"} << true
                                       << QList<Day>{may7, May10, June1};

    // A hundred days in a row starting with today, 7 May to 14 August 2000. None is past and they
    // are in order, so the full book must come through without a write.
    QList<Day> full;
    QStringList fullList;
    for (int n = 0; n < 100; ++n) {
        const QDate date = QDate(2000, 5, 7).addDays(n);
        full.append({date.toString(QStringLiteral("yyyyMMdd")).toLatin1(), {Meeting.bytes}});
        fullList.append(date.toString(QStringLiteral("yyyy/MM/dd")));
    }
    QTest::newRow("a full book") << true << full << fullList << false << full;
}

void tst_frmMain::startUp()
{
    QFETCH(bool, hasFile);
    QFETCH(QList<Day>, fileDays);
    QFETCH(QStringList, list);
    QFETCH(bool, rewritten);
    QFETCH(QList<Day>, kept);

    EditorFixture editor;
    // The file is dated back to 1999 so that a write shows in its time even when it puts the same
    // bytes back; comparing contents alone would miss that.
    const QDateTime longAgo(QDate(1999, 1, 1), QTime(0, 0));
    if (hasFile) {
        editor.writeDataFile(fileDays);
        QFile file(editor.dataFilePath());
        // setFileTime() needs an open file. ReadWrite leaves the contents in place, whereas
        // opening with WriteOnly would empty the file that was just prepared.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    frmMain &window = editor.start();

    QCOMPARE(editor.dateListItems(), list);
    if (hasFile) {
        // With every day past, the expected bytes are those of an empty book: the file stays and
        // loses its days, it is not removed.
        QCOMPARE(editor.dataFile(), dataFileBytes(kept));
        // A file that is already right is not written at all.
        if (!rewritten)
            QCOMPARE(QFileInfo(editor.dataFilePath()).lastModified(), longAgo);
    } else {
        // Starting without a data file must not create one.
        QVERIFY(!editor.dataFileExists());
    }
    // Dropping or sorting days at the start has already been saved, so nothing is pending. Closing
    // therefore succeeds without a question, and the empty record of boxes confirms it for start
    // and close together.
    QVERIFY(!editor.module().BookChanged());
    QVERIFY(window.close());
    QVERIFY(editor.boxes.shown().isEmpty());
}

void tst_frmMain::startUpKeepsAnUncleanFile_data()
{
    QTest::addColumn<QByteArray>("original");
    // A template of two records, one past and one to come, in which %1 marks the entry. The first
    // row below puts in Meeting as the bytes the data file uses, the other two encode Meeting's
    // text as Unicode, and all three must end up as the same day.
    const QByteArray records = "\"20000401\",\"\",\"\",\"\",\"\"\r\n\"20000510\",\"%1\",\"\",\"\",\"\"\r\n";
    QTest::newRow("hand-edited") << QByteArray(records).replace("%1", Meeting.bytes);
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF" + QByteArray(records).replace("%1", Meeting.text.toUtf8()));
    // As Notepad saves Unicode.
    QTest::newRow("UTF-16 with its mark")
        << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(
               QString::fromLatin1(records).replace(QStringLiteral("%1"), Meeting.text)));
}

void tst_frmMain::startUpKeepsAnUncleanFile()
{
    // A hand-edited file of two records, one of them past: start-up reads it whole,
    // rewrites it in code page 932, and the original bytes stay beside it.
    QFETCH(QByteArray, original);
    EditorFixture editor;
    editor.writeDataFile(original);
    editor.start();

    // The past day is gone from the list and from the rewritten file, and remains in the .bak
    // copy, which must equal the original to the byte, with its encoding and its mark.
    QCOMPARE(editor.dateListItems(), QStringList{"2000/05/10"});
    QCOMPARE(editor.dataFile(), dataFileBytes({{"20000510", {Meeting.bytes}}}));
    QCOMPARE(TestSupport::readFile(editor.dataFilePath() + ".bak"), original);
}

void tst_frmMain::startUpWriteFails()
{
    // Past days dropped, but the disk is full: the user is told, the file keeps its
    // days, and closing offers to save again.
#ifdef Q_OS_WIN
    QSKIP("Windows has no file size limit to stand for a full disk");
#else
    EditorFixture editor;
    editor.writeDataFile({{"20000401", {Meeting.bytes}}, May10});
    const QByteArray before = editor.dataFile();
    // The message appears inside start(), so its answer has to be waiting before that call.
    editor.boxes.answer(Answer::Ok);
    {
        // The limit stands for this block alone. It covers the save at start-up and has to be gone
        // before the window is closed below, where the save is expected to succeed.
        TestSupport::FileSizeLimit limit(100);
        editor.start();
    }
    QCOMPARE(editor.boxes.shown().size(), 1);
    // EFBIG is the error the system gives for a write past the file size limit, so here the reason
    // is known and is compared word for word. The other failure tests leave the reason open.
    checkWriteFailure(editor.boxes.shown().first().message, QStringLiteral("velmo.dat"), qt_error_string(EFBIG));
    // The failed save leaves file and book different: the file still has the past day, the list no
    // longer shows it. That difference is what the closing question below offers to save.
    QCOMPARE(editor.dataFile(), before);
    QCOMPARE(editor.dateListItems(), QStringList{"2000/05/10"});

    editor.boxes.answer(Answer::Yes);
    QVERIFY(editor.window().close());
    QCOMPARE(editor.boxes.texts().last(), ClosingQuestion);
    QCOMPARE(editor.dataFile(), dataFileBytes({May10}));
#endif
}

void tst_frmMain::windowLooks()
{
    EditorFixture editor;
    frmMain &window = editor.start();
    QCOMPARE(window.windowTitle(), QStringLiteral("Velmora"));
    QCOMPARE(window.size(), QSize(657, 497));
    const QPoint screenCentre = window.screen()->availableGeometry().center();
    // The frame is centred, not the client area of 657 by 497. Halving odd sizes can put the
    // centre one pixel off in each direction, which makes a distance of 2 at most.
    QVERIFY((window.frameGeometry().center() - screenCentre).manhattanLength() <= 2);
    QToolBar *toolBar = find<QToolBar>(&window, u"ToolBar1"_s);
    QMdiArea *workspace = find<QMdiArea>(&window, u"workspace"_s);
    QCOMPARE(toolBar->height(), 28);
    QCOMPARE(workspace->background().color(), workspace->palette().color(QPalette::Dark));
    // bottom() is the last row of pixels inside a rectangle, so a smaller value than the
    // workspace's top means that the two do not overlap.
    QVERIFY(toolBar->geometry().bottom() < workspace->geometry().top());
    QCOMPARE(TestSupport::unnamedControls(&window), QString());
}

void tst_frmMain::menus()
{
    EditorFixture editor;
    frmMain &window = editor.start();

    QStringList titles;
    for (QAction *menu : window.menuBar()->actions())
        titles.append(menu->text());
    QCOMPARE(titles, (QStringList{"ファイル(&F)", "スケジュール(&S)", "ヘルプ(&H)"}));

    // Each menu and entry by its name; an entry without a caption is a separator.
    struct Entry { QString name; QString caption; QKeySequence shortcut; };
    const QList<QPair<QString, QList<Entry>>> menus = {
        {u"mnuFile"_s,
         {{u"mnuNew"_s, "新規作成(&N)", {}}, {u"mnuSave"_s, "書き込み(&S)", Qt::CTRL | Qt::Key_S}, {u"mnuSep2"_s, {}, {}},
          {u"mnuExit"_s, "終了(&X)", {}}}},
        {u"mnuSuke"_s,
         {{u"mnuAdd"_s, "スケジュールの追加・変更(&A)...", Qt::Key_F2},
          {u"mnuDel"_s, "スケジュールの削除(&D)...", Qt::Key_Delete},
          {u"mnuReader"_s, "Lumetraの起動", {}}, {u"mnuCalendar"_s, "カレンダー(&C)", {}}}},
        {u"mnuHelp"_s, {{u"mnuTOC"_s, "目次(&H)...", Qt::Key_F1}, {u"mnuVer"_s, "バージョン情報(&V)...", {}}}},
    };
    for (const auto &[menu, entries] : menus) {
        const QList<QAction *> actions = find<QMenu>(&window, menu)->actions();
        // The sizes are compared first because the loop uses one index for both lists; a failure
        // leaves the function before entries[e] could run past the end.
        QCOMPARE(actions.size(), entries.size());
        for (int e = 0; e < actions.size(); ++e) {
            const Entry &entry = entries[e];
            QAction *action = find<QAction>(&window, entry.name);
            // The action found by its name must also stand at this position, so a changed order of
            // entries fails as well as a missing one.
            QCOMPARE(actions[e], action);
            if (entry.caption.isEmpty()) {
                QVERIFY(action->isSeparator());
                continue;
            }
            QCOMPARE(action->text(), entry.caption);
            QCOMPARE(action->shortcut(), entry.shortcut);
        }
    }
    // With nothing stored in the settings, both entries start with their mark set. Their settings
    // hold "no" for the opposite state, as readerStartup checks for the first of them.
    for (const QString &name : {u"mnuReader"_s, u"mnuCalendar"_s}) {
        QAction *action = find<QAction>(&window, name);
        QVERIFY(action->isCheckable());
        QVERIFY(action->isChecked());
    }
}

void tst_frmMain::closing_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<bool>("written");

    // Three answers by two ways of closing give six rows. Cancel is the one answer that keeps the
    // window open, and Yes the one that writes; No closes and drops the change.
    for (bool byMenu : {true, false}) {
        const char *cause = byMenu ? "終了" : "close box";
        QTest::addRow("%s, Yes", cause) << byMenu << Answer::Yes << false << true;
        QTest::addRow("%s, No", cause) << byMenu << Answer::No << false << false;
        QTest::addRow("%s, Cancel", cause) << byMenu << Answer::Cancel << true << false;
    }
}

void tst_frmMain::closing()
{
    QFETCH(bool, byMenu);
    QFETCH(Answer, answer);
    QFETCH(bool, staysOpen);
    QFETCH(bool, written);

    EditorFixture editor;
    editor.writeDataFile({May10});
    const QByteArray before = editor.dataFile();
    frmMain &window = editor.start();
    // The change is made after the start because a freshly started book has no changes, and
    // closing would then not ask.
    putDay(editor.module(), "20000601", Meeting.text);

    editor.boxes.answer(answer);
    if (byMenu)
        chooseFromMenu(&window, Qt::Key_F, {Qt::Key_X});
    else
        window.close();

    QCOMPARE(editor.boxes.shown().size(), 1);
    const ScriptedMessageBoxes::Shown &box = editor.boxes.shown().first();
    QCOMPARE(box.message.title, QStringLiteral("Velmora"));
    QCOMPARE(box.message.text, ClosingQuestion);
    QCOMPARE(box.message.icon, Look::Icon::None);
    QCOMPARE(box.message.buttons, Look::Buttons::YesNoCancel);
    QCOMPARE(box.parent.data(), static_cast<QWidget *>(&window));

    QCOMPARE(window.isVisible(), staysOpen);
    // After Yes the file holds 10 May and the added 1 June. After No and after Cancel it must
    // still equal the bytes read before the start.
    QCOMPARE(editor.dataFile(), written ? dataFileBytes({May10, June1}) : before);
    // Cancel has to leave everything as it was, the unsaved day in the list and the book still
    // marked as changed, so that the next closing asks again.
    if (staysOpen) {
        QCOMPARE(editor.dateListItems(), (QStringList{"2000/05/10", "2000/06/01"}));
        QVERIFY(editor.module().BookChanged());
    }
}

void tst_frmMain::closingWithARealBox()
{
    EditorFixture editor;
    Look::DesktopMessageBoxes desktop;
    // Replaces the scripted boxes with real ones for this test. It is set before start(), which
    // creates the window that will use them.
    editor.windowBoxes = &desktop;
    frmMain &window = editor.start();
    putDay(editor.module(), "20000601", Meeting.text);

    // Prepares the reaction to the next modal box and returns at once. It has to be called before
    // close(), because close() does not return until the box has been answered.
    const auto press = [](const QString &caption) {
        // The caption is captured by value, since the inner function runs later, when the
        // parameter of press no longer exists.
        TestSupport::whenModalAppears([caption](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Velmora"));
            QCOMPARE(box->text(), QStringLiteral("スケジュールデータに変更があります\n保存しますか？"));
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QStringList captions;
            QAbstractButton *chosen = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                captions.append(button->text());
                if (button->text() == caption)
                    chosen = button;
            }
            // The order of buttons in a QMessageBox depends on the platform's style, so both lists
            // are sorted and only the set of captions is compared.
            captions.sort();
            QStringList expected{"はい(&Y)", "いいえ(&N)", "キャンセル"};
            expected.sort();
            QCOMPARE(captions, expected);
            QVERIFY(chosen);
            chosen->click();
        });
    };

    // Cancel comes first because it leaves the window open with its change, so that the same
    // window can be closed a second time with No. Neither answer may create a data file.
    press(QStringLiteral("キャンセル"));
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY(!editor.dataFileExists());

    press(QStringLiteral("いいえ(&N)"));
    QVERIFY(window.close());
    QVERIFY(!editor.dataFileExists());
}

void tst_frmMain::closingTakesTheOtherWindows()
{
    EditorFixture editor;
    frmMain &window = editor.start();
    window.VersionInformation();
    window.AddOrChangeDay();
    QCOMPARE(visibleWindows<frmVer>().size(), 1);
    QCOMPARE(visibleWindows<frmNew>().size(), 1);
    // The version window and the date dialog are top-level windows of their own. One left visible
    // would keep a Qt application running, which by default quits when its last window has closed.
    QVERIFY(window.close());
    QVERIFY(visibleWindows<frmVer>().isEmpty());
    QVERIFY(visibleWindows<frmNew>().isEmpty());
}

void tst_frmMain::failedSaveKeepsChanges_data()
{
    // Two ways to save, each with two reasons to fail: a path that cannot be written, and an entry
    // that the file's encoding cannot hold. The second must be refused before the good file is
    // touched.
    QTest::addColumn<bool>("atClosing");
    QTest::addColumn<bool>("unstorable");
    QTest::newRow("closing, no folder") << true << false;
    QTest::newRow("書き込み, no folder") << false << false;
    QTest::newRow("closing, text beyond code page 932") << true << true;
    QTest::newRow("書き込み, text beyond code page 932") << false << true;
}

void tst_frmMain::failedSaveKeepsChanges()
{
    QFETCH(bool, atClosing);
    QFETCH(bool, unstorable);

    EditorFixture editor;
    // Either the data file's folder is a regular file, so no write can succeed, or
    // an entry holds a character that the file cannot.
    const QString blocker = QDir(editor.folder()).filePath("blocker");
    // The regular file is written in both cases, but just the first one uses it as a folder. Its
    // contents are compared at the end to show that a failed save did not replace it.
    TestSupport::writeFile(blocker, "not a folder");
    if (unstorable)
        editor.writeDataFile({May10});
    else
        editor.moduleDataFilePath = QDir(blocker).filePath("velmo.dat");
    const QByteArray before = editor.dataFile();
    frmMain &window = editor.start();
    // U+1F600 has no place in code page 932, while the two characters before it do, so a single
    // character is enough to stop the save.
    putDay(editor.module(), "20000601", unstorable ? QStringLiteral("会議\U0001F600") : Meeting.text);

    // Answers are used in the order of the boxes: Yes to the question whether to save, then OK to
    // the message that it failed.
    editor.boxes.answer(Answer::Yes);
    editor.boxes.answer(Answer::Ok);
    // Yes to the closing question is not enough to close: when the save fails, close() must return
    // false, or the change would be lost with the window.
    if (atClosing)
        QVERIFY(!window.close());
    else
        window.Save();
    QCOMPARE(editor.boxes.shown().size(), 2);
    QCOMPARE(editor.boxes.texts().first(), atClosing ? ClosingQuestion : SaveQuestion);
    const Look::Message failure = editor.boxes.shown().last().message;
    if (unstorable) {
        QCOMPARE(failure.text, QStringLiteral("保存できない文字がスケジュールに含まれているため、書き込めませんでした。"));
        QCOMPARE(failure.title, QStringLiteral("Velmora"));
        QCOMPARE(failure.icon, Look::Icon::Exclamation);
        QCOMPARE(failure.buttons, Look::Buttons::Ok);
    } else {
        checkWriteFailure(failure, QStringLiteral("velmo.dat"));
    }

    QVERIFY(window.isVisible());
    QVERIFY(editor.module().BookChanged());
    QCOMPARE(editor.dateListItems().last(), QStringLiteral("2000/06/01"));
    QCOMPARE(editor.dataFile(), before);
    QCOMPARE(TestSupport::readFile(blocker), QByteArray("not a folder"));

    // The changes are still offered at the next closing.
    editor.boxes.answer(Answer::No);
    QVERIFY(window.close());
    QCOMPARE(editor.boxes.texts().last(), ClosingQuestion);
}

void tst_frmMain::failedBackupNamesItsFile()
{
    // The hand-edited original must be kept first, but a folder stands where its
    // copy goes: the message names the copy, and nothing is replaced.
    EditorFixture editor;
    // The record has no quotation marks, so it counts as edited by hand and needs a backup before
    // it is replaced. Its date lies after the fixture's today, so nothing is dropped, start-up
    // does not save, and the failure comes with Save() below.
    const QByteArray original = "20000510," + Meeting.bytes + ",,,\r\n";
    editor.writeDataFile(original);
    QVERIFY(QDir(editor.folder()).mkdir(QStringLiteral("velmo.dat.bak")));
    frmMain &window = editor.start();
    QVERIFY(editor.boxes.shown().isEmpty());

    editor.boxes.answer(Answer::Yes);
    editor.boxes.answer(Answer::Ok);
    window.Save();
    QCOMPARE(editor.boxes.shown().size(), 2);
    checkWriteFailure(editor.boxes.shown().last().message, QStringLiteral("velmo.dat.bak"));
    QCOMPARE(editor.dataFile(), original);
    QVERIFY(QFileInfo(editor.dataFilePath() + ".bak").isDir());
}

void tst_frmMain::newBook_data()
{
    QTest::addColumn<bool>("full"); // a file of 100 days, or one day and a change
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QList<Day>>("file");

    QTest::newRow("Yes") << false << Answer::Yes << QStringList{} << QList<Day>{};
    // The file starts with 10 May alone, and 20 May exists just in the book. After No the list is
    // unchanged and the file is expected to hold both days, so either answer leaves nothing
    // pending.
    QTest::newRow("No") << false << Answer::No << QStringList{"2000/05/10", "2000/05/20"}
                        << QList<Day>{May10, May20};
    QTest::newRow("Yes on a full book") << true << Answer::Yes << QStringList{} << QList<Day>{};
}

void tst_frmMain::newBook()
{
    QFETCH(bool, full);
    QFETCH(Answer, answer);
    QFETCH(QStringList, list);
    QFETCH(QList<Day>, file);

    EditorFixture editor;
    if (full) {
        QList<Day> days;
        for (int n = 0; n < 100; ++n)
            days.append({QDate(2000, 5, 7).addDays(n).toString(QStringLiteral("yyyyMMdd")).toLatin1(), {Meeting.bytes}});
        editor.writeDataFile(days);
    } else {
        editor.writeDataFile({May10});
    }
    frmMain &window = editor.start();
    if (!full)
        putDay(editor.module(), "20000520", Plan.text);

    editor.boxes.answer(answer);
    // Button1 is the toolbar's 新規作成, so the question is reached through the button and not by
    // calling New() directly.
    QTest::mouseClick(find<QToolButton>(&window, u"Button1"_s), Qt::LeftButton);
    const Look::Message question = editor.boxes.shown().first().message;
    QCOMPARE(question.title, QStringLiteral("Velmora"));
    QCOMPARE(question.text, NewQuestion);
    QCOMPARE(question.icon, Look::Icon::None);
    QCOMPARE(question.buttons, Look::Buttons::YesNo);

    QCOMPARE(editor.dateListItems(), list);
    QCOMPARE(editor.dataFile(), dataFileBytes(file));
    // Closing must not ask again: the count of boxes stays at one, the question from the toolbar.
    QVERIFY(window.close());
    QCOMPARE(editor.boxes.shown().size(), 1);
}

void tst_frmMain::save_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("Yes") << Answer::Yes << false;
    QTest::newRow("No") << Answer::No << false;
    QTest::newRow("Ctrl+S in an editing window, Yes") << Answer::Yes << true;
    QTest::newRow("Ctrl+S in an editing window, No") << Answer::No << true;
}

void tst_frmMain::save()
{
    QFETCH(Answer, answer);
    QFETCH(bool, byKeys);

    EditorFixture editor;
    editor.writeDataFile({May10});
    const QByteArray before = editor.dataFile();
    frmMain &window = editor.start();
    putDay(editor.module(), "20000520", Plan.text);

    editor.boxes.answer(answer);
    if (byKeys) {
        // Enter opens the list's first day in an editing window. Ctrl+S is then sent to the entry
        // box with the focus, to show that the main window's shortcut works from inside that
        // window and is not taken by the box.
        QTest::keyClick(editor.lstDate(), Qt::Key_Return);
        // The focus may arrive a little later, so the condition is tried repeatedly. The first
        // half guards the second, as focusWidget() is null while no widget has the focus.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == u"txtSuke1"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    } else {
        chooseFromMenu(&window, Qt::Key_F, {Qt::Key_S});
    }
    QCOMPARE(editor.boxes.shown().size(), 1);
    const Look::Message question = editor.boxes.shown().first().message;
    QCOMPARE(question.text, SaveQuestion);
    QCOMPARE(question.buttons, Look::Buttons::YesNo);
    QCOMPARE(question.icon, Look::Icon::None);

    if (answer == Answer::Yes) {
        QCOMPARE(editor.dataFile(), dataFileBytes({May10, May20}));
        // After Yes nothing is pending, so closing adds no box. After No the change is still
        // there: closing asks its own question, and the second No leaves the file as it was.
        QVERIFY(window.close());
        QCOMPARE(editor.boxes.shown().size(), 1);
    } else {
        QCOMPARE(editor.dataFile(), before);
        editor.boxes.answer(Answer::No);
        QVERIFY(window.close());
        QCOMPARE(editor.boxes.texts(), (QStringList{SaveQuestion, ClosingQuestion}));
        QCOMPARE(editor.dataFile(), before);
    }
}

void tst_frmMain::readerStartup_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("checked");
    QTest::newRow("nothing stored") << QString() << true;
    QTest::newRow("no") << "no" << false;
    // The stored value is compared exactly: "no" switches the mark off, while "No", like a missing
    // value, leaves it on.
    QTest::newRow("No is not no") << "No" << true;
}

void tst_frmMain::readerStartup()
{
    QFETCH(QString, stored);
    QFETCH(bool, checked);

    EditorFixture editor;
    // A null string stands for a setting that does not exist, which is different from one stored
    // as an empty string.
    if (!stored.isNull())
        editor.setStartupSetting(stored);
    frmMain &window = editor.start();
    QCOMPARE(find<QAction>(&window, u"mnuReader"_s)->isChecked(), checked);

    // The entry toggles from its own mark, not from what is stored now.
    editor.setStartupSetting(QStringLiteral("other"));
    // Two turns take the mark to the other state and back, from whichever it began in. For "no"
    // the first turn sets the mark and the setting then reads empty; the second clears the mark
    // and stores "no".
    for (int turn = 0; turn < 2; ++turn) {
        // The entry's caption has no letter to press, so the arrows are used. Opened by the
        // keyboard, the menu starts on its first entry, and two steps down lead to the third. An
        // entry inserted above it would need a change here.
        chooseFromMenu(&window, Qt::Key_S, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        checked = !checked;
        QCOMPARE(find<QAction>(&window, u"mnuReader"_s)->isChecked(), checked);
        QCOMPARE(editor.startupSetting(), checked ? QString() : QStringLiteral("no"));
    }
}

// A file where the settings folder must be: the mark keeps showing what is stored,
// and the user is told.
void tst_frmMain::readerStartupWriteFails()
{
    EditorFixture editor;
    frmMain &window = editor.start();
    const QString settingsFolder = QFileInfo(editor.settings.fileFor(TestSupport::Tavo)).path();
    // The folder is replaced after the start, so the window has read its settings normally and
    // just the later write fails. With a regular file at the folder's path no settings file can be
    // created.
    QVERIFY(QDir(settingsFolder).removeRecursively());
    TestSupport::writeFile(settingsFolder, "no folder");
    editor.boxes.answer(Look::Answer::Ok);

    chooseFromMenu(&window, Qt::Key_S, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    QCOMPARE(editor.boxes.texts(),
             QStringList{QStringLiteral("設定を書き込めなかったため、「Lumetraの起動」は変わっていません。")});
    QCOMPARE(editor.boxes.shown().first().message.icon, Look::Icon::Exclamation);
    // The mark was set before the choice and must still be set: it may change only once the new
    // value has been stored.
    QVERIFY(find<QAction>(&window, u"mnuReader"_s)->isChecked());
    QFile::remove(settingsFolder);
}

// What saves killed between making their new file and renaming it left goes at
// start-up: files named in the shape the program names its new files, whose check
// digits hold. Whatever else lies beside the data file or the settings stays,
// however like a leftover the user named it.
void tst_frmMain::startUpRemovesOnlyLeftoversOfKilledSaves()
{
    EditorFixture editor(QDate(2000, 5, 7));
    editor.writeDataFile({{"20000508", {Meeting.bytes}}});
    const QDir folder(editor.folder());
    const QDir settingsFolder = QFileInfo(editor.settings.fileFor(TestSupport::Tavo)).dir();
    // The names come from the program's own function, so their shape and check digits are right by
    // construction. One belongs to the data file and one to its backup, as a save can be stopped
    // while making either.
    const QStringList leftovers = {QFileInfo(AtomicWrite::temporaryName(editor.dataFilePath())).fileName(),
                                   QFileInfo(AtomicWrite::temporaryName(editor.dataFilePath() + ".bak")).fileName()};
    // The shape, with check digits that do not hold.
    QString forged = leftovers.first();
    // Changes the character in front of a four-character ending such as .tmp. A 0 becomes 1 and
    // anything else becomes 0, so the result always differs from the original and the check digits
    // no longer fit.
    forged[forged.size() - 5] = forged[forged.size() - 5] == u'0' ? u'1' : u'0';
    // Names near the real shape: ordinary copies, a random-looking ending, zeros for digits, the
    // forged name, and one where the data file's name does not come first. On a file system that
    // ignores case, the two backup names are one file, which does no harm because the contents are
    // equal.
    const QStringList kept = {QStringLiteral("velmo.dat.backup"), QStringLiteral("velmo.dat.BACKUP"),
                              QStringLiteral("velmo.dat.bak.before"), QStringLiteral("velmo.dat.bak"),
                              QStringLiteral("velmo.dat.old"), QStringLiteral("velmo.dat.AbCdEf"),
                              QStringLiteral("velmo.dat.~0000000000000000.tmp"), forged,
                              QStringLiteral("my.velmo.dat.AbCdEf")};
    for (const QString &name : leftovers + kept)
        TestSupport::writeFile(folder.filePath(name), "a copy");
    const QStringList settingsKept = {QStringLiteral("tavo.ini.backup"), QStringLiteral("tavo.ini.QwErTy")};
    for (const QString &name : settingsKept)
        TestSupport::writeFile(settingsFolder.filePath(name), "[startupset]\n");

    editor.start();
    for (const QString &name : leftovers)
        QVERIFY2(!folder.exists(name), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(TestSupport::readFile(folder.filePath(name)) == "a copy", qPrintable(name));
    for (const QString &name : settingsKept)
        QVERIFY2(settingsFolder.exists(name), qPrintable(name));
    // 8 May is a day after the fixture's today, so the cleaning up must leave the data file with
    // the same day it had.
    QCOMPARE(editor.dataFile(), dataFileBytes({{"20000508", {Meeting.bytes}}}));
}

// A file that cannot be read whole: the editor says so before anything is typed,
// shows what it could read, and keeps the file as its backup at the first save (at
// start-up already when past days are dropped, and then it says so afterwards).
void tst_frmMain::startUpTellsOfAFileNotReadWhole_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("entry"); // the first day's first entry
    QTest::addColumn<bool>("savedAtStart");

    QByteArray noise(3000, Qt::Uninitialized);
    // The fixed seed makes the same 3000 bytes on each run, so a failure can be repeated.
    // bounded(256) gives 0 to 255, the full range of a byte.
    QRandomGenerator random(26);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    QTest::newRow("3,000 random bytes") << noise << QStringList{} << QString() << false;
    // What code page 932 does not hold, in a file saved as UTF-8.
    QTest::newRow("UTF-8 beyond code page 932")
        << QByteArray("\"20000510\",\"Café 10:00\",\"\",\"\",\"\"\r\n") << QStringList{"2000/05/10"}
        << u"Caf？ 10:00"_s << false;
    QTest::newRow("a record whose key is no day")
        << QByteArray("\"20000510\",\"" + Meeting.bytes + "\",\"\",\"\",\"\"\r\n\"2000/5/11\",\"" + Plan.bytes
                      + "\",\"\",\"\",\"\"\r\n")
        << QStringList{"2000/05/10"} << Meeting.text << false;
    // The past day of 1 April forces a save at start-up, which makes this the one row with
    // savedAtStart true. The byte 0x80 is not a character here and is shown as ？, while the rest
    // of its record is kept.
    QTest::newRow("a past day beside a damaged record")
        << QByteArray("\"20000401\",\"" + Meeting.bytes + "\",\"\",\"\",\"\"\r\n\"20000510\",\"\x80\",\"\",\"\",\"\"\r\n")
        << QStringList{"2000/05/10"} << u"？"_s << true;
}

void tst_frmMain::startUpTellsOfAFileNotReadWhole()
{
    QFETCH(QByteArray, original);
    QFETCH(QStringList, list);
    QFETCH(QString, entry);
    QFETCH(bool, savedAtStart);

    EditorFixture editor;
    editor.writeDataFile(original);
    bool keptWhenTold = false;
    // The function runs at the moment the message is shown, and looks whether the backup exists by
    // then. Checking after start() could not tell whether the file was kept before or after the
    // user was told.
    editor.boxes.answerWith([&](const Look::Message &) {
        keptWhenTold = QFileInfo::exists(editor.dataFilePath() + ".bak");
        return Answer::Ok;
    });
    frmMain &window = editor.start();
    // The start-up save, if any, has kept the file already.
    QCOMPARE(keptWhenTold, savedAtStart);
    QCOMPARE(editor.boxes.texts(),
             QStringList{QStringLiteral("スケジュールファイル「velmo.dat」を完全には読み込めませんでした。\r\n"
                                        "読み込めた予定だけを表示します。元のファイルは「velmo.dat.bak」として残します。")});
    QCOMPARE(editor.boxes.shown().first().message.icon, Look::Icon::Exclamation);
    QCOMPARE(editor.boxes.shown().first().message.title, QStringLiteral("Velmora"));
    QCOMPARE(editor.dateListItems(), list);
    // Rows and entries count from 1. For the random bytes nothing was read, and the first row must
    // be empty.
    QCOMPARE(editor.module().ScheduleBook.row(1).entry(1), entry);
    // Where no save happened at the start, the unreadable file must still be in place unchanged;
    // the first Save() then moves the user's bytes into the backup. In both cases the backup
    // equals the original and the new data file reads back as clean.
    if (!savedAtStart) {
        QCOMPARE(editor.dataFile(), original);
        editor.boxes.answer(Answer::Yes);
        window.Save();
    }
    QCOMPARE(TestSupport::readFile(editor.dataFilePath() + ".bak"), original);
    QVERIFY(DataFile::readFile(editor.dataFilePath()).contents.clean);
}

#ifndef Q_OS_WIN
// A link at the data file that another user made, in a folder that every user may
// write: nothing is written, and the message names the file.
void tst_frmMain::saveRefusesAnotherUsersLink()
{
    if (geteuid() != 0)
        QSKIP("only root can give a link to another user");
    EditorFixture editor;
    const QString target = QDir(editor.folder()).filePath(QStringLiteral("private"));
    const QByteArray before = dataFileBytes({May10});
    TestSupport::writeFile(target, before);
    const QString shared = QDir(editor.folder()).filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(shared) && chmod(QFile::encodeName(shared).constData(), 0777) == 0);
    editor.moduleDataFilePath = shared + QStringLiteral("/velmo.dat");
    QVERIFY(QFile::link(target, editor.moduleDataFilePath));
    // lchown changes the owner of the link itself, where chown would follow it to the target. The
    // target stays with the user running the test, so the refusal can come from the link's owner
    // alone.
    QVERIFY(lchown(QFile::encodeName(editor.moduleDataFilePath).constData(), 65534, 65534) == 0);
    frmMain &window = editor.start();
    // Reading through the link is allowed and shows the day; it is the writing that is refused.
    // The change therefore stays pending, and the target keeps its bytes.
    QCOMPARE(editor.dateListItems(), QStringList{"2000/05/10"});

    putDay(editor.module(), QStringLiteral("20000520"), Plan.text);
    editor.boxes.answer(Answer::Yes);
    editor.boxes.answer(Answer::Ok);
    window.Save();
    QCOMPARE(editor.boxes.texts().last(),
             QStringLiteral("スケジュールファイル「velmo.dat」は、ほかのユーザーが作ったリンクのため、"
                            "書き込みませんでした。\r\nリンクの先を確かめてからリンクを削除し、"
                            "もう一度書き込んでください。"));
    QCOMPARE(editor.boxes.shown().last().message.icon, Look::Icon::Exclamation);
    QCOMPARE(TestSupport::readFile(target), before);
    QVERIFY(editor.module().BookChanged());
}
#endif

// The help file lies beside the data file, in the working folder: the product
// folder, where the editor ships with it.
void tst_frmMain::helpPath()
{
    EditorFixture editor;
    frmMain &window = editor.start();
    QCOMPARE(window.helpFilePath(), QDir(editor.folder()).filePath(QStringLiteral("velmo.hlp")));
}

void tst_frmMain::helpOpensTheFileWhenItExists()
{
    EditorFixture editor;
    frmMain &window = editor.start();
    UrlRecorder recorder;
    // From here on, requests to open file addresses go to the recorder and not to a program on the
    // desktop, so the test can count them and no viewer starts.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");

    // Neither a help file nor the guide: nothing is opened, nothing is said.
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(recorder.opened.isEmpty());
    QVERIFY(!window.findChild<frmHelp *>());

    // The help file comes before the guide.
    TestSupport::writeFile(QDir(editor.folder()).filePath("README.ja.md"), "# 手引き\n");
    TestSupport::writeFile(window.helpFilePath(), "help");
    QTest::keyClick(&window, Qt::Key_F1);
    window.ToolBar1ButtonClick(7);
    // The handler is taken out before the comparisons, since a failed one leaves the function and
    // the recorder is a local object that goes with it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QUrl expected = QUrl::fromLocalFile(QDir(editor.folder()).filePath("velmo.hlp"));
    // Two equal addresses, one for F1 and one for the toolbar's button 7: both ways lead to the
    // same file.
    QCOMPARE(recorder.opened, (QList<QUrl>{expected, expected}));
    QVERIFY(!window.findChild<frmHelp *>());
}

// Without a help file, the guide that lies beside the programs: in a window of its
// own over the editor, from its contents on, with its pictures, its links leading
// within it, by keyboard.
void tst_frmMain::helpShowsTheGuide()
{
    EditorFixture editor;
    frmMain &window = editor.start();
    QVERIFY2(editor.placeGuide(), "the guide is not in the product folder");
    const QString product = editor.folder();

    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_F1);
    // A QPointer becomes null when its object is deleted, which is how the last check can see that
    // Escape destroyed the window and did not just hide it.
    QPointer<frmHelp> help = window.findChild<frmHelp *>();
    QVERIFY(help && help->isVisible() && help->isWindow());
    QCOMPARE(help->parentWidget(), &window);
    QCOMPARE(help->windowTitle(), QStringLiteral("Velmora 利用者ガイド"));
    QTextBrowser *guide = find<QTextBrowser>(help, u"txtGuide"_s);
    QVERIFY(guide);
    QCOMPARE(TestSupport::unnamedControls(help), QString());
    QCOMPARE(guide->source(), QUrl::fromLocalFile(QFileInfo(product + QStringLiteral("/README.ja.md")).absoluteFilePath()));
    QCOMPARE(guide->verticalScrollBar()->value(), 0);
    QTextDocument *document = guide->document();
    QCOMPARE(document->begin().next().text(), QStringLiteral("もくじ"));

    // Every picture is found and read.
    int pictures = 0;
    // Pictures are not blocks of their own but fragments of text with an image format, so each
    // block's fragments have to be looked through.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            ++pictures;
            const QString name = format.toImageFormat().name();
            const QVariant loaded = document->resource(QTextDocument::ImageResource, QUrl(name));
            // The document may hand back a picture as the bytes of its file or as a finished
            // image, depending on how it was loaded. A picture that was not found gives a null
            // image of width 0 and fails the check below.
            const QImage image = loaded.typeId() == QMetaType::QByteArray ? QImage::fromData(loaded.toByteArray())
                                                                         : loaded.value<QImage>();
            QVERIFY2(image.width() > 100, qPrintable(name));
        }
    }
    // The loop alone would also pass for a guide without any picture, so their number is fixed. A
    // picture added to the guide needs a new number here.
    QCOMPARE(pictures, 9);

    // Every row of every table, each message whole, also those with line breaks.
    const QString markdown = QString::fromUtf8(TestSupport::readFile(product + QStringLiteral("/README.ja.md")));
    const TestSupport::TableRows tables = TestSupport::markdownTables(markdown);
    // Guards the comparison that follows: if the Markdown were read wrongly and gave no tables,
    // two empty results would be equal.
    QVERIFY(tables.size() >= 6);
    QCOMPARE(TestSupport::documentTables(*document), tables);
#ifdef Q_OS_WIN
    // The page that the zip holds beside it, as a browser is given it.
    QTextDocument page;
    page.setHtml(QString::fromUtf8(TestSupport::readFile(product + QStringLiteral("/README.ja.html"))));
    QCOMPARE(TestSupport::documentTables(page), tables);
#endif

    // Tab reaches the first link of the contents, Enter follows it to its heading.
    QTRY_VERIFY(guide->hasFocus());
    QTest::keyClick(guide, Qt::Key_Tab);
    QCOMPARE(guide->textCursor().charFormat().anchorHref(), QStringLiteral("#はじめに"));
    QTest::keyClick(guide, Qt::Key_Return);
    QTextBlock heading = document->begin();
    // The same words also stand in the table of contents as a link. Asking for heading level 2
    // makes sure that the position measured is the heading's own.
    while (heading.isValid() && !(heading.text() == QStringLiteral("はじめに") && heading.blockFormat().headingLevel() == 2))
        heading = heading.next();
    QVERIFY(heading.isValid());
    const int top = qRound(document->documentLayout()->blockBoundingRect(heading).top());
    QScrollBar *bar = guide->verticalScrollBar();
    QVERIFY(bar->value() > 0);
    // The scroll bar counts in the document's own coordinates, so the heading's top is the value
    // expected. qMin covers a heading too near the end to reach the top of the window, where the
    // bar stops at its maximum. Two pixels are allowed for rounding.
    QVERIFY2(qAbs(bar->value() - qMin(top, bar->maximum())) <= 2, qPrintable(QString::number(bar->value())));

    // Asked again, the same window comes forward; Escape closes it.
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(window.findChildren<frmHelp *>().size(), 1);
    QTest::keyClick(help, Qt::Key_Escape);
    // Tried repeatedly because a window that deletes itself on closing does so from the event
    // loop, after the key has been handled.
    QTRY_VERIFY(!help);
}

void tst_frmMain::toolBar()
{
    EditorFixture editor;
    frmMain &window = editor.start();
    QToolBar *toolBar = find<QToolBar>(&window, u"ToolBar1"_s);
    const QList<QAction *> actions = toolBar->actions();
    QCOMPARE(actions.size(), 9);
    QList<QImage> pictures;
    // An empty text marks a separator, here the third, sixth and eighth place. Separators take a
    // number too, so the help button is Button7 although it is the fifth one that can be pressed.
    const QStringList tips{"新規作成", "書き込み", {}, "スケジュールの追加・変更", "スケジュールの削除", {}, "ヘルプ",
                           {}, "カレンダー"};
    for (int i = 0; i < actions.size(); ++i) {
        // Button1 to Button9 by the index, separators counted; the last is the menu's
        // entry for the month view.
        const QString name = u"Button%1"_s.arg(i + 1);
        QCOMPARE(actions[i], find<QAction>(&window, i == 8 ? u"mnuCalendar"_s : name));
        QCOMPARE(toolBar->widgetForAction(actions[i]), find<QWidget>(&window, name));
        QCOMPARE(actions[i]->isSeparator(), tips[i].isEmpty());
        if (tips[i].isEmpty())
            continue;
        QCOMPARE(actions[i]->toolTip(), tips[i]);
        QWidget *button = find<QToolButton>(&window, name);
        QCOMPARE(button->accessibleName(), tips[i]);
        // Drawn at each size a screen's scale asks for, not enlarged from 16.
        const QIcon icon = actions[i]->icon();
        const QString resource = QStringList{"new", "save", {}, "add", "delete", {}, "help", {}, "calendar"}[i];
        // The scales ask for pictures of 16, 20, 24 and 32 pixels, each from its own resource
        // file. The size is checked first, so a missing file fails there and is not compared as an
        // empty picture.
        for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
            QImage drawnAt(u":/toolbar/%1/%2.png"_s.arg(resource).arg(qRound(16 * scale)));
            QCOMPARE(drawnAt.size(), QSize(16, 16) * scale);
            drawnAt.setDevicePixelRatio(scale);
            // Brought to the file's pixel format first, so that the comparison is about the pixels
            // and not about how they are stored.
            QCOMPARE(icon.pixmap(QSize(16, 16), scale).toImage().convertToFormat(drawnAt.format()), drawnAt);
        }
        const QImage picture = icon.pixmap(16, 16).toImage();
        int drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                drawn += picture.pixelColor(x, y).alpha() > 0;
        }
        // Of 256 pixels more than 30 must be visible, which an empty or nearly empty picture does
        // not reach.
        QVERIFY(drawn > 30);
        pictures.append(picture);
    }
    // Six different pictures.
    for (int i = 0; i < pictures.size(); ++i) {
        for (int j = i + 1; j < pictures.size(); ++j)
            QVERIFY(pictures[i] != pictures[j]);
    }
}

void tst_frmMain::toolBarSeparatorsDoNothing()
{
    EditorFixture editor;
    editor.writeDataFile({May10});
    const QByteArray before = editor.dataFile();
    frmMain &window = editor.start();
    // With an unsaved day in the book, a command run by mistake would show: New and Save would ask
    // a question, and a write would alter the file.
    putDay(editor.module(), "20000520", Plan.text);

    // Any box or window would show here; the scripted boxes fail on one.
    for (int index : {3, 6}) {
        QWidget *separator = find<QWidget>(&window, u"Button%1"_s.arg(index));
        QVERIFY(separator);
        QTest::mouseClick(separator, Qt::LeftButton);
        window.ToolBar1ButtonClick(index);
    }
    // Numbers that no command belongs to: 0 lies before the first button, and 8 is the separator
    // in front of the calendar button.
    window.ToolBar1ButtonClick(0);
    window.ToolBar1ButtonClick(8);
    QVERIFY(editor.boxes.shown().isEmpty());
    QVERIFY(visibleWindows<frmNew>().isEmpty());
    QCOMPARE(editor.dataFile(), before);
    QCOMPARE(editor.dateListItems(), (QStringList{"2000/05/10", "2000/05/20"}));
}

void tst_frmMain::toolBarByKeyboard()
{
    EditorFixture editor;
    frmMain &window = editor.start();
    QWidget *saveButton = find<QToolButton>(&window, u"Button2"_s);
    // TabFocus lets the keyboard reach the button, while a mouse click on it leaves the focus
    // where it was, for example in an entry being typed.
    QCOMPARE(saveButton->focusPolicy(), Qt::TabFocus);
    saveButton->setFocus(Qt::TabFocusReason);
    editor.boxes.answer(Answer::No);
    QTest::keyClick(saveButton, Qt::Key_Space);
    QCOMPARE(editor.boxes.texts(), QStringList{SaveQuestion});

    // Tab runs through the buttons and the date list, and on out of the list again.
    QStringList order;
    // Starting from 書き込み, there are seven stops: six buttons and the date list. The eighth Tab
    // arrives at the first stop again, which proves that the round is closed. The month view's own
    // controls are not part of it.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->accessibleName());
    }
    QCOMPARE(order, (QStringList{"スケジュールの追加・変更", "スケジュールの削除", "ヘルプ", "カレンダー", "登録日付一覧",
                                 "新規作成", "書き込み", "スケジュールの追加・変更"}));
    editor.lstDate()->setFocus();
    QTest::keyClick(editor.lstDate(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("カレンダー"));
}

void tst_frmMain::dialogCommands()
{
    EditorFixture editor;
    frmMain &window = editor.start();

    // F2 and toolbar button 4 show the one date dialog, without blocking.
    QTest::keyClick(&window, Qt::Key_F2);
    QCOMPARE(visibleWindows<frmNew>().size(), 1);
    window.ToolBar1ButtonClick(4);
    QCOMPARE(visibleWindows<frmNew>().size(), 1);
    visibleWindows<frmNew>().first()->close();

    // Del and toolbar button 5 show the deletion dialog modally.
    for (int turn = 0; turn < 2; ++turn) {
        bool seen = false;
        // Set up before the command, because the dialog is modal and the key press or call does
        // not return until it is closed. The handler notes its type and closes it; otherwise the
        // test would wait there.
        TestSupport::whenModalAppears([&seen](QWidget *modal) {
            seen = qobject_cast<frmDel *>(modal) != nullptr;
            modal->close();
        });
        if (turn == 0) {
            // Shortcuts work in the active window, and the date dialog closed just above may have
            // been that, so the main window is activated and waited for before Del is sent.
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTest::keyClick(&window, Qt::Key_Delete);
        } else {
            window.ToolBar1ButtonClick(5);
        }
        QVERIFY(seen);
    }
}

void tst_frmMain::paneFollowsResizes()
{
    EditorFixture editor;
    frmMain &window = editor.start();
    frmDate *pane = find<frmDate>(&window, u"frmDate"_s);
    QVERIFY(pane->isVisible());
    QCOMPARE(pane->windowTitle(), QStringLiteral("登録日付一覧"));
    QVERIFY(pane->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(pane->parentWidget(), find<QMdiArea>(&window, u"workspace"_s)->viewport());

    const auto check = [&]() {
        const QSize area = find<QMdiArea>(&window, u"workspace"_s)->viewport()->size();
        // The pane is 130 pixels wide and keeps to the right edge: in a window 657 wide it starts
        // at 527. Tried repeatedly, as the layout may follow the resize a little later.
        QTRY_COMPARE(pane->geometry(), QRect(area.width() - 130, 0, 130, area.height()));
        // Directly below the toolbar, reaching the right and the bottom edges.
        const QPoint topLeft = pane->mapTo(&window, QPoint(0, 0));
        QCOMPARE(topLeft.y(), find<QToolBar>(&window, u"ToolBar1"_s)->geometry().bottom() + 1);
        QCOMPARE(topLeft.x() + pane->width(), window.width());
        QCOMPARE(topLeft.y() + pane->height(), window.height());
        QCOMPARE(editor.lstDate()->geometry(), pane->rect());
    };
    check();
    // Below its minimum, which leaves room for an editing window beside the pane,
    // the window stops shrinking.
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
    for (const QSize size : {QSize(900, 700), QSize(400, 300), QSize(657, 800), QSize(1000, 250)}) {
        window.resize(size);
        // expandedTo() raises width and height separately, so a size that is too small in one
        // direction keeps the other as asked.
        QTRY_COMPARE(window.size(), size.expandedTo(minimum));
        check();
    }
}

void tst_frmMain::editingWindowsMakeWayForThePane()
{
    EditorFixture editor;
    editor.writeDataFile({May10, May20});
    frmMain &window = editor.start();
    window.resize(1000, 800);
    QTRY_COMPARE(window.size(), QSize(1000, 800));
    QListWidget *list = editor.lstDate();
    // Opening a window takes the keyboard away from the list, so the focus is given back before
    // each Enter. The same day may be opened several times, and each time gives a window of its
    // own.
    const auto open = [&] {
        list->setCurrentRow(0);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    };
    open();
    open();
    open();
    // Far to the right, as the user may drag one.
    editingWindows(window).first()->move(500, 400);

    // Two rules for each editing window: no overlap with the date pane, and no part outside the
    // workspace. The second matters as well, since a window pushed clear of the pane could end up
    // beyond the left or top edge.
    const auto verifyClear = [&](const char *when) {
        const QRect pane = editor.dateListPane()->geometry();
        const QRect area = editor.workspace()->viewport()->rect();
        for (frmAddSuke *editing : editingWindows(window)) {
            QVERIFY2(!editing->geometry().intersects(pane), when);
            QVERIFY2(area.contains(editing->geometry()), when);
        }
    };
    // Narrowed step by step, and at once to far below what it allows.
    for (const QSize size : {QSize(800, 700), QSize(650, 600), QSize(560, 450), QSize(100, 100)}) {
        window.resize(size);
        QTRY_COMPARE(window.size(), size.expandedTo(window.minimumSize()));
        verifyClear("after a resize");
    }
    // A new window at the smallest size fits beside the pane too.
    open();
    QCOMPARE(editingWindows(window).size(), 4);
    verifyClear("a new window");
}

// The main window made as small as it goes before any editing window was open: the
// first one still fits beside the pane, and the main window stays as it is.
void tst_frmMain::roomForAnEditingWindowFromTheStart()
{
    EditorFixture editor;
    editor.writeDataFile({May10});
    frmMain &window = editor.start();
    window.resize(100, 100);
    QTRY_COMPARE(window.size(), window.minimumSize());
    // Kept to compare at the end: room for the editing window has to be there already, not made by
    // enlarging the main window when the first one opens.
    const QSize smallest = window.size();
    editor.lstDate()->setCurrentRow(0);
    editor.lstDate()->setFocus();
    QTest::keyClick(editor.lstDate(), Qt::Key_Return);
    QCOMPARE(editingWindows(window).size(), 1);
    const QRect editing = editingWindows(window).first()->geometry();
    QVERIFY(!editing.intersects(editor.dateListPane()->geometry()));
    QVERIFY(editor.workspace()->viewport()->rect().contains(editing));
    QCOMPARE(window.size(), smallest);
}

void tst_frmMain::keyboardAtStart()
{
    EditorFixture editor;
    editor.writeDataFile({May10, May20});
    frmMain &window = editor.start();
    QListWidget *list = editor.lstDate();
    // The list has the focus and its first date is current and selected: Enter at
    // once opens it, the arrows move from it.
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(0)});
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(editor.module().CurrentKey, QStringLiteral("20000510"));
    QCOMPARE(editingWindows(window).size(), 1);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(editor.module().CurrentKey, QStringLiteral("20000520"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(editor.module().CurrentKey, QStringLiteral("20000510"));
    // Three windows for two days: 10 May was opened twice, and the second time did not reuse the
    // first window.
    QCOMPARE(editingWindows(window).size(), 3);
}

void tst_frmMain::doubleClickOpensTheDay()
{
    EditorFixture editor;
    editor.writeDataFile({May10, May20});
    frmMain &window = editor.start();
    QListWidget *list = editor.lstDate();

    const QRect second = list->visualItemRect(list->item(1));
    doubleClick(list, second.center());
    QCOMPARE(editor.module().CurrentKey, QStringLiteral("20000520"));
    QCOMPARE(editingWindows(window).size(), 1);
    QVERIFY(editingWindows(window).first()->windowTitle().contains("2000/05/20"));
    QStringList entries;
    for (QLineEdit *box : editingWindows(window).first()->findChildren<QLineEdit *>())
        entries.append(box->text());
    // The order in which findChildren() returns the boxes does not matter here; it is enough that
    // one of them shows the stored text.
    QVERIFY(entries.contains(Plan.text));

    // Again for the same day: a second window; and Enter opens the selected day.
    doubleClick(list, second.center());
    QCOMPARE(editingWindows(window).size(), 2);
    list->setCurrentRow(0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(editor.module().CurrentKey, QStringLiteral("20000510"));
    QCOMPARE(editingWindows(window).size(), 3);
}

void tst_frmMain::doubleClickWithNothingSelected()
{
    EditorFixture editor;
    editor.writeDataFile({May10});
    frmMain &window = editor.start();
    QListWidget *list = editor.lstDate();
    // The editor starts on the first date; here nothing is selected.
    list->clearSelection();

    const QRect first = list->visualItemRect(list->item(0));
    // The list has a single row, so a point 40 pixels below it lies on free space.
    doubleClick(list, QPoint(first.center().x(), first.bottom() + 40));
    // clearSelection() leaves the current item as it is. Enter must therefore go by the selection,
    // or it would open a day that does not look chosen.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(editor.module().CurrentKey.isEmpty());
    QVERIFY(editingWindows(window).isEmpty());

    // A click on the free space clears a selection, so a double-click there never
    // opens the day that was selected before.
    list->setCurrentRow(0);
    doubleClick(list, QPoint(first.center().x(), first.bottom() + 40));
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(editingWindows(window).isEmpty());

    // The same on an empty list.
    editor.module().ScheduleBook.clearDay(1);
    editor.module().BookEdited();
    doubleClick(list, QPoint(10, 10));
    QVERIFY(editingWindows(window).isEmpty());
}

void tst_frmMain::versionWindow()
{
    EditorFixture editor;
    frmMain &window = editor.start();
    chooseFromMenu(&window, Qt::Key_H, {Qt::Key_V});
    QCOMPARE(visibleWindows<frmVer>().size(), 1);
    QPointer<frmVer> version = visibleWindows<frmVer>().first();
    QCOMPARE(version->windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(version->size(), QSize(362, 191));
    QVERIFY(!version->isModal());
    QCOMPARE(find<QLabel>(version, u"Label1"_s)->text(), QStringLiteral("VelmoraVer.1.0"));
    // family() returns the name that was asked for, not the font found for it, so this holds on a
    // system without that font too.
    QCOMPARE(find<QLabel>(version, u"Label1"_s)->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(find<QLabel>(version, u"Label1"_s)->font().pointSizeF(), 15.75);
    QVERIFY(find<QLabel>(version, u"Label1"_s)->font().bold());
    QCOMPARE(find<QPushButton>(version, u"Command1"_s)->text(), QStringLiteral("OK"));
    QCOMPARE(TestSupport::unnamedControls(version), QString());

    // One window: choosing the entry again brings it forward.
    window.VersionInformation();
    QCOMPARE(visibleWindows<frmVer>().size(), 1);

    QTest::mouseClick(find<QPushButton>(version, u"Command1"_s), Qt::LeftButton);
    // OK must delete the window, not just hide it, and the QPointer turns null when that happens.
    // It is tried repeatedly because the deletion may wait for the event loop.
    QTRY_VERIFY(version.isNull());
}

// Supplies main() for this test class. The moc file has to be included below because the classes
// with Q_OBJECT are defined in this source and not in a header.
VELMORA_TEST_MAIN(tst_frmMain)
#include "tst_frmMain.moc"
