/*
 * Checks the dates that a repetition rule gives and what becomes of a text written on them.
 * occurrences() turns a rule and today's date into a list of dates, which dates() compares as text
 * with a table. plan() takes a book, a text and a rule, and gives a new book, an outcome for each
 * date and a problem if there is one; the other tests look at these. The helpers at the top build
 * dates, weekdays, day records and rules from short literals, so that the rows stay readable.
 */
#include "dates.h"
#include "repetition.h"
#include "testmain.h"

using namespace Repetition;

// The test tables keep their values by meta type, so the enums used as columns are declared here.
Q_DECLARE_METATYPE(Repetition::Frequency)
Q_DECLARE_METATYPE(Repetition::DayOff)
Q_DECLARE_METATYPE(Repetition::Problem)

namespace {

// "yyyy/mm/dd", also of a year with five digits.
QDate date(const char *text)
{
    // Parts are found by the slashes and not by position, so "10000/01/05" is read as well as a
    // year of four digits. The text must have three parts, as they are indexed unchecked.
    const QStringList parts = QString::fromLatin1(text).split(u'/');
    return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

// "月木" as the days of the week.
std::array<bool, 7> weekdays(const QString &days)
{
    // Index 0 is Monday and 6 is Sunday: "月木" sets 0 and 3, and an empty text sets none. A
    // character outside the seven would give the index -1, so the rows must not use one.
    std::array<bool, 7> chosen{};
    for (QChar day : days)
        chosen[QStringLiteral("月火水木金土日").indexOf(day)] = true;
    return chosen;
}

// An occurrence as the table writes it: the date, "from>to" when it moved, and
// " skipped" or " dropped" after the date the rule gave.
QString shown(const Occurrence &occurrence)
{
    const QString scheduled = occurrence.scheduled.toString(QStringLiteral("yyyy/MM/dd"));
    switch (occurrence.kind) {
    case Occurrence::Kind::AsScheduled:
        // "wrong date" stands in no expected list, so an occurrence whose date does not fit its
        // kind makes the comparison in dates() fail.
        return occurrence.date == occurrence.scheduled ? scheduled : QStringLiteral("wrong date");
    case Occurrence::Kind::Moved:
        return scheduled + u'>' + occurrence.date.toString(QStringLiteral("yyyy/MM/dd"));
    case Occurrence::Kind::Skipped:
        // A date that is not to be written must carry an invalid date, and the same goes for a
        // dropped one.
        return occurrence.date.isValid() ? QStringLiteral("wrong date") : scheduled + QStringLiteral(" skipped");
    case Occurrence::Kind::Dropped:
        return occurrence.date.isValid() ? QStringLiteral("wrong date") : scheduled + QStringLiteral(" dropped");
    }
    return {};
}

// Entries count from 1 in the record but from 0 in the list. Entries past the end of the list stay
// as a new record has them.
DayRecord day(const char *key, const QStringList &entries)
{
    DayRecord record;
    record.key() = QLatin1String(key);
    for (int n = 1; n <= entries.size(); ++n)
        record.entry(n) = entries[n - 1];
    return record;
}

// Sets only the start and the count; the rest keeps the defaults of Rule, and the tests below rely
// on these meaning every day, with days off kept.
Rule daily(const char *start, int times)
{
    Rule rule;
    rule.start = date(start);
    rule.times = times;
    return rule;
}

const QString Meeting = QStringLiteral("朝会");

}

class TestRepetition : public QObject
{
    Q_OBJECT

private slots:
    // Each rule on the dates that make it hard; in 2000, 3 to 5 May are holidays,
    // 29 April (a Saturday) too, and 7 May is a Sunday.
    void dates_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<Frequency>("frequency");
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("times");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<DayOff>("dayOff");
        QTest::addColumn<QStringList>("expected");

        // A row has one limit only: here the count, with an invalid end date; in the lambda below
        // the end date, with a count of 0.
        const auto times = [](const char *row, const char *today, const char *start, Frequency frequency,
                              const QString &days, int count, DayOff dayOff, const QStringList &expected) {
            QTest::newRow(row) << date(today) << date(start) << frequency << days << count << QDate() << dayOff
                               << expected;
        };
        const auto until = [](const char *row, const char *today, const char *start, Frequency frequency,
                              const char *end, DayOff dayOff, const QStringList &expected) {
            QTest::newRow(row) << date(today) << date(start) << frequency << QString() << 0 << date(end) << dayOff
                               << expected;
        };
        using F = Frequency;
        using D = DayOff;

