#include "platform/shellfolders.h"
#include "testmain.h"
#include "windowstesting.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace WindowsTesting;
using Platform::LinkArguments;
using Platform::LinkFolder;
using Platform::LinkName;
using Platform::LinkTarget;

namespace {

// A program group of this test process's own in the shared prefix.
QString ownGroup()
{
    return u"Velmora テスト %1"_s.arg(QCoreApplication::applicationPid());
}

QString linkIn(const QString &folder, const QString &name)
{
    return folder + u'/' + name + u".lnk"_s;
}

}

// Setup's folders below the Windows directory are the user's real shell folders on
// Windows: the programs folder of the Start menu, its Startup folder, the desktop.
class TestShellFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(product.isValid());
        QVERIFY(placeStandIn(product.path(), u"Lumetra.exe"_s));
        QVERIFY(placeStandIn(product.path(), u"Velmo.exe"_s));
    }

    void init() { QFile::remove(product.filePath(u"started.txt"_s)); }

    void cleanup()
    {
        QDir(QDir(programsFolder()).filePath(ownGroup())).removeRecursively();
        for (const QString &folder : {startupFolder(), desktopFolder()})
            QFile::remove(linkIn(folder, ownGroup()));
    }

    void linksGoToTheShellFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("program group") << u"\\"_s + ownGroup() << programsFolder() + u'/' + ownGroup();
        QTest::newRow("group without a separator, deeper") << ownGroup() + u"/sub"_s
                                                        << programsFolder() + u'/' + ownGroup() + u"/sub"_s;
        QTest::newRow("Startup folder") << u"\\ｽﾀｰﾄｱｯﾌﾟ"_s << startupFolder();
        QTest::newRow("desktop, two folders up") << u"..\\..\\ﾃﾞｽｸﾄｯﾌﾟ"_s << desktopFolder();
        QTest::newRow("a step out and back") << u"..\\ﾌﾟﾛｸﾞﾗﾑ\\"_s + ownGroup() << programsFolder() + u'/' + ownGroup();
    }

    // The shortcut lands there, points at the program with no arguments and the
    // product folder as its working folder, and Wine's shell starts the program.
    void linksGoToTheShellFolders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        const QString target = product.filePath(u"Lumetra.exe"_s);
        QVERIFY(Platform::fCreateShellLink(LinkFolder(folder), LinkName(ownGroup()), LinkTarget(target),
                                           LinkArguments()));

        const QString link = linkIn(expected, ownGroup());
        QVERIFY2(present(link), qPrintable(link));
        const std::optional<ShellLinkFields> fields = readShellLink(link);
        QVERIFY(fields);
        QCOMPARE(QFileInfo(fields->target), QFileInfo(target));
        QCOMPARE(fields->arguments, QString());
        QCOMPARE(QFileInfo(fields->workingFolder), QFileInfo(product.path()));

        QVERIFY(startWithShell(link));
        // The shell may hand the start on and return before the program has run.
        QTRY_COMPARE(standInLog(product.path()).size(), 2); // no arguments after the two
        const QStringList log = standInLog(product.path());
        QCOMPARE(QFileInfo(log[0]), QFileInfo(product.path()));
        QCOMPARE(QFileInfo(log[1]), QFileInfo(target));
    }

    void existingLinkIsReplaced()
    {
        const QString group = u"\\"_s + ownGroup();
        QVERIFY(Platform::fCreateShellLink(LinkFolder(group), LinkName(u"Velmora"_s),
                                           LinkTarget(product.filePath(u"Lumetra.exe"_s)), LinkArguments()));
        QVERIFY(Platform::fCreateShellLink(LinkFolder(group), LinkName(u"Velmora"_s),
                                           LinkTarget(product.filePath(u"Velmo.exe"_s)), LinkArguments()));
        const std::optional<ShellLinkFields> fields =
            readShellLink(linkIn(programsFolder() + u'/' + ownGroup(), u"Velmora"_s));
        QVERIFY(fields);
        QCOMPARE(QFileInfo(fields->target), QFileInfo(product.filePath(u"Velmo.exe"_s)));
    }

    // Nothing is written into the Windows directory itself, nor outside the shell
    // folders, nor under a name that is no file name.
    void refused_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("the Windows directory") << u"..\\.."_s << u"Lumetra"_s;
        QTest::newRow("below the Windows directory") << u"..\\..\\system32"_s << u"Lumetra"_s;
        QTest::newRow("the Start menu itself") << u".."_s << u"Lumetra"_s;
        QTest::newRow("out of the Windows directory") << u"..\\..\\.."_s << u"Lumetra"_s;
        QTest::newRow("empty name") << u"\\"_s + ownGroup() << QString();
        QTest::newRow("name with a separator") << u"\\"_s + ownGroup() << u"a\\b"_s;
    }

    void refused()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const QStringList before = QDir(Platform::windowsFolder()).entryList(QDir::Files);
        QVERIFY(!Platform::fCreateShellLink(LinkFolder(folder), LinkName(name),
                                            LinkTarget(product.filePath(u"Lumetra.exe"_s)), LinkArguments()));
        QCOMPARE(QDir(Platform::windowsFolder()).entryList(QDir::Files), before);
        QVERIFY(!present(QDir(programsFolder()).filePath(ownGroup())));
    }

    // The uninstaller names the files below the Windows directory; they are deleted
    // where they really are, and the emptied group goes.
    void deletedWhereTheyAre()
    {
        const QString target = product.filePath(u"Lumetra.exe"_s);
        QVERIFY(Platform::fCreateShellFolder(ownGroup()));
        QVERIFY(Platform::fCreateShellLink(LinkFolder(u"\\"_s + ownGroup()), LinkName(u"Lumetra"_s), LinkTarget(target),
                                           LinkArguments()));
        QVERIFY(Platform::fCreateShellLink(LinkFolder(u"\\ｽﾀｰﾄｱｯﾌﾟ"_s), LinkName(ownGroup()), LinkTarget(target),
                                           LinkArguments()));

        const QString windows = Platform::windowsFolder();
        const QString group = windows + Platform::nativeSeparators(u"\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\"_s + ownGroup() + u'\\');
        QVERIFY(!Platform::removeFolder(group)); // not empty yet
        QVERIFY(Platform::deleteFile(group + u"Lumetra.lnk"_s));
        QVERIFY(!Platform::deleteFile(group + u"Lumetra.lnk"_s));
        QVERIFY(Platform::deleteFile(windows + u"\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ\\"_s + ownGroup() + u".lnk"_s));
        QVERIFY(Platform::removeFolder(group));

        QVERIFY(!present(QDir(programsFolder()).filePath(ownGroup())));
        QVERIFY(!present(linkIn(startupFolder(), ownGroup())));
    }

    // A path that is no shell folder is taken as it is.
    void otherPathsAsGiven()
    {
        const QString file = product.filePath(u"other.lnk"_s);
        TestSupport::writeFile(file, "x");
        QVERIFY(Platform::deleteFile(file));
        QVERIFY(!present(file));
    }

private:
    QTemporaryDir product{QDir::tempPath() + u"/製品 フォルダ-XXXXXX"_s};
};

VELMORA_TEST_MAIN(TestShellFolders)
#include "tst_shellfolders.moc"
