#include "holidays.h"

namespace Holidays {

namespace {

enum class Rule {
    // On `day` of `month`.
    Fixed,
    // On the `day`-th Monday of `month`.
    Monday,
    // On the day of the equinox in `month` (March or September).
    Equinox,
};

struct Festival
{
    const char16_t *name;
    int firstYear;
    int lastYear;
    Rule rule;
    int month;
    int day;
};

constexpr int First = FirstYear;
constexpr int Last = LastYear;

// The law as it has stood since 2000, each rule in the years it held; then the
// days that the law of a single year set where the rules do not give them.
constexpr Festival Festivals[] = {
    {u"元日", First, Last, Rule::Fixed, 1, 1},
    {u"成人の日", First, Last, Rule::Monday, 1, 2},
    {u"建国記念の日", First, Last, Rule::Fixed, 2, 11},
    {u"天皇誕生日", 2020, Last, Rule::Fixed, 2, 23},
    {u"春分の日", First, Last, Rule::Equinox, 3, 0},
    {u"みどりの日", First, 2006, Rule::Fixed, 4, 29},
    {u"昭和の日", 2007, Last, Rule::Fixed, 4, 29},
    {u"憲法記念日", First, Last, Rule::Fixed, 5, 3},
    {u"みどりの日", 2007, Last, Rule::Fixed, 5, 4},
    {u"こどもの日", First, Last, Rule::Fixed, 5, 5},
    {u"海の日", First, 2002, Rule::Fixed, 7, 20},
    {u"海の日", 2003, 2019, Rule::Monday, 7, 3},
    {u"海の日", 2022, Last, Rule::Monday, 7, 3},
    {u"山の日", 2016, 2019, Rule::Fixed, 8, 11},
    {u"山の日", 2022, Last, Rule::Fixed, 8, 11},
    {u"敬老の日", First, 2002, Rule::Fixed, 9, 15},
    {u"敬老の日", 2003, Last, Rule::Monday, 9, 3},
    {u"秋分の日", First, Last, Rule::Equinox, 9, 0},
    {u"体育の日", First, 2019, Rule::Monday, 10, 2},
    {u"スポーツの日", 2022, Last, Rule::Monday, 10, 2},
    {u"文化の日", First, Last, Rule::Fixed, 11, 3},
    {u"勤労感謝の日", First, Last, Rule::Fixed, 11, 23},
    {u"天皇誕生日", First, 2018, Rule::Fixed, 12, 23},

    // 2019: the enthronement, by its own law, ranked with the festivals.
    {u"天皇の即位の日", 2019, 2019, Rule::Fixed, 5, 1},
    {u"即位礼正殿の儀の行われる日", 2019, 2019, Rule::Fixed, 10, 22},
    // 2020 and 2021: the Olympic Games moved three festivals.
    {u"海の日", 2020, 2020, Rule::Fixed, 7, 23},
    {u"スポーツの日", 2020, 2020, Rule::Fixed, 7, 24},
    {u"山の日", 2020, 2020, Rule::Fixed, 8, 10},
    {u"海の日", 2021, 2021, Rule::Fixed, 7, 22},
    {u"スポーツの日", 2021, 2021, Rule::Fixed, 7, 23},
    {u"山の日", 2021, 2021, Rule::Fixed, 8, 8},
};

// The day of the month of the equinox in March or September in Japan's time, by the
// usual approximation, which holds from 1980 to 2099. The government names each
// year's day a year ahead, from the observatory's reckoning of the same moment.
int equinoxDay(int year, int month)
{
    const double base = month == 3 ? 20.8431 : 23.2488;
    const int sinceBase = year - 1980;
    return int(base + 0.242194 * sinceBase - sinceBase / 4);
}

int dayOfRule(const Festival &festival, int year)
{
    switch (festival.rule) {
    case Rule::Fixed:
        return festival.day;
    case Rule::Monday: {
        const int firstWeekday = QDate(year, festival.month, 1).dayOfWeek();
        const int firstMonday = 1 + (Qt::Monday - firstWeekday + 7) % 7;
        return firstMonday + 7 * (festival.day - 1);
    }
    case Rule::Equinox:
        return equinoxDay(year, festival.month);
    }
    return 0;
}

// The festival on `date`, or null.
const char16_t *festivalOn(const QDate &date)
{
    const int year = date.year();
    for (const Festival &festival : Festivals) {
        if (festival.month == date.month() && year >= festival.firstYear && year <= festival.lastYear
            && dayOfRule(festival, year) == date.day())
            return festival.name;
    }
    return nullptr;
}

constexpr char16_t Kyujitsu[] = u"休日";

}

QStringView Holiday::shownName() const
{
    switch (kind) {
    case Kind::Festival:
        return name;
    case Kind::Substitute:
        return u"振替休日";
    case Kind::Between:
        return u"国民の休日";
    }
    return name;
}

std::optional<Holiday> holiday(const QDate &date)
{
    if (!date.isValid() || date.year() < FirstYear || date.year() > LastYear)
        return std::nullopt;
    if (const char16_t *name = festivalOn(date))
        return Holiday{Holiday::Kind::Festival, name};
    // The nearest day after a festival on a Sunday that is no festival: back over
    // the festivals before this day, looking for that Sunday.
    for (QDate before = date.addDays(-1); festivalOn(before); before = before.addDays(-1)) {
        if (before.dayOfWeek() == Qt::Sunday)
            return Holiday{Holiday::Kind::Substitute, Kyujitsu};
    }
    // Until 2006 the law left out a Sunday between two festivals.
    if (festivalOn(date.addDays(-1)) && festivalOn(date.addDays(1))
        && (date.year() >= 2007 || date.dayOfWeek() != Qt::Sunday))
        return Holiday{Holiday::Kind::Between, Kyujitsu};
    return std::nullopt;
}

}
