// Klarex driven through its window after real setups, against a user of its own
// whose Windows directory's path holds a space: what it deletes, what it leaves.
#include "installer/Form1.h"
#include "klarex/Form1.h"

#include "scriptedmessageboxes.h"
#include "settingsstore.h"
#include "tavosettings.h"
#include "setupruns.h"
#include "setuptesting.h"
#include "testmain.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using SetupTesting::UserFolders;
using TestSupport::find;

namespace {

// Expected wording, compared character for character. Title serves three checks: the window title,
// the application's display name and the title of the message boxes.
const QString Title = QStringLiteral("アンインストール");
const QString Done = QStringLiteral("アンインストールが完了しました。");
const QString NotInstalled = QStringLiteral("インストールされていません。");

// A user of their own with a settings store, a product folder, and files of other
// programs beside ours that an uninstall must leave alone.
struct Fixture
{
    // The order of these members matters, because they are initialised in the order they are
    // declared: settings needs the folder from user.config(), and productBefore reads the product
    // folder before a test can run setup.
    UserFolders user;
    SettingsStore settings{user.config()};
    SetupTesting::ProductFolder product{QStringLiteral("ベルモ 製品")};
    QMap<QString, QByteArray> productBefore = product.contents();

    Fixture()
    {
        // Neighbours of what setup creates, in the same or similar folders.
        // "Desktop/Velmora.desktop" differs from setup's launcher "tavo-Velmora.desktop" just by
        // the prefix, so an uninstall that matched too loosely would be caught here. Each path
        // begins with a slash because it is appended to home().
        const QStringList others = {
            QStringLiteral("/.config/autostart/other.desktop"),
            QStringLiteral("/.config/menus/applications-merged/other.menu"),
            QStringLiteral("/データ フォルダ/applications/other.desktop"),
            QStringLiteral("/Desktop/Velmora.desktop"),
            QStringLiteral("/データ フォルダ/tavo/ﾃﾞｽｸﾄｯﾌﾟ/メモ.lnk"),
        };
        for (const QString &other : others) {
            QDir().mkpath(QFileInfo(user.home() + other).path());
            TestSupport::writeFile(user.home() + other, "not ours");
        }
    }

    QString value(const QString &key) const { return settings.ReadSetting(TestSupport::tavoKey(key)); }
    // Given relative to home so that it has the same form as the names from user.files(), which
    // files() compares it with.
    QString settingsFile() const { return QDir(user.home()).relativeFilePath(settings.fileFor(TestSupport::Tavo)); }

    // Every file below home but the settings store's, with its bytes.
    QMap<QString, QByteArray> files() const
    {
        // The settings store is left out because setup and uninstall both rewrite it; tests check
        // it through value() or its raw bytes. Comparing two of these maps catches a file that was
        // added, lost or changed, but not an empty folder, so folders need checks of their own.
        QMap<QString, QByteArray> result;
        for (const QString &file : user.files()) {
            if (file != settingsFile())
                result[file] = TestSupport::readFile(user.home() + u'/' + file);
        }
        return result;
    }
};

// "実行" or "キャンセル" on a window that has loaded; the boxes are checked after.
struct Run
{
    // Held by the caller and passed to press() by reference: the window and its signal spy are
    // gone when press() returns, while the recorded boxes and the count remain to be checked.
    ScriptedMessageBoxes boxes;
    int endings = 0;
};

void press(SettingsStore &settings, Run &run, bool execute)
{
    // The answer has to be queued before the click, since the click runs the uninstall and its
    // message box before it returns.
    if (execute)
        run.boxes.answer(Look::Answer::Ok);
    Klarex::Form1 window(settings, run.boxes);
    QSignalSpy ended(&window, &Klarex::Form1::endProgram);
    // A failed check leaves press() but not the test that called it. A test that must not go on
    // after that asks QTest::currentTestFailed() itself.
    QVERIFY(window.load());
    window.show();
    QTest::mouseClick(find<QPushButton>(&window, execute ? u"Command2"_s : u"Command1"_s), Qt::LeftButton);
    run.endings = int(ended.size());
}

void checkCompletionMessage(const Run &run)
{
    QCOMPARE(run.endings, 1);
    // The count is checked before the first box is read: on a mismatch QCOMPARE returns from this
    // function, so shown()[0] is never reached with an empty list.
    QCOMPARE(run.boxes.shown().size(), 1);
    QCOMPARE(run.boxes.shown()[0].message.title, Title);
    QCOMPARE(run.boxes.shown()[0].message.text, Done);
    QCOMPARE(run.boxes.shown()[0].message.icon, Look::Icon::None);
    QCOMPARE(run.boxes.shown()[0].message.buttons, Look::Buttons::Ok);
}

}

