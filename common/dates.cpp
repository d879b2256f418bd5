/*
 * Cuts and joins the two text forms of a day by character position; only isValidKey() checks a
 * key's text.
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
    // One number formatted once: a repetition makes a hundred keys at a keystroke.
    return QString::number(year * 10000 + month * 100 + day).rightJustified(8, u'0');
}

QString dateKey(const QDate &date)
{
    // An invalid date gives three zeros and so "00000000", which isValidKey() rejects.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    return dateKey(year, month, day);
}

qint32 keyValue(const QString &key)
{
    return key.toInt();
}

bool isValidKey(const QString &key)
{
    if (key.size() != 8)
        return false;
    // toInt() also takes signs and blanks, so without this " 1" would pass as a month.
    for (QChar c : key) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return isRealDate(key.left(4).toInt(), key.mid(4, 2).toInt(), key.mid(6, 2).toInt());
}

bool isRealDate(int year, int month, int day)
{
    // QDate also accepts negative years and years past 9999, which a key's four digits cannot
    // hold.
    return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

}
