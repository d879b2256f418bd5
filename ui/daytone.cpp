/*
 * Colours a widget's day text: showDayTone takes the parent's background and text colour, and
 * dayColour shifts red or blue until contrastRatio, which compares luminances, reports enough.
 */
#include "daytone.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

namespace Look {

namespace {

double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The larger luminance goes on top, so the order of the arguments does not matter; white on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor dayColour(CalendarDay::Tone tone, const QColor &background, const QColor &text)
{
    if (tone == CalendarDay::Tone::Weekday)
        return text;
    QColor colour = tone == CalendarDay::Tone::Holiday ? QColor(0xC0, 0x00, 0x00) : QColor(0x00, 0x3C, 0xC8);
    // On a dark background the colour grows lighter, on a light one darker, until
    // it reads; black or white in the end always do.
    const bool darkBackground = relativeLuminance(background) < 0.18;
    for (int step = 0; step < 20 && contrastRatio(colour, background) < DayToneContrast; ++step)
        colour = darkBackground ? colour.lighter(115) : colour.darker(115);
    // At a background luminance of 0.18, white gives 1.05 / 0.23, about 4.57, and black 0.23 /
    // 0.05 = 4.6, so either fallback passes 4.5.
    if (contrastRatio(colour, background) < DayToneContrast)
        colour = darkBackground ? QColor(Qt::white) : QColor(Qt::black);
    return colour;
}

void showDayTone(QWidget &widget, const QDate &date)
{
    QPalette palette = widget.palette();
    // Read from the parent, because the widget's own text colour may be left from an earlier date
    // and would survive on a weekday.
    const QPalette parent = widget.parentWidget() ? widget.parentWidget()->palette() : QPalette();
    palette.setColor(QPalette::WindowText,
                     dayColour(CalendarDay::tone(date), parent.color(QPalette::Window),
                               parent.color(QPalette::WindowText)));
    widget.setPalette(palette);
}

}
