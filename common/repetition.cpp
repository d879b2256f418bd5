#include "repetition.h"

#include "dates.h"
#include "holidays.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace Repetition {

namespace {

// What the k-th step after the start gives: its date, invalid when the step gives
// none, and a date no later than it, past the end of the rule once the steps are.
struct Step
{
    QDate date;
    QDate position;
};

QDate nthWeekday(const QDate &firstOfMonth, int n, int weekday)
{
    const QDate date = firstOfMonth.addDays((weekday - firstOfMonth.dayOfWeek() + 7) % 7 + 7 * (n - 1));
    return date.month() == firstOfMonth.month() ? date : QDate();
}

Step step(const Rule &rule, int k)
{
    const QDate &start = rule.start;
    const QDate startMonth(start.year(), start.month(), 1);
    switch (rule.frequency) {
    case Frequency::Daily:
        break;
    case Frequency::Weekly: {
        const QDate day = start.addDays(k);
        return {rule.weekdays[day.dayOfWeek() - 1] ? day : QDate(), day};
    }
    // From the start each time, so that the 31st comes back after a shorter month.
    case Frequency::MonthlyOnDay:
        return {start.addMonths(k), start.addMonths(k)};
    case Frequency::MonthlyOnWeekday: {
        const QDate month = startMonth.addMonths(k);
        return {nthWeekday(month, (start.day() - 1) / 7 + 1, start.dayOfWeek()), month};
    }
    // The start's own month has its last day still to come, unless the start is it.
    case Frequency::MonthlyOnLastDay: {
        const QDate month = startMonth.addMonths(k - 1);
        const QDate last(month.year(), month.month(), month.daysInMonth());
        return {last > start ? last : QDate(), month};
    }
    case Frequency::Yearly:
        return {start.addYears(k), start.addYears(k)};
    }
    return {start.addDays(k), start.addDays(k)};
}

// The nearest working day before or after `date`; a run of days off ends within days.
QDate workingDay(QDate date, int direction)
{
    do
        date = date.addDays(direction);
    while (isDayOff(date));
    return date;
}

bool anyWeekday(const Rule &rule)
{
    return std::find(rule.weekdays.begin(), rule.weekdays.end(), true) != rule.weekdays.end();
}

// The book as the dates are written into it. Its days are looked up by the values of
// their keys, which for the eight digits of a key tell the same as the texts.
class Writer
{
public:
    // A free row stays free for `start` where it is new: its editing window stores it.
    Writer(ScheduleBook &book, const QDate &start) : book_(book)
    {
        rows_.reserve(ScheduleBook::DayRows);
        free_.reserve(ScheduleBook::DayRows);
        for (int r = ScheduleBook::DayRows; r >= 1; --r) {
            if (book_.row(r).isFree())
                free_.push_back(r);
            else
                rows_.insert(Dates::keyValue(book_.row(r).key()), r);
        }
        if (!rows_.contains(value(start)) && !free_.empty())
            free_.erase(free_.begin());
    }

    // Writes `text` on `date` if the book lets it, and says what happened.
    Outcome write(const QDate &date, const QString &text)
    {
        const auto found = rows_.constFind(value(date));
        if (found == rows_.constEnd()) {
            if (free_.empty())
                return Outcome::BookFull;
            DayRecord &day = book_.row(free_.back());
            rows_.insert(value(date), free_.back());
            free_.pop_back();
            day.key() = Dates::dateKey(date);
            day.entry(1) = text;
            return Outcome::Written;
        }
        DayRecord &day = book_.row(*found);
        int empty = 0;
        for (int n = 4; n >= 1; --n) {
            if (day.entry(n) == text)
                return Outcome::AlreadyThere;
            if (day.entry(n).isEmpty())
                empty = n;
        }
        if (empty == 0)
            return Outcome::DayFull;
        day.entry(empty) = text;
        return Outcome::Written;
    }

private:
    static qint32 value(const QDate &date)
    {
        int year = 0;
        int month = 0;
        int day = 0;
        date.getDate(&year, &month, &day);
        return year * 10000 + month * 100 + day;
    }

    ScheduleBook &book_;
    // The first row of each day, by its key's value.
    QHash<qint32, int> rows_;
    // The free rows, the first of them last.
    std::vector<int> free_;
};

}

bool isDayOff(const QDate &date)
{
    return date.dayOfWeek() >= Qt::Saturday || Holidays::holiday(date).has_value();
}

QList<Occurrence> occurrences(const Rule &rule, const QDate &today)
{
    QList<Occurrence> found;
    if (!rule.start.isValid() || (rule.frequency == Frequency::Weekly && !anyWeekday(rule)))
        return found;
    const QDate first = std::max(rule.start.addDays(1), today);
    const QDate end = rule.times > 0 ? LastDay : std::min(rule.until, LastDay);
    const qsizetype most = rule.times > 0 ? std::min(rule.times, MostTimes + 1) : MostTimes + 1;
    found.reserve(rule.times > 0 ? most : 0);
    for (int k = 1; found.size() < most; ++k) {
        const Step next = step(rule, k);
        if (next.position > end)
            break;
        if (!next.date.isValid() || next.date < first || next.date > end)
            continue;
        Occurrence occurrence{next.date, Occurrence::Kind::AsScheduled, next.date};
        if (rule.dayOff != DayOff::Keep && isDayOff(next.date)) {
            if (rule.dayOff == DayOff::Skip) {
                occurrence.kind = Occurrence::Kind::Skipped;
                occurrence.date = QDate();
            } else {
                // LastDay is a Friday, and no holiday is reckoned that late: only a
                // move before can leave the days the rule may write on.
                const QDate moved = workingDay(next.date, rule.dayOff == DayOff::MoveBefore ? -1 : 1);
                occurrence.kind = moved >= first ? Occurrence::Kind::Moved : Occurrence::Kind::Dropped;
                occurrence.date = moved >= first ? moved : QDate();
            }
        }
        found.append(occurrence);
    }
    return found;
}

Plan plan(const ScheduleBook &book, const QString &text, const Rule &rule, const QDate &today)
{
    Plan result;
    if (rule.frequency == Frequency::Weekly && !anyWeekday(rule)) {
        result.problem = Problem::NoWeekday;
        return result;
    }
    if (rule.times <= 0 && rule.until < rule.start) {
        result.problem = Problem::EndBeforeStart;
        return result;
    }
    const QList<Occurrence> dates = occurrences(rule, today);
    if (dates.isEmpty() || dates.size() > MostTimes) {
        result.problem = dates.isEmpty() ? Problem::NoDate : Problem::TooMany;
        return result;
    }

    result.book = book;
    Writer writer(result.book, rule.start);
    result.lines.reserve(dates.size());
    for (const Occurrence &occurrence : dates) {
        Outcome outcome = Outcome::Dropped;
        if (occurrence.kind == Occurrence::Kind::Skipped)
            outcome = Outcome::Skipped;
        else if (occurrence.kind != Occurrence::Kind::Dropped)
            outcome = writer.write(occurrence.date, text);
        if (outcome == Outcome::Written)
            ++result.written;
        result.lines.append({occurrence, outcome});
    }
    if (result.written == 0)
        result.problem = Problem::NothingToWrite;
    return result;
}

}
