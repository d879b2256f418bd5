// The setup functions of the platform layer: where shortcuts go, what they start,
// their freedesktop counterparts, and deleting them again.
#include "platform/paths.h"
#include "platform/shellfolders.h"
#include "setuptesting.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <type_traits>
#include <unistd.h>

using Platform::LinkArguments;
using Platform::LinkFolder;
using Platform::LinkName;
using Platform::LinkTarget;
using SetupTesting::UserFolders;

namespace {

// A shortcut's four texts cannot be handed over in each other's places.
static_assert(!std::is_convertible_v<QString, LinkName>);
// Each text has a wrapper type of its own, and one wrapper does not turn into another, so the
// compiler catches two texts given in the wrong order.
static_assert(!std::is_convertible_v<LinkFolder, LinkName>);
// The function takes the folder first and the name second. This call has them swapped and must not
// compile.
static_assert(!std::is_invocable_v<decltype(&Platform::fCreateShellLink), LinkName, LinkFolder, LinkTarget,
                                   LinkArguments>);

// Relative to the Windows directory and two levels deep, which is why "..\..\" in a shortcut's
// folder leads back to the Windows directory itself.
const QString Programs = QStringLiteral("ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ");

// The group's menu: the submenu's name, its directory file and the category it takes in.
struct GroupMenu
{
    // All three stay empty when the file cannot be opened or is not well-formed XML.
    QString name, directory, category;
};

// Walks the XML once and keeps the names of the open elements in a list, so that a text is told by
// its whole path. A Name inside the inner Menu is at "Menu/Menu/Name" and is taken; the outer
// menu's own Name is at "Menu/Name" and is passed over.
GroupMenu readMenu(const QString &path)
{
    GroupMenu menu;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return menu;
    QXmlStreamReader xml(&file);
    QStringList elements;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            elements.append(xml.name().toString());
        } else if (xml.isEndElement()) {
            // The list cannot be empty here: the reader reports an end tag only for an element it
            // has opened, and anything else as an error.
            elements.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            const QString where = elements.join(u'/');
            if (where == QLatin1String("Menu/Menu/Name"))
                menu.name = xml.text().toString();
            else if (where == QLatin1String("Menu/Menu/Directory"))
                menu.directory = xml.text().toString();
            else if (where == QLatin1String("Menu/Menu/Include/Category"))
                menu.category = xml.text().toString();
        }
    }
    // atEnd() is also true after an error, so the loop ends on a broken file with some fields
    // perhaps filled. Those are dropped, so that half a menu does not pass for a whole one.
    return xml.hasError() ? GroupMenu() : menu;
}

}

// Qt Test runs a slot once for each row of the slot with the same name and "_data". Every test
// that makes shortcuts creates its own UserFolders first and asks it for the paths to look at, so
// the checks on the full list of files start from nothing.
class SetupPlatformTest : public QObject
{
    Q_OBJECT
private slots:
    void productFolder_data();
    void productFolder();
    void windowsFolder();
    void linkPlaces_data();
    void linkPlaces();
    void refused_data();
    void refused();
    void shellFolderKeepsWhatIsThere();
    void replacesExistingShortcut();
    void failuresReturned();
    void deleteAndRemove();
    void counterparts_data();
    void counterparts();
    void counterpartGoesWithShortcutDeletedByHand();
    void entriesStartTheTarget_data();
    void entriesStartTheTarget();
    void desktopFolder_data();
    void desktopFolder();
};

void SetupPlatformTest::productFolder_data()
{
    // Bytes and not QString, because two of the rows hold names that would not survive the way
    // through text and back.
    QTest::addColumn<QByteArray>("name"); // of the folder that holds the program, as bytes
    QTest::addColumn<bool>("named");

    QTest::newRow("plain") << QByteArray("velmora") << true;
    QTest::newRow("japanese, space and percent") << QStringLiteral("ベルモ 100% 版").toUtf8() << true;
    // Not valid UTF-8: 0x83 can only continue a character, and here none has been begun.
    QTest::newRow("code page 932 bytes") << QByteArray("\x83\x78\x83\x8B\x83\x82") << false;
    // A single bad byte between good letters is enough to make the whole path one that text cannot
    // name.
    QTest::newRow("stray continuation byte") << QByteArray("a\x80z") << false;
}