// Qt Test finds the private slots through the meta-object and calls them one by one. A slot ending
// in _data fills the table for the test of the same name, which then runs once per row; each run
// builds its own user, so nothing carries over between rows.
class KlarexTest : public QObject
{
    Q_OBJECT
private slots:
    void window();
    void notInstalled_data();
    void notInstalled();
    void uninstall_data();
    void uninstall();
    void leavesNothingSetupMade();
    void desktopFlagNotOne_data();
    void desktopFlagNotOne();
    void desktopMoved_data();
    void desktopMoved();
    void shortcutsDeletedByHand();
    void usersFileKeepsGroup();
    void whatCannotGoIsNamed_data();
    void whatCannotGoIsNamed();
    void changesNothing_data();
    void changesNothing();
    void setupAgainAfterwards();
};

void KlarexTest::window()
{
    UserFolders user;
    SettingsStore settings(user.config());
    // The marker "OKNG" is enough for load() to succeed, so this test of the window's looks and
    // keyboard needs no setup run.
    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("OKNG")), QStringLiteral("1"));
    ScriptedMessageBoxes boxes;
    Klarex::Form1 window(settings, boxes);
    QVERIFY(window.load());
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus is given once the window is active. Without this wait focusWidget() could still be
    // null when the keyboard checks below use it.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QCOMPARE(QGuiApplication::applicationDisplayName(), Title);
    QCOMPARE(window.windowTitle(), Title);
    QLabel *label1 = find<QLabel>(&window, u"Label1"_s);
    QPushButton *command1 = find<QPushButton>(&window, u"Command1"_s);
    QPushButton *command2 = find<QPushButton>(&window, u"Command2"_s);
    QCOMPARE(TestSupport::unnamedControls(&window), QString());
    QCOMPARE(label1->text(), QStringLiteral("アンインストールを行います"));
    QCOMPARE(label1->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(label1->font().pointSizeF(), 14.25);
    QCOMPARE(command1->text(), QStringLiteral("キャンセル"));
    QCOMPARE(command2->text(), QStringLiteral("実行"));
    // The layout is checked by relative position, not exact pixels. QRect::right() is left + width
    // - 1, so a button at 10 with width 80 ends at 89 and the next may start at 90 at the
    // earliest.
    QVERIFY(command1->geometry().right() < command2->geometry().left());
    QVERIFY(command1->geometry().top() > label1->geometry().bottom());
    // The keyboard starts on the harmless button and reaches the other.
    QCOMPARE(QApplication::focusWidget(), command1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), command2);
    // Enter presses the button that has the focus: "キャンセル" ends the program.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // The spy is created after the focus has moved back to "キャンセル", so the one signal it counts
    // comes from the Return key.
    QSignalSpy ended(&window, &Klarex::Form1::endProgram);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(ended.count(), 1);
}

void KlarexTest::notInstalled_data()
{
    QTest::addColumn<QString>("state");

    // "empty" has no branch in the test: the fixture is used as built, with no setting written.
    QTest::newRow("nothing stored") << "empty";
    QTest::newRow("marker empty") << "marker empty";
    QTest::newRow("after an uninstall") << "uninstalled";
}

