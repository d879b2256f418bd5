#pragma once

#include "datafile.h"

#include <QByteArrayView>

#include <array>

// The shape of the data file as the parts of its reader and writer share it.
namespace DataFile {

// A record: the key and four entries.
constexpr int FieldCount = 5;
// A field's bytes are decoded only this far: FieldLimit characters in either
// encoding, and some more.
constexpr qsizetype FieldBytesLimit = 4 * qsizetype(FieldLimit);

// Every entry at FieldLimit two-byte characters, with keys, quotes, commas and line
// ends, still reads back whole.
static_assert(RecordCount * ((FieldCount - 1) * 2 * qint64(FieldLimit) + 8 + 16) <= ReadLimit);

// The bytes of each field of the 100 records, as the scanner found them.
using RawRecords = std::array<std::array<QByteArrayView, FieldCount>, RecordCount>;

}
