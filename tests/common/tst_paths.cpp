/*
 * Checks how Platform::fileInFolder() and Platform::settingsFile() join a place and a name, each
 * with a table of places and the full path expected. The name stays the same in all rows of a
 * table, so only the form of the place varies. Rows that hold on one kind of system only are
 * chosen when the test is compiled.
 */
#include "platform/paths.h"
#include "platform/settingslocation.h"
#include "testmain.h"

using namespace Qt::StringLiterals;

// Where files lie in a folder the programs were given, on every system: one
// separator between folder and name, whichever the folder ends in.
class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void fileInFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");

        QTest::newRow("folder without a separator") << u"/data/tavo"_s << u"/data/tavo/velmo.dat"_s;
        QTest::newRow("folder ending in one") << u"/data/tavo/"_s << u"/data/tavo/velmo.dat"_s;
        // The root is itself the separator, so a second one must not follow it.
        QTest::newRow("root folder") << u"/"_s << u"/velmo.dat"_s;
#ifdef Q_OS_WIN
        QTest::newRow("drive's root") << u"C:\\"_s << u"C:\\velmo.dat"_s;
        QTest::newRow("folder ending in a backslash") << u"C:\\tavo\\"_s << u"C:\\tavo\\velmo.dat"_s;
#else
        // Outside Windows a backslash does not separate folders, so the slash is still added after
        // it.
        QTest::newRow("a backslash is part of a name") << u"/data/tavo\\"_s << u"/data/tavo\\/velmo.dat"_s;
#endif
    }

    void fileInFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QCOMPARE(Platform::fileInFolder(folder, u"velmo.dat"_s), file);
    }

    void settingsFile_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("file");

        QTest::newRow("folder of INI files") << u"/home/u/.config"_s << u"/home/u/.config/tavo.ini"_s;
        QTest::newRow("folder ending in a separator") << u"/home/u/.config/"_s << u"/home/u/.config/tavo.ini"_s;
#ifdef Q_OS_WIN
        // A place in the registry gets the bare name as a subkey, while a folder gets a file with
        // the ending .ini.
        QTest::newRow("registry key") << u"HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings"_s
                                      << u"HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\tavo"_s;
#endif
    }

    void settingsFile()
    {
        QFETCH(QString, location);
        QFETCH(QString, file);
        QCOMPARE(Platform::settingsFile(location, u"tavo"_s), file);
    }
};

VELMORA_TEST_MAIN(TestPaths)
#include "tst_paths.moc"
