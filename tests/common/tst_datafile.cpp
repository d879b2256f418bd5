#include "databytes.h"
#include "datafile.h"
#include "encodingguess.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <utility>

using namespace Qt::StringLiterals;
using TestSupport::readDataBytes;

namespace {

// One free record takes 16 bytes: five pairs of quotes (10), four commas and CR LF. The tests
// repeat it to fill a file up to 100 records, since a file with fewer counts as unclean.
const QByteArray FreeLine = QByteArrayLiteral("\"\",\"\",\"\",\"\",\"\"\r\n");

// Splits at "|" into the key and four entries, so test text cannot itself contain that character.
// Parts past the fifth are ignored.
DayRecord record(const QString &fields)
{
    DayRecord day;
    const QStringList parts = fields.split(u'|');
    // QStringList::value() gives an empty string for an index past the end, so "" makes a wholly
    // free record and a short string leaves its last entries empty.
    for (int f = 0; f < 5; ++f)
        day.fields[f] = parts.value(f);
    return day;
}

// Records written as "key|entry 1|entry 2|entry 3|entry 4", all later ones free.
DataFile::Records records(const QStringList &leading)
{
    // Starts as an empty book, and only the leading records are overwritten. Comparing with the
    // result therefore also checks that everything after them is free. The list must not be longer
    // than the book, as the index is not checked here.
    DataFile::Records result;
    for (int i = 0; i < leading.size(); ++i)
        result[i] = record(leading[i]);
    return result;
}

// A whole file whose first record holds `entry` as its first entry.
QByteArray fileWithEntry(const QByteArray &entry)
{
    // The entry goes in as raw bytes between its quotes, in whatever encoding the caller chose.
    // With the 99 free records the file has its full 100, so only the entry can make it unclean.
    return "\"20000507\",\"" + entry + "\",\"\",\"\",\"\"\r\n" + FreeLine.repeated(99);
}

// The UTF-8 byte order mark. As a separate constant it can be put before any content without its
// last hex escape running on into the characters that follow.
const QByteArray Utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

// `text` in `encoding`, with its byte-order mark, as Notepad saves it.
QByteArray withMark(const QString &text, QStringConverter::Encoding encoding)
{
    return QStringEncoder(encoding, QStringConverter::Flag::WriteBom)(text);
}


}

class TestDataFile : public QObject
{
    Q_OBJECT

private slots:
    // Bytes as a Japanese Windows system writes them, typed in by hand: characters
    // whose second byte is 0x5C (予 97 5C, 表 95 5C, ソ 83 5C, 能 94 5C) right
    // before a closing quote, NEC and IBM extensions, the full-width tilde 81 60,
    // half-width katakana, a comma and blanks inside an entry.
    void readsAndWritesWindowsFile()
    {
        const QByteArray file = QByteArrayLiteral(
            "\"20000507\",\"\x97\x5c\x92\xe8\x95\x5c\",\"\x83\x5c\x83\x74\x83\x67, 10\x8e\x9e\","
            "\"\x87\x40\x87\x8a\xfb\xfc\",\" \x81\x60\x81\x40\"\r\n"
            "\"20000508\",\"\",\"\",\"\",\"\"\r\n"
            "\"20001231\",\"\xb1\xb2\xb3\",\"\",\"\",\"\x94\x5c\"\r\n")
            + FreeLine.repeated(97);
        const DataFile::Records expected = records({
            QStringLiteral("20000507|予定表|ソフト, 10時|①㈱髙| ～　"),
            QStringLiteral("20000508||||"),
            QStringLiteral("20001231|ｱｲｳ|||能"),
        });

        const DataFile::ParseResult result = readDataBytes(file);
        QCOMPARE(result.records, expected);
        QVERIFY(result.clean);

        QByteArray written;
        QVERIFY(DataFile::encode(expected, written));
        QCOMPARE(written, file);
    }

    void readsCodePage932_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Doubles as the expected clean flag: a file is clean only if writing its records gives
        // the same bytes again.
        QTest::addColumn<bool>("writtenBack"); // written again as the same bytes