// The program's folder comes from the bytes of its real path; one that no text can
// name comes as "", never as the root folder.
void SetupPlatformTest::productFolder()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, named);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Qt cannot name the folder: it is made under a plain name and renamed, and the
    // program is started through a link, which its real path does not show.
    const QByteArray base = QFile::encodeName(root.path());
    const QByteArray staging = base + "/staging";
    // Put together as bytes, since this is also what the probe's output is compared with at the
    // end.
    const QByteArray folder = base + '/' + name;
    QVERIFY(QDir().mkpath(QFile::decodeName(staging)));
    QVERIFY(QFile::copy(QStringLiteral(PRODUCT_FOLDER_PROBE), QFile::decodeName(staging + "/probe")));
    // The C function takes the bytes as they are; QFile::rename would need the new name as text.
    QCOMPARE(std::rename(staging.constData(), folder.constData()), 0);
    // Runs before `root` is destroyed, as locals go in reverse order, and also when a check below
    // returns early. The temporary folder is then removed while all names in it are ones Qt can
    // express.
    const auto renameBack = qScopeGuard([&] { std::rename(folder.constData(), staging.constData()); });
    QCOMPARE(::symlink((folder + "/probe").constData(), (base + "/start").constData()), 0);

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The probe runs as a copy in another folder, so it is told where to find the core library.
    // This replaces a value taken over from the test's own environment.
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(CORE_LIBRARY_FOLDER));
    probe.setProcessEnvironment(environment);
    probe.start(root.filePath(QStringLiteral("start")));
    QVERIFY(probe.waitForFinished(10000));
    QCOMPARE(probe.exitCode(), 0);
    // A folder that can be named comes back byte for byte with a slash at its end; for the others
    // the probe still exits with 0 but prints nothing.
    QCOMPARE(probe.readAllStandardOutput(), named ? folder + '/' : QByteArray());
}

// Besides the folder itself this checks that nativeSeparators() turns every backslash into a slash
// and keeps the ones at the start and the end.
void SetupPlatformTest::windowsFolder()
{
    UserFolders user;
    QCOMPARE(Platform::windowsFolder(), user.windows());
    QCOMPARE(Platform::nativeSeparators(QStringLiteral("\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\Velmora\\")),
             QStringLiteral("/ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/Velmora/"));
}

void SetupPlatformTest::linkPlaces_data()
{
    // Taken from the programs folder, while `expected` is taken from the Windows directory. A
    // separator in front does not make it an absolute path.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected"); // below the Windows directory

    QTest::newRow("leading backslash") << "\\Velmora" << Programs + "/Velmora";
    QTest::newRow("bare name") << "Velmora" << Programs + "/Velmora";
    QTest::newRow("leading slash") << "/Velmora" << Programs + "/Velmora";
    QTest::newRow("startup") << "\\ｽﾀｰﾄｱｯﾌﾟ" << Programs + "/ｽﾀｰﾄｱｯﾌﾟ";
    // From "ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ" the two steps up end at the Windows directory, and the desktop's
    // folder lies right below it.
    QTest::newRow("two levels up") << "..\\..\\ﾃﾞｽｸﾄｯﾌﾟ" << "ﾃﾞｽｸﾄｯﾌﾟ";
    QTest::newRow("two levels up, slashes") << "../../ﾃﾞｽｸﾄｯﾌﾟ" << "ﾃﾞｽｸﾄｯﾌﾟ";
    QTest::newRow("programs folder itself") << "" << Programs;
    // "Velmora" and the ".." after it cancel out, and the backslash at the end adds nothing.
    QTest::newRow("up and down again") << "\\Velmora\\..\\別 グループ\\" << Programs + "/別 グループ";
}

