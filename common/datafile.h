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

// More than any book can fill; a longer file is damaged and read only this far.
constexpr qint64 ReadLimit = 64 * 1024 * 1024;
// No field reads longer than this many characters, and no entry box takes more:
// small enough that whatever readFile() gives is written back within ReadLimit, so
// a file this program wrote is always read back whole.
constexpr int FieldLimit = 64 * 1024;

struct ParseResult
{
    Records records;
    // True when the bytes are exactly what encode() writes for these records:
    // anything else (damage, hand edits, extra records, UTF-8) is worth keeping a
    // copy of.
    bool clean = false;
    // True when all the text of the file is in `records`: no record dropped for its
    // key, no text after the 100th record or after a closing quote, no field cut, no
    // "？" for what a field cannot hold. A hand-edited file is read whole as long as
    // nothing of it is lost so (fewer records, other quotes, blanks and line ends).
    bool whole = true;
};

struct ReadResult
{
    enum class Status {
        Read,
        NoFile,     // nothing, or no regular file, at the path
        ReadFailed, // the system failed the read; `contents` holds what came before
    };
    Status status = Status::NoFile;
    // Clean only when the whole file was read and is exactly what encode() writes;
    // whole only when the system read it, and within ReadLimit.
    ParseResult contents;
};

// Reads the first 100 records of the data file at `path` with the field reader
// that both programs share, only as far as it needs: up to the end of the 100th
// record, and never more than ReadLimit bytes.
// The bytes are code page 932, or UTF-8, UTF-16 or UTF-32 when they begin with
// that one's byte-order mark (which is skipped), or UTF-8 when they are valid UTF-8
// and read more plausibly as it (EncodingGuess); what Unicode holds beyond code
// page 932 gets the look-alikes of withCodePageForms() or reads as "？".
// Missing records and records whose key is not eight digits naming a real day read
// as free rows; a day written more than once reads as often as written. Bytes that
// are no character, characters no field can hold, and what a field holds past
// FieldLimit characters read as "？" or not at all. What it gives can always be
// encoded again.
ReadResult readFile(const QString &path);

// The file's bytes for these records. Fails (returns false, leaving `out` alone)
// when some field holds a character that firstUnstorableCharacter() reports.
bool encode(const Records &records, QByteArray &out);

// The first character of `text` that a field of the file cannot hold, or an empty
// string when all of it can be stored: a character outside code page 932, a double
// quote, or a control character other than the tab. A whole surrogate pair counts
// as one character.
QString firstUnstorableCharacter(const QString &text);

// `text` with the characters that input methods outside Windows type for 〜, ∥, －,
// ￠, ￡, ￢, ￥ and ― (WAVE DASH U+301C, YEN SIGN U+00A5 and the like) replaced by
// the look-alikes that code page 932 holds, so that what a user types on any system
// can be stored.
QString withCodePageForms(QString text);

Records recordsOf(const ScheduleBook &book);

}
