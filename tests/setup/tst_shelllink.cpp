// The shortcut writer, read back by an independent parser (Debian's lnkinfo).
#include "setuptesting.h"
#include "shelllink.h"
#include "testmain.h"

#include <QTemporaryDir>

class ShellLinkTest : public QObject
{
    Q_OBJECT
private slots:
    void readBack_data();
    void readBack();
    void localPathInCodePage932();
    void tooLongRefused();
};

void ShellLinkTest::readBack_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("workingFolder");
    QTest::addColumn<QString>("arguments");

    QTest::newRow("plain") << "/opt/velmora/Velmo" << "/opt/velmora" << "";
    QTest::newRow("japanese and spaces") << "/home/利用者/ベルモ ｽｹｼﾞｭｰﾙ 帳/Lumetra"
                                         << "/home/利用者/ベルモ ｽｹｼﾞｭｰﾙ 帳" << "";
    // For a target directly below the root the working folder is "/" itself, not an empty text.
    QTest::newRow("drive root") << "/klarex" << "/" << "";
    QTest::newRow("arguments") << "/opt/velmora/Velmo" << "/opt/velmora" << "-a \"予定 表\"";
    // Backslashes and the drive letter must come back unchanged.
    QTest::newRow("windows form") << "C:\\ベルモ\\Velmo.exe" << "C:\\ベルモ" << "";
}

void ShellLinkTest::readBack()
{
    QFETCH(QString, target);
    QFETCH(QString, workingFolder);
    QFETCH(QString, arguments);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.lnk"));
    const std::optional<QByteArray> bytes = ShellLink::encode(target, workingFolder, arguments);
    // encode() returns no value for input it refuses, so this has to be checked before the bytes
    // are used.
    QVERIFY(bytes);
    TestSupport::writeFile(path, *bytes);

    const SetupTesting::LinkInfo info = SetupTesting::readLink(path);
    QVERIFY2(info.read, qPrintable(info.output));
    QCOMPARE(info.localPath, target);
    QCOMPARE(info.workingDirectory, workingFolder);
    QCOMPARE(info.arguments, arguments);
    // Without arguments the string must be absent from the file altogether, not stored as an empty
    // one.
    QCOMPARE(info.output.contains(QLatin1String("Contains a command line arguments string")),
             !arguments.isEmpty());
}

// A Japanese Windows reads the ANSI copy of the path in code page 932; what that
// cannot hold becomes "?", and the Unicode copy keeps the whole name.
void ShellLinkTest::localPathInCodePage932()
{
    const QString target = QStringLiteral("/ﾃﾞｽｸ/日本/😀/Velmo");
    const std::optional<QByteArray> bytes = ShellLink::encode(target, QStringLiteral("/"), QString());
    QVERIFY(bytes);
    // Each half-width kana takes one byte and each kanji two. The emoji is two UTF-16 units but
    // must become a single "?". The closing zero byte ends the string.
    const QByteArray ansi = QByteArray("/\xC3\xDE\xBD\xB8/\x93\xFA\x96\x7B/?/Velmo") + '\0';
    QVERIFY(bytes->contains(ansi));

    // UTF-16 with the low byte first: 日 (U+65E5) gives E5 65.
    QByteArray unicode;
    for (const QChar c : target)
        unicode += char(c.unicode() & 0xFF), unicode += char(c.unicode() >> 8);
    QVERIFY(bytes->contains(unicode + QByteArray(2, '\0')));
}

void ShellLinkTest::tooLongRefused()
{
    // The format counts a string's characters in 16 bits, at most 65535. Cut to that size, 70000
    // would turn into 4464, so encode() has to refuse. The second call tests the arguments alone.
    const QString longFolder = u'/' + QString(70000, u'x');
    QVERIFY(!ShellLink::encode(longFolder + QStringLiteral("/Velmo"), longFolder, QString()));
    QVERIFY(!ShellLink::encode(QStringLiteral("/Velmo"), QStringLiteral("/"), QString(70000, u'a')));
}

VELMORA_TEST_MAIN(ShellLinkTest)
#include "tst_shelllink.moc"