// Creates the shortcut in a folder that does not exist yet, then reads the written file back from
// the place where it is expected.
void SetupPlatformTest::linkPlaces()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    UserFolders user;

    QVERIFY(Platform::fCreateShellLink(LinkFolder(folder), LinkName(QStringLiteral("Lumetra")),
                                       LinkTarget(QStringLiteral("/opt/v m/Lumetra")), LinkArguments()));
    const QString link = user.windows() + u'/' + expected + QStringLiteral("/Lumetra.lnk");
    const SetupTesting::LinkInfo info = SetupTesting::readLink(link);
    QVERIFY2(info.read, qPrintable(info.output));
    QCOMPARE(info.localPath, QStringLiteral("/opt/v m/Lumetra"));
    // No working directory is passed in: it is derived from the target by taking off the file name
    // and the slash before it.
    QCOMPARE(info.workingDirectory, QStringLiteral("/opt/v m"));
    QCOMPARE(info.arguments, QString());
}

void SetupPlatformTest::refused_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    // The programs folder is two levels deep, so a third step up leaves the Windows directory. Two
    // steps are still allowed, as linkPlaces() shows.
    QTest::newRow("out of the Windows directory") << "..\\..\\..\\外" << "Velmora";
    QTest::newRow("no name") << "\\Velmora" << "";
    // Either kind of slash in a name would put the shortcut into another folder than the one asked
    // for, so both are refused.
    QTest::newRow("name with a slash") << "\\Velmora" << "a/b";
    QTest::newRow("name with a backslash") << "\\Velmora" << "a\\b";
    QTest::newRow("name dot dot") << "\\Velmora" << "..";
}

void SetupPlatformTest::refused()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    UserFolders user;

    QVERIFY(!Platform::fCreateShellLink(LinkFolder(folder), LinkName(name), LinkTarget(QStringLiteral("/opt/Velmo")),
                                        LinkArguments()));
    // A refusal must come before anything is written: neither a shortcut nor a desktop entry may
    // be left behind.
    QCOMPARE(user.files(), QStringList());
}

void SetupPlatformTest::shellFolderKeepsWhatIsThere()
{
    UserFolders user;
    QVERIFY(Platform::fCreateShellFolder(QStringLiteral("Velmora")));
    QVERIFY(QFileInfo(user.group()).isDir());
    TestSupport::writeFile(user.group() + QStringLiteral("/メモ.txt"), "mine");
    // The same folder as without the backslash. That it is there already counts as success, and
    // its contents stay.
    QVERIFY(Platform::fCreateShellFolder(QStringLiteral("\\Velmora")));
    QCOMPARE(TestSupport::readFile(user.group() + QStringLiteral("/メモ.txt")), QByteArray("mine"));
    // Folders are held to the same limit as shortcuts: nothing above the Windows directory.
    QVERIFY(!Platform::fCreateShellFolder(QStringLiteral("..\\..\\..\\外")));
}

void SetupPlatformTest::replacesExistingShortcut()
{
    UserFolders user;
    QDir().mkpath(user.group());
    const QString link = user.group() + QStringLiteral("/Velmora.lnk");
    // What is replaced need not be a valid shortcut; the second call below then replaces a real
    // one.
    TestSupport::writeFile(link, "not a shortcut");

    QVERIFY(Platform::fCreateShellLink(LinkFolder(QStringLiteral("\\Velmora")), LinkName(QStringLiteral("Velmora")),
                                       LinkTarget(QStringLiteral("/opt/Velmo")), LinkArguments()));
    QCOMPARE(SetupTesting::readLink(link).localPath, QStringLiteral("/opt/Velmo"));
    QVERIFY(Platform::fCreateShellLink(LinkFolder(QStringLiteral("\\Velmora")), LinkName(QStringLiteral("Velmora")),
                                       LinkTarget(QStringLiteral("/srv/Velmo")), LinkArguments()));
    QCOMPARE(SetupTesting::readLink(link).localPath, QStringLiteral("/srv/Velmo"));
    // Nothing but the shortcut itself may remain, so no temporary file or backup copy either.
    QCOMPARE(QDir(user.group()).entryList(QDir::Files), QStringList{QStringLiteral("Velmora.lnk")});
}

