#include "platform/codepage.h"
#include "testmain.h"

using namespace Qt::StringLiterals;

// The data file's code page, run alike on every system: each build converts in its
// own way (ICU, Windows), and a book must give the same bytes on all of them.
class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void encodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("ASCII, backslash and tilde as such") << u"a\\~ 1,\""_s << QByteArray("a\\~ 1,\"");
        QTest::newRow("hiragana and kanji") << u"あ漢"_s << QByteArray("\x82\xA0\x8A\xBF");
        QTest::newRow("half-width katakana") << u"ｱﾞ"_s << QByteArray("\xB1\xDE");
        QTest::newRow("NEC special characters") << u"①㈱"_s << QByteArray("\x87\x40\x87\x8A");
        QTest::newRow("IBM extensions in their own rows") << u"ⅰ髙"_s << QByteArray("\xFA\x40\xFB\xFC");
        QTest::newRow("Microsoft's forms of the JIS symbols")
            << u"～∥－￠￡￢―"_s << QByteArray("\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5C");
        QTest::newRow("user-defined area") << u"\uE000"_s << QByteArray("\xF0\x40");
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void encodes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Platform::toCodePage932(text), std::optional<QByteArray>(bytes));
        QCOMPARE(Platform::fromCodePage932(bytes), text);
    }

    // What has no form of its own is refused, never swapped for a look-alike (a
    // best fit would turn "¥" into a backslash and the wave dash into a tilde).
    void refusesWhatItCannotHold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("yen sign") << u"¥"_s;
        QTest::newRow("wave dash") << u"\u301C"_s;
        QTest::newRow("minus sign") << u"\u2212"_s;
        QTest::newRow("no-break space") << u"\u00A0"_s;
        QTest::newRow("C1 control U+0080") << u"\u0080"_s;
        QTest::newRow("euro sign") << u"€"_s;
        QTest::newRow("hangul") << u"한"_s;
        QTest::newRow("character beyond the BMP") << u"😀"_s;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800));
        QTest::newRow("private use beside the user-defined area") << u"\uF8F0"_s;
        QTest::newRow("after storable text") << u"予定¥"_s;
    }

    void refusesWhatItCannotHold()
    {
        QFETCH(QString, text);
        QCOMPARE(Platform::toCodePage932(text), std::nullopt);
    }

    // Each byte or pair that is no character gives one unreadable character
    // (shown here as "？"); what follows is read on its own.
    void marksUnreadableBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("unassigned pair") << QByteArray("\x85\x40x") << u"？x"_s;
        QTest::newRow("unassigned pair in a lead byte's row") << QByteArray("\xEB\x40") << u"？"_s;
        QTest::newRow("second byte that cannot be one") << QByteArray("\x81\x20\x41") << u"？ A"_s;
        QTest::newRow("first byte before a bad byte") << QByteArray("\x81\xFD") << u"？？"_s;
        QTest::newRow("first byte alone at the end") << QByteArray("ab\x81") << u"ab？"_s;
        QTest::newRow("single bytes outside the table") << QByteArray("\x80\xA0\xFD\xFE\xFF") << u"？？？？？"_s;
        QTest::newRow("good pair after a bad one") << QByteArray("\x85\x40\x82\xA0") << u"？あ"_s;
    }

    void marksUnreadableBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Systems differ in what stands for a bad byte: U+FFFD or a control character.
        QString read = Platform::fromCodePage932(bytes);
        for (QChar &c : read) {
            if (c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control)
                c = u'？';
        }
        QCOMPARE(read, text);
    }

    // Each call reads its bytes alone: a first byte left at the end of one field
    // does not make a character with the start of the next.
    void readsEachFieldAlone()
    {
        const QString alone = Platform::fromCodePage932("\xA0");
        QCOMPARE(Platform::fromCodePage932("ab\x82").size(), 3);
        QCOMPARE(Platform::fromCodePage932("\xA0"), alone);
        QCOMPARE(Platform::fromCodePage932("\x82\xA0"), u"あ"_s);
    }
};

VELMORA_TEST_MAIN(TestCodePage)
#include "tst_codepage.moc"
