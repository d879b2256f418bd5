#include "datafile.h"

#include "fieldtext.h"
#include "format.h"

#include <algorithm>

namespace DataFile {

bool encode(const Records &records, QByteArray &out)
{
    // The whole file is converted at once; quotes, commas and line ends are the
    // same in code page 932 as in Unicode.
    QString text;
    for (const DayRecord &record : records) {
        for (int f = 0; f < FieldCount; ++f) {
            const QString &field = record.fields[f];
            if (std::any_of(field.begin(), field.end(), forbiddenInField))
                return false;
            if (f > 0)
                text += u',';
            text += u'"' + field + u'"';
        }
        text += u"\r\n";
    }
    const std::optional<QByteArray> bytes = storedBytes(text);
    if (!bytes)
        return false;
    out = *bytes;
    return true;
}

Records recordsOf(const ScheduleBook &book)
{
    Records records;
    for (int r = 1; r <= RecordCount; ++r)
        records[r - 1] = book.row(r);
    return records;
}

}
