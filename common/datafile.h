#pragma once

#include "schedulebook.h"

#include <QByteArray>
#include <QString>

#include <array>

// The data file "velmo.dat": 100 records of five double-quoted, comma-separated
// fields, CR LF line ends, in code page 932 (Windows-31J) on every system.
namespace DataFile {

inline const QString FileName = QStringLiteral("velmo.dat");
constexpr int RecordCount = ScheduleBook::DayRows;

using Records = std::array<DayRecord, RecordCount>;

struct ParseResult
{
    Records records;
    // True when the bytes are exactly what encode() writes for these records:
    // anything else (damage, hand edits, extra records) is worth keeping a copy of.
    bool clean = false;
};

// Reads the first 100 records with the field reader that both programs share.
// Missing records, records whose key is not eight digits naming a real day, and
// later copies of a day already read, read as free rows; bytes that are no
// character (and characters no field can hold) read as "？". Never fails, and what
// it gives can always be encoded again.
ParseResult parse(const QByteArray &bytes);

// The file's bytes for these records. Fails (returns false, leaving `out` alone)
// when some field holds a character that firstUnstorableCharacter() reports.
bool encode(const Records &records, QByteArray &out);

// The first character of `text` that a field of the file cannot hold, or an empty
// string when all of it can be stored: a character outside code page 932, a double
// quote, or a control character other than the tab. A whole surrogate pair counts
// as one character.
QString firstUnstorableCharacter(const QString &text);

// `text` with the characters that input methods outside Windows type for 〜, ∥, －,
// ￠, ￡, ￢ and ― (WAVE DASH U+301C and the like) replaced by the look-alikes that
// code page 932 holds, so that what a user types on any system can be stored.
QString withCodePageForms(QString text);

Records recordsOf(const ScheduleBook &book);

}
