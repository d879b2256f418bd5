#pragma once

#include "schedulebook.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

// Entries that repeat. The book keeps no rule: a repetition is worked out once into
// dates, and its entry is written on them as on any day, so the data file and every
// program that reads it stay as they are.
namespace Repetition {

// The last day a DateKey can name: its year has four digits.
inline const QDate LastDay{9999, 12, 31};
// The most dates one repetition gives: far more than the book's 100 days can take,
// few enough to look through.
constexpr int MostTimes = 999;

enum class Frequency {
    Daily,
    // On the days of the week chosen.
    Weekly,
    // On the start's day of the month; on the last day of a month too short for it.
    MonthlyOnDay,
    // On the weekday the start is, the Nth of its month as the start is (the 2nd
    // Tuesday); a month without a 5th one has no date.
    MonthlyOnWeekday,
    MonthlyOnLastDay,
    // On the start's month and day; 29 February gives the 28th in other years.
    Yearly,
};

// What a date the rule gives does when it falls on a Saturday, a Sunday or a
// public holiday: it stays, it is skipped, or it moves to the nearest working day
// before or after it.
enum class DayOff { Keep, Skip, MoveBefore, MoveAfter };

struct Rule
{
    // The day the entry is on. The rule gives dates after it: the day itself is its
    // editing window's to store.
    QDate start;
    Frequency frequency = Frequency::Daily;
    // Weekly: the days of the week, indexed by Qt::DayOfWeek - 1 (Monday first).
    std::array<bool, 7> weekdays{};
    // The end: this many dates when above 0, otherwise every date up to `until`,
    // which is included.
    int times = 0;
    QDate until;
    DayOff dayOff = DayOff::Keep;
};

// Saturday, Sunday or a public holiday.
bool isDayOff(const QDate &date);

struct Occurrence
{
    enum class Kind {
        AsScheduled,
        Moved,
        // A day off that the rule skips.
        Skipped,
        // Moved to the start or before it, or into the past.
        Dropped,
    };
    // The date the rule gives.
    QDate scheduled;
    Kind kind = Kind::AsScheduled;
    // Where the entry goes: `scheduled`, or the working day it moved to; invalid
    // when skipped or dropped.
    QDate date;
};

enum class Outcome {
    Written,
    Skipped,
    Dropped,
    // The day's four entries are taken.
    DayFull,
    // The day holds the same text already; it is not written twice.
    AlreadyThere,
    // A new day, and the book holds 100 days.
    BookFull,
};

// Why nothing is written.
enum class Problem {
    None,
    NoWeekday,
    EndBeforeStart,
    // The rule gives no date.
    NoDate,
    // More than MostTimes dates.
    TooMany,
    // Dates, but none can be written.
    NothingToWrite,
};

struct Line
{
    Occurrence occurrence;
    Outcome outcome;
};

struct Plan
{
    // Every date of the rule in order, with what writing does on it; empty with
    // the problems that come before the dates.
    QList<Line> lines;
    int written = 0;
    Problem problem = Problem::None;
    // The book with the text written on the dates marked Written, each in its
    // day's first empty entry, the day added in a free row where it is new; to be
    // sorted before use. Worked out once, for the preview, so that writing costs
    // no more than taking it.
    ScheduleBook book;
};

// The dates of `rule`, in order: from the first after its start that is not before
// `today`, up to its end or LastDay. A date moved to the start or before it, or
// before today, is dropped. At most MostTimes + 1, so that too many show.
QList<Occurrence> occurrences(const Rule &rule, const QDate &today);

// What writing `text` (as stored, not empty: no double quote, every character one
// the data file holds) on the dates of `rule` does to `book`, worked out date by
// date as each write leaves the book. Where the start is new, the book keeps a row
// free for it: its editing window stores it.
Plan plan(const ScheduleBook &book, const QString &text, const Rule &rule, const QDate &today);

}
