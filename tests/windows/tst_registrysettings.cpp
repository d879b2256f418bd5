#include "platform/settingslocation.h"
#include "settingsstore.h"
#include "tavosettings.h"
#include "testmain.h"
#include "windowstesting.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using WindowsTesting::registryKeyExists;
using WindowsTesting::registryValue;

namespace {

const QString Root = u"HKCU\\Software\\VB and VBA Program Settings"_s;

// An application name of this test process's own, so that tests running at the
// same time in the same Wine prefix keep apart; its key goes at the end.
class OwnApplication
{
public:
    OwnApplication() : name_(u"velmoratest%1"_s.arg(QCoreApplication::applicationPid())) {}
    ~OwnApplication()
    {
        WindowsTesting::deleteRegistryKey(key());
    }
    const QString &name() const { return name_; }
    SettingApplication application() const { return SettingApplication(name_); }
    SettingKey startupset(const QString &key) const { return application().section(u"startupset"_s).key(key); }
    QString key() const { return Root + u'\\' + name_; }
    QString section(const QString &section) const { return key() + u'\\' + section; }

private:
    QString name_;
};

}

// The settings in the registry, where Windows keeps such per-user program
// settings, read back through the registry's own functions.
class TestRegistrySettings : public QObject
{
    Q_OBJECT

private slots:
    void storedInTheUsersProgramSettings()
    {
        OwnApplication app;
        SettingsStore store(Platform::settingsFolder());
        store.WriteSetting(app.startupset(u"OKNG"_s), u"1"_s);
        QCOMPARE(registryValue(app.section(u"startupset"_s), u"okng"_s), std::optional<QString>(u"1"_s));
        // Named as the writer spells it.
        QCOMPARE(WindowsTesting::registryValueNames(app.section(u"startupset"_s)), QStringList{u"OKNG"_s});
        QCOMPARE(store.fileFor(app.application()),
                 u"HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\"_s + app.name());
    }

    // As the installer writes the marker and the installer and uninstaller look for it.
    void namesMatchWithoutCase()
    {
        OwnApplication app;
        SettingsStore store(Platform::settingsFolder());
        store.WriteSetting(app.startupset(u"OKNG"_s), u"1"_s);
        for (const auto &[section, key] : {std::pair(u"StartupSet"_s, u"OKNG"_s), std::pair(u"startupset"_s, u"okng"_s),
                                           std::pair(u"STARTUPSET"_s, u"Okng"_s)})
            QCOMPARE(store.ReadSetting(app.application().section(section).key(key)), u"1"_s);
    }

    // A value that another program wrote under its own spelling is read, and then
    // replaced rather than written a second time.
    void otherSpellingInTheRegistry()
    {
        OwnApplication app;
        QVERIFY(WindowsTesting::writeRegistryValue(app.section(u"StartUpSet"_s), u"Startup"_s, u"no"_s));
        SettingsStore store(Platform::settingsFolder());
        QCOMPARE(store.ReadSetting(app.startupset(u"STARTUP"_s)), u"no"_s);

        store.WriteSetting(app.startupset(u"startup"_s), QString());
        QCOMPARE(store.ReadSetting(app.application().section(u"StartupSet"_s).key(u"Startup"_s)), QString());
        QCOMPARE(registryValue(app.section(u"startupset"_s), u"startup"_s), std::optional<QString>(QString()));
        QCOMPARE(WindowsTesting::registryValueNames(app.section(u"startupset"_s)), QStringList{u"startup"_s});
    }

    // What the registry or QSettings' way of storing text in it could change.
    void valuesAreExact_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "";
        QTest::newRow("Japanese") << "起動しない";
        QTest::newRow("at sign first, as QSettings marks its own types") << "@Invalid()";
        QTest::newRow("backslashes and a line break") << "a\\b\nc";
    }

    void valuesAreExact()
    {
        QFETCH(QString, value);
        OwnApplication app;
        SettingsStore(Platform::settingsFolder()).WriteSetting(app.startupset(u"startup"_s), value);
        QCOMPARE(SettingsStore(Platform::settingsFolder()).ReadSetting(app.startupset(u"startup"_s)),
                 value);
    }

    void missingReadsEmpty()
    {
        OwnApplication app;
        SettingsStore store(Platform::settingsFolder());
        QCOMPARE(store.ReadSetting(app.startupset(u"okng"_s)), QString());
        QVERIFY(!registryKeyExists(app.section(u"startupset"_s)));
        store.WriteSetting(app.startupset(u"desktop"_s), u"1"_s);
        QCOMPARE(store.ReadSetting(app.startupset(u"okng"_s)), QString());
        QCOMPARE(store.ReadSetting(app.application().section(u"other"_s).key(u"desktop"_s)), QString());
    }

    void deleteSection()
    {
        OwnApplication app;
        SettingsStore store(Platform::settingsFolder());
        store.WriteSetting(app.startupset(u"desktop"_s), u"1"_s);
        store.WriteSetting(app.application().section(u"StartupSet"_s).key(u"OKNG"_s), u"1"_s);
        store.WriteSetting(app.application().section(u"other"_s).key(u"key"_s), u"kept"_s);

        store.DeleteSection(app.application().section(u"STARTUPSET"_s));
        QVERIFY(!registryKeyExists(app.section(u"startupset"_s)));
        QCOMPARE(registryValue(app.section(u"other"_s), u"key"_s), std::optional<QString>(u"kept"_s));
        // Once more, with the section gone: nothing happens.
        store.DeleteSection(app.application().section(u"startupset"_s));
        QCOMPARE(store.ReadSetting(app.application().section(u"other"_s).key(u"key"_s)), u"kept"_s);
    }

