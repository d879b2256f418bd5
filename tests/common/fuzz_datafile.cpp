// libFuzzer target for the data file's field reader: any bytes read without a
// crash or a read out of bounds, and what was read behaves.
#include "datafile.h"
#include "dates.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// What the programs read from a data file that holds `bytes`.
DataFile::ParseResult readBytes(const QByteArray &bytes)
{
    static const QTemporaryDir dir;
    const QString path = dir.filePath(DataFile::FileName);
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    const DataFile::ReadResult result = DataFile::readFile(path);
    if (result.status != DataFile::ReadResult::Status::Read)
        std::abort();
    return result.contents;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DataFile::ParseResult result = readBytes(bytes);

    // Every row is a real day or blank.
    for (const DayRecord &record : result.records) {
        if (record.isFree() ? record != DayRecord() : !Dates::isValidKey(record.key()))
            std::abort();
    }
    // What was read can be written again, and the input was clean exactly when it is
    // what would be written, which is read whole. It reads back the same, and whole,
    // unless what is written is UTF-8 as well, where text that is likelier as UTF-8
    // is read as such.
    QByteArray written;
    if (!DataFile::encode(result.records, written) || result.clean != (written == bytes)
        || (result.clean && !result.whole))
        std::abort();
    const DataFile::ParseResult again = readBytes(written);
    if (!again.clean || again.records != result.records || !again.whole) {
        QStringDecoder utf8(QStringConverter::Utf8);
        [[maybe_unused]] const QString text = utf8(written);
        if (utf8.hasError())
            std::abort();
    }
    return 0;
}
