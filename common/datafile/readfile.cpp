#include "datafile.h"

#include "decoderecords.h"
#include "recordscanner.h"
#include "unicodefile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

namespace DataFile {

namespace {

// The first read of the file; each further read takes twice as much.
constexpr qint64 FirstChunk = 64 * 1024;
// A field of the file the program writes is never longer than this, quotes
// included: a file with a longer one is damaged and need not be kept whole.
constexpr qsizetype CleanFieldBytes = 2 * qsizetype(FieldLimit) + 2;
// The rest of such a file is read this much at a time into the same memory.
constexpr qsizetype ReadWindowBytes = 1024 * 1024;
static_assert(FieldBytesLimit > CleanFieldBytes);

// The records of the scanned text; clean when the file, `file` if it may be, is
// written as the editor writes it: in code page 932, with no mark.
ParseResult decodeScanned(bool marked, const RecordScanner &scanner, QByteArrayView text, qsizetype base,
                          const QByteArray *file)
{
    ParseResult result = decodeRecords(scanner.fields(text, base), marked);
    result.whole = result.whole && !scanner.dropped();
    QByteArray written;
    result.clean = file && !marked && encode(result.records, written) && written == *file;
    return result;
}

}

ReadResult readFile(const QString &path)
{
    ReadResult result;
    if (!QFileInfo(path).isFile())
        return result;
    result.status = ReadResult::Status::ReadFailed;
    QFile file(path);
    // Straight into the one buffer below, with no copy in between.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return result;

    // In growing pieces, so that a file costs what its first 100 records do, read
    // straight into one buffer that grows (in place, where the system can). Once a
    // field is longer than any the program writes, the file is damaged and need not
    // be kept whole: the fields keep their bytes and the rest is read through one
    // window, so that such a file costs reading ReadLimit bytes once, into memory
    // already touched. One byte past the limit tells a longer file from one of just
    // that size. A file in UTF-16 or UTF-32 is read a piece at a time into a buffer
    // of its own, and goes into the one buffer as UTF-8.
    QByteArray bytes; // from `base` on, the mark left out
    qsizetype base = 0;
    qint64 total = 0;
    std::optional<std::optional<QStringConverter::Encoding>> mark; // once known
    std::optional<WideToUtf8> wide;
    QByteArray piece;
    RecordScanner scanner;
    bool whole = false;
    bool failed = false;
    for (qint64 chunk = FirstChunk;; chunk = scanner.kept() ? ReadWindowBytes : 2 * chunk) {
        QByteArray &into = wide ? piece : bytes;
        const qsizetype before = wide ? 0 : bytes.size();
        const qsizetype wanted = std::min(chunk, ReadLimit + 1 - total);
        into.reserve(before + wanted);
        into.resize(before + wanted);
        const qint64 got = file.read(into.data() + before, wanted);
        failed = got < 0;
        whole = got == 0;
        total += std::max(got, qint64(0));
        into.truncate(before + std::max(got, qint64(0)) - std::max(total - ReadLimit, qint64(0)));
        const bool last = failed || whole || total > ReadLimit;
        if (wide)
            wide->append(piece, last, bytes);
        // The mark is known from four bytes on.
        if (!mark) {
            if (bytes.size() < MarkBytes && !last)
                continue;
            mark = markedEncoding(bytes);
            if (*mark == QStringConverter::Utf8) {
                bytes.remove(0, Utf8MarkBytes);
            } else if (*mark) {
                wide.emplace(**mark);
                piece = std::exchange(bytes, {});
                wide->append(piece, last, bytes);
            }
        }
        if (scanner.scan(bytes, base, last) || last)
            break;
        if (scanner.kept() || scanner.fieldLength(base + bytes.size()) > CleanFieldBytes) {
            scanner.keep(bytes, base);
            // What is still needed moves to the front, so the next piece goes into
            // the same memory.
            const qsizetype done = scanner.position() - base;
            std::copy(bytes.cbegin() + done, bytes.cend(), bytes.begin());
            bytes.truncate(bytes.size() - done);
            base = scanner.position();
        }
    }
    result.status = failed ? ReadResult::Status::ReadFailed : ReadResult::Status::Read;
    const bool mayBeClean = whole && !scanner.kept();
    result.contents = decodeScanned(mark.value_or(std::nullopt).has_value(), scanner, bytes, base,
                                    mayBeClean ? &bytes : nullptr);
    result.contents.whole = result.contents.whole && !failed && total <= ReadLimit;
    return result;
}

}
