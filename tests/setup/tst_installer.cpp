// Installer driven through its two windows, against a user of its own: the
// shortcut files read back by lnkinfo, the freedesktop entries checked by
// desktop-file-validate and started by gio, and the settings.
#include "installer/Form1.h"
#include "installer/Form2.h"
#include "klarex/Form1.h"

#include "platform/paths.h"
#include "scriptedmessageboxes.h"
#include "settingsstore.h"
#include "setupruns.h"
#include "setuptesting.h"
#include "tavosettings.h"
#include "testmain.h"
#ifndef Q_OS_WIN
#include "filesizelimit.h"
#endif

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;
using SetupTesting::UserFolders;
using TestSupport::find;

namespace {

const QString Title = QStringLiteral("Velmoraセットアップ");
const QString Done = QStringLiteral("インストールが完了しました。");
const QString AlreadyDone = QStringLiteral("すでにセットアップは完了しています。");

// The tests take an empty result to mean that the value was not written.
QString setting(const SettingsStore &settings, const QString &key)
{
    return settings.ReadSetting(TestSupport::tavoKey(key));
}

// Serves for the freedesktop entries as well as for the .lnk files; setup() joins `file` to the
// home folder and `program` to the product folder.
struct Shortcut
{
    QString file;    // below home
    QString program; // in the product folder
};

// What a setup makes, below the user's home.
QList<Shortcut> shortcutsOf(bool desktop)
{
    // Written out rather than taken from UserFolders, as the paths are relative to home; a change
    // to the folder names there must be made here too.
    const QString programs = QStringLiteral("データ フォルダ/tavo/ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/");
    QList<Shortcut> shortcuts = {
        {programs + QStringLiteral("ｽﾀｰﾄｱｯﾌﾟ/Lumetra.lnk"), QStringLiteral("Lumetra")},
        {programs + QStringLiteral("Velmora/Lumetra.lnk"), QStringLiteral("Lumetra")},
        {programs + QStringLiteral("Velmora/Velmora.lnk"), QStringLiteral("Velmo")},
        {programs + QStringLiteral("Velmora/アンインストール.lnk"), QStringLiteral("klarex")},
    };
    if (desktop)
        shortcuts.append({QStringLiteral("データ フォルダ/tavo/ﾃﾞｽｸﾄｯﾌﾟ/Velmora.lnk"), QStringLiteral("Velmo")});
    return shortcuts;
}

// One more than the shortcuts, 5 against 4 or with the desktop 6 against 5, because the listener
// has an autostart entry but no .lnk file.
QList<Shortcut> entriesOf(bool desktop)
{
    QList<Shortcut> entries = {
        {QStringLiteral(".config/autostart/tavo-Lumetra.desktop"), QStringLiteral("Lumetra")},
        // The listener that brings the reader on the first return of a day.
        {QStringLiteral(".config/autostart/tavo-LumetraWatch.desktop"), QStringLiteral("LumetraWatch")},
        {QStringLiteral("データ フォルダ/applications/tavo-Velmora-Lumetra.desktop"), QStringLiteral("Lumetra")},
        {QStringLiteral("データ フォルダ/applications/tavo-Velmora-Velmora.desktop"), QStringLiteral("Velmo")},
        {QStringLiteral("データ フォルダ/applications/tavo-Velmora-アンインストール.desktop"), QStringLiteral("klarex")},
    };
    if (desktop)
        entries.append({QStringLiteral("Desktop/tavo-Velmora.desktop"), QStringLiteral("Velmo")});
    return entries;
}

// setup() takes the .directory file by its index 1, so the order matters.
const QStringList GroupFiles = {QStringLiteral(".config/menus/applications-merged/tavo-Velmora.menu"),
                                QStringLiteral("データ フォルダ/desktop-directories/tavo-Velmora.directory")};

}

// Each test makes its own UserFolders before its SettingsStore, so that no settings or files pass
// from one test to the next. The windows run with scripted message boxes, except in
// refusedOnScreen(), which clicks a real one.
class InstallerTest : public QObject
{
    Q_OBJECT
private slots:
    void windows();
    void setup_data();
    void setup();
    void entriesStartThePrograms();
    void refusedWhenDone_data();
    void refusedWhenDone();
    void refusedWithoutProductFolder();
    void refusedOnScreen();
    void endsWithNothingMade_data();
    void endsWithNothingMade();
    void stoppedDuringCompletionMessage();
    void failuresAreNamed_data();
    void failuresAreNamed();
    void keyboardOnly();
    void enterOnTheCheckBoxFinishes();
    void dataFileWhereThereIsNone_data();
    void dataFileWhereThereIsNone();
    // Declared on every platform, so both branches of the #ifdef at the end must define it.
    void dataFileCannotBeWritten();
};

