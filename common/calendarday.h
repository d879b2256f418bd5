#pragma once

#include <QDate>
#include <QString>

// How the windows show a day's weekday and holiday (common/holidays.h), in text.
namespace CalendarDay {

// The colour a day's number and weekday are shown in: red on Sundays and holidays,
// blue on Saturdays, as on a Japanese desk calendar.
enum class Tone { Weekday, Saturday, Holiday };
Tone tone(const QDate &date);

// "月" and "月曜日".
QString weekday(const QDate &date);
QString weekdayName(const QDate &date);
// The holiday's name as the windows show it; empty on a working day.
QString holidayName(const QDate &date);

// What follows a date written in digits: the weekday in brackets and the holiday,
// "（月）成人の日", or "（火）".
QString note(const QDate &date);
// The weekday and the holiday as a screen reader says them: "月曜日 成人の日".
QString spokenNote(const QDate &date);
// The date with them: "2030年1月14日 月曜日 成人の日".
QString spoken(const QDate &date);

}