void SetupPlatformTest::failuresReturned()
{
    UserFolders user;
    // The data folder lies below a regular file: nothing can be made there.
    TestSupport::writeFile(user.home() + QStringLiteral("/file"), "x");
    // Set after UserFolders is made and set back further down, so this works only because the
    // platform functions look the variable up at each call. A path through a regular file fails
    // for root too, which missing permissions would not.
    qputenv("XDG_DATA_HOME", (user.home() + QStringLiteral("/file/data")).toUtf8());
    QVERIFY(!Platform::fCreateShellFolder(QStringLiteral("Velmora")));
    QVERIFY(!Platform::fCreateShellLink(LinkFolder(QStringLiteral("\\Velmora")), LinkName(QStringLiteral("Velmora")),
                                        LinkTarget(QStringLiteral("/opt/Velmo")), LinkArguments()));

    // The shortcut's name is taken by a folder.
    qputenv("XDG_DATA_HOME", user.data().toUtf8());
    // With the data folder usable again, the only obstacle left is this folder, which a file
    // cannot replace.
    QDir().mkpath(user.group() + QStringLiteral("/Velmora.lnk"));
    QVERIFY(!Platform::fCreateShellLink(LinkFolder(QStringLiteral("\\Velmora")), LinkName(QStringLiteral("Velmora")),
                                        LinkTarget(QStringLiteral("/opt/Velmo")), LinkArguments()));
}

void SetupPlatformTest::deleteAndRemove()
{
    UserFolders user;
    QDir().mkpath(user.group());
    const QString file = user.group() + QStringLiteral("/メモ.txt");
    // Deleting a file that is not there is reported as a failure.
    QVERIFY(!Platform::deleteFile(file));
    TestSupport::writeFile(file, "x");
    // Only an empty folder is removed: with the note in it the call fails and leaves the note
    // alone. The slash at the end of the path is accepted.
    QVERIFY(!Platform::removeFolder(user.group() + u'/'));
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(Platform::deleteFile(file));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(Platform::removeFolder(user.group() + u'/'));
    QVERIFY(!QFileInfo::exists(user.group()));
    // As with files, a folder that is already gone gives false.
    QVERIFY(!Platform::removeFolder(user.group() + u'/'));
    // The stand-in folders above it were made for it and go when empty; one that
    // holds a file stays, with the folders above it.
    QVERIFY(!QFileInfo::exists(user.windows()));
    QDir().mkpath(user.group());
    // Lies in the programs folder beside the group and stays empty, so the programs folder can go
    // only if this sibling goes as well.
    QDir().mkpath(user.startup());
    QDir().mkpath(user.windowsDesktop());
    TestSupport::writeFile(user.windowsDesktop() + QStringLiteral("/メモ.txt"), "x");
    QVERIFY(Platform::removeFolder(user.group() + u'/'));
    // The start menu's side held nothing but empty folders and is gone, while the note keeps the
    // desktop's folder.
    QVERIFY(!QFileInfo::exists(user.programs()));
    QVERIFY(QFileInfo::exists(user.windowsDesktop() + QStringLiteral("/メモ.txt")));
}

