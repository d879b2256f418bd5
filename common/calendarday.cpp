/*
 * Turns a date into its colour class and its weekday and holiday texts, the longer ones joined
 * from the shorter.
 */
#include "calendarday.h"

#include "holidays.h"

namespace CalendarDay {

namespace {

// Monday to Sunday, as QDate numbers them.
constexpr char16_t Weekdays[] = u"月火水木金土日";

}

Tone tone(const QDate &date)
{
    // Comes before the Saturday test, so a holiday on a Saturday is Holiday.
    if (date.dayOfWeek() == Qt::Sunday || Holidays::holiday(date))
        return Tone::Holiday;
    return date.dayOfWeek() == Qt::Saturday ? Tone::Saturday : Tone::Weekday;
}

QString weekday(const QDate &date)
{
    // Needs a valid date: Monday's 1 gives index 0, an invalid date's 0 would give -1.
    return QString(QChar(Weekdays[date.dayOfWeek() - 1]));
}

QString weekdayName(const QDate &date)
{
    return weekday(date) + QStringLiteral("曜日");
}

QString holidayName(const QDate &date)
{
    const std::optional<Holidays::Holiday> holiday = Holidays::holiday(date);
    return holiday ? holiday->shownName().toString() : QString();
}

QString note(const QDate &date)
{
    return u'（' + weekday(date) + u'）' + holidayName(date);
}

QString spokenNote(const QDate &date)
{
    const QString holiday = holidayName(date);
    // The space is added only when a holiday follows, so other days get no trailing blank.
    return weekdayName(date) + (holiday.isEmpty() ? QString() : u' ' + holiday);
}

QString spoken(const QDate &date)
{
    return QStringLiteral("%1年%2月%3日 ").arg(date.year()).arg(date.month()).arg(date.day()) + spokenNote(date);
}

}
