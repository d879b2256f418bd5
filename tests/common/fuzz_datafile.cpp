// libFuzzer target for the data file's field reader: any bytes read without a
// crash or a read out of bounds, and what was read behaves.
#include "datafile.h"
#include "dates.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DataFile::ParseResult result = DataFile::parse(bytes);

    // Every row is a real day or blank.
    for (const DayRecord &record : result.records) {
        if (record.isFree() ? record != DayRecord() : !Dates::isValidKey(record.key()))
            std::abort();
    }
    // What was read can be written again, reads back the same, and the input was
    // clean exactly when it is what would be written.
    QByteArray written;
    if (!DataFile::encode(result.records, written))
        std::abort();
    const DataFile::ParseResult again = DataFile::parse(written);
    if (!again.clean || again.records != result.records || result.clean != (written == bytes))
        std::abort();
    return 0;
}