// Checks the texts, layout and titles of both windows, then closes the second without finishing,
// so nothing is installed.
void InstallerTest::windows()
{
    UserFolders user;
    SettingsStore settings(user.config());
    ScriptedMessageBoxes boxes;
    QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, QStringLiteral("/opt/velmora/"));
    QVERIFY(start->load());
    start->show();
    // Positions are compared below, and they count only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(start));

    QCOMPARE(QGuiApplication::applicationDisplayName(), Title);
    QCOMPARE(start->windowTitle(), Title);
    QLabel *label1 = find<QLabel>(start, u"Label1"_s);
    QPushButton *next = find<QPushButton>(start, u"Command1"_s);
    QPushButton *cancel = find<QPushButton>(start, u"Command2"_s);
    QCOMPARE(TestSupport::unnamedControls(start), QString());
    QCOMPARE(label1->text(), QStringLiteral("Velmoraのインストールを開始します"));
    QCOMPARE(next->text(), QStringLiteral("次へ"));
    QCOMPARE(cancel->text(), QStringLiteral("キャンセル"));
    // The layout is checked by what lies beside or below what, not by pixels, so that another font
    // or style does not fail the test.
    QVERIFY(cancel->geometry().right() < next->geometry().left());
    QVERIFY(next->geometry().top() > label1->geometry().bottom());
    // Centred before the window frame is known: within the frame's width.
    const QPoint screenCentre = start->screen()->availableGeometry().center();
    // The distances across and down are added: 5 and 3 pixels off still pass, 5 and 4 do not.
    QVERIFY((start->frameGeometry().center() - screenCentre).manhattanLength() <= 8);

    QTest::mouseClick(next, Qt::LeftButton);
    QPointer<Installer::Form2> finish = SetupTesting::finishWindow();
    QVERIFY(finish);
    // The pointer turns null when the window is deleted, which may take a turn of the event loop
    // after the click, hence the waiting form.
    QTRY_VERIFY(!start);
    QCOMPARE(finish->windowTitle(), Title);
    QCheckBox *chkDesk = find<QCheckBox>(finish, u"chkDesk"_s);
    QPushButton *done = find<QPushButton>(finish, u"Command1"_s);
    QCOMPARE(TestSupport::unnamedControls(finish), QString());
    QCOMPARE(chkDesk->text(), QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟにショートカットを置く。"));
    QVERIFY(!chkDesk->isChecked());
    QCOMPARE(done->text(), QStringLiteral("完了"));
    QVERIFY(done->geometry().top() > chkDesk->geometry().bottom());
    QVERIFY((finish->frameGeometry().center() - screenCentre).manhattanLength() <= 8);
    finish->close();
    QTRY_VERIFY(!finish);
}

// Each row gives the check box's state and the product folder's name; the names try what must
// survive in both the .lnk files and the desktop entries.
void InstallerTest::setup_data()
{
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QString>("productName"); // "" for a drive's root folder

    QTest::newRow("without desktop shortcut") << false << "velmora";
    QTest::newRow("with desktop shortcut") << true << "velmora";
    QTest::newRow("japanese and spaces in the product folder") << true << "ベルモ ｽｹｼﾞｭｰﾙ 帳";
    QTest::newRow("drive root") << true << "";
}

