#include "schedulebook.h"

#include "dates.h"

#include <QtGlobal>

#include <array>
#include <utility>

DayRecord &ScheduleBook::row(int n)
{
    Q_ASSERT(n >= 1 && n <= EndRow);
    return rows_[n - 1];
}

const DayRecord &ScheduleBook::row(int n) const
{
    Q_ASSERT(n >= 1 && n <= EndRow);
    return rows_[n - 1];
}

void ScheduleBook::clearDay(int n)
{
    row(n) = DayRecord();
}

void ScheduleBook::sort()
{
    // Free rows carry the largest key while sorting, so they end up behind the days.
    static const QString freeMark = QStringLiteral("99999999");
    for (int r = 1; r <= DayRows; ++r) {
        if (row(r).key().isEmpty())
            row(r).key() = freeMark;
    }
    // Every ordered pair is compared and exchanged when out of order; equal keys stay.
    // Each key is read as a number once, and its number moves with its row.
    std::array<qint32, DayRows + 1> values{};
    for (int r = 1; r <= DayRows; ++r)
        values[r] = Dates::keyValue(row(r).key());
    for (int j = 1; j <= DayRows; ++j) {
        for (int k = 1; k <= DayRows; ++k) {
            if (values[j] < values[k]) {
                std::swap(row(j), row(k));
                std::swap(values[j], values[k]);
            }
        }
    }
    for (int r = 1; r <= DayRows; ++r) {
        if (row(r).key() == freeMark)
            row(r).key().clear();
    }
}

void ScheduleBook::dropPastDays(const QDate &today)
{
    const qint32 todayValue = Dates::keyValue(Dates::dateKey(today));
    for (int r = 1; r <= DayRows; ++r) {
        if (!row(r).isFree() && Dates::keyValue(row(r).key()) < todayValue)
            clearDay(r);
    }
    // Closes the gaps only after the loop, since moving rows during it could make it skip some.
    sort();
}

int ScheduleBook::findDay(const QString &key) const
{
    for (int r = 1; r <= DayRows; ++r) {
        if (row(r).key() == key)
            return r;
    }
    return EndRow;
}

int ScheduleBook::findRowFor(const QString &key) const
{
    for (int r = 1; r <= DayRows; ++r) {
        if (row(r).key() == key || row(r).isFree())
            return r;
    }
    return EndRow;
}

void ScheduleBook::copyDaysFrom(const ScheduleBook &other)
{
    for (int r = 1; r <= DayRows; ++r)
        row(r) = other.row(r);
}