    // The keys that removing the last section leaves empty go with it: the
    // application's, and the one of all programs' settings, in a store of this test's
    // own below a key of its own that stays. What another program keeps there stays,
    // with the keys that hold it.
    void emptiedKeysGo_data()
    {
        QTest::addColumn<QString>("kept"); // below the store: "KEY" or "KEY=value name"
        QTest::addColumn<bool>("applicationStays");
        QTest::addColumn<bool>("storeStays");
        QTest::newRow("nothing else") << QString() << false << false;
        QTest::newRow("another program's settings") << u"other\\section=key"_s << false << true;
        QTest::newRow("another section of ours") << u"tavo\\other=key"_s << true << true;
        QTest::newRow("a value beside our sections") << u"tavo=loose"_s << true << true;
        QTest::newRow("a value beside the programs' keys") << u"=loose"_s << false << true;
    }

    void emptiedKeysGo()
    {
        QFETCH(QString, kept);
        QFETCH(bool, applicationStays);
        QFETCH(bool, storeStays);
        const QString own = u"HKCU\\Software\\velmoratest%1"_s.arg(QCoreApplication::applicationPid());
        const QString store = own + u"\\VB and VBA Program Settings"_s;
        const auto cleanUp = qScopeGuard([&] { WindowsTesting::deleteRegistryKey(own); });
        SettingsStore settings(u"HKEY_CURRENT_USER"_s + store.mid(4));
        const SettingApplication tavo(u"tavo"_s);
        QVERIFY(settings.WriteSetting(tavo.section(u"startupset"_s).key(u"OKNG"_s), u"1"_s));
        if (!kept.isEmpty()) {
            const QStringList where = kept.split(u'=');
            const QString key = where[0].isEmpty() ? store : store + u'\\' + where[0];
            QVERIFY(WindowsTesting::writeRegistryValue(key, where[1], u"kept"_s));
        }

        QVERIFY(settings.DeleteSection(tavo.section(u"STARTUPSET"_s)));
        QVERIFY(!registryKeyExists(store + u"\\tavo\\startupset"_s));
        QCOMPARE(registryKeyExists(store + u"\\tavo"_s), applicationStays);
        QCOMPARE(registryKeyExists(store), storeStays);
        QVERIFY(registryKeyExists(own));
        if (!kept.isEmpty()) {
            const QStringList where = kept.split(u'=');
            const QString key = where[0].isEmpty() ? store : store + u'\\' + where[0];
            QCOMPARE(registryValue(key, where[1]), std::optional<QString>(u"kept"_s));
        }
    }

    // An empty key that an earlier removal left goes at the next one.
    void leftEmptyKeyGoes()
    {
        const QString own = u"HKCU\\Software\\velmoratest%1"_s.arg(QCoreApplication::applicationPid());
        const QString store = own + u"\\VB and VBA Program Settings"_s;
        const auto cleanUp = qScopeGuard([&] { WindowsTesting::deleteRegistryKey(own); });
        QVERIFY(WindowsTesting::writeRegistryValue(store + u"\\tavo"_s, u"gone"_s, u"soon"_s));
        QVERIFY(WindowsTesting::deleteRegistryValue(store + u"\\tavo"_s, u"gone"_s));
        QVERIFY(registryKeyExists(store + u"\\tavo"_s));

        SettingsStore settings(u"HKEY_CURRENT_USER"_s + store.mid(4));
        QVERIFY(settings.DeleteSection(SettingApplication(u"tavo"_s).section(u"startupset"_s)));
        QVERIFY(!registryKeyExists(store));
        QVERIFY(registryKeyExists(own));
    }

    // Two programs writing different keys at the same moment lose nothing.
    void twoProcessesWriteAtOnce()
    {
        OwnApplication app;
        const QString writer = QCoreApplication::applicationDirPath() + u"/windows_settingswriter.exe"_s;
        constexpr int Count = 50;
        QProcess first, second;
        first.start(writer, {app.name(), u"startup"_s, QString::number(Count)});
        second.start(writer, {app.name(), u"desktop"_s, QString::number(Count)});
        QVERIFY(first.waitForFinished(60000) && second.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        SettingsStore store(Platform::settingsFolder());
        QCOMPARE(store.ReadSetting(app.startupset(u"startup"_s)), QString::number(Count));
        QCOMPARE(store.ReadSetting(app.startupset(u"desktop"_s)), QString::number(Count));
    }

    // The tests' own stores in plain folders keep working as INI files.
    void folderOfIniFiles()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.path());
        store.WriteSetting(TestSupport::tavoKey(u"startup"_s), u"no"_s);
        QCOMPARE(store.fileFor(TestSupport::Tavo), dir.filePath(u"tavo.ini"_s));
        QVERIFY(TestSupport::readFile(store.fileFor(TestSupport::Tavo)).contains("startup=no"));
    }
};

VELMORA_TEST_MAIN(TestRegistrySettings)
#include "tst_registrysettings.moc"
