#pragma once

#include <QDate>
#include <QString>

#include <array>

// One row of the book: field 1 is the DateKey ("" for a free row), fields 2 to 5
// are entries 1 to 4.
struct DayRecord
{
    std::array<QString, 5> fields;

    QString &key() { return fields[0]; }
    const QString &key() const { return fields[0]; }
    // Entry 1 to 4.
    QString &entry(int n) { return fields[n]; }
    const QString &entry(int n) const { return fields[n]; }
    bool isFree() const { return fields[0].isEmpty(); }

    bool operator==(const DayRecord &other) const { return fields == other.fields; }
    bool operator!=(const DayRecord &other) const { return !(*this == other); }
};

// The editor's table of days: rows 1 to 100 hold days, row 101 (the end row) is
// always free, so a scan that stops at the first free row ends there at the latest.
class ScheduleBook
{
public:
    static constexpr int DayRows = 100;
    static constexpr int EndRow = 101;

    // Rows are numbered 1 to 101.
    DayRecord &row(int n);
    const DayRecord &row(int n) const;

    // Empties all five fields of row n.
    void clearDay(int n);
    // Puts rows 1 to 100 in ascending key order (keys as signed 32-bit numbers),
    // free rows last. The end row is not touched.
    void sort();
    // Clears every day before today, then sorts.
    void dropPastDays(const QDate &today);
    // The first row among 1 to 100 whose key is exactly `key`; EndRow when none.
    int findDay(const QString &key) const;
    // The first row among 1 to 100 that holds `key` or is free; EndRow when the
    // book is full of other days.
    int findRowFor(const QString &key) const;

    // Copies rows 1 to 100 of `other` into this book.
    void copyDaysFrom(const ScheduleBook &other);

    bool operator==(const ScheduleBook &other) const { return rows_ == other.rows_; }
    bool operator!=(const ScheduleBook &other) const { return !(*this == other); }

private:
    std::array<DayRecord, EndRow> rows_;
};
