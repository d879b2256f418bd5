#pragma once

#include "dates.h"
#include "schedulebook.h"

// Full books for the file tests, shared with the helper process.
namespace SampleBooks {

// 100 days from 1 May 2000, each with four entries that carry `variant`, commas,
// blanks and characters whose second byte is 0x5C, so two variants differ in every
// record and a mixture of two files shows.
inline ScheduleBook full(QChar variant)
{
    ScheduleBook book;
    const QDate first(2000, 5, 1);
    for (int r = 1; r <= ScheduleBook::DayRows; ++r) {
        DayRecord &day = book.row(r);
        day.key() = Dates::dateKey(first.addDays(r - 1));
        for (int e = 1; e <= 4; ++e)
            day.entry(e) = QStringLiteral(" %1-%2-%3, 表ソ会議 ①㈱髙～ ").arg(variant).arg(r).arg(e);
    }
    return book;
}

}