        // The start is not an occurrence itself, so the first date is the day after it.
        times("daily, after the start", "2000/05/07", "2000/05/07", F::Daily, {}, 3, D::Keep,
              {"2000/05/08", "2000/05/09", "2000/05/10"});
        until("daily, up to the end and the end too", "2000/05/07", "2000/05/07", F::Daily, "2000/05/10", D::Keep,
              {"2000/05/08", "2000/05/09", "2000/05/10"});
        // The dates from 2 to 6 May have passed; they are left out and do not use up the count of
        // two.
        times("a start in the past: from today", "2000/05/07", "2000/05/01", F::Daily, {}, 2, D::Keep,
              {"2000/05/07", "2000/05/08"});
        // The end lies in the year 10000, but a day's key has four digits for the year, so the
        // dates stop at 9999/12/31.
        until("not past the last day a key names", "9999/12/01", "9999/12/29", F::Daily, "10000/01/05", D::Keep,
              {"9999/12/30", "9999/12/31"});
        // The start is a chosen Monday and still not given; the first date is the Thursday of the
        // same week.
        times("weekly, Monday and Thursday", "2000/05/07", "2000/05/08", F::Weekly, "月木", 4, D::Keep,
              {"2000/05/11", "2000/05/15", "2000/05/18", "2000/05/22"});
        times("weekly, the start's weekday not chosen", "2000/05/07", "2000/05/08", F::Weekly, "日", 2, D::Keep,
              {"2000/05/14", "2000/05/21"});

        // A month too short for the day takes its last day instead. The day is taken anew from the
        // start each time: after 29 February comes 31 March, not 29 March.
        times("the 31st in a 30-day month and in a leap February", "2000/01/01", "2000/01/31", F::MonthlyOnDay, {},
              4, D::Keep, {"2000/02/29", "2000/03/31", "2000/04/30", "2000/05/31"});
        times("the 31st in a common February", "2000/12/01", "2000/12/31", F::MonthlyOnDay, {}, 3, D::Keep,
              {"2001/01/31", "2001/02/28", "2001/03/31"});
        times("the 30th in February, then the 30th again", "2001/01/01", "2001/01/30", F::MonthlyOnDay, {}, 2,
              D::Keep, {"2001/02/28", "2001/03/30"});
        times("the 2nd Tuesday", "2000/05/07", "2000/05/09", F::MonthlyOnWeekday, {}, 3, D::Keep,
              {"2000/06/13", "2000/07/11", "2000/08/08"});
        // A month without a 5th Wednesday is passed over, not moved to its 4th, and it does not
        // count. June and July 2000 have four each, so 30 August comes first.
        times("the 5th Wednesday, which some months lack", "2000/05/07", "2000/05/31", F::MonthlyOnWeekday, {}, 2,
              D::Keep, {"2000/08/30", "2000/11/29"});
        // The start is before the end of its own month, so that month's last day is still to come
        // and counts as the first.
        times("the last day, this month's first", "2000/05/07", "2000/05/10", F::MonthlyOnLastDay, {}, 4, D::Keep,
              {"2000/05/31", "2000/06/30", "2000/07/31", "2000/08/31"});
        times("the last day from a last day, in a leap year", "2000/01/01", "2000/01/31", F::MonthlyOnLastDay, {}, 2,
              D::Keep, {"2000/02/29", "2000/03/31"});
        // Common years take 28 February, and the leap year 2004 returns to the 29th.
        times("yearly from 29 February", "2000/02/01", "2000/02/29", F::Yearly, {}, 5, D::Keep,
              {"2001/02/28", "2002/02/28", "2003/02/28", "2004/02/29", "2005/02/28"});

        times("holidays and weekends kept", "2000/05/01", "2000/05/01", F::Daily, {}, 3, D::Keep,
              {"2000/05/02", "2000/05/03", "2000/05/04"});
        // Skipped dates count too: seven times gives seven entries, of which only 2 and 8 May have
        // a date to write.
        times("holidays and weekends skipped", "2000/05/01", "2000/05/01", F::Daily, {}, 7, D::Skip,
              {"2000/05/02", "2000/05/03 skipped", "2000/05/04 skipped", "2000/05/05 skipped", "2000/05/06 skipped",
               "2000/05/07 skipped", "2000/05/08"});
        // 3 May is followed by two more holidays, a Saturday and a Sunday, so the first free day
        // is Monday the 8th. The next date follows the rule again, not the moved day.
        times("moved after, over holidays and the weekend", "2000/04/26", "2000/04/26", F::Weekly, "水", 2,
              D::MoveAfter, {"2000/05/03>2000/05/08", "2000/05/10"});
        times("moved before, over holidays", "2000/04/28", "2000/04/28", F::Weekly, "金", 2, D::MoveBefore,
              {"2000/05/05>2000/05/02", "2000/05/12"});
        // Going back from Sunday the 7th passes the Saturday and three holidays and reaches 2 May,
        // which is before today.
        times("moved before into the past: dropped", "2000/05/07", "2000/05/06", F::Daily, {}, 2, D::MoveBefore,
              {"2000/05/07 dropped", "2000/05/08"});
        // Saturday the 13th and Sunday the 14th both go back to Friday the 12th. That day is not
        // past, but it is the start, and dates must come after it.
        times("moved before onto the start: dropped", "2000/05/07", "2000/05/12", F::Daily, {}, 3, D::MoveBefore,
              {"2000/05/13 dropped", "2000/05/14 dropped", "2000/05/15"});

