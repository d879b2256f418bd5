#include "decoderecords.h"

#include "dates.h"
#include "encodingguess.h"
#include "fieldtext.h"

namespace DataFile {

namespace {

// Which code page the fields are in, when the file does not say. Only the records
// that are read count: were the bytes of a record dropped for its key to decide,
// the file written without them could read in the other code page.
bool readsAsUtf8(const RawRecords &fields)
{
    EncodingGuess guess;
    for (const auto &record : fields) {
        if (!Dates::isValidKey(QString::fromLatin1(record[0])))
            continue;
        for (QByteArrayView field : record)
            guess.add(field);
    }
    return guess.isUtf8();
}

ParseResult decodeWith(const RawRecords &fields, QString (*decode)(QByteArrayView, bool &))
{
    ParseResult result;
    for (int r = 0; r < RecordCount; ++r) {
        DayRecord &record = result.records[r];
        for (int f = 0; f < FieldCount; ++f)
            record.fields[f] = decode(fields[r][f], result.whole);
        // A day written twice by hand is read twice, as written: the editor finds
        // the first copy, the reader shows the last.
        if (!Dates::isValidKey(record.key())) {
            if (record != DayRecord())
                result.whole = false;
            record = DayRecord();
        }
    }
    return result;
}

}

ParseResult decodeRecords(const RawRecords &fields, bool marked)
{
    return decodeWith(fields, marked || readsAsUtf8(fields) ? decodeUtf8 : decodeCodePage);
}

}
