/*
 * Checks a settings store that keeps one INI file per application, by writing, reading and
 * deleting through it and then looking at what lies on disk. Each test makes a temporary folder of
 * its own, so no state passes from one to the next, and Qt Test runs a slot once per row of the
 * slot of the same name ending in _data. Cases that could block, or that need real concurrency,
 * run in a helper program whose exit code is checked, with the stored values read back afterwards
 * through a fresh store.
 */
#include "settingsstore.h"
#include "tavosettings.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <type_traits>

namespace {

// Tests mix names built from this with those of TestSupport::tavoKey, and rely on both leading to
// the same file and to the section "startupset" in it.
const SettingApplication App(QStringLiteral("tavo"));

// A setting is named only from its application down: no text passes for a name, and
// no name for another.
static_assert(!std::is_convertible_v<QString, SettingApplication>);
static_assert(!std::is_constructible_v<SettingSection, QString, QString>);
static_assert(!std::is_constructible_v<SettingKey, SettingSection, QString>);
// Taking the address inside decltype needs a single candidate, so an overload added to ReadSetting
// or DeleteSection would stop these two lines from compiling.
static_assert(!std::is_invocable_v<decltype(&SettingsStore::ReadSetting), const SettingsStore &, SettingSection>);
static_assert(!std::is_invocable_v<decltype(&SettingsStore::DeleteSection), SettingsStore &, SettingKey>);

// Every "section/key" in the application's file whose names match `section` and
// `key` without regard to case, spelled as stored.
QStringList spellingsOf(const SettingsStore &store, const QString &section, const QString &key)
{
    // Reads the file with plain QSettings, not through the store: the store matches names without
    // case and so could not show which spelling was stored, or that two were.
    QSettings settings(store.fileFor(App), QSettings::IniFormat);
    QStringList found;
    for (const QString &name : settings.allKeys()) {
        // "startupset/OKNG" gives two parts. A key outside any section gives one and a nested one
        // gives more, and both are passed over.
        const QStringList parts = name.split(u'/');
        if (parts.size() == 2 && parts[0].compare(section, Qt::CaseInsensitive) == 0
            && parts[1].compare(key, Qt::CaseInsensitive) == 0)
            found += name;
    }
    return found;
}

}

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void namesMatchWithoutCase_data()
    {
        // The value is written under the first pair of names and asked for under the second.
        QTest::addColumn<QString>("writeSection");
        QTest::addColumn<QString>("writeKey");
        QTest::addColumn<QString>("readSection");
        QTest::addColumn<QString>("readKey");
        // As the writer spells it (the programs write the catalogue's spellings).
        QTest::addColumn<QString>("stored");

        QTest::newRow("installer's check of the marker")
            << "startupset" << "OKNG" << "StartupSet" << "OKNG" << "startupset/OKNG";
        QTest::newRow("uninstaller's check of the marker")
            << "startupset" << "OKNG" << "startupset" << "okng" << "startupset/OKNG";
        QTest::newRow("same spelling")
            << "startupset" << "startup" << "startupset" << "startup" << "startupset/startup";
        QTest::newRow("all capitals")
            << "startupset" << "desktop" << "STARTUPSET" << "DESKTOP" << "startupset/desktop";
        // The writer's spelling is kept even where other rows store the same name differently:
        // "StartupSet/okng" is not turned into "startupset/OKNG".
        QTest::newRow("marker written in small letters")
            << "StartupSet" << "okng" << "startupset" << "OKNG" << "StartupSet/okng";
        QTest::newRow("a name outside the catalogue")
            << "Other" << "SomeKey" << "other" << "somekey" << "Other/SomeKey";
    }

    void namesMatchWithoutCase()
    {
        QFETCH(QString, writeSection);
        QFETCH(QString, writeKey);
        QFETCH(QString, readSection);
        QFETCH(QString, readKey);
        QFETCH(QString, stored);

        QTemporaryDir dir;
        SettingsStore store(dir.path());
        store.WriteSetting(App.section(writeSection).key(writeKey), QStringLiteral("1"));
        // Comes before the look at the file, so the check of the spellings also shows that reading
        // under another case adds no second entry.
        QCOMPARE(store.ReadSetting(App.section(readSection).key(readKey)), QStringLiteral("1"));
        // Stored under one spelling.
        QCOMPARE(spellingsOf(store, writeSection, writeKey), QStringList{stored});
    }

    // A key written under another spelling replaces the one that is there, also
    // when a hand-edited file spells section and key its own way.
    void oneKeyOfAName()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.path());
        // "Startup" stands in two sections, so that a replacement reaching beyond its own section
        // would show in the last check.
        TestSupport::writeFile(store.fileFor(App),
                               "[StartupSet]\nOKNG=1\nStartup=no\n[other]\nStartup=kept\n");
        QCOMPARE(store.ReadSetting(TestSupport::tavoKey(QStringLiteral("okng"))),
                 QStringLiteral("1"));
        QCOMPARE(store.ReadSetting(TestSupport::tavoKey(QStringLiteral("startup"))),
                 QStringLiteral("no"));

        // Writing an empty value is not a deletion: the key must stay in the file, now with
        // nothing as its value.
        store.WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), QString());
        store.WriteSetting(TestSupport::tavoKey(QStringLiteral("OKNG")), QStringLiteral("2"));

        // Reading alone cannot tell an empty value from a missing key, since both give an empty
        // string. The count of 1 shows that the key is there, and there once.
        QCOMPARE(spellingsOf(store, QStringLiteral("startupset"), QStringLiteral("startup")).size(), 1);
        // The file said "StartupSet/OKNG". Comparing the whole list shows that the new spelling
        // has come and the old one has gone.
        QCOMPARE(spellingsOf(store, QStringLiteral("startupset"), QStringLiteral("okng")),
                 QStringList{QStringLiteral("startupset/OKNG")});
        QCOMPARE(store.ReadSetting(App.section(QStringLiteral("StartupSet")).key(QStringLiteral("Startup"))),
                 QString());
        QCOMPARE(store.ReadSetting(App.section(QStringLiteral("StartupSet")).key(QStringLiteral("OKNG"))),
                 QStringLiteral("2"));
        QCOMPARE(store.ReadSetting(App.section(QStringLiteral("other")).key(QStringLiteral("startup"))),
                 QStringLiteral("kept"));
    }

    void valuesAreExact_data()
    {
        QTest::addColumn<QString>("value");
        // Names match without case, but values must keep theirs, so three spellings of one word
        // have to come back as three different values.
        QTest::newRow("no") << "no";
        QTest::newRow("No") << "No";
        QTest::newRow("NO") << "NO";
        QTest::newRow("empty") << "";
        // The rows from here on hold text that the INI format treats specially unless it is quoted
        // or escaped: blanks at the ends are trimmed, a comma separates the items of a list, and a
        // semicolon starts a comment.
        QTest::newRow("blanks around") << "  no  ";
        QTest::newRow("comma") << "a, b";
        QTest::newRow("Japanese") << "起動しない";
        QTest::newRow("INI characters") << "x=y; #z [w] \"q\" \\";
        // QSettings writes an invalid QVariant as this very text, so an ordinary string that looks
        // like it must be escaped to come back as a string.
        QTest::newRow("at sign first") << "@Invalid()";
    }

    void valuesAreExact()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        // The store lives only for this statement, so the value must be in the file by the end of
        // it.
        SettingsStore(dir.path()).WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), value);
        // Read back through a store of its own, as another program would.
        QCOMPARE(SettingsStore(dir.path()).ReadSetting(TestSupport::tavoKey(QStringLiteral("startup"))),
                 value);
    }

    void missingReadsEmpty()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.path());
        QCOMPARE(store.ReadSetting(TestSupport::tavoKey(QStringLiteral("okng"))), QString());
        // Reading a missing setting must not create the file.
        QVERIFY(!QFile::exists(store.fileFor(App)));

        store.WriteSetting(TestSupport::tavoKey(QStringLiteral("desktop")), QStringLiteral("1"));
        // The file exists from here on, and one part of the name is changed at a time: the key,
        // then the section, then the application. A value found under a partly matching name would
        // come back as "1" instead of empty.
        QCOMPARE(store.ReadSetting(TestSupport::tavoKey(QStringLiteral("okng"))), QString());
        QCOMPARE(store.ReadSetting(App.section(QStringLiteral("other")).key(QStringLiteral("desktop"))), QString());
        const SettingApplication otherApp(QStringLiteral("otherapp"));
        QCOMPARE(store.ReadSetting(otherApp.section(QStringLiteral("startupset")).key(QStringLiteral("desktop"))),
                 QString());
        QCOMPARE(store.fileFor(App), dir.filePath(QStringLiteral("tavo.ini")));
    }

    void deleteSection()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.path());
        TestSupport::writeFile(store.fileFor(App), "[StartupSet]\nOKNG=1\n[other]\nkey=kept\n");
        // Adds a key to the section that the file spells "StartupSet", so the deletion has to
        // remove both a key written by hand and one written by the store.
        store.WriteSetting(TestSupport::tavoKey(QStringLiteral("desktop")), QStringLiteral("1"));

        store.DeleteSection(App.section(QStringLiteral("startupset")));
        QCOMPARE(store.ReadSetting(TestSupport::tavoKey(QStringLiteral("okng"))), QString());
        QCOMPARE(store.ReadSetting(TestSupport::tavoKey(QStringLiteral("desktop"))), QString());
        QCOMPARE(store.ReadSetting(App.section(QStringLiteral("other")).key(QStringLiteral("key"))),
                 QStringLiteral("kept"));
        // Asks QSettings for the sections that are left, because an empty read through the store
        // would not reveal a remnant under another spelling.
        QVERIFY(QSettings(store.fileFor(App), QSettings::IniFormat).childGroups() == QStringList{"other"});

        // Once more, with the section gone: nothing happens.
        store.DeleteSection(App.section(QStringLiteral("startupset")));
        QCOMPARE(store.ReadSetting(App.section(QStringLiteral("other")).key(QStringLiteral("key"))),
                 QStringLiteral("kept"));
        // The file stays because "other" still holds a key; only a store with nothing left removes
        // it.
        QVERIFY(QFile::exists(store.fileFor(App)));
    }

    // A store left with nothing in it leaves no empty file behind.
    void deleteLastSection()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.path());
        store.WriteSetting(TestSupport::tavoKey(QStringLiteral("okng")), QStringLiteral("1"));
        QVERIFY(QFile::exists(store.fileFor(App)));
        store.DeleteSection(App.section(QStringLiteral("StartupSet")));
        QVERIFY(!QFile::exists(store.fileFor(App)));
        // Lists hidden entries too, so a lock or temporary file left behind fails the test as
        // well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        // And the store works on as before.
        store.WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), QStringLiteral("no"));
        QCOMPARE(store.ReadSetting(TestSupport::tavoKey(QStringLiteral("startup"))), QStringLiteral("no"));
    }

    void settingsFileThatIsNoFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("a FIFO") << true;
        QTest::newRow("a folder") << false;
    }

    // Nothing to read, nothing written, and no wait for good: in a process of its
    // own, which the test can end when it hangs.
    void settingsFileThatIsNoFile()
    {
        QFETCH(bool, fifo);
        QTemporaryDir dir;
        const QString file = SettingsStore(dir.path()).fileFor(App);
        const QByteArray name = QFile::encodeName(file);
        // Both calls return 0 on success, so one comparison covers either kind. The name is
        // encoded first because they take the bytes of a path, not a QString.
        QCOMPARE(fifo ? mkfifo(name.constData(), 0600) : mkdir(name.constData(), 0700), 0);

        QProcess helper;
        helper.start(QStringLiteral(CORE_HELPER), {QStringLiteral("use-settings"), dir.path()});
        // Opening a FIFO for reading normally blocks until someone opens it for writing, which
        // nobody does here. The limit of ten seconds turns such a hang into a failure, and the
        // wait after kill() lets the process end before the test returns.
        if (!helper.waitForFinished(10000)) {
            helper.kill();
            helper.waitForFinished();
            QFAIL("the settings store did not return");
        }
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        QCOMPARE(helper.readAllStandardOutput(), QByteArray("\n"));
        struct stat info{};
        // lstat does not follow links, so a link put in place of the FIFO or folder would be
        // noticed.
        QCOMPARE(lstat(name.constData(), &info), 0);
        QVERIFY(fifo ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode));
        // QDir::System is needed for a FIFO to be listed at all. The single name also shows that
        // no lock file was left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("tavo.ini")});
    }

    void writeDoesNotWaitForWhatLiesAtTheLock_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("stored");
        QTest::newRow("an empty lock, as a writer killed at once leaves it") << "empty" << true;
        QTest::newRow("a FIFO") << "fifo" << true;
        QTest::newRow("a symbolic link to a FIFO") << "link to fifo" << true;
        QTest::newRow("an empty folder") << "folder" << true;
        QTest::newRow("a folder holding a file, which stays") << "full folder" << false;
        QTest::newRow("an empty lock and a FIFO at its removal lock") << "fifo at rmlock" << true;
    }

    // QSettings' lock "tavo.ini.lock": whatever lies there, a write is stored or
    // fails within about a second, on the user interface thread of any program.
    // In a process of its own, which the test can end when it hangs.
    void writeDoesNotWaitForWhatLiesAtTheLock()
    {
        QFETCH(QString, what);
        QFETCH(bool, stored);
        QTemporaryDir dir;
        const QString lock = SettingsStore(dir.path()).fileFor(App) + QStringLiteral(".lock");
        const QByteArray name = QFile::encodeName(lock);
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        // The conditions are not exclusive: "fifo at rmlock" gets its empty lock here and its FIFO
        // further down.
        if (what == QLatin1String("empty") || what == QLatin1String("fifo at rmlock"))
            TestSupport::writeFile(lock, QByteArray());
        if (what == QLatin1String("fifo"))
            QCOMPARE(mkfifo(name.constData(), 0600), 0);
        if (what == QLatin1String("fifo at rmlock"))
            QCOMPARE(mkfifo(QFile::encodeName(lock + QStringLiteral(".rmlock")).constData(), 0600), 0);
        if (what == QLatin1String("link to fifo")) {
            QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            QVERIFY(QFile::link(fifo, lock));
        }
        // Matches "folder" and "full folder" alike, and must come before the file is written into
        // the latter.
        if (what.endsWith(QLatin1String("folder")))
            QVERIFY(QDir().mkdir(lock));
        if (what == QLatin1String("full folder"))
            TestSupport::writeFile(lock + QStringLiteral("/kept"), "kept");

        QProcess helper;
        QElapsedTimer elapsed;
        // Started before the process, so the time measured includes starting the helper.
        elapsed.start();
        // With the prefix "a" and a count of 2, the helper writes the keys a0 and a1.
        helper.start(QStringLiteral(CORE_HELPER), {QStringLiteral("write-settings"), dir.path(), QStringLiteral("a"),
                                                   QStringLiteral("2")});
        if (!helper.waitForFinished(10000)) {
            helper.kill();
            helper.waitForFinished();
            QFAIL("the write did not return");
        }
        // Two writes, each of them within about a second, with room for a slow machine.
        QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), stored ? 0 : 1);
        // The value is the prefix and seven times the index, so a1 holds "a7". Where the write
        // fails, the key must read as empty.
        QCOMPARE(SettingsStore(dir.path()).ReadSetting(TestSupport::tavoKey(QStringLiteral("a1"))),
                 stored ? QStringLiteral("a7") : QString());
        if (what == QLatin1String("full folder"))
            QCOMPARE(TestSupport::readFile(lock + QStringLiteral("/kept")), QByteArray("kept"));
        // The target of the link must survive the write. In the other rows this path was never
        // made, so it must not exist.
        QVERIFY(QFileInfo::exists(fifo) == (what == QLatin1String("link to fifo")));
    }

    // A file where the settings folder must be: nothing can be stored, and the
    // caller hears of it.
    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("settings"));
        TestSupport::writeFile(folder, "no folder");
        SettingsStore store(folder);
        QVERIFY(!store.WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), QStringLiteral("no")));
        // The same write into the parent folder, which can be used, returns true; so the failure
        // above comes from the path and not from the key or value.
        QVERIFY(SettingsStore(dir.path()).WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")),
                                                       QStringLiteral("no")));
        QVERIFY(SettingsStore(dir.path()).DeleteSection(App.section(QStringLiteral("startupset"))));
    }

    // Two programs writing different keys at the same moment lose nothing.
    void twoProcessesWriteAtOnce()
    {
        QTemporaryDir dir;
        constexpr int Count = 200;
        QProcess first;
        QProcess second;
        const QString count = QString::number(Count);
        // Both helpers are started before either is waited for, so that their writes can overlap.
        // Their prefixes keep the keys apart, while the file and section are shared.
        first.start(QStringLiteral(CORE_HELPER), {QStringLiteral("write-settings"), dir.path(), QStringLiteral("a"), count});
        second.start(QStringLiteral(CORE_HELPER), {QStringLiteral("write-settings"), dir.path(), QStringLiteral("b"), count});
        for (QProcess *helper : {&first, &second}) {
            QVERIFY(helper->waitForFinished(120000));
            QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
            QCOMPARE(helper->exitCode(), 0);
        }

        SettingsStore store(dir.path());
        for (const QString &prefix : {QStringLiteral("a"), QStringLiteral("b")}) {
            for (int i = 0; i < Count; ++i) {
                // A write that put back an older state of the file would drop the other program's
                // key, which then reads as empty here. For i = 3 the key a3 must hold "a21".
                QCOMPARE(store.ReadSetting(TestSupport::tavoKey(prefix + QString::number(i))),
                         prefix + QString::number(i * 7));
            }
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so the text moc generates for it has to
// be included here, after the class.
VELMORA_TEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