void InstallerTest::setup()
{
    QFETCH(bool, desktop);
    QFETCH(QString, productName);
    UserFolders user;
    SettingsStore settings(user.config());
    std::optional<SetupTesting::ProductFolder> productFolder;
    if (!productName.isEmpty())
        productFolder.emplace(productName);
    const QString product = productFolder ? productFolder->path() : QStringLiteral("/");
    const QList<Shortcut> shortcuts = shortcutsOf(desktop);

    ScriptedMessageBoxes boxes;
    // The checks sit in an inner lambda because QVERIFY and QCOMPARE leave by a plain return,
    // which the outer one, having to return an answer, could not compile. A failed check still
    // lets the box be answered, so the window does not hang.
    boxes.answerWith([&](const Look::Message &) {
        // While the completion message is up: every shortcut is there, "desktop"
        // is written when asked for, the install marker is not yet.
        [&] {
            for (const Shortcut &shortcut : shortcuts)
                QVERIFY2(QFileInfo::exists(user.home() + u'/' + shortcut.file), qPrintable(shortcut.file));
            QCOMPARE(setting(settings, QStringLiteral("desktop")), desktop ? QStringLiteral("1") : QString());
            QCOMPARE(setting(settings, QStringLiteral("OKNG")), QString());
        }();
        return Look::Answer::Ok;
    });
    QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, product);
    QVERIFY(start->load());
    start->show();
    QTest::mouseClick(find<QPushButton>(start, u"Command1"_s), Qt::LeftButton);
    QPointer<Installer::Form2> finish = SetupTesting::finishWindow();
    QVERIFY(finish);
    if (desktop)
        QTest::mouseClick(find<QCheckBox>(finish, u"chkDesk"_s), Qt::LeftButton);
    // Checked in both cases: without the click the box must be off by itself.
    QCOMPARE(find<QCheckBox>(finish, u"chkDesk"_s)->isChecked(), desktop);
    QTest::mouseClick(find<QPushButton>(finish, u"Command1"_s), Qt::LeftButton);
    // The window was handed `boxes` and `settings`, both locals of this test, so it must be gone
    // before they are.
    QTRY_VERIFY(!finish);

    QCOMPARE(boxes.shown().size(), 1);
    const Look::Message &message = boxes.shown()[0].message;
    QCOMPARE(message.title, Title);
    QCOMPARE(message.text, Done);
    QCOMPARE(message.icon, Look::Icon::None);
    QCOMPARE(message.buttons, Look::Buttons::Ok);

    QCOMPARE(setting(settings, QStringLiteral("OKNG")), QStringLiteral("1"));
    QCOMPARE(setting(settings, QStringLiteral("desktop")), desktop ? QStringLiteral("1") : QString());
    // Looks at the stored bytes as well: when no desktop shortcut was asked for, the key must be
    // missing altogether, not be there with an empty value.
    const QByteArray stored = TestSupport::readFile(settings.fileFor(TestSupport::Tavo)).toLower();
    QCOMPARE(stored.contains("desktop"), desktop);
    // The "=" is needed, since the section's own name, "startupset", begins with the same word.
    QVERIFY(!stored.contains("startup="));

    // Exactly these files, and each shortcut starts its program in the product folder,
    // in a normal window (lnkinfo does not show the show command: read from the bytes).
    const QString workingFolder = productName.isEmpty() ? QStringLiteral("/") : product.chopped(1);
    // Every file that setup should leave is gathered in this list and compared with the whole home
    // folder at the end, so a file too many fails as surely as one missing.
    QStringList expected = GroupFiles + SetupTesting::iconFiles();
    // The settings file lies below home too, so it is among the files found.
    expected.append(QDir(user.home()).relativeFilePath(settings.fileFor(TestSupport::Tavo)));
    // The desktop shortcut has a second file beside its .lnk, which the other shortcuts do not.
    if (desktop)
        expected.append(QStringLiteral("データ フォルダ/tavo/ﾃﾞｽｸﾄｯﾌﾟ/Velmora.launcher"));
    for (const Shortcut &shortcut : shortcuts) {
        expected.append(shortcut.file);
        const SetupTesting::LinkInfo info = SetupTesting::readLink(user.home() + u'/' + shortcut.file);
        QVERIFY2(info.read, qPrintable(info.output));
        QCOMPARE(info.localPath, product + shortcut.program);
        // The folder goes without its trailing slash, except for the drive root, where cutting it
        // would leave an empty path.
        QCOMPARE(info.workingDirectory, workingFolder);
        QCOMPARE(info.arguments, QString());
        const QByteArray bytes = TestSupport::readFile(user.home() + u'/' + shortcut.file);
        // The number read next takes four bytes from 0x3C, so it ends at 0x40; a shorter file must
        // be stopped here.
        QVERIFY(bytes.size() >= 0x40);
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 0x3C), quint32(1));
    }
    for (const Shortcut &entry : entriesOf(desktop)) {
        expected.append(entry.file);
        const QString path = user.home() + u'/' + entry.file;
        const SetupTesting::Validation validation = SetupTesting::validateEntry(path);
        QVERIFY2(validation.valid, qPrintable(validation.output));
        const QMap<QString, QString> keys = SetupTesting::entryKeys(path);
        // entryKeys() keeps escapes, so this compares the raw text. That works because no product
        // name in the rows holds a character that must be escaped between the quotes;
        // entriesStartThePrograms() covers those.
        QCOMPARE(keys.value("Exec"), u'"' + product + entry.program + u'"');
        QCOMPARE(keys.value("Path"), workingFolder);
        QCOMPARE(keys.value("Icon"), SetupTesting::iconOf(entry.program));
    }
    // The .directory file has no program to start, so only its form and its icon are checked.
    const SetupTesting::Validation directory = SetupTesting::validateEntry(user.home() + u'/' + GroupFiles[1]);
    QVERIFY2(directory.valid, qPrintable(directory.output));
    QCOMPARE(SetupTesting::entryKeys(user.home() + u'/' + GroupFiles[1]).value("Icon"), SetupTesting::IconName);
    // Each name resolves in the user's icon theme, at every size the desktop may ask,
    // to a picture of its own.
    QSet<QByteArray> pictures;
    for (const QString &name : SetupTesting::IconNames) {
        const QString icon = SetupTesting::iconProblem(user, name);
        QVERIFY2(icon.isEmpty(), qPrintable(icon));
        pictures.insert(TestSupport::readFile(user.home() + QStringLiteral("/データ フォルダ/icons/hicolor/32x32/apps/")
                                              + name + QStringLiteral(".png")));
    }
    // The set drops equal contents, so two names with the same picture would leave 2 where 3 are
    // expected.
    QCOMPARE(pictures.size(), SetupTesting::IconNames.size());
    // files() comes sorted, and the list above was gathered in another order.
    expected.sort();
    QCOMPARE(user.files(), expected);
}

