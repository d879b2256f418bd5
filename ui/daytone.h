#pragma once

#include "calendarday.h"

#include <QColor>

class QWidget;

namespace Look {

// The least contrast that the day colours keep with the background they stand on.
inline constexpr double DayToneContrast = 4.5;

// How many times lighter the lighter of two colours is, as contrast between text
// and its background is measured (1 to 21).
double contrastRatio(const QColor &a, const QColor &b);

// The colour of a day's number and weekday on `background`: red on Sundays and
// holidays, blue on Saturdays, darkened or lightened until it keeps
// DayToneContrast; `text` (the usual text colour) on other days.
QColor dayColour(CalendarDay::Tone tone, const QColor &background, const QColor &text);

// Shows `widget`'s text in the colour of `date`, on the background it stands on.
void showDayTone(QWidget &widget, const QDate &date);

}