        until("an end at the start gives nothing", "2000/05/07", "2000/05/10", F::Daily, "2000/05/10", D::Keep, {});
        // The next date would be 10 June, one day after the end.
        until("an end before the next month's day", "2000/05/07", "2000/05/10", F::MonthlyOnDay, "2000/06/09",
              D::Keep, {});
    }

    void dates()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, start);
        QFETCH(Frequency, frequency);
        QFETCH(QString, days);
        QFETCH(int, times);
        QFETCH(QDate, until);
        QFETCH(DayOff, dayOff);
        QFETCH(QStringList, expected);

        Rule rule;
        rule.start = start;
        rule.frequency = frequency;
        rule.weekdays = weekdays(days);
        rule.times = times;
        rule.until = until;
        rule.dayOff = dayOff;
        QStringList found;
        // The whole list is compared as text, so the order and the number of dates are checked
        // along with each date.
        for (const Occurrence &occurrence : occurrences(rule, today))
            found.append(shown(occurrence));
        QCOMPARE(found, expected);
    }

    void tooMany()
    {
        Rule rule = daily("2000/05/07", 0);
        // The start does not count, so an end MostTimes days later gives exactly MostTimes dates,
        // the most that plan() accepts.
        rule.until = rule.start.addDays(MostTimes);
        QCOMPARE(occurrences(rule, rule.start).size(), MostTimes);
        QCOMPARE(plan({}, Meeting, rule, rule.start).problem, Problem::None);
        rule.until = rule.until.addDays(1);
        // occurrences() gives one date more than the limit, and this is how plan() can tell that
        // there are too many; it then returns no lines at all.
        QCOMPARE(occurrences(rule, rule.start).size(), MostTimes + 1);
        const Plan tooLong = plan({}, Meeting, rule, rule.start);
        QCOMPARE(tooLong.problem, Problem::TooMany);
        QVERIFY(tooLong.lines.isEmpty());
    }

    // Into days as they are, one after the other: a new day, a day with room, a day
    // full, the text there already, and the book's last row.
    void writing()
    {
        ScheduleBook book;
        // The rule below gives 8 to 13 May. These three rows meet the 9th with a gap, the 10th
        // full and the 11th with the text already there; the rows up to 98 hold days of 2001,
        // which the rule does not reach.
        book.row(1) = day("20000509", {"a", "", "b", ""});
        book.row(2) = day("20000510", {"a", "b", "c", "d"});
        book.row(3) = day("20000511", {"", "", Meeting, ""});
        for (int r = 4; r <= 98; ++r)
            book.row(r) = day(qPrintable(Dates::dateKey(QDate(2001, 1, 1).addDays(r))), {"x"});
        const ScheduleBook before = book;

        // From 2000/05/07, which is new: it keeps the 99th row, so only one new day fits.
        const Plan result = plan(book, Meeting, daily("2000/05/07", 6), date("2000/05/07"));
        QCOMPARE(result.problem, Problem::None);
        // Only the 8th, as a new day, and the 9th, in a gap, are written. The 12th and 13th would
        // need new rows and find none.
        QCOMPARE(result.written, 2);
        QList<Outcome> outcomes;
        for (const Line &line : result.lines)
            outcomes.append(line.outcome);
        // The list stands in parentheses because the macro would take the commas inside bare
        // braces as separators of its arguments.
        QCOMPARE(outcomes, QList<Outcome>({Outcome::Written, Outcome::Written, Outcome::DayFull,
                                           Outcome::AlreadyThere, Outcome::BookFull, Outcome::BookFull}));
        // plan() works on a copy: the book passed in stays as it was, and the changes are in
        // result.book.
        QVERIFY(book == before);

        book = result.book;
        // Both books are sorted before they are compared, so it does not matter in which row the
        // plan put the new day. The expected changes use the row numbers from before sorting, so
        // they must come before the sort.
        book.sort();
        ScheduleBook expected = before;
        expected.row(99) = day("20000508", {Meeting});
        // The text goes into the first empty entry, the 2nd, and the 4th stays empty.
        expected.row(1).entry(2) = Meeting;
        expected.sort();
        QVERIFY(book == expected);
        // The start is no date of the rule, so it gets no row.
        QVERIFY(book.findDay(QStringLiteral("20000507")) == ScheduleBook::EndRow);
        QCOMPARE(book.row(1).key(), QStringLiteral("20000508"));
    }

    // Two dates moved onto one day, which is a date of the rule too: written once.
    void movedOntoOneDay()
    {
        // 11 May 2000 is a Thursday, so the rule gives Friday the 12th, a Saturday, a Sunday and
        // Monday the 15th, and the weekend moves to the Monday.
        Rule rule = daily("2000/05/11", 4);
        rule.dayOff = DayOff::MoveAfter;
        const Plan result = plan({}, Meeting, rule, rule.start);
        QList<Outcome> outcomes;
        QList<QDate> dates;
        for (const Line &line : result.lines) {
            outcomes.append(line.outcome);
            dates.append(line.occurrence.date);
        }
        QCOMPARE(dates, QList<QDate>({date("2000/05/12"), date("2000/05/15"), date("2000/05/15"), date("2000/05/15")}));
        // The moved Saturday writes the text on the 15th. The moved Sunday and the Monday itself
        // then find it there, so each line sees what earlier lines of the same plan wrote.
        QCOMPARE(outcomes, QList<Outcome>({Outcome::Written, Outcome::Written, Outcome::AlreadyThere,
                                           Outcome::AlreadyThere}));
        ScheduleBook book = result.book;
        book.sort();
        QCOMPARE(book.row(1).key(), QStringLiteral("20000512"));
        QCOMPARE(book.row(2).key(), QStringLiteral("20000515"));
        QCOMPARE(book.row(2).entry(1), Meeting);
        QVERIFY(book.row(2).entry(2).isEmpty());
        QVERIFY(book.row(3).isFree());
    }

    void problems_data()
    {
        QTest::addColumn<Frequency>("frequency");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<DayOff>("dayOff");
        QTest::addColumn<Problem>("problem");

        // The start is 2000/05/10, a Wednesday.
        QTest::newRow("weekly without a day") << Frequency::Weekly << QString() << date("2000/06/30")
                                              << DayOff::Keep << Problem::NoWeekday;
        QTest::newRow("an end before the start") << Frequency::Daily << QString() << date("2000/05/09")
                                                 << DayOff::Keep << Problem::EndBeforeStart;
        // The first yearly date would be 2001/05/10, a day after the end.
        QTest::newRow("no date up to the end") << Frequency::Yearly << QString() << date("2001/05/09")
                                               << DayOff::Keep << Problem::NoDate;
        // The rule does give dates, 13 and 14 May, but both are skipped; this is a different
        // problem from having no date.
        QTest::newRow("only days off, skipped") << Frequency::Weekly << "土日" << date("2000/05/14")
                                                << DayOff::Skip << Problem::NothingToWrite;
        // The only date is 11 May, and problems() puts the text on that day beforehand.
        QTest::newRow("only the day already there") << Frequency::Daily << QString() << date("2000/05/11")
                                                     << DayOff::Keep << Problem::NothingToWrite;
        // The 11th has the text already, but the 12th does not, and one date to write is enough
        // for there to be no problem.
        QTest::newRow("a day to write") << Frequency::Daily << QString() << date("2000/05/12") << DayOff::Keep
                                        << Problem::None;
    }

    void problems()
    {
        QFETCH(Frequency, frequency);
        QFETCH(QString, days);
        QFETCH(QDate, until);
        QFETCH(DayOff, dayOff);
        QFETCH(Problem, problem);

        ScheduleBook book;
        book.row(1) = day("20000511", {Meeting});
        Rule rule;
        rule.start = date("2000/05/10");
        rule.frequency = frequency;
        rule.weekdays = weekdays(days);
        rule.until = until;
        rule.dayOff = dayOff;
        // Today lies before the start, so no date is lost for being past and the problem comes
        // from the rule and the book alone.
        QCOMPARE(plan(book, Meeting, rule, date("2000/05/07")).problem, problem);
    }
};

VELMORA_TEST_MAIN(TestRepetition)
#include "tst_repetition.moc"