// A desktop reads Exec and Path with its own parser: gio starts each entry, and
// the program that starts is the one in the product folder, working there.
void InstallerTest::entriesStartThePrograms()
{
    if (!SetupTesting::haveGio())
        QSKIP("gio (libglib2.0-bin) is not installed");
    UserFolders user;
    SettingsStore settings(user.config());
    // Quotes and a percent sign have a meaning of their own in an Exec line, and spaces part its
    // arguments, so the path arrives whole only if setup escapes it properly.
    const SetupTesting::ProductFolder product(QStringLiteral("ベルモ \"製品\" 100% 版"));
    QVERIFY(product.isValid());
    // A failure inside runSetup() leaves only that function; without the check after it, the loop
    // would try to start entries that may not exist.
    SetupTesting::runSetup(settings, product.path(), true);
    if (QTest::currentTestFailed())
        return;

    for (const Shortcut &entry : entriesOf(true)) {
        const QStringList started = SetupTesting::launchEntry(user.home() + u'/' + entry.file, product.startLog());
        // Two lines are all there may be: the working folder, which pwd prints without a trailing
        // slash, and the program's own path. Any argument passed by the entry would add a third.
        QCOMPARE(started, QStringList({product.path().chopped(1), product.path() + entry.program}));
    }
}

// It is the marker's presence that refuses, not its value: "0" and a word do so as well as "1".
// The last row also writes section and key in another letter case.
void InstallerTest::refusedWhenDone_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("after a setup") << "startupset" << "OKNG" << "1";
    QTest::newRow("any other value") << "startupset" << "OKNG" << "いいえ";
    QTest::newRow("other letter case") << "STARTUPSET" << "okng" << "0";
}

void InstallerTest::refusedWhenDone()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    UserFolders user;
    SettingsStore settings(user.config());
    settings.WriteSetting(TestSupport::Tavo.section(section).key(key), value);
    // The names and bytes are taken before the run, so that the comparison at the end shows a
    // refusal that writes anything.
    const QStringList before = user.files();
    const QByteArray stored = TestSupport::readFile(settings.fileFor(TestSupport::Tavo));

    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    // A refused window is never shown, so it can live on the stack; those that are shown and
    // closed delete themselves and are made with new.
    Installer::Form1 start(settings, boxes, QStringLiteral("/opt/velmora/"));
    QVERIFY(!start.load());
    QVERIFY(!start.isVisible());
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].message.title, Title);
    QCOMPARE(boxes.shown()[0].message.text, AlreadyDone);
    QCOMPARE(boxes.shown()[0].message.icon, Look::Icon::None);
    QCOMPARE(boxes.shown()[0].message.buttons, Look::Buttons::Ok);
    QCOMPARE(user.files(), before);
    QCOMPARE(TestSupport::readFile(settings.fileFor(TestSupport::Tavo)), stored);
}

