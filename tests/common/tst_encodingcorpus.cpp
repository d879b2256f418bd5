#include "databytes.h"
#include "datafile.h"
#include "dates.h"
#include "platform/codepage.h"
#include "testmain.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <random>

namespace {

// Japanese text cut into entries of 1 to `longest` characters, those that a field
// can hold: from the file that VELMORA_CORPUS names (UTF-8, a piece of text a line),
// else from the sample of schedule entries beside this test.
QStringList entries(const QString &path, int longest, std::mt19937 &random)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        QTest::qFail(qPrintable(QStringLiteral("cannot read %1").arg(path)), __FILE__, __LINE__);
    QStringList pieces;
    for (const QByteArray &line : file.readAll().split('\n')) {
        QString piece = DataFile::withCodePageForms(QString::fromUtf8(line).trimmed());
        piece.truncate(1 + random() % longest);
        if (!piece.isEmpty() && DataFile::firstUnstorableCharacter(piece).isEmpty())
            pieces += piece;
    }
    return pieces;
}

// Systems differ in what stands for a bad byte: U+FFFD or a control character.
bool validCodePage932(const QByteArray &bytes)
{
    const QString text = Platform::fromCodePage932(bytes);
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == QChar::ReplacementCharacter || (c.category() == QChar::Other_Control && c != u'\r' && c != u'\n');
    });
}

}

// How often a data file in the editor's shape is read in the wrong code page: the
// entries written as the editor writes them, 1 to 4 a day, once in code page 932 and
// once in UTF-8.
class TestEncodingCorpus : public QObject
{
    Q_OBJECT

private slots:
    void misreads_data()
    {
        QTest::addColumn<int>("days"); // in each file
        QTest::addColumn<int>("longest"); // entry, in characters
        QTest::newRow("one day a file") << 1 << 30;
        QTest::newRow("one day a file, short entries") << 1 << 4;
        QTest::newRow("100 days a file") << 100 << 30;
    }

    void misreads()
    {
        QFETCH(int, days);
        QFETCH(int, longest);

        std::mt19937 random(17);
        const QString corpus = qEnvironmentVariable("VELMORA_CORPUS");
        const QStringList pieces = entries(corpus.isEmpty() ? QStringLiteral(":/entries.txt") : corpus, longest, random);
        QVERIFY(!pieces.isEmpty());

        int files = 0;
        int codePageMisreads = 0;
        int utf8Misreads = 0;
        // Files that are not ASCII and are valid in the other code page as well,
        // where the guess counts.
        int codePageAlsoUtf8 = 0;
        int utf8AlsoCodePage = 0;
        for (qsizetype next = 0; next < pieces.size(); ++files) {
            DataFile::Records records;
            for (int d = 0; d < days && next < pieces.size(); ++d) {
                DayRecord &day = records[d];
                day.key() = Dates::dateKey(QDate(2030, 1, 1).addDays(d));
                const int count = 1 + int(random() % 4);
                for (int e = 1; e <= count && next < pieces.size(); ++e)
                    day.entry(e) = pieces[next++];
            }
            QByteArray codePage;
            QVERIFY(DataFile::encode(records, codePage));
            const QByteArray utf8 = Platform::fromCodePage932(codePage).toUtf8();
            if (utf8 != codePage) {
                QStringDecoder utf8Decoder(QStringConverter::Utf8);
                [[maybe_unused]] const QString asUtf8 = utf8Decoder(codePage);
                codePageAlsoUtf8 += !utf8Decoder.hasError();
                utf8AlsoCodePage += validCodePage932(utf8);
            }
            codePageMisreads += TestSupport::readDataBytes(codePage).records != records;
            utf8Misreads += TestSupport::readDataBytes(utf8).records != records;
        }

        qInfo("%d files of %lld entries; in code page 932: %d also valid UTF-8, %d misread; "
              "in UTF-8: %d also valid code page 932, %d misread",
              files, qlonglong(pieces.size()), codePageAlsoUtf8, codePageMisreads, utf8AlsoCodePage, utf8Misreads);
        QCOMPARE(codePageMisreads, 0);
        QVERIFY2(utf8Misreads * 1000 <= files, "more than 1 in 1,000 UTF-8 files misread");
    }
};

VELMORA_TEST_MAIN(TestEncodingCorpus)
#include "tst_encodingcorpus.moc"
