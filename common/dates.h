#pragma once

#include <QDate>
#include <QString>

// The two text forms of a day: the DateKey "yyyymmdd" and the SlashDate "yyyy/mm/dd".
// Day and month steps use QDate::addDays and QDate::addMonths, whose month step
// already gives the last day of a shorter target month.
namespace Dates {

// Characters 1-4, "/", 5-6, "/", the last two; checks nothing ("" gives "//").
QString keyToSlashDate(const QString &key);
// Characters 1-4, 6-7 and the last two; checks nothing ("" gives "").
QString slashDateToKey(const QString &slashDate);

// The DateKey of a date: four-digit year, two-digit month and day, with leading
// zeros; of numbers that need form no real date too, as long as they have no more
// digits than that.
QString dateKey(int year, int month, int day);
QString dateKey(const QDate &date);
// The key's value for ordering; 0 for text that is not a number.
qint32 keyValue(const QString &key);
// True when the key is eight ASCII digits naming a real calendar day.
bool isValidKey(const QString &key);

// Whether year, month and day form a real calendar date (year 1 to 9999).
bool isRealDate(int year, int month, int day);

}
