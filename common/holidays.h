#pragma once

#include <QDate>
#include <QStringView>

#include <optional>

// Japan's public holidays, reckoned from the law, with no table read at run time:
// the festival days (国民の祝日) by their rules, the days that the law of a single
// year moved or added, the substitute holiday after a festival on a Sunday and the
// day between two festivals. A lookup costs a microsecond or two.
namespace Holidays {

// The years this reckoning is exact for. The spring and autumn equinox days follow
// the usual approximation, which holds from 1980 to 2099; before 2000 the law
// differs in ways the rules here leave out. Outside these years no day is a
// holiday, rather than a guess.
inline constexpr int FirstYear = 2000;
inline constexpr int LastYear = 2099;

struct Holiday
{
    enum class Kind {
        // A 国民の祝日, or a day a law of its year made a holiday of that rank.
        Festival,
        // The first day after a festival on a Sunday that is no festival itself.
        Substitute,
        // A day that is no festival between two festivals.
        Between,
    };
    Kind kind;
    // As the government lists the day: the festival's name, and "休日" for the two
    // other kinds.
    QStringView name;

    // As the windows show it: the festival's name, and for the other kinds the names
    // calendars print, "振替休日" and "国民の休日", which say why the day is free
    // where a plain "休日" would not.
    QStringView shownName() const;
};

// The holiday on `date`; nothing for a working day, an invalid date and any date
// outside FirstYear to LastYear.
std::optional<Holiday> holiday(const QDate &date);

}