void KlarexTest::notInstalled()
{
    QFETCH(QString, state);
    Fixture fixture;
    if (state == QLatin1String("marker empty")) {
        fixture.settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("OKNG")), QString());
        // With the marker empty, a "desktop" of "1" must not make the product count as installed:
        // load() is still expected to refuse.
        fixture.settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("desktop")), QStringLiteral("1"));
    } else if (state == QLatin1String("uninstalled")) {
        SetupTesting::runSetup(fixture.settings, fixture.product.path(), true);
        Run first;
        press(fixture.settings, first, true);
        if (QTest::currentTestFailed())
            return;
    }
    // Taken once the state is prepared, so in the "uninstalled" row it describes what the first
    // uninstall left, and the second start must not alter that.
    const QMap<QString, QByteArray> before = fixture.files();

    ScriptedMessageBoxes boxes;
    // load() shows the box itself and then returns false, so the answer must be waiting before the
    // call and the window is never shown.
    boxes.answer(Look::Answer::Ok);
    Klarex::Form1 window(fixture.settings, boxes);
    QVERIFY(!window.load());
    QVERIFY(!window.isVisible());
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].message.title, Title);
    QCOMPARE(boxes.shown()[0].message.text, NotInstalled);
    QCOMPARE(boxes.shown()[0].message.icon, Look::Icon::None);
    QCOMPARE(boxes.shown()[0].message.buttons, Look::Buttons::Ok);
    QCOMPARE(fixture.files(), before);
}

void KlarexTest::uninstall_data()
{
    QTest::addColumn<bool>("desktop");

    QTest::newRow("with desktop shortcut") << true;
    QTest::newRow("without desktop shortcut") << false;
}

// Nothing of ours is left, nothing else is touched, and all three settings go.
void KlarexTest::uninstall()
{
    QFETCH(bool, desktop);
    Fixture fixture;
    fixture.settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), QStringLiteral("no"));
    // Writing "startup" first does not affect this snapshot, because files() skips the settings
    // store.
    const QMap<QString, QByteArray> before = fixture.files();
    SetupTesting::runSetup(fixture.settings, fixture.product.path(), desktop);
    if (QTest::currentTestFailed())
        return;
    // Shows that setup really added files. Otherwise the comparison with the earlier state would
    // pass without anything having been deleted.
    QVERIFY(fixture.files().size() > before.size());

    Run run;
    press(fixture.settings, run, true);
    checkCompletionMessage(run);
    QCOMPARE(fixture.files(), before);
    // An empty group folder would not appear in files(), so its absence is checked separately.
    QVERIFY(!QFileInfo::exists(fixture.user.group()));
    for (const char *key : {"OKNG", "desktop", "startup"})
        QCOMPARE(fixture.value(QLatin1String(key)), QString());
    // The uninstall removes what setup made for the user, not the product itself: the folder must
    // match the contents recorded when the fixture was built.
    QCOMPARE(fixture.product.contents(), fixture.productBefore);
}

// For a user with nothing else: no file is left, no empty settings store, and no
// folder of the stand-in Windows directory (the shared desktop folders may stay).
void KlarexTest::leavesNothingSetupMade()
{
    // Fixture is not used here because its files of other programs would keep the final list from
    // being empty.
    UserFolders user;
    SettingsStore settings(user.config());
    SetupTesting::runSetup(settings, QStringLiteral("/opt/velmora/"), true);
    if (QTest::currentTestFailed())
        return;
    // These checks prove that the folder and the icons were there after setup, so that finding
    // them gone later means something. The list is tested for emptiness before first() is called
    // on it.
    QVERIFY(QFileInfo::exists(user.windowsDesktop()));
    QVERIFY(!SetupTesting::iconFiles().isEmpty());
    QVERIFY(user.files().contains(SetupTesting::iconFiles().first()));

    Run run;
    press(settings, run, true);
    checkCompletionMessage(run);
    // This is the user's full list, not Fixture::files(), so a settings file left behind would
    // fail the test too.
    QCOMPARE(user.files(), QStringList());
    QVERIFY(!QFileInfo::exists(user.windows()));
}

void KlarexTest::desktopFlagNotOne_data()
{
    QTest::addColumn<QString>("flag");

    // Values that come close to "1" without being it: the flag is neither trimmed nor converted to
    // a number, so "1 " and the full-width digit leave the desktop shortcut in place just as "2"
    // does. The "missing" row stores an empty string.
    QTest::newRow("missing") << "";
    QTest::newRow("2") << "2";
    QTest::newRow("1 with a space") << "1 ";
    QTest::newRow("full-width 1") << "１";
}