// A product folder whose path cannot be named (bytes that are not UTF-8 on Linux)
// comes as "": setup refuses rather than point the shortcuts at the root folder.
void InstallerTest::refusedWithoutProductFolder()
{
    UserFolders user;
    SettingsStore settings(user.config());
    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    // The null string stands for the folder that cannot be named; load() must refuse it before it
    // makes anything.
    Installer::Form1 start(settings, boxes, QString());
    QVERIFY(!start.load());
    QVERIFY(!start.isVisible());
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].message.title, Title);
    QCOMPARE(boxes.shown()[0].message.text,
             QStringLiteral("このフォルダの名前は読み取れないため、セットアップできません。\r\n"
                            "フォルダの名前を変えてから、もう一度実行してください。"));
    QCOMPARE(boxes.shown()[0].message.icon, Look::Icon::Exclamation);
    // Not even a settings file may be left.
    QCOMPARE(user.files(), QStringList());
}

void InstallerTest::refusedOnScreen()
{
    UserFolders user;
    SettingsStore settings(user.config());
    // The marker is set first, so that load() has a message to show.
    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("OKNG")), QStringLiteral("1"));
    Look::DesktopMessageBoxes boxes;
    Installer::Form1 start(settings, boxes, QStringLiteral("/opt/velmora/"));

    bool seen = false;
    // Arranged before load(), which does not return while the box is open; the click at the end of
    // the handler is what lets it go on.
    TestSupport::whenModalAppears([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        // Set after the cast has been checked, so it stays false if no box came or something else
        // did.
        seen = true;
        QCOMPARE(box->windowTitle(), Title);
        QCOMPARE(box->text(), AlreadyDone);
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons()[0]->text(), QStringLiteral("OK"));
        QTest::mouseClick(box->buttons()[0], Qt::LeftButton);
    });
    QVERIFY(!start.load());
    // Without this the test would pass when no box appeared, as none of the handler's checks would
    // have run.
    QVERIFY(seen);
}

// The three ways out before "完了"; the row's text picks the branch in the test.
void InstallerTest::endsWithNothingMade_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("キャンセル") << "cancel";
    QTest::newRow("start window's close box") << "close start";
    QTest::newRow("finish window's close box") << "close finish";
}

void InstallerTest::endsWithNothingMade()
{
    QFETCH(QString, how);
    UserFolders user;
    SettingsStore settings(user.config());
    ScriptedMessageBoxes boxes;
    QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, QStringLiteral("/opt/velmora/"));
    QVERIFY(start->load());
    start->show();
    QPointer<Installer::Form2> finish;
    if (how == QLatin1String("cancel")) {
        QTest::mouseClick(find<QPushButton>(start, u"Command2"_s), Qt::LeftButton);
    } else if (how == QLatin1String("close start")) {
        start->close();
    } else {
        QTest::mouseClick(find<QPushButton>(start, u"Command1"_s), Qt::LeftButton);
        finish = SetupTesting::finishWindow();
        QVERIFY(finish);
        // Ticking the box must write nothing by itself; only "完了" may.
        find<QCheckBox>(finish, u"chkDesk"_s)->setChecked(true);
        finish->close();
    }
    // In the first two cases `finish` was never set, so only the start window is waited for.
    QTRY_VERIFY(!start && !finish);
    // Cancelling or closing the first window must not lead on to the second.
    QVERIFY(!SetupTesting::finishWindow());
    QCOMPARE(user.files(), QStringList());
    QCOMPARE(setting(settings, QStringLiteral("OKNG")), QString());
}

// Stopped while the completion message is up, the installer leaves the shortcuts
// and "desktop" but no marker: a new run of it proceeds, and the uninstaller finds
// nothing installed.
void InstallerTest::stoppedDuringCompletionMessage()
{
    UserFolders user;
    SettingsStore settings(user.config());
    ScriptedMessageBoxes boxes;
    bool looked = false;
    // The handler runs while the message is up, which is the state that a stopped installer would
    // leave; a second installer and the uninstaller are tried against it from here.
    boxes.answerWith([&](const Look::Message &) {
        looked = true;
        [&] {
            QCOMPARE(setting(settings, QStringLiteral("desktop")), QStringLiteral("1"));
            QCOMPARE(setting(settings, QStringLiteral("OKNG")), QString());
            QVERIFY(QFileInfo::exists(user.group() + QStringLiteral("/Velmora.lnk")));

            // No answer is scripted, as this load() should go ahead without a message.
            ScriptedMessageBoxes againBoxes;
            Installer::Form1 again(settings, againBoxes, QStringLiteral("/opt/velmora/"));
            QVERIFY(again.load());

            ScriptedMessageBoxes klarexBoxes;
            klarexBoxes.answer(Look::Answer::Ok);
            Klarex::Form1 klarex(settings, klarexBoxes);
            QVERIFY(!klarex.load());
            QCOMPARE(klarexBoxes.texts(), QStringList{QStringLiteral("インストールされていません。")});
        }();
        return Look::Answer::Ok;
    });
    QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, QStringLiteral("/opt/velmora/"));
    QVERIFY(start->load());
    start->show();
    QTest::mouseClick(find<QPushButton>(start, u"Command1"_s), Qt::LeftButton);
    QPointer<Installer::Form2> finish = SetupTesting::finishWindow();
    QVERIFY(finish);
    QTest::mouseClick(find<QCheckBox>(finish, u"chkDesk"_s), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(finish, u"Command1"_s), Qt::LeftButton);
    // Shows that the handler ran; otherwise its checks would be missing without a failure.
    QVERIFY(looked);
    QTRY_VERIFY(!finish);
}

