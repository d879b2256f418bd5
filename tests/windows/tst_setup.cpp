#include "platform/settingslocation.h"
#include "settingsstore.h"
#include "setupruns.h"
#include "testmain.h"
#include "windowstesting.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace WindowsTesting;

namespace {

// The prefix HKCU is for reg.exe. UninstallList below goes without it, because the helpers that
// call the registry API take a path below HKEY_CURRENT_USER.
const QString Settings = u"HKCU\\Software\\VB and VBA Program Settings\\tavo\\startupset"_s;
// The entry of 「設定」→「アプリ」.
const QString UninstallList = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"_s;
const QString Uninstall = u"HKCU\\"_s + UninstallList + u"\\Velmora"_s;
// A key in the entry that keeps it from being deleted.
const QString StuckKey = UninstallList + u"\\Velmora\\link"_s;
// The entry as the failure messages spell it. They are compared as whole strings, so a change of
// wording in the program has to be made here too.
const QString UninstallNamed =
    u"「設定」→「アプリ」の「Velmora」（HKEY_CURRENT_USER\\"_s + UninstallList + u"\\Velmora）"_s;

QString group()
{
    return programsFolder() + u"/Velmora"_s;
}

// Every shortcut a setup may make, with the program it starts.
QMap<QString, QString> allShortcuts()
{
    // Keyed by the shortcut's path, since Lumetra.exe is the target of two shortcuts and could not
    // serve as a key.
    return {
        {group() + u"/Velmora.lnk"_s, u"Velmo.exe"_s},
        {group() + u"/Lumetra.lnk"_s, u"Lumetra.exe"_s},
        {group() + u"/アンインストール.lnk"_s, u"klarex.exe"_s},
        {startupFolder() + u"/Lumetra.lnk"_s, u"Lumetra.exe"_s},
        {desktopFolder() + u"/Velmora.lnk"_s, u"Velmo.exe"_s},
    };
}

}