void KlarexTest::desktopFlagNotOne()
{
    QFETCH(QString, flag);
    Fixture fixture;
    const QMap<QString, QByteArray> before = fixture.files();
    SetupTesting::runSetup(fixture.settings, fixture.product.path(), true);
    if (QTest::currentTestFailed())
        return;
    // Overwritten after a setup that did make the desktop shortcut, so the files are there while
    // the flag no longer says so.
    fixture.settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("desktop")), flag);

    Run run;
    press(fixture.settings, run, true);
    checkCompletionMessage(run);
    // The pattern is tied to the end of the path alone, so "tavo-Velmora.desktop" matches as well
    // as "Velmora.desktop". QMap returns its keys sorted by character code, which fixes the
    // expected order: "V" comes before "t", and both before "デ".
    const QStringList left = QStringList(fixture.files().keys()).filter(QRegularExpression("Velmora\\.(lnk|desktop)$"));
    QCOMPARE(left, QStringList({QStringLiteral("Desktop/Velmora.desktop"), QStringLiteral("Desktop/tavo-Velmora.desktop"),
                                QStringLiteral("データ フォルダ/tavo/ﾃﾞｽｸﾄｯﾌﾟ/Velmora.lnk")}));
    // The launcher's record stays with the launcher, and so does the icon it names.
    QCOMPARE(fixture.files().size(), before.size() + 3 + SetupTesting::iconFiles().size());
    for (const QString &icon : SetupTesting::iconFiles())
        QVERIFY2(fixture.files().contains(icon), qPrintable(icon));
}

void KlarexTest::desktopMoved_data()
{
    QTest::addColumn<bool>("filesMoved");

    // A new language names the folder anew: the launcher stays behind in the old one,
    // or moves along when the folder is renamed.
    QTest::newRow("new folder, old one kept") << false;
    QTest::newRow("folder renamed") << true;
}

void KlarexTest::desktopMoved()
{
    QFETCH(bool, filesMoved);
    Fixture fixture;
    QMap<QString, QByteArray> expected = fixture.files();
    SetupTesting::runSetup(fixture.settings, fixture.product.path(), true);
    if (QTest::currentTestFailed())
        return;
    const QString home = fixture.user.home();
    if (filesMoved) {
        QVERIFY(QDir().rename(fixture.user.desktop(), home + QStringLiteral("/デスクトップ")));
        // The rename also moves the other program's "Velmora.desktop", so its entry moves to the
        // new name with its bytes unchanged. Setup's launcher gets no entry, as it must be deleted
        // from wherever it now lies.
        expected[QStringLiteral("デスクトップ/Velmora.desktop")] = expected.take(QStringLiteral("Desktop/Velmora.desktop"));
    } else {
        QVERIFY(QDir().mkpath(home + QStringLiteral("/デスクトップ")));
    }
    // From here on the desktop folder is "デスクトップ", although setup wrote its launcher while it was
    // "Desktop".
    TestSupport::writeFile(fixture.user.config() + QStringLiteral("/user-dirs.dirs"),
                           "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n");
    // This file is the test's own change made after the first snapshot, so it has to be added to
    // what the uninstall is expected to leave.
    expected[QStringLiteral(".config/user-dirs.dirs")] = TestSupport::readFile(fixture.user.config() + QStringLiteral("/user-dirs.dirs"));

    Run run;
    press(fixture.settings, run, true);
    checkCompletionMessage(run);
    QCOMPARE(fixture.files(), expected);
}