// Each row puts a plain file at one place and lists what the message must name, in the order in
// which it names it, since the whole text is compared.
void InstallerTest::failuresAreNamed_data()
{
    QTest::addColumn<QString>("blocked"); // below home, where a plain file lies
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QStringList>("named"); // "~" for home
    // The same folders are written in two ways: with "/" where the file is put, with a backslash
    // in the names that the message shows.
    const QString windows = QStringLiteral("データ フォルダ/tavo");
    const QString programs = QStringLiteral("ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\");
    // With the topmost folder blocked nothing below it can be made, so the program group and all
    // five shortcuts are named.
    QTest::newRow("the Windows directory") << windows << true
        << QStringList{programs + QStringLiteral("Velmora"), QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟ\\Velmora.lnk"),
                       programs + QStringLiteral("ｽﾀｰﾄｱｯﾌﾟ\\Lumetra.lnk"), programs + QStringLiteral("Velmora\\Lumetra.lnk"),
                       programs + QStringLiteral("Velmora\\Velmora.lnk"), programs + QStringLiteral("Velmora\\アンインストール.lnk")};
    // Only the desktop shortcut fails here; the group and the other shortcuts must be made and not
    // be named.
    QTest::newRow("the desktop") << windows + QStringLiteral("/ﾃﾞｽｸﾄｯﾌﾟ") << true
        << QStringList{QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟ\\Velmora.lnk")};
    // The desktop shortcut is not asked for, so the setting "desktop" must stay unwritten as well.
    QTest::newRow("the Startup folder") << windows + QStringLiteral("/ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/ｽﾀｰﾄｱｯﾌﾟ") << false
        << QStringList{programs + QStringLiteral("ｽﾀｰﾄｱｯﾌﾟ\\Lumetra.lnk")};
    // The Startup folder's shortcut has its entry there too.
    QTest::newRow("the autostart folder") << QStringLiteral(".config/autostart") << false
        << QStringList{programs + QStringLiteral("ｽﾀｰﾄｱｯﾌﾟ\\Lumetra.lnk"),
                       QStringLiteral("自動起動の設定「~/.config/autostart/tavo-LumetraWatch.desktop」")};
    // The shortcuts and their entries are made: only the icon is named.
    QTest::newRow("the icon theme") << QStringLiteral("データ フォルダ/icons/hicolor") << true
        << QStringList{QStringLiteral("アイコン「tavo-klarex」「tavo-lumetra」「tavo-velmora」（~/データ フォルダ/icons/hicolor）")};
}

// A plain file where a folder of setup must go: the message names what could not
// be made instead of reporting success, and no install marker is written, so that
// setup can run again once the cause is gone.
void InstallerTest::failuresAreNamed()
{
    QFETCH(QString, blocked);
    QFETCH(bool, desktop);
    QFETCH(QStringList, named);
    UserFolders user;
    SettingsStore settings(user.config());
    const QString file = user.home() + u'/' + blocked;
    // Only the parent is made, as the last part of the path is to be a file: for
    // ".config/autostart" that is ".config".
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    TestSupport::writeFile(file, "in the way");
    // The rows are written before this test's home exists, so its path is put in here.
    named.replaceInStrings(QStringLiteral("~"), user.home());

    // runSetup() compares the message as a whole, so a name too many, one missing or another order
    // fails.
    SetupTesting::runSetup(settings, QStringLiteral("/opt/velmora/"), desktop,
                           QStringLiteral("次のものを作成できませんでした。\r\n") + named.join(QStringLiteral("\r\n"))
                               + QStringLiteral("\r\n原因を取り除いてから、もう一度セットアップを実行してください。"));
    QCOMPARE(setting(settings, QStringLiteral("OKNG")), QString());
    // "desktop" goes with the desktop shortcut.
    const bool desktopMade = desktop && !named.contains(QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟ\\Velmora.lnk"));
    // With the desktop folder blocked the box is ticked but the shortcut is named as failed, so
    // nothing is stored; with the icon theme blocked the shortcut was made, so "1" is.
    QCOMPARE(setting(settings, QStringLiteral("desktop")), desktopMade ? QStringLiteral("1") : QString());
    ScriptedMessageBoxes againBoxes;
    Installer::Form1 again(settings, againBoxes, QStringLiteral("/opt/velmora/"));
    // The shortcuts that did get made must not count as a finished setup.
    QVERIFY(again.load());

    // Once the cause is gone, setup runs again to its end.
    QVERIFY(QFile::remove(file));
    // This run meets what the first one left, and must still end with the message of success, the
    // default of runSetup().
    SetupTesting::runSetup(settings, QStringLiteral("/opt/velmora/"), desktop);
    QCOMPARE(setting(settings, QStringLiteral("OKNG")), QStringLiteral("1"));
}

// Goes through a whole setup without the mouse, which fixes the focus each window opens with and
// the order of its Tab stops.
void InstallerTest::keyboardOnly()
{
    UserFolders user;
    SettingsStore settings(user.config());
    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, QStringLiteral("/opt/velmora/"));
    QVERIFY(start->load());
    start->show();
    // Keyboard focus belongs to the active window, so without this focusWidget() could be null.
    QApplication::setActiveWindow(start);
    QVERIFY(QTest::qWaitForWindowActive(start));
    QCOMPARE(QApplication::focusWidget(), find<QPushButton>(start, u"Command1"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), find<QPushButton>(start, u"Command2"_s));
    // The second Tab leads from "キャンセル" round to "次へ" again, so Return moves on instead of
    // cancelling.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QPointer<Installer::Form2> finish = SetupTesting::finishWindow();
    QVERIFY(finish);
    QApplication::setActiveWindow(finish);
    QVERIFY(QTest::qWaitForWindowActive(finish));
    QCOMPARE(QApplication::focusWidget(), find<QCheckBox>(finish, u"chkDesk"_s));
    // Space ticks the box; Enter would finish at once, as the next test shows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(find<QCheckBox>(finish, u"chkDesk"_s)->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), find<QPushButton>(finish, u"Command1"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Waits for both windows before the message and the files are looked at.
    QTRY_VERIFY(!finish && !start);
    QCOMPARE(boxes.texts(), QStringList{Done});
    QCOMPARE(setting(settings, QStringLiteral("desktop")), QStringLiteral("1"));
    QVERIFY(QFileInfo::exists(user.windowsDesktop() + QStringLiteral("/Velmora.lnk")));
}

void InstallerTest::enterOnTheCheckBoxFinishes()
{
    UserFolders user;
    SettingsStore settings(user.config());
    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    // The finish window is opened directly; it needs nothing from the start window but the same
    // three arguments.
    QPointer<Installer::Form2> finish = new Installer::Form2(settings, boxes, QStringLiteral("/opt/velmora/"));
    finish->show();
    QApplication::setActiveWindow(finish);
    QVERIFY(QTest::qWaitForWindowActive(finish));
    // The window opens on the check box; Enter there is "完了", as on any setup window.
    QCOMPARE(QApplication::focusWidget(), find<QCheckBox>(finish, u"chkDesk"_s));
    // A check box does not use Enter itself, so the key goes on to the window's default button.
    QVERIFY(find<QPushButton>(finish, u"Command1"_s)->isDefault());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!finish);
    QCOMPARE(boxes.texts(), QStringList{Done});
    QCOMPARE(setting(settings, QStringLiteral("OKNG")), QStringLiteral("1"));
    // Enter must not have ticked the box on its way, so there is no desktop shortcut.
    QVERIFY(!QFileInfo::exists(user.windowsDesktop() + QStringLiteral("/Velmora.lnk")));
}

// Only the first row, "nothing", ends with a new file; the others must keep what is there, or stay
// without one where the editor is missing.
void InstallerTest::dataFileWhereThereIsNone_data()
{
    QTest::addColumn<QString>("there"); // what lies at velmo.dat before
    QTest::newRow("nothing") << "";
    QTest::newRow("a data file") << "file";
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a link to nothing") << "dangling link";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("nothing, and no editor beside it") << "no editor";
}

// The reader's first start after setup finds a data file: setup writes one with 100
// free records, as the editor writes an empty book, where nothing of that name is;
// whatever is there stays as it was.
void InstallerTest::dataFileWhereThereIsNone()
{
    QFETCH(QString, there);
    UserFolders user;
    SettingsStore settings(user.config());
    SetupTesting::ProductFolder product(QStringLiteral("velmora"));
    QVERIFY(product.isValid());
    const QString data = product.path() + QStringLiteral("velmo.dat");
    const QString target = product.path() + QStringLiteral("elsewhere.dat");
    QVERIFY(QFile::remove(data));
    if (there == u"file")
        TestSupport::writeFile(data, "\"20000507\",\"朝会\"\r\n");
    // The link is made in both link cases, but its target only in one; in the other it points to
    // nothing.
    if (there == u"link" || there == u"dangling link")
        QVERIFY(QFile::link(target, data));
    if (there == u"link")
        TestSupport::writeFile(target, "the user's");
    if (there == u"folder")
        QVERIFY(QDir().mkdir(data));
    // Takes the editor's program away, leaving a folder where setup should make no data file.
    if (there == u"no editor")
        QVERIFY(QFile::remove(product.path() + QStringLiteral("Velmo")));
    // Taken after the case is set up and before setup runs, so that the difference is setup's own
    // doing.
    const QMap<QString, QByteArray> before = product.contents();

    SetupTesting::runSetup(settings, product.path(), false);
    QCOMPARE(setting(settings, QStringLiteral("OKNG")), QStringLiteral("1"));
    QMap<QString, QByteArray> expected = before;
    if (there.isEmpty()) {
        QByteArray empty;
        // A record is five empty quoted fields and a line end, 16 bytes, so the whole file is 1600
        // bytes.
        for (int record = 0; record < 100; ++record)
            empty += "\"\",\"\",\"\",\"\",\"\"\r\n";
        expected.insert(QStringLiteral("velmo.dat"), empty);
    }
    // Also shows a write through the dangling link, which would make "elsewhere.dat" appear in the
    // folder.
    QCOMPARE(product.contents(), expected);
    // contents() reads through links, so a link replaced by a copy of its target would look the
    // same there. The ending "link" covers both link cases.
    QCOMPARE(QFileInfo(data).isSymLink(), there.endsWith(u"link"));
    QCOMPARE(QFileInfo(data).isDir(), there == u"folder");
}

#ifndef Q_OS_WIN
// A data file that cannot be written is named, no marker is written and nothing of
// it is left, so that setup can run again.
void InstallerTest::dataFileCannotBeWritten()
{
    UserFolders user;
    SettingsStore settings(user.config());
    SetupTesting::ProductFolder product(QStringLiteral("velmora"));
    QVERIFY(product.isValid());
    // Setup writes a data file only where there is none.
    QVERIFY(QFile::remove(product.path() + QStringLiteral("velmo.dat")));
    {
        // Every write past the data file's first records fails, as on a full disk: the
        // icon's larger pictures fail too.
        const TestSupport::FileSizeLimit limit(1000);
        // The 100 empty records come to 1600 bytes, more than the limit of 1000, so the write
        // breaks off after the first ones. The limit holds only inside this block, so that the
        // checks below run without it.
        SetupTesting::runSetup(settings, product.path(), false,
                               QStringLiteral("次のものを作成できませんでした。\r\nアイコン「tavo-klarex」「tavo-lumetra」「tavo-velmora」（") + user.home()
                                   + QStringLiteral("/データ フォルダ/icons/hicolor）\r\nスケジュールファイル「")
                                   + product.path() + QStringLiteral("velmo.dat」\r\n"
                                                                     "原因を取り除いてから、もう一度セットアップを実行してください。"));
    }
    QCOMPARE(setting(settings, QStringLiteral("OKNG")), QString());
    // A cut-off file left here would be taken for the user's own by the next setup, which would
    // then keep it.
    QVERIFY(!QFileInfo::exists(product.path() + QStringLiteral("velmo.dat")));
}
#else
// The slot is declared for every platform, so it needs a body here too; it reports itself as
// skipped.
void InstallerTest::dataFileCannotBeWritten()
{
    QSKIP("a file size limit is a Unix one");
}
#endif

VELMORA_TEST_MAIN(InstallerTest)
#include "tst_installer.moc"
