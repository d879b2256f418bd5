/*
 * Checks the book of day rows and the date keys that order it. The book's tests put records from
 * day() into chosen rows, run one operation and compare the rows with a list worked out
 * beforehand, free rows counting as default records. A marker in the end row shows in two of them
 * that sorting and dropping leave that row alone. The date tests turn keys of the form 20000507
 * into slash dates and back, and tell valid keys from invalid ones. Slots ending in _data supply
 * the rows for the slot of the same name.
 */
#include "dates.h"
#include "schedulebook.h"
#include "testmain.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Builds a record whose four entries carry their own number and the key, so that comparing whole
// rows also catches entries that went to another day or changed places. Entry 2 of 20000507 reads
// "予定2-20000507".
DayRecord day(const QString &key)
{
    DayRecord record;
    record.key() = key;
    for (int e = 1; e <= 4; ++e)
        record.entry(e) = QStringLiteral("予定%1-%2").arg(e).arg(key);
    return record;
}

// Something in the end row, which the book's operations must leave where it is.
const DayRecord EndRowMarker = day(QStringLiteral("00000000"));

}

class TestScheduleBook : public QObject
{
    Q_OBJECT

private slots:
    // Random books against a plain ordering by the keys' numeric values: days first
    // in ascending order with their entries, free rows blank after them.
    void sortOrdersLikeBruteForce()
    {
        // The fixed seed gives the same books on every run, so a failing round can be repeated.
        QRandomGenerator random(20000507);
        const qint64 firstDay = QDate(1, 1, 1).toJulianDay();
        const qint64 lastDay = QDate(9999, 12, 31).toJulianDay();
        for (int round = 0; round < 300; ++round) {
            // The first two rounds pin the edges, an empty book and one with 100 days; the others
            // draw 0 to 100, as bounded() leaves out its upper limit.
            const int days = round == 0 ? 0 : round == 1 ? 100 : int(random.bounded(101));
            // The row numbers from 1 up in random order: day n goes into the nth of them, so no
            // two days share a row and the gaps fall anywhere.
            std::vector<int> rows(ScheduleBook::DayRows);
            std::iota(rows.begin(), rows.end(), 1);
            std::shuffle(rows.begin(), rows.end(), random);

            ScheduleBook book;
            std::vector<DayRecord> expected;
            QSet<QString> used;
            while (int(expected.size()) < days) {
                // The upper limit is left out of the draw, so the added 1 lets 31 December 9999
                // come up too.
                const QString key = Dates::dateKey(QDate::fromJulianDay(random.bounded(firstDay, lastDay + 1)));
                // Days must differ: the order of two equal keys would be open, and the comparison
                // row by row needs a single right answer.
                if (used.contains(key))
                    continue;
                used.insert(key);
                expected.push_back(day(key));
                book.row(rows[expected.size() - 1]) = expected.back();
            }
            book.row(ScheduleBook::EndRow) = EndRowMarker;

            std::sort(expected.begin(), expected.end(), [](const DayRecord &a, const DayRecord &b) {
                return a.key().toLongLong() < b.key().toLongLong();
            });
            // Fills the list up with default records, which is what the free rows after the last
            // day must equal.
            expected.resize(ScheduleBook::DayRows);

            book.sort();
            for (int r = 1; r <= ScheduleBook::DayRows; ++r)
                QCOMPARE(book.row(r), expected[r - 1]);
            QCOMPARE(book.row(ScheduleBook::EndRow), EndRowMarker);
        }
    }

    void sortCases_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("sorted");

