// The users' guide for each system: what is marked for the other system is left
// out with the marks, and the guide that ships speaks of its own system only.

#include "guide.h"
#include "testmain.h"

class GuideTest : public QObject
{
    Q_OBJECT
private slots:
    void marks_data();
    void marks();
    void eachSystemItsOwn_data();
    void eachSystemItsOwn();
};

void GuideTest::marks_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("forWindows");
    QTest::addColumn<QString>("forLinux");

    QTest::newRow("unmarked") << "a\n\nb" << "a\n\nb" << "a\n\nb";
    // A mark at the end of a line covers that line alone and goes together with the space before
    // it, so the Windows row ends in "| a |". The unmarked c stays for both.
    QTest::newRow("a marked line") << "| a | <!-- windows -->\n| b | <!-- linux -->\nc"
                                   << "| a |\nc" << "| b |\nc";
    // Marks on lines of their own vanish with their line breaks, also when indented, while the
    // blank line inside the block is kept.
    QTest::newRow("marked blocks") << "a\n<!-- windows -->\nw\n\nw2\n<!-- /windows -->\n   <!-- linux -->\nl\n<!-- /linux -->\nb"
                                   << "a\nw\n\nw2\nb" << "a\nl\nb";
    // A line has to pass both marks: w sits in the Windows block but carries the Linux mark, so
    // Windows gets x alone and Linux gets nothing.
    QTest::newRow("a line of the other system in a block")
        << "<!-- windows -->\nw <!-- linux -->\nx\n<!-- /windows -->" << "x" << "";
}

void GuideTest::marks()
{
    QFETCH(QString, markdown);
    QFETCH(QString, forWindows);
    QFETCH(QString, forLinux);
    QCOMPARE(Look::guideFor(markdown, QStringLiteral("windows")), forWindows);
    QCOMPARE(Look::guideFor(markdown, QStringLiteral("linux")), forLinux);
}

// The foreign words are matched as case-sensitive substrings, so one inside a longer word or path
// counts too.
void GuideTest::eachSystemItsOwn_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("foreign");
    QTest::newRow("windows") << "windows"
                             << QStringList{"Linux", "bash", "build/", "~/", ".desktop", "アプリケーションメニュー"};
    QTest::newRow("linux") << "linux"
                           << QStringList{"Windows", ".exe", "HKEY", "スタートメニュー", "C:\\", "タスク スケジューラ"};
}

void GuideTest::eachSystemItsOwn()
{
    QFETCH(QString, system);
    QFETCH(QStringList, foreign);
    // GUIDE must expand to a string literal. An unreadable file gives empty bytes, which would
    // pass both searches for unwanted text; the headings checked last catch that.
    const QString guide = Look::guideFor(QString::fromUtf8(TestSupport::readFile(QStringLiteral(GUIDE))), system);
    QVERIFY(!guide.contains(u"<!--"));
    for (const QString &word : foreign)
        QVERIFY2(!guide.contains(word), qPrintable(word));
    // Every section that the contents list is there.
    for (const char *heading : {"## はじめに", "## インストール", "## Velmo で予定を登録する", "## Lumetra で予定を見る",
                                "## データと設定の保存場所", "## アンインストール", "## 困ったとき（表示されるメッセージ）"})
        QVERIFY2(guide.contains(QString::fromUtf8(heading)), heading);
}

VELMORA_TEST_MAIN(GuideTest)
#include "tst_guide.moc"