        QTest::newRow("full-width tilde 81 60") << QByteArray("\x81\x60") << u"\uFF5E"_s << true;
        QTest::newRow("parallel 81 61") << QByteArray("\x81\x61") << u"\u2225"_s << true;
        QTest::newRow("minus 81 7C") << QByteArray("\x81\x7c") << u"\uFF0D"_s << true;
        QTest::newRow("not sign 81 CA") << QByteArray("\x81\xca") << u"\uFFE2"_s << true;
        QTest::newRow("backslash and tilde") << QByteArray("\x5c\x7e") << u"\\~"_s << true;
        QTest::newRow("NEC circled one 87 40") << QByteArray("\x87\x40") << u"①"_s << true;
        QTest::newRow("NEC parenthesised kabu 87 8A") << QByteArray("\x87\x8a") << u"㈱"_s << true;
        QTest::newRow("IBM taka FB FC") << QByteArray("\xfb\xfc") << u"髙"_s << true;
        // The NEC-selected copy of an IBM character reads the same; Windows writes
        // the IBM code for it.
        QTest::newRow("NEC-selected IBM ED 40") << QByteArray("\xed\x40") << u"纊"_s << false;
        QTest::newRow("user-defined F0 40") << QByteArray("\xf0\x40") << u"\uE000"_s << true;
        QTest::newRow("half-width katakana") << QByteArray("\xb1\xdf") << u"ｱﾟ"_s << true;
        // Also valid UTF-8 (ý, а, ±, ×), but less likely so: a file the editor wrote
        // reads back as written.
        QTest::newRow("katakana that is UTF-8 too") << QByteArray("\xc3\xbd") << u"ﾃｽ"_s << true;
        QTest::newRow("katakana that is Cyrillic in UTF-8") << QByteArray("\xd0\xb0") << u"ﾐｰ"_s << true;
        QTest::newRow("katakana that is ± in UTF-8") << QByteArray("\xc2\xb1") << u"ﾂｱ"_s << true;

    }

    void readsCodePage932()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, writtenBack);

        const DataFile::ParseResult result = readDataBytes(fileWithEntry(bytes));
        QCOMPARE(result.records[0].entry(1), text);
        QCOMPARE(result.clean, writtenBack);
    }

    // Saved again as UTF-8 by a text editor or a script, a file keeps the editor's
    // shape, and the bytes of many short words are valid code page 932 too.
    void readsUtf8InEditorsShape_data()
    {
        QTest::addColumn<QString>("entry");
        // The bytes of 会議, E4 BC 9A E8 AD B0, also divide into two pairs and two half-width
        // katakana in code page 932. Being decodable is thus not enough to tell the two encodings
        // apart.
        for (const QString &entry : {u"会議"_s, u"誕生日"_s, u"東京出張"_s, u"カレー"_s, u"ミーティング"_s,
                                     u"10時 歯医者"_s, u"ｱﾙﾊﾞｲﾄ"_s, u"①打合せ"_s})
            QTest::newRow(qPrintable(entry)) << entry;
    }

    void readsUtf8InEditorsShape()
    {
        QFETCH(QString, entry);

        const DataFile::ParseResult result = readDataBytes(fileWithEntry(entry.toUtf8()));
        QCOMPARE(result.records[0].entry(1), entry);
        QVERIFY(!result.clean);
    }

    // The guess between code page 932 and UTF-8 for a file without a mark, given
    // the fields one by one: each reading weighed by what Japanese text holds.
    void encodingGuess_data()
    {
        QTest::addColumn<QByteArrayList>("fields");
        QTest::addColumn<bool>("utf8");
        const auto utf8 = [](const QString &text) { return text.toUtf8(); };

        // In code page 932 "Cafﾃｩ", "Zﾃｼrich" and "ﾃｩlan": half-width katakana beside
        // Latin letters, where the accented letter is the likely reading.
        QTest::newRow("Café 10:00") << QByteArrayList{utf8(u"Café 10:00"_s)} << true;
        QTest::newRow("Zürich") << QByteArrayList{utf8(u"Zürich 10:00"_s)} << true;
        QTest::newRow("élan") << QByteArrayList{utf8(u"élan"_s)} << true;
        // Alone, the katakana are the likelier reading of "ý"; straight after a
        // Latin letter they are not.
        QTest::newRow("ﾃｽ alone") << QByteArrayList{"\xc3\xbd"} << false;
        QTest::newRow("ﾃｽ after a letter") << QByteArrayList{"A\xc3\xbd"} << true;
        QTest::newRow("ASCII reads the same either way") << QByteArrayList{"meeting 10:00"} << false;
        // One field that is not UTF-8 settles it, whatever came before.
        QTest::newRow("a UTF-8 field, then one that is not")
            << QByteArrayList{utf8(u"会議"_s), "\x89\xef\x8b\x63"} << false;
        QTest::newRow("②") << QByteArrayList{utf8(u"②"_s)} << true;
        // "纏っｩ" costs as much as "あé": a tie goes to code page 932.
        QTest::newRow("あé") << QByteArrayList{utf8(u"あé"_s)} << false;
        QTest::newRow("こ①") << QByteArrayList{utf8(u"こ①"_s)} << true;
        QTest::newRow("an emoji") << QByteArrayList{utf8(u"😀"_s)} << true;
        QTest::newRow("ﾟ") << QByteArrayList{utf8(u"ﾟ"_s)} << true;
        // Control characters read the same either way and tip nothing.
        QTest::newRow("a tab and a control character") << QByteArrayList{utf8(u"会議\t10時\x01"_s)} << true;
    }

    void encodingGuess()
    {
        QFETCH(QByteArrayList, fields);
        QFETCH(bool, utf8);

        EncodingGuess guess;
        for (const QByteArray &field : fields)
            guess.add(field);
        QCOMPARE(guess.isUtf8(), utf8);
    }

    void emptyBookIs1600Bytes()
    {
        const QByteArray file = FreeLine.repeated(100);
        QByteArray written;
        QVERIFY(DataFile::encode(DataFile::Records(), written));
        QCOMPARE(written.size(), 1600);
        QCOMPARE(written, file);

        const DataFile::ParseResult result = readDataBytes(file);
        QCOMPARE(result.records, DataFile::Records());
        QVERIFY(result.clean);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("commas") << QStringLiteral("a,b,,c,");
        QTest::newRow("only a comma") << QStringLiteral(",");
        QTest::newRow("leading blanks") << QStringLiteral("   朝会");
        QTest::newRow("trailing blanks") << QStringLiteral("朝会   ");
        // Blanks inside quotes belong to the entry. Only blanks around a field, or at the ends of
        // an unquoted one, are dropped, so the writer's quotes are what keeps this entry from
        // reading as empty.
        QTest::newRow("only blanks") << QStringLiteral("  ");
        QTest::newRow("tab inside") << QStringLiteral("\t10時\t会議\t");
        QTest::newRow("full-width comma and space") << QStringLiteral("、，　");
        // Fields are told apart by their position alone, so eight digits in an entry must not
        // start a new record.
        QTest::newRow("looks like a key") << QStringLiteral("20000507");
        QTest::newRow("0x5C second bytes at the end") << QStringLiteral("予定表ソ能");
        // The last backslash stands right before the closing quote. It is plain text and does not
        // escape the quote.
        QTest::newRow("backslashes") << QStringLiteral("C:\\予定\\");
        QTest::newRow("long") << QString(2000, u'長');
    }

    void roundTrip()
    {
        QFETCH(QString, entry);
        DataFile::Records book = records({QStringLiteral("20000507"), QStringLiteral("20000508")});
        for (int e = 1; e <= 4; ++e)
            book[0].entry(e) = entry;
        book[1].entry(4) = entry;

        QByteArray written;
        QVERIFY(DataFile::encode(book, written));
        const DataFile::ParseResult result = readDataBytes(written);
        QCOMPARE(result.records, book);
        QVERIFY(result.clean);
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("whole"); // all the file's text is in the records

        const QByteArray day8 = "\"20000508\",\"e\",\"f\",\"g\",\"h\"\r\n";
        QTest::newRow("empty file") << QByteArray() << QStringList() << true;
        QTest::newRow("three records only")
            << QByteArray("\"20000507\",\"a\",\"b\",\"c\",\"d\"\r\n" + day8 + "\"20000509\",\"\",\"\",\"\",\"x\"\r\n")
            << QStringList{"20000507|a|b|c|d", "20000508|e|f|g|h", "20000509||||x"} << true;
        QTest::newRow("no line end at the end")
            << QByteArray("\"20000507\",\"a\",\"b\",\"c\",\"d\"") << QStringList{"20000507|a|b|c|d"} << true;
        QTest::newRow("unquoted fields")
            << QByteArray("20000507, lunch at noon ,b,,d\r\n" + day8)
            << QStringList{"20000507|lunch at noon|b||d", "20000508|e|f|g|h"} << true;
        QTest::newRow("blanks around quoted fields")
            << QByteArray("  \"20000507\" ,\t\"a\" , b,\"c\"  ,\"d\"   \r\n")
            << QStringList{"20000507|a|b|c|d"} << true;
        QTest::newRow("closing quote missing before the line end")
            << QByteArray("\"20000507\",\"a\",\"b\",\"c\",\"d,e\r\n" + day8)
            << QStringList{"20000507|a|b|c|d,e", "20000508|e|f|g|h"} << true;
        QTest::newRow("closing quote missing at the end")
            << QByteArray("\"20000507\",\"a\",\"b\",\"c\",\"d") << QStringList{"20000507|a|b|c|d"} << true;
        QTest::newRow("keys that are no day")
            << QByteArray("\"2000057\",\"a\",\"b\",\"c\",\"d\"\r\n"
                          "\"20000230\",\"a\",\"b\",\"c\",\"d\"\r\n"
                          "\"\x82\x51\x82\x4f\x82\x4f\x82\x4f" "0507\",\"a\",\"b\",\"c\",\"d\"\r\n"
                          "\" 20000507\",\"a\",\"b\",\"c\",\"d\"\r\n"
                          "\"2000-5-7\",\"a\",\"b\",\"c\",\"d\"\r\n"
                          "\"\",\"a\",\"b\",\"c\",\"d\"\r\n"
                          + day8)
            << QStringList{"", "", "", "", "", "", "20000508|e|f|g|h"} << false;
        QTest::newRow("a day written twice is read twice")
            << QByteArray("\"20000508\",\"1\",\"\",\"\",\"\"\r\n" + day8)
            << QStringList{"20000508|1|||", "20000508|e|f|g|h"} << true;
        QTest::newRow("stray text after closing quotes")
            << QByteArray("\"20000507\"xyz,\"a\"\"b\",\"c\" junk,\"d\",\"e\"\x81\r\n" + day8)
            << QStringList{"20000507|a|c|d|e", "20000508|e|f|g|h"} << false;
        QTest::newRow("bytes that are no character")
            << QByteArray("\"20000507\",\"a\x80z\",\"\xff\xa0\",\"c\x81\",\"\x85\x40\"\r\n")
            << QStringList{"20000507|a？z|？？|c？|？"} << false;
        QTest::newRow("control characters")
            << QByteArrayLiteral("\"20000507\",\"a\0z\",\"\x1a\",\"\x7f\x1c\",\"\x0c\"\r\n")
            << QStringList{"20000507|a？z|？|？？|？"} << false;
        QTest::newRow("quote inside an unquoted field")
            << QByteArray("20000507,say \"hi\",b,c,d\r\n") << QStringList{"20000507|say ？hi？|b|c|d"} << false;
        QTest::newRow("more than 100 records")
            << QByteArray("\"20000507\",\"a\",\"b\",\"c\",\"d\"\r\n" + FreeLine.repeated(99) + day8)
            << QStringList{"20000507|a|b|c|d"} << false;
        QTest::newRow("blank lines between records")
            << QByteArray("\r\n\"20000507\",\"a\",\"b\",\"c\",\"d\"\r\n\r\n  \t\r\n" + day8)
            << QStringList{"20000507|a|b|c|d", "20000508|e|f|g|h"} << true;
        QTest::newRow("LF line ends")
            << QByteArray("\"20000507\",\"a\",\"b\",\"c\",\"d\"\n\"20000508\",\"e\",\"f\",\"g\",\"h\"\n")
            << QStringList{"20000507|a|b|c|d", "20000508|e|f|g|h"} << true;
        // Valid UTF-8 as well, where it is "±".
        QTest::newRow("LF line ends, katakana only")
            << ("\"20000507\",\"\xc2\xb1\",\"\",\"\",\"\"\n" + QByteArray("\"\",\"\",\"\",\"\",\"\"\n").repeated(99))
            << QStringList{u"20000507|ﾂｱ|||"_s} << true;
        QTest::newRow("CR line ends")
            << QByteArray("\"20000507\",\"a\",\"b\",\"c\",\"d\"\r\"20000508\",\"e\",\"f\",\"g\",\"h\"\r")
            << QStringList{"20000507|a|b|c|d", "20000508|e|f|g|h"} << true;
        // Fields are read strictly in order, whatever line they stand on.
        QTest::newRow("a record over two lines")
            << QByteArray("\"20000507\",\"a\",\"b\"\r\n\"c\",\"d\"\r\n" + day8)
            << QStringList{"20000507|a|b|c|d", "20000508|e|f|g|h"} << true;
        QTest::newRow("a record one field short")
            << QByteArray("\"20000507\",\"a\",\"b\",\"c\"\r\n" + day8)
            << QStringList{"20000507|a|b|c|20000508", ""} << false;
        QTest::newRow("a huge field is cut")
            << QByteArray("\"20000507\",\"" + QByteArray(4 << 20, 'x') + "\",\"b\",\"c\",\"d\"\r\n")
            << QStringList{"20000507|" + QString(DataFile::FieldLimit, u'x') + "|b|c|d"} << false;
        QTest::newRow("a huge field of two-byte characters is cut")
            << QByteArray("\"20000507\",\"" + QByteArray("\x95\x5c").repeated(DataFile::FieldLimit + 1)
                          + "\",\"b\",\"c\",\"d\"\r\n")
            << QStringList{"20000507|" + QString(DataFile::FieldLimit, u'表') + "|b|c|d"} << false;

        // Saved as UTF-8 by a text editor: read as what it says, written back in
        // code page 932.
        const QByteArray rest = QString(u"\"20000508\",\"資料作成\",\"\",\"\",\"\"\r\n"_s).toUtf8()
            + FreeLine.repeated(98);
        QTest::newRow("mark") << Utf8Mark + QString(u"\"20000507\",\"会議\",\"\",\"\",\"\"\r\n"_s).toUtf8() + rest
                              << QStringList{u"20000507|会議|||"_s, u"20000508|資料作成|||"_s} << true;
        QTest::newRow("no mark, UTF-8 that is code page 932 too")
            << QString(u"20000507,会議,,,\r\n\"20000508\",\"東京出張\",\"\",\"\",\"\"\r\n"_s).toUtf8()
            << QStringList{u"20000507|会議|||"_s, u"20000508|東京出張|||"_s} << true;
        QTest::newRow("no mark, no code page 932")
            << QString(u"\"20000507\",\"手で書いた予定\",\"ｱｲｳ\",\"\",\"\"\r\n"_s).toUtf8() + rest
            << QStringList{u"20000507|手で書いた予定|ｱｲｳ||"_s, u"20000508|資料作成|||"_s} << true;
        QTest::newRow("a record that is not read has no say in the code page")
            << QString(u"\"20000507\",\"会議\",\"\",\"\",\"\"\r\n"_s).toUtf8()
                   + "\"20001399\",\"\x89\xef\x8b\x63\",\"\",\"\",\"\"\r\n"
            << QStringList{u"20000507|会議|||"_s} << false;
        QTest::newRow("characters beyond code page 932")
            << Utf8Mark + QString(u"20000507,会費¥1000 〜 😀,é,,\r\n"_s).toUtf8()
            << QStringList{u"20000507|会費￥1000 ～ ？|？||"_s} << false;
        QTest::newRow("only the mark") << Utf8Mark << QStringList() << true;
        // The mark decides: fields that are code page 932 (会議, 東京) read as UTF-8,
        // their bytes as "？".
        QTest::newRow("mark before fields that are not UTF-8")
            << Utf8Mark + "\"20000507\",\"\x89\xef\x8b\x63\",\"\x93\x8c\x8b\x9e\",\"\",\"\"\r\n" + rest
            << QStringList{u"20000507|？？？c|？？？？||"_s, u"20000508|資料作成|||"_s} << false;

        // Saved as Unicode by Notepad: UTF-16 or UTF-32 with its mark, in either byte
        // order, read as what it says, written back in code page 932.
        const QString unicode = u"\"20000507\",\"会議 10:00\",\"ｱﾙﾊﾞｲﾄ\",\"～①\",\"\"\r\n"
                                u"\"20000508\",\"資料作成\",\"\",\"\",\"\"\r\n"_s;
        const QStringList unicodeRead{u"20000507|会議 10:00|ｱﾙﾊﾞｲﾄ|～①|"_s, u"20000508|資料作成|||"_s};
        for (const auto &[name, encoding] : {std::pair("UTF-16LE", QStringConverter::Utf16LE),
                                             std::pair("UTF-16BE", QStringConverter::Utf16BE),
                                             std::pair("UTF-32LE", QStringConverter::Utf32LE),
                                             std::pair("UTF-32BE", QStringConverter::Utf32BE)}) {
            QTest::newRow(name) << withMark(unicode, encoding) << unicodeRead << true;
        }
        QTest::newRow("UTF-16 with an emoji, one character")
            << withMark(u"20000507,誕生日🎂,,,\r\n"_s, QStringConverter::Utf16LE) << QStringList{u"20000507|誕生日？|||"_s}
            << false;
        QTest::newRow("UTF-16 with half a surrogate pair")
            << withMark(u"20000507,a"_s, QStringConverter::Utf16BE) + "\xD8\x3D" + QStringEncoder(QStringConverter::Utf16BE)(u"b"_s)
            << QStringList{u"20000507|a？b"_s} << false;
        QTest::newRow("UTF-16 ending in half a character")
            << withMark(u"20000507,会議"_s, QStringConverter::Utf16LE) + "\x30" << QStringList{u"20000507|会議？"_s} << false;
        QTest::newRow("UTF-32 with a number that is no character")
            << withMark(u"20000507,a"_s, QStringConverter::Utf32LE) + QByteArray("\0\xD8\0\0", 4)
            << QStringList{u"20000507|a？"_s} << false;
    }

    // Damage never crashes and never reads past the end; well-formed records read
    // as written, the rest as free rows, the file counts as unclean (so that it is
    // kept before it is replaced), and what was read can always be written again
    // and then reads back whole.
    void damagedFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QFETCH(bool, whole);

        const DataFile::ParseResult result = readDataBytes(bytes);
        QCOMPARE(result.records, records(expected));
        QVERIFY(!result.clean);
        QCOMPARE(result.whole, whole);

        QByteArray written;
        QVERIFY(DataFile::encode(result.records, written));
        const DataFile::ParseResult again = readDataBytes(written);
        QCOMPARE(again.records, result.records);
        QVERIFY(again.clean);
    }

    void unstorableText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");

        // The first unstorable character is returned as a whole surrogate pair, not as its first
        // half, so that it can be shown to the user.
        QTest::newRow("emoji, a surrogate pair") << u"予定😀と🎉"_s << u"😀"_s;
        QTest::newRow("wave dash U+301C") << u"10時〜12時"_s << u"〜"_s;
        QTest::newRow("double vertical line U+2016") << u"a‖b"_s << u"‖"_s;
        QTest::newRow("minus sign U+2212") << u"−5"_s << u"−"_s;
        QTest::newRow("yen sign") << u"¥100"_s << u"¥"_s;
        QTest::newRow("simplified Chinese") << u"会议"_s << u"议"_s;
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + u"x"_s << QString(QChar(0xD83D));
        QTest::newRow("lone low surrogate") << u"x"_s + QChar(0xDE00) << QString(QChar(0xDE00));
        QTest::newRow("double quote") << u"a\"b"_s << u"\""_s;
        // Encodes as 87 82, which reads back as №.
        QTest::newRow("private-use U+F86F") << u"a\uF86Fb"_s << u"\uF86F"_s;
        // A line end closes a field even inside quotes, so a stored line break would split the
        // entry on the next reading. Of the pair, the CR is reported as it comes first.
        QTest::newRow("line break") << u"a\r\nb"_s << u"\r"_s;
        // An empty result means that all of the text can be stored; an empty text gives the same.
        QTest::newRow("storable") << u"表ソ～①㈱髙ｱ,\t "_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    // The editing window's check, and the writer refusing the same text rather
    // than writing a substitute.
    void unstorableText()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QCOMPARE(DataFile::firstUnstorableCharacter(text), first);

        DataFile::Records book = records({QStringLiteral("20000507")});
        book[0].entry(3) = text;
        // This value must survive a refusal: encode changes its output only when it succeeds, so a
        // caller never ends up with half a book.
        QByteArray written = "untouched";
        QCOMPARE(DataFile::encode(book, written), first.isEmpty());
        if (!first.isEmpty())
            QCOMPARE(written, QByteArray("untouched"));
    }

    void readFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // zeros up to this size; 0 for none
        QTest::addColumn<bool>("clean");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QStringList>("expected");

        const QByteArray day = "\"20000507\",\"a\",\"b\",\"c\",\"d\"\r\n";
        const QByteArray last = "\"20000508\",\"e\",\"f\",\"g\",\"h\"\r\n";
        const QStringList both{"20000507|a|b|c|d", "20000508|e|f|g|h"};
        const QStringList first{"20000507|a|b|c|d"};
        const QStringList firstAndLast = first + QStringList(98, QString()) + QStringList{both[1]};
        const QByteArray book = day + FreeLine.repeated(98) + last;
        QTest::newRow("as written") << book << qint64(0) << true << true << firstAndLast;
        QTest::newRow("more than read at first")
            << QByteArray(day + QByteArray(3 << 20, ' ') + last) << qint64(0) << false << true << both;
        QTest::newRow("blank lines after record 100")
            << QByteArray(book + "\r\n \t\r\n") << qint64(0) << false << true << firstAndLast;
        QTest::newRow("something after record 100")
            << QByteArray(book + "x") << qint64(0) << false << false << firstAndLast;
        QTest::newRow("1 GiB after record 100") << book << (qint64(1) << 30) << false << false << firstAndLast;
        QTest::newRow("a field past the read limit")
            << QByteArray("\"20000507\",\"") << DataFile::ReadLimit + 100 << false << false
            << QStringList{"20000507|" + QString(DataFile::FieldLimit, u'？')};
    }

    // Both programs read the file through this: as much as the 100 records need,
    // and never more than the limit.
    void readFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(bool, clean);
        QFETCH(bool, whole);
        QFETCH(QStringList, expected);

        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        TestSupport::writeFile(path, bytes);
        // Zeros that are never written: the file system keeps them sparse.
        if (size > 0)
            QVERIFY(QFile::resize(path, size));
        const DataFile::ReadResult result = DataFile::readFile(path);
        QCOMPARE(result.status, DataFile::ReadResult::Status::Read);
        QCOMPARE(result.contents.records, records(expected));
        QCOMPARE(result.contents.clean, clean);
        QCOMPARE(result.contents.whole, whole);
    }

    // A file in UTF-16 or UTF-32 is read in pieces too, the first one 64 KiB, and
    // turned into UTF-8 as it comes: a character whose halves lie in two pieces is
    // one character, and the records read as written.
    void readWideFileInPieces_data()
    {
        QTest::addColumn<QStringConverter::Encoding>("encoding");
        QTest::addColumn<QString>("inside"); // the character that the first piece ends in
        QTest::addColumn<QString>("read");   // as the entry holds it
        QTest::newRow("UTF-16, a surrogate pair") << QStringConverter::Utf16LE << u"🎂"_s << u"？"_s;
        QTest::newRow("UTF-16, a character of two bytes") << QStringConverter::Utf16BE << u"会"_s << u"会"_s;
        QTest::newRow("UTF-32") << QStringConverter::Utf32BE << u"議"_s << u"議"_s;
    }

    void readWideFileInPieces()
    {
        QFETCH(QStringConverter::Encoding, encoding);
        QFETCH(QString, inside);
        QFETCH(QString, read);

        const int piece = 64 * 1024;
        const int unit = encoding == QStringConverter::Utf32BE ? 4 : 2;
        const QString start = u"\"20000507\",\""_s;
        // The mark, then as many units as leave the last one or two of the piece.
        const int filler = (piece - 2 - unit) / unit - int(start.size());
        const QString text = start + QString(filler, u'x') + inside + u"\",\"\",\"\",\"\"\r\n"_s
                             + u"\"20000508\",\"後\",\"\",\"\",\"\"\r\n"_s;
        const QByteArray bytes = withMark(text, encoding);
        QVERIFY(bytes.size() > piece);

        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        TestSupport::writeFile(path, bytes);
        const DataFile::ReadResult result = DataFile::readFile(path);
        QCOMPARE(result.status, DataFile::ReadResult::Status::Read);
        QCOMPARE(result.contents.records, records({u"20000507|"_s + QString(filler, u'x') + read, u"20000508|後"_s}));
        QCOMPARE(result.contents.whole, read == inside);
    }

    // The file is read in pieces, the first one 64 KiB: whatever the piece ends in,
    // the records read as written.
    void readFileInPieces_data()
    {
        QTest::addColumn<QByteArray>("rest");
        QTest::addColumn<int>("cut"); // where in `rest` the first piece ends
        QTest::addColumn<bool>("clean");

        const QByteArray day = "\"20000508\",\"e\",\"f\",\"g\",\"h\"\r\n";
        const QByteArray book = day + FreeLine.repeated(98);
        QTest::newRow("a key cut") << book << 3 << true;
        QTest::newRow("a comma cut") << book << 11 << true;
        QTest::newRow("a line end cut") << book << int(day.indexOf('\n')) << true;
        QTest::newRow("a blank line cut") << QByteArray("  \r\n" + book) << 2 << false;
        QTest::newRow("the last record ends the piece") << book << int(book.size()) << true;
        QTest::newRow("the last line end cut") << book << int(book.size() - 1) << true;
        QTest::newRow("something after the last record")
            << QByteArray(book + "x") << int(book.size()) << false;
    }

    void readFileInPieces()
    {
        QFETCH(QByteArray, rest);
        QFETCH(int, cut);
        QFETCH(bool, clean);

        // The first record's entry fills the piece up to the cut.
        const QByteArray start = "\"20000507\",\"";
        const QByteArray end = "\",\"\",\"\",\"\"\r\n";
        const int piece = 64 * 1024;
        const qsizetype filler = piece - cut - start.size() - end.size();
        const QByteArray bytes = start + QByteArray(filler, 'x') + end + rest;
        QCOMPARE(bytes.indexOf(rest) + cut, piece);

        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        TestSupport::writeFile(path, bytes);
        const DataFile::ReadResult result = DataFile::readFile(path);
        QCOMPARE(result.status, DataFile::ReadResult::Status::Read);
        QCOMPARE(result.contents.records, records({u"20000507|"_s + QString(filler, u'x'), u"20000508|e|f|g|h"_s}));
        QCOMPARE(result.contents.clean, clean);
    }

    // A field longer than any written is read through a window of 1 MiB: whatever
    // the window ends in, the records read as written, each field cut to what a
    // field holds.
    void readFileWithLongFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");

        const QByteArray day = "\"20000508\",\"e\",\"f\",\"g\",\"h\"\r\n";
        const QString dayRead = u"20000508|e|f|g|h"_s;
        const QByteArray x = QByteArray(3 << 20, 'x');
        const QByteArray blanks = QByteArray(3 << 20, ' ');
        const QString xRead(DataFile::FieldLimit, u'x');
        QTest::newRow("a long quoted entry")
            << QByteArray("\"20000507\",\"" + x + "\",\"\",\"\",\"\"\r\n" + day)
            << QStringList{"20000507|" + xRead, dayRead};
        QTest::newRow("bytes after a long entry's quote")
            << QByteArray("\"20000507\",\"a\"" + x + ",\"b\",\"\",\"\"\r\n" + day)
            << QStringList{u"20000507|a|b||"_s, dayRead};
        QTest::newRow("a long unquoted entry") << QByteArray("20000507," + x + "y  ,b,c,d\r\n" + day)
                                               << QStringList{"20000507|" + xRead + "|b|c|d", dayRead};
        QTest::newRow("a short entry and long blanks") << QByteArray("20000507,a" + blanks + ",b,c,d\n" + day)
                                                       << QStringList{u"20000507|a|b|c|d"_s, dayRead};
        QTest::newRow("a long entry and long blanks")
            << QByteArray("20000507," + x + blanks + "\t,b,c,d\r" + day)
            << QStringList{"20000507|" + xRead + "|b|c|d", dayRead};
        QTest::newRow("long blanks between words")
            << QByteArray("20000507,a" + blanks + "b" + blanks + ",b,c,d\r\n" + day)
            << QStringList{"20000507|a" + QString(DataFile::FieldLimit - 1, u' ') + "|b|c|d", dayRead};
        QTest::newRow("a long entry in UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBF\"20000507\",\"" + QString(1 << 20, u'予').toUtf8() + "\",\"\",\"\",\"\"\r\n" + day)
            << QStringList{"20000507|" + QString(DataFile::FieldLimit, u'予'), dayRead};
        // The key and the records after it shift by a field: no record has a day.
        QTest::newRow("a long key, then records") << QByteArray(x + "\r\n" + day + day) << QStringList();
        // Each quoted field runs to the next quote, four lines on.
        QTest::newRow("long fields to the end")
            << QByteArray("20000507," + x + "," + x + "," + x + ",\"" + x).repeated(4)
            << QStringList{"20000507|" + xRead + "|" + xRead + "|" + xRead + "|" + xRead};
    }

    void readFileWithLongFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);

        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        TestSupport::writeFile(path, bytes);
        const DataFile::ReadResult result = DataFile::readFile(path);
        QCOMPARE(result.status, DataFile::ReadResult::Status::Read);
        QCOMPARE(result.contents.records, records(expected));
        QVERIFY(!result.contents.clean);
    }

    void readFileThatIsNone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        QCOMPARE(DataFile::readFile(path).status, DataFile::ReadResult::Status::NoFile);
        // A directory with the data file's name must be reported like a missing file, not as a
        // book that was read and found empty.
        QVERIFY(QDir(dir.path()).mkdir(DataFile::FileName));
        QCOMPARE(DataFile::readFile(path).status, DataFile::ReadResult::Status::NoFile);
    }

    // What input methods outside Windows type for these characters becomes the
    // code page's look-alike, written as the bytes a Japanese Windows system writes.
    void codePageForms()
    {
        const QString typed = u"10時〜12時 a‖b −5 ¢ £ ¬ — 会費¥1000"_s;
        const QString stored = DataFile::withCodePageForms(typed);
        QCOMPARE(stored, u"10時～12時 a∥b －5 ￠ ￡ ￢ ― 会費￥1000"_s);
        // The same characters are refused by encode when left as typed, so text has to go through
        // withCodePageForms before it is checked or stored.
        QCOMPARE(DataFile::firstUnstorableCharacter(stored), QString());

        DataFile::Records book = records({QStringLiteral("20000507")});
        book[0].entry(1) = DataFile::withCodePageForms(u"〜‖−¢£¬—¥"_s);
        QByteArray written;
        QVERIFY(DataFile::encode(book, written));
        // The eight pairs stand in the order of the characters typed above, from 81 60 for the
        // wave dash to 81 8F for the yen sign.
        QVERIFY(written.startsWith(
            "\"20000507\",\"\x81\x60\x81\x61\x81\x7c\x81\x91\x81\x92\x81\xca\x81\x5c\x81\x8f\","));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it to
// supply the code that Q_OBJECT calls for.
VELMORA_TEST_MAIN(TestDataFile)
#include "tst_datafile.moc"