// The shortcut's place alone decides what is made beside it: an autostart entry for the startup
// folder, a menu entry with its group's files for a program group, a launcher for the desktop, and
// nothing for other places.
void SetupPlatformTest::counterparts_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("entries"); // relative to home
    // Either empty or the menu file first and the directory file second; counterparts() picks them
    // by index.
    QTest::addColumn<QStringList>("groupFiles");
    QTest::addColumn<QStringList>("records"); // beside the shortcut, gone with it

    QTest::newRow("startup") << "\\ｽﾀｰﾄｱｯﾌﾟ" << "Lumetra"
                             << QStringList{".config/autostart/tavo-Lumetra.desktop"} << QStringList()
                             << QStringList();
    // The entry's file name carries the group as well as the shortcut's name, so that equal names
    // in two groups do not collide.
    QTest::newRow("program group")
        << "\\Velmora" << "アンインストール"
        << QStringList{"データ フォルダ/applications/tavo-Velmora-アンインストール.desktop"}
        << QStringList{".config/menus/applications-merged/tavo-Velmora.menu",
                       "データ フォルダ/desktop-directories/tavo-Velmora.directory"}
        << QStringList();
    // "." names the folder it stands in: the place is the program group all the same.
    QTest::newRow("program group through .")
        << "\\.\\Velmora" << "Velmora"
        << QStringList{"データ フォルダ/applications/tavo-Velmora-Velmora.desktop"}
        << QStringList{".config/menus/applications-merged/tavo-Velmora.menu",
                       "データ フォルダ/desktop-directories/tavo-Velmora.directory"}
        << QStringList();
    // The only place with a record: the launcher lies in a folder that the user can name, and the
    // record is kept in the data folder next to the shortcut.
    QTest::newRow("desktop") << "..\\..\\ﾃﾞｽｸﾄｯﾌﾟ" << "Velmora"
                             << QStringList{"Desktop/tavo-Velmora.desktop"} << QStringList()
                             << QStringList{"データ フォルダ/tavo/ﾃﾞｽｸﾄｯﾌﾟ/Velmora.launcher"};
    // A shortcut lying directly in the programs folder belongs to no group, so it gets no entry
    // and no icons.
    QTest::newRow("programs folder itself") << "" << "Velmora" << QStringList() << QStringList()
                                            << QStringList();
    // A group is exactly one level below the programs folder; a folder inside a group gets no menu
    // of its own.
    QTest::newRow("deeper folder") << "\\Velmora\\下" << "Velmora" << QStringList() << QStringList()
                                   << QStringList();
}

// Takes one shortcut through its whole life: it is made, the files beside it are compared with the
// full expected list, their contents are checked, and then shortcut and group are deleted until no
// file is left.
void SetupPlatformTest::counterparts()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, groupFiles);
    QFETCH(QStringList, records);
    UserFolders user;
    const QString tavo = QStringLiteral("データ フォルダ/tavo/");

    QVERIFY(Platform::fCreateShellLink(LinkFolder(folder), LinkName(name),
                                       LinkTarget(QStringLiteral("/opt/velmora/Velmo")), LinkArguments()));
    QStringList made = user.files();
    // The shortcut's own path is not in the row, so it is found by its ending below the "tavo"
    // folder and taken out of the list before the comparison.
    const QStringList links =
        made.filter(QRegularExpression(u'^' + QRegularExpression::escape(tavo) + QStringLiteral(".*\\.lnk$")));
    QCOMPARE(links.size(), 1);
    for (const QString &link : links)
        made.removeOne(link);
    // Any entry brings the programs' icons into the user's icon theme.
    const QStringList icons = entries.isEmpty() ? QStringList() : SetupTesting::iconFiles();
    QStringList expected = entries + groupFiles + records + icons;
    // user.files() gives its list in sorted order, so the parts joined here have to be sorted too.
    // Comparing whole lists also catches a file too many.
    expected.sort();
    QCOMPARE(made, expected);
    if (!icons.isEmpty()) {
        const QString icon = SetupTesting::iconProblem(user, SetupTesting::IconName);
        QVERIFY2(icon.isEmpty(), qPrintable(icon));
    }

    for (const QString &file : entries + groupFiles) {
        // Menu files are XML and not in the format of desktop entries, which the validator reads;
        // directory files are.
        if (file.endsWith(QLatin1String(".menu")))
            continue;
        const SetupTesting::Validation validation = SetupTesting::validateEntry(user.home() + u'/' + file);
        QVERIFY2(validation.valid, qPrintable(file + u'\n' + validation.output));
    }
    for (const QString &entry : entries) {
        const QString path = user.home() + u'/' + entry;
        const QMap<QString, QString> keys = SetupTesting::entryKeys(path);
        QCOMPARE(keys.value("Type"), QStringLiteral("Application"));
        QCOMPARE(keys.value("Name"), name);
        QCOMPARE(keys.value("Name[ja]"), name);
        QCOMPARE(keys.value("Comment[ja]"), QStringLiteral("スケジュールの追加・変更・削除を行います"));
        // Quoted even though this path has no character that needs it.
        QCOMPARE(keys.value("Exec"), QStringLiteral("\"/opt/velmora/Velmo\""));
        QCOMPARE(keys.value("Path"), QStringLiteral("/opt/velmora"));
        QCOMPARE(keys.value("Icon"), SetupTesting::IconName);
        // Only the launcher on the desktop is marked executable; entries in the menu and in
        // autostart are not.
        QCOMPARE(QFileInfo(path).isExecutable(), entry.startsWith(QLatin1String("Desktop/")));
        if (!groupFiles.isEmpty()) {
            const GroupMenu menu = readMenu(user.home() + u'/' + groupFiles[0]);
            QCOMPARE(menu.name, QStringLiteral("Velmora"));
            // The menu names its directory file by file name alone, without a folder.
            QCOMPARE(menu.directory, QFileInfo(groupFiles[1]).fileName());
            // The key is a list whose items each end in a semicolon. It has to match the menu's
            // category, or the entry would not show up in the group's submenu.
            QCOMPARE(keys.value("Categories"), menu.category + u';');
            QCOMPARE(SetupTesting::entryKeys(user.home() + u'/' + groupFiles[1]).value("Name[ja]"),
                     QStringLiteral("Velmora"));
        }
    }

    // Deleting the shortcut takes its entry along; the group's menu goes with the
    // folder, and the icon with the last entry that names it.
    QVERIFY(Platform::deleteFile(user.home() + u'/' + links[0]));
    // While the group's folder stands, its menu and directory files stay and so do the icons.
    // Without a group nothing may be left at all.
    QStringList left = groupFiles.isEmpty() ? QStringList() : groupFiles + icons;
    left.sort();
    QCOMPARE(user.files(), left);
    if (!groupFiles.isEmpty()) {
        QVERIFY(Platform::removeFolder(user.group() + u'/'));
        QCOMPARE(user.files(), QStringList());
    }
}

