/*
 * Cuts and joins the two text forms of a day by position alone; only isValidKey() tests a key,
 * passing its three numbers on to isRealDate().
 */
#include "dates.h"

namespace Dates {

QString keyToSlashDate(const QString &key)
{
    return key.left(4) + u'/' + key.mid(4, 2) + u'/' + key.right(2);
}

QString slashDateToKey(const QString &slashDate)
{
    return slashDate.left(4) + slashDate.mid(5, 2) + slashDate.right(2);
}

QString dateKey(int year, int month, int day)
{
    return QStringLiteral("%1%2%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString dateKey(const QDate &date)
{
    return dateKey(date.year(), date.month(), date.day());
}

qint32 keyValue(const QString &key)
{
    return key.toInt();
}

bool isValidKey(const QString &key)
{
    // Length and digits come first because toInt() also takes spaces: "2024 1 5" would otherwise
    // pass as 5 January.
    if (key.size() != 8)
        return false;
    for (QChar c : key) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return isRealDate(key.left(4).toInt(), key.mid(4, 2).toInt(), key.mid(6, 2).toInt());
}

bool isRealDate(int year, int month, int day)
{
    // QDate itself also takes years below 1 and above 9999.
    return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

}