void KlarexTest::shortcutsDeletedByHand()
{
    Fixture fixture;
    const QMap<QString, QByteArray> before = fixture.files();
    SetupTesting::runSetup(fixture.settings, fixture.product.path(), true);
    if (QTest::currentTestFailed())
        return;
    const QString home = fixture.user.home();
    // QFile::remove() returns false for a file that does not exist, so this loop also proves that
    // setup made all four. The uninstall then meets a mix of missing and present files and must
    // still report completion, not name the missing ones as failures.
    for (const QString &file : {fixture.user.group() + QStringLiteral("/Lumetra.lnk"),
                                fixture.user.startup() + QStringLiteral("/Lumetra.lnk"),
                                home + QStringLiteral("/.config/autostart/tavo-Lumetra.desktop"),
                                home + QStringLiteral("/Desktop/tavo-Velmora.desktop")})
        QVERIFY(QFile::remove(file));

    Run run;
    press(fixture.settings, run, true);
    checkCompletionMessage(run);
    QCOMPARE(fixture.files(), before);
    QVERIFY(!QFileInfo::exists(fixture.user.group()));
}

// A file of the user's own keeps the program group (and its menu, which shows
// nothing once its entries are gone); only our three shortcuts go from it.
void KlarexTest::usersFileKeepsGroup()
{
    Fixture fixture;
    // Starts from the state before setup; the files that may stay are added below, so anything
    // else left over fails the final comparison.
    QMap<QString, QByteArray> expected = fixture.files();
    SetupTesting::runSetup(fixture.settings, fixture.product.path(), false);
    if (QTest::currentTestFailed())
        return;
    TestSupport::writeFile(fixture.user.group() + QStringLiteral("/メモ.txt"), "mine");

    Run run;
    press(fixture.settings, run, true);
    checkCompletionMessage(run);
    expected[QStringLiteral("データ フォルダ/tavo/ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/Velmora/メモ.txt")] = "mine";
    const QMap<QString, QByteArray> after = fixture.files();
    // The menu's directory entry names the icon, which stays with it.
    for (const QString &menu : QStringList{QStringLiteral(".config/menus/applications-merged/tavo-Velmora.menu"),
                                           QStringLiteral("データ フォルダ/desktop-directories/tavo-Velmora.directory")}
             + SetupTesting::iconFiles()) {
        QVERIFY(after.contains(menu));
        // The bytes are copied from the result itself, so for these files the test checks that
        // they exist, not what they contain.
        expected[menu] = after[menu];
    }
    QCOMPARE(after, expected);
    // The marker goes even though the group stays: a file of the user's own does not count as a
    // failed uninstall.
    QCOMPARE(fixture.value(QStringLiteral("OKNG")), QString());
}

void KlarexTest::whatCannotGoIsNamed_data()
{
    QTest::addColumn<QString>("stuck"); // below home
    QTest::addColumn<QString>("named"); // "~" for home

    // The two columns spell the same item differently: a shortcut is named by its Windows-style
    // path with backslashes, the other two by their real place below home. "~" is replaced in the
    // test, because the home folder is not known when the table is written.
    QTest::newRow("a shortcut") << "データ フォルダ/tavo/ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/Velmora/Velmora.lnk"
                                << "ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\Velmora\\Velmora.lnk";
    QTest::newRow("the listener's autostart entry") << ".config/autostart/tavo-LumetraWatch.desktop"
                                                    << "自動起動の設定「~/.config/autostart/tavo-LumetraWatch.desktop」";
    QTest::newRow("the icon") << "データ フォルダ/icons/hicolor/16x16/apps/tavo-velmora.png"
                              << "アイコン「tavo-velmora」（~/データ フォルダ/icons/hicolor）";
}