// The shortcut is removed behind the platform layer's back. deleteFile() then returns false, as
// there is no file to delete, but still clears away the autostart entry and the icons that
// belonged to it.
void SetupPlatformTest::counterpartGoesWithShortcutDeletedByHand()
{
    UserFolders user;
    QVERIFY(Platform::fCreateShellLink(LinkFolder(QStringLiteral("\\ｽﾀｰﾄｱｯﾌﾟ")), LinkName(QStringLiteral("Lumetra")),
                                       LinkTarget(QStringLiteral("/opt/Lumetra")), LinkArguments()));
    const QString link = user.startup() + QStringLiteral("/Lumetra.lnk");
    QVERIFY(QFile::remove(link));
    QVERIFY(!Platform::deleteFile(link));
    QCOMPARE(user.files(), QStringList());
}

void SetupPlatformTest::entriesStartTheTarget_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("expectedArguments");
    QTest::addColumn<QString>("productName");

    // gio reads the entries as a desktop does: Exec's quoting and escapes, Path.
    const QString quoted = QStringLiteral("ベルモ \"製品\" $HOME\\x");
    QTest::newRow("autostart") << "\\ｽﾀｰﾄｱｯﾌﾟ" << "" << QStringList() << quoted;
    QTest::newRow("menu") << "\\Velmora" << "" << QStringList() << quoted;
    QTest::newRow("desktop") << "..\\..\\ﾃﾞｽｸﾄｯﾌﾟ" << "" << QStringList() << quoted;
    // The quotes hold "予定 表" together as one argument and are gone when the program gets it.
    // "100%" and "$HOME" must arrive as written, neither read as a field code nor expanded.
    QTest::newRow("arguments") << "\\Velmora" << "-a \"予定 表\" 100% $HOME"
                               << QStringList{"-a", "予定 表", "100%", "$HOME"} << quoted;
    // GLib drops an entry whose program it cannot find, and looks for it before it
    // undoes the "%%" escape.
    QTest::newRow("percent in the product folder")
        << "\\Velmora" << "-a 50%" << QStringList{"-a", "50%"} << "ベルモ 100% a=b \"製品\" $HOME";
    // "%f" is a field code in Exec and "%%" stands for one percent sign, so the folder is found
    // only if both are escaped and come back unchanged.
    QTest::newRow("percent in the product folder, desktop")
        << "..\\..\\ﾃﾞｽｸﾄｯﾌﾟ" << "" << QStringList() << "%f 100%%";
}