// A whole setup and its removal through the installer's and the uninstaller's
// windows, in the Wine prefix's own Start menu, desktop and registry.
class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(product.isValid());
        for (const QString &program : {u"Velmo.exe"_s, u"Lumetra.exe"_s, u"klarex.exe"_s})
            QVERIFY(placeStandIn(product.path(), program));
        // A subfolder counts towards the size, as the guide's pictures do.
        QVERIFY(QDir(product.path()).mkpath(u"docs"_s));
        TestSupport::writeFile(product.filePath(u"docs/guide.txt"_s), QByteArray(3000, 'x'));
    }

    // Runs after each test function and each data row, also after a failed one, so it must cope
    // with whatever state a test stopped in.
    void cleanup()
    {
        QDir(group()).removeRecursively();
        // failuresAreNamed() puts a plain file here, which removeRecursively() does not take away.
        QFile::remove(group());
        // A shortcut's place may hold a file or, after failuresAreNamed(), a folder with a file in
        // it, so both ways of deleting are tried.
        for (const QString &link : allShortcuts().keys()) {
            QFile::remove(link);
            QDir(link).removeRecursively();
        }
        deleteRegistryKey(u"HKCU\\Software\\VB and VBA Program Settings\\tavo"_s);
        // The link has to go before the list: while it exists, the keys above it cannot be
        // deleted.
        removeRegistryLink(StuckKey);
        // Takes the whole list, not just this product's entry, because a test may have made the
        // list itself volatile.
        deleteRegistryKey(u"HKCU\\"_s + UninstallList);
    }

    void installAndRemove_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QByteArray>("data"); // the data file before setup; null for none
        QTest::newRow("with the desktop shortcut, no data file") << true << QByteArray();
        QTest::newRow("without, a data file") << false << QByteArray("\"20000507\",\"朝会\"\r\n");
    }

    void installAndRemove()
    {
        QFETCH(bool, desktop);
        QFETCH(QByteArray, data);
        const QString dataFile = product.filePath(u"velmo.dat"_s);
        QFile::remove(dataFile);
        if (!data.isNull())
            TestSupport::writeFile(dataFile, data);
        SettingsStore settings(Platform::settingsFolder());
        const QDate before = QDate::currentDate();
        SetupTesting::runSetup(settings, product.path() + u'/', desktop);
        if (QTest::currentTestFailed())
            return;
        // The reader finds a data file at its first start: 100 free records, or the
        // user's own as it was.
        if (data.isNull()) {
            for (int record = 0; record < 100; ++record)
                data += "\"\",\"\",\"\",\"\",\"\"\r\n";
        }
        QCOMPARE(TestSupport::readFile(dataFile), data);
        const QDate after = QDate::currentDate();

        const QMap<QString, QString> shortcuts = allShortcuts();
        for (auto it = shortcuts.begin(); it != shortcuts.end(); ++it) {
            const bool wanted = desktop || !it.key().startsWith(desktopFolder());
            QCOMPARE(present(it.key()), wanted);
            if (!wanted)
                continue;
            const std::optional<ShellLinkFields> fields = readShellLink(it.key());
            QVERIFY2(fields, qPrintable(it.key()));
            QCOMPARE(QFileInfo(fields->target), QFileInfo(product.filePath(it.value())));
            QCOMPARE(QFileInfo(fields->workingFolder), QFileInfo(product.path()));
        }
        QCOMPARE(registryValue(Settings, u"okng"_s), std::optional<QString>(u"1"_s));
        QCOMPARE(registryValue(Settings, u"desktop"_s), desktop ? std::optional<QString>(u"1"_s) : std::nullopt);

        // Listed in 「設定」→「アプリ」, for this user, until klarex runs.
        const QString folder = QDir::toNativeSeparators(product.path());
        const QList<std::pair<QString, QString>> entry = {
            {u"DisplayName"_s, u"Velmora"_s},
            {u"DisplayVersion"_s, u"1.0"_s},
            {u"Publisher"_s, u"tavo"_s},
            {u"DisplayIcon"_s, folder + u"\\Velmo.exe,0"_s},
            {u"InstallLocation"_s, folder},
            {u"UninstallString"_s, u'"' + folder + u"\\klarex.exe\""_s},
            {u"NoModify"_s, u"0x1"_s},
            {u"NoRepair"_s, u"0x1"_s},
        };
        for (const auto &[name, value] : entry)
            QCOMPARE(registryValue(Uninstall, name), std::optional<QString>(value));
        // The product folder's size in KB, rounded up, and the day of setup.
        qint64 bytes = 0;
        for (const QString &file : {u"Velmo.exe"_s, u"Lumetra.exe"_s, u"klarex.exe"_s, u"docs/guide.txt"_s})
            bytes += QFileInfo(product.filePath(file)).size();
        QCOMPARE(registryValue(Uninstall, u"EstimatedSize"_s),
                 std::optional<QString>(u"0x"_s + QString::number((bytes + 1023) / 1024, 16)));
        const std::optional<QString> installed = registryValue(Uninstall, u"InstallDate"_s);
        QVERIFY(installed == before.toString(u"yyyyMMdd"_s) || installed == after.toString(u"yyyyMMdd"_s));

        // What starts the reader at logon does start it.
        QFile::remove(product.filePath(u"started.txt"_s));
        QVERIFY(startWithShell(startupFolder() + u"/Lumetra.lnk"_s));
        QTRY_COMPARE(standInLog(product.path()).value(1), product.filePath(u"Lumetra.exe"_s));

        QCOMPARE(SetupTesting::runUninstall(settings), QStringList{u"アンインストールが完了しました。"_s});

        for (const QString &link : shortcuts.keys())
            QVERIFY2(!present(link), qPrintable(link));
        QVERIFY(!present(group()));
        QVERIFY(!registryKeyExists(Settings));
        // With its section gone, the application's key holds nothing and goes too.
        QVERIFY(!registryKeyExists(u"HKCU\\Software\\VB and VBA Program Settings\\tavo"_s));
        QVERIFY(!registryKeyExists(Uninstall));
        // The programs and the data file stay.
        QVERIFY(present(product.filePath(u"Velmo.exe"_s)));
        QCOMPARE(TestSupport::readFile(dataFile), data);
    }

    // A plain file where the program group must go: the installer names what it
    // could not make and writes no marker. A folder in the place of a shortcut: the
    // uninstaller names it and keeps the settings.
    void failuresAreNamed()
    {
        SettingsStore settings(Platform::settingsFolder());
        TestSupport::writeFile(group(), "in the way");
        // Messages name the places by these half-width folder names, not by the real paths that
        // programsFolder() returns.
        const QString programs = u"ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\"_s;
        SetupTesting::runSetup(settings, product.path() + u'/', false,
                               u"次のものを作成できませんでした。\r\n"_s + programs + u"Velmora\r\n"_s
                                   + programs + u"Velmora\\Lumetra.lnk\r\n"_s + programs + u"Velmora\\Velmora.lnk\r\n"_s
                                   + programs + u"Velmora\\アンインストール.lnk\r\n"_s
                                   + u"原因を取り除いてから、もう一度セットアップを実行してください。"_s);
        // No marker after a partial setup, yet the shortcut outside the blocked group has been
        // made and stays.
        QCOMPARE(registryValue(Settings, u"okng"_s), std::nullopt);
        QVERIFY(present(startupFolder() + u"/Lumetra.lnk"_s));

        QVERIFY(QFile::remove(group()));
        SetupTesting::runSetup(settings, product.path() + u'/', false);
        const QString stuck = startupFolder() + u"/Lumetra.lnk"_s;
        QVERIFY(QFile::remove(stuck));
        // A folder that is not empty can be deleted neither as a file nor as an empty folder, so
        // the uninstaller is bound to fail on it.
        QVERIFY(QDir().mkpath(stuck));
        TestSupport::writeFile(stuck + u"/inside"_s, "kept");

        QCOMPARE(SetupTesting::runUninstall(settings), QStringList{u"次のものを削除できませんでした。\r\n"_s + programs
                                            + u"ｽﾀｰﾄｱｯﾌﾟ\\Lumetra.lnk\r\n"_s
                                            + u"原因を取り除いてから、もう一度アンインストールを実行してください。"_s});
        // One stuck item does not stop the rest from being removed.
        QVERIFY(!present(group() + u"/Velmora.lnk"_s));
        QCOMPARE(registryValue(Settings, u"okng"_s), std::optional<QString>(u"1"_s));
    }

    // A list of installed programs that holds no lasting entry: the installer names
    // the entry and writes no marker. One that holds a key that cannot be deleted: the uninstaller
    // names it and keeps the settings.
    void uninstallEntryFailuresAreNamed()
    {
        SettingsStore settings(Platform::settingsFolder());
        // The key must be absent first: creating a key that exists just opens it, and it would
        // stay a lasting one.
        deleteRegistryKey(u"HKCU\\"_s + UninstallList);
        QVERIFY(makeVolatileKey(UninstallList));
        SetupTesting::runSetup(settings, product.path() + u'/', false,
                               u"次のものを作成できませんでした。\r\n"_s + UninstallNamed
                                   + u"\r\n原因を取り除いてから、もう一度セットアップを実行してください。"_s);
        QCOMPARE(registryValue(Settings, u"okng"_s), std::nullopt);

        // Removes the volatile list, so that this setup can make a lasting one with the entry in
        // it.
        deleteRegistryKey(u"HKCU\\"_s + UninstallList);
        SetupTesting::runSetup(settings, product.path() + u'/', false);
        QCOMPARE(registryValue(Uninstall, u"DisplayName"_s), std::optional<QString>(u"Velmora"_s));
        QVERIFY(makeDanglingRegistryLink(StuckKey));
        QCOMPARE(SetupTesting::runUninstall(settings), QStringList{u"次のものを削除できませんでした。\r\n"_s + UninstallNamed
                                            + u"\r\n原因を取り除いてから、もう一度アンインストールを実行してください。"_s});
        QCOMPARE(registryValue(Settings, u"okng"_s), std::optional<QString>(u"1"_s));
        QVERIFY(!present(group()));

        // With the obstacle gone a second removal finishes the job, although the shortcuts were
        // already deleted by the first: their absence does not count as a failure.
        QVERIFY(removeRegistryLink(StuckKey));
        QCOMPARE(SetupTesting::runUninstall(settings), QStringList{u"アンインストールが完了しました。"_s});
        QVERIFY(!registryKeyExists(Uninstall));
        QVERIFY(!registryKeyExists(Settings));
    }

private:
    // The space and the Japanese characters in the name put every path made from it to the test.
    // The folder is deleted together with this object.
    QTemporaryDir product{QDir::tempPath() + u"/Velmora 製品-XXXXXX"_s};
};

VELMORA_TEST_MAIN(TestSetup)
#include "tst_setup.moc"