// Something setup made that is there and cannot be deleted (a folder holding a
// file in its place): it is named instead of "完了", the others go, and the
// settings stay, so that the uninstaller can run again once the cause is gone.
void KlarexTest::whatCannotGoIsNamed()
{
    QFETCH(QString, stuck);
    QFETCH(QString, named);
    Fixture fixture;
    SetupTesting::runSetup(fixture.settings, fixture.product.path(), false);
    if (QTest::currentTestFailed())
        return;
    const QString path = fixture.user.home() + u'/' + stuck;
    // Removing the file first proves that setup made it at this path, and frees the name for the
    // folder.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    // The file inside matters: an empty folder could still be removed by a plain rmdir, while one
    // with contents resists both that and a file deletion.
    TestSupport::writeFile(path + QStringLiteral("/inside"), "kept");

    Run run;
    press(fixture.settings, run, true);
    QCOMPARE(run.endings, 1);
    // The whole list of texts is compared, so a completion message shown in addition to this one
    // would fail as well.
    QCOMPARE(run.boxes.texts(), QStringList{QStringLiteral("次のものを削除できませんでした。\r\n")
                                            + named.replace(u'~', fixture.user.home())
                                            + QStringLiteral("\r\n原因を取り除いてから、もう一度アンインストールを実行してください。")});
    QCOMPARE(run.boxes.shown()[0].message.icon, Look::Icon::Exclamation);
    QVERIFY(!QFileInfo::exists(fixture.user.group() + QStringLiteral("/Lumetra.lnk")));
    QVERIFY(!QFileInfo::exists(fixture.user.startup() + QStringLiteral("/Lumetra.lnk")));
    // The marker must survive a partial uninstall, or load() would refuse the second run below
    // with "not installed".
    QCOMPARE(fixture.value(QStringLiteral("OKNG")), QStringLiteral("1"));

    // Clears the cause and leaves nothing at the path. The second run finds most items already
    // gone and must still finish with the completion message.
    QDir(path).removeRecursively();
    Run again;
    press(fixture.settings, again, true);
    checkCompletionMessage(again);
    QVERIFY(!QFileInfo::exists(fixture.user.group()));
    QCOMPARE(fixture.value(QStringLiteral("OKNG")), QString());
}

void KlarexTest::changesNothing_data()
{
    QTest::addColumn<bool>("closeBox");

    QTest::newRow("キャンセル") << false;
    QTest::newRow("close box") << true;
}

void KlarexTest::changesNothing()
{
    QFETCH(bool, closeBox);
    Fixture fixture;
    SetupTesting::runSetup(fixture.settings, fixture.product.path(), true);
    if (QTest::currentTestFailed())
        return;
    const QMap<QString, QByteArray> before = fixture.files();
    // files() leaves out the settings store, so its raw bytes are kept separately to show that it
    // was not rewritten either.
    const QByteArray settingsBefore = TestSupport::readFile(fixture.settings.fileFor(TestSupport::Tavo));

    ScriptedMessageBoxes boxes;
    Klarex::Form1 window(fixture.settings, boxes);
    QSignalSpy ended(&window, &Klarex::Form1::endProgram);
    QVERIFY(window.load());
    window.show();
    if (closeBox) {
        QVERIFY(window.close());
        // Closing the window does not emit endProgram; the "キャンセル" button does, exactly once.
        QCOMPARE(ended.size(), 0);
    } else {
        QTest::mouseClick(find<QPushButton>(&window, u"Command1"_s), Qt::LeftButton);
        QCOMPARE(ended.size(), 1);
    }
    QCOMPARE(fixture.files(), before);
    QCOMPARE(TestSupport::readFile(fixture.settings.fileFor(TestSupport::Tavo)), settingsBefore);
}

// The uninstall takes the marker and "startup" along: setup runs again from the
// start, and the reader starts enabled.
void KlarexTest::setupAgainAfterwards()
{
    Fixture fixture;
    SetupTesting::runSetup(fixture.settings, fixture.product.path(), true);
    // Written after setup so that the value is surely there when the uninstall runs.
    fixture.settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), QStringLiteral("no"));
    Run run;
    press(fixture.settings, run, true);
    // One check covers both steps above, since a failure inside runSetup() or press() does not
    // stop this function.
    if (QTest::currentTestFailed())
        return;

    SetupTesting::runSetup(fixture.settings, fixture.product.path(), false);
    QCOMPARE(fixture.value(QStringLiteral("startup")), QString());
    // The first setup made a desktop shortcut and this one does not, so an empty value shows that
    // nothing of the earlier choice has survived.
    QCOMPARE(fixture.value(QStringLiteral("desktop")), QString());
    QCOMPARE(fixture.value(QStringLiteral("OKNG")), QStringLiteral("1"));
    QVERIFY(QFileInfo::exists(fixture.user.startup() + QStringLiteral("/Lumetra.lnk")));
}

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included at the end, after the
// class; without it the class's meta-object would be undefined at link time.
VELMORA_TEST_MAIN(KlarexTest)
#include "tst_klarex.moc"