void SetupPlatformTest::entriesStartTheTarget()
{
    QFETCH(QString, folder);
    QFETCH(QString, arguments);
    QFETCH(QStringList, expectedArguments);
    QFETCH(QString, productName);
    if (!SetupTesting::haveGio())
        QSKIP("gio (libglib2.0-bin) is not installed");
    UserFolders user;
    const SetupTesting::ProductFolder product(productName);
    QVERIFY(product.isValid());
    // The product's path ends in a slash, so the program's name is simply appended.
    const QString target = product.path() + QStringLiteral("Lumetra");

    QVERIFY(Platform::fCreateShellLink(LinkFolder(folder), LinkName(QStringLiteral("Lumetra")), LinkTarget(target),
                                       LinkArguments(arguments)));
    // The group's menu and directory files do not contain ".desktop" in their paths, so exactly
    // one entry is left for each row.
    const QStringList entries = user.files().filter(QLatin1String(".desktop"));
    QCOMPARE(entries.size(), 1);
    const QString entry = user.home() + u'/' + entries[0];
    const SetupTesting::Validation validation = SetupTesting::validateEntry(entry);
    QVERIFY2(validation.valid, qPrintable(validation.output));

    const QStringList started = SetupTesting::launchEntry(entry, product.startLog());
    // Expected are the working folder without its slash, then the program, then each argument as
    // an item of its own.
    QCOMPARE(started, QStringList({product.path().chopped(1), target}) + expectedArguments);
}

void SetupPlatformTest::desktopFolder_data()
{
    QTest::addColumn<QByteArray>("userDirs"); // $XDG_CONFIG_HOME/user-dirs.dirs
    QTest::addColumn<QString>("desktop");     // below home; "" for no launcher
    QTest::addColumn<bool>("makeIt");

    QTest::newRow("default") << QByteArray() << "Desktop" << true;
    // "$HOME" in the user's file is expanded, and the launcher goes to the named folder in place
    // of "Desktop".
    QTest::newRow("named by the user")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n") << "デスクトップ" << true;
    // The named folder is not created: there is no launcher then, neither there nor in "Desktop".
    QTest::newRow("no desktop folder") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/無い\"\n") << "" << false;
}

void SetupPlatformTest::desktopFolder()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, desktop);
    QFETCH(bool, makeIt);
    UserFolders user;
    if (!userDirs.isEmpty())
        TestSupport::writeFile(user.config() + QStringLiteral("/user-dirs.dirs"), userDirs);
    if (makeIt)
        QDir().mkpath(user.home() + u'/' + desktop);

    // Succeeds in every row: a missing desktop folder costs only the launcher, not the shortcut.
    QVERIFY(Platform::fCreateShellLink(LinkFolder(QStringLiteral("..\\..\\ﾃﾞｽｸﾄｯﾌﾟ")),
                                       LinkName(QStringLiteral("Velmora")), LinkTarget(QStringLiteral("/opt/Velmo")),
                                       LinkArguments()));
    const QStringList launchers = user.files().filter(QLatin1String(".desktop"));
    QCOMPARE(launchers, desktop.isEmpty() ? QStringList()
                                          : QStringList{desktop + QStringLiteral("/tavo-Velmora.desktop")});

    // Called with the shortcut's path, not the launcher's, which has to be found again in whatever
    // folder it was put.
    QVERIFY(Platform::deleteFile(user.windowsDesktop() + QStringLiteral("/Velmora.lnk")));
    QCOMPARE(user.files().filter(QLatin1String(".desktop")), QStringList());
}

VELMORA_TEST_MAIN(SetupPlatformTest)
#include "tst_setupplatform.moc"
