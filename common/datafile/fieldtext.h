#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// The text of one field and its bytes in the file: what a field can hold, its
// bytes in code page 932, and how a field's bytes read in code page 932 and in
// UTF-8.
namespace DataFile {

// Characters no field of the file can hold: the quote ends the field, a line break
// ends the record, and other control characters are not mapped the same way by
// every implementation of code page 932, so they are kept out of the file. The tab
// is an ordinary character inside quotes.
bool forbiddenInField(QChar c);

// The bytes of `text` in code page 932, or nothing when it cannot be stored. Text
// only counts as storable when it also reads back unchanged, so no fallback mapping
// of the converter can slip a different character into the file.
std::optional<QByteArray> storedBytes(QStringView text);

// Whether a field can hold all of `text`.
bool storableField(QStringView text);

// The character of `text` at `i`: a whole surrogate pair counts as one.
QStringView characterAt(QStringView text, qsizetype i);

// The decoders clear `whole` when the text they give is not all of the field's:
// cut at FieldLimit, or with "？" for what it cannot hold.
QString decodeCodePage(QByteArrayView bytes, bool &whole);
// UTF-8 may hold anything Unicode does: what code page 932 has a look-alike for
// becomes that, every other character that no field can hold a "？".
QString decodeUtf8(QByteArrayView bytes, bool &whole);

}