        QTest::newRow("days in rows 3, 7 and 50")
            << QList<int>{3, 7, 50} << QStringList{"20000510", "20000501", "20000505"}
            << QStringList{"20000501", "20000505", "20000510"};
        QTest::newRow("a day in the last row") << QList<int>{100} << QStringList{"20000507"}
                                               << QStringList{"20000507"};
        // Leading zeros count: 09991231 has the value 9991231 and so comes before 10000101.
        QTest::newRow("years before 1000 and after 9000")
            << QList<int>{1, 2, 3} << QStringList{"99991231", "09991231", "10000101"}
            << QStringList{"09991231", "10000101", "99991231"};
        QTest::newRow("empty book") << QList<int>{} << QStringList{} << QStringList{};
    }

    void sortCases()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, sorted);

        ScheduleBook book;
        for (int i = 0; i < rows.size(); ++i)
            book.row(rows[i]) = day(keys[i]);
        book.sort();

        // Rows past the last sorted key must equal a default record, so a day left behind in its
        // old row fails here.
        for (int r = 1; r <= ScheduleBook::DayRows; ++r)
            QCOMPARE(book.row(r), r <= sorted.size() ? day(sorted[r - 1]) : DayRecord());
        QCOMPARE(book.row(ScheduleBook::EndRow), DayRecord());
    }

    void keyToSlashDate_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("slashDate");
        QTest::newRow("7 May 2000") << "20000507" << "2000/05/07";
        QTest::newRow("year 1") << "00010101" << "0001/01/01";
        // Three empty parts still get their two slashes.
        QTest::newRow("empty") << "" << "//";
        // The result shows the day taken from the end of the text: the last two characters of
        // "2000" are "00", while the month's place after the fourth character is empty.
        QTest::newRow("short text keeps what exists") << "2000" << "2000//00";
        // A full-width digit takes three bytes in UTF-8, so cutting by bytes would split this key
        // inside a character.
        QTest::newRow("counts characters, not bytes") << "２００００５０７" << "２０００/０５/０７";
    }

    void keyToSlashDate()
    {
        QFETCH(QString, key);
        QFETCH(QString, slashDate);
        QCOMPARE(Dates::keyToSlashDate(key), slashDate);
    }

    void slashDateToKey_data()
    {
        QTest::addColumn<QString>("slashDate");
        QTest::addColumn<QString>("key");
        QTest::newRow("7 May 2000") << "2000/05/07" << "20000507";
        QTest::newRow("31 December 9999") << "9999/12/31" << "99991231";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("counts characters, not bytes") << "２０００/０５/０７" << "２００００５０７";
    }

    void slashDateToKey()
    {
        QFETCH(QString, slashDate);
        QFETCH(QString, key);
        QCOMPARE(Dates::slashDateToKey(slashDate), key);
        // Only valid keys need to survive the way back: the empty key, for one, would return as
        // "//" and not as the empty slash date it came from.
        if (Dates::isValidKey(key))
            QCOMPARE(Dates::keyToSlashDate(key), slashDate);
    }

    void isValidKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("7 May 2000") << "20000507" << true;
        QTest::newRow("leap day 2000") << "20000229" << true;
        // 1900 can be divided by 100 but not by 400, so it has no 29 February, unlike 2000 above.
        QTest::newRow("no leap day 1900") << "19000229" << false;
        QTest::newRow("30 February") << "20000230" << false;
        QTest::newRow("month 13") << "20001301" << false;
        QTest::newRow("day 0") << "20000500" << false;
        QTest::newRow("year 0") << "00000101" << false;
        QTest::newRow("year 9999") << "99991231" << true;
        QTest::newRow("seven digits") << "2000057" << false;
        QTest::newRow("nine digits") << "200005071" << false;
        QTest::newRow("letter O for zero") << "2000O507" << false;
        // Eight characters that QString::toInt would accept, as it does the leading blank below:
        // length and number alone do not make a key valid, each character must be a digit.
        QTest::newRow("sign") << "+2000507" << false;
        QTest::newRow("blank") << " 2000507" << false;
        // Also eight characters, and QChar::isDigit holds for all of them; only the digits 0 to 9
        // of ASCII may pass.
        QTest::newRow("full-width digits") << "２０００0507" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isValidKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        QCOMPARE(Dates::isValidKey(key), valid);
    }

    void dropPastDays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("kept");

        // Today itself stays: 20000506 goes, 20000507 and 20000508 are kept and end up in
        // ascending order in rows 1 and 2.
        QTest::newRow("morning of 7 May 2000")
            << QDate(2000, 5, 7) << QStringList{"20000508", "20000506", "20000507"}
            << QStringList{"20000507", "20000508"};
        QTest::newRow("new year") << QDate(2001, 1, 1) << QStringList{"20001231", "20010101", "20000101"}
                                  << QStringList{"20010101"};
        QTest::newRow("after a leap day") << QDate(2000, 3, 1) << QStringList{"20000301", "20000229"}
                                          << QStringList{"20000301"};
        QTest::newRow("all past") << QDate(2000, 5, 7) << QStringList{"19991231", "20000506"}
                                  << QStringList{};
        QTest::newRow("none past") << QDate(2000, 5, 7) << QStringList{"99991231", "20000507"}
                                   << QStringList{"20000507", "99991231"};
        QTest::newRow("year 1 and year 9999") << QDate(2000, 5, 7) << QStringList{"00010101", "99991231"}
                                              << QStringList{"99991231"};
    }

    void dropPastDays()
    {
        QFETCH(QDate, today);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, kept);

        // Spread over the book, the last row included, so the sort after clearing matters.
        const int rows[] = {100, 50, 2};
        ScheduleBook book;
        // There are three places in rows, so a data row can list at most three keys.
        for (int i = 0; i < keys.size(); ++i)
            book.row(rows[i]) = day(keys[i]);
        // The marker's key 00000000 is lower than that of any date, so an operation that took the
        // end row for a day would drop it or sort it to the front.
        book.row(ScheduleBook::EndRow) = EndRowMarker;

        book.dropPastDays(today);

        for (int r = 1; r <= ScheduleBook::DayRows; ++r)
            QCOMPARE(book.row(r), r <= kept.size() ? day(kept[r - 1]) : DayRecord());
        QCOMPARE(book.row(ScheduleBook::EndRow), EndRowMarker);
    }

    // findDay gives the row that holds a key; findRowFor also offers a free row when the key is
    // not in the book. Both answer with the end row when they have nothing to give.
    void findRows()
    {
        ScheduleBook book;
        book.row(1) = day(QStringLiteral("20000507"));
        book.row(2) = day(QStringLiteral("20000508"));
        QCOMPARE(book.findDay(QStringLiteral("20000508")), 2);
        QCOMPARE(book.findDay(QStringLiteral("20000509")), int(ScheduleBook::EndRow));
        QCOMPARE(book.findRowFor(QStringLiteral("20000508")), 2);
        // Rows 1 and 2 are taken, so the new day is offered row 3.
        QCOMPARE(book.findRowFor(QStringLiteral("20000509")), 3);

        // Fills every day row, the two from above included, with days from 2 January 2000 on. The
        // day asked for next is not among them and no row is free, which leaves the end row.
        for (int r = 1; r <= ScheduleBook::DayRows; ++r)
            book.row(r) = day(Dates::dateKey(QDate(2000, 1, 1).addDays(r)));
        QCOMPARE(book.findRowFor(QStringLiteral("19990101")), int(ScheduleBook::EndRow));
    }
};

VELMORA_TEST_MAIN(TestScheduleBook)
#include "tst_schedulebook.moc"
