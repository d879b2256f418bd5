#include "datafile.h"

#include "dates.h"
#include "encodingguess.h"
#include "platform/codepage.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace DataFile {

namespace {

constexpr int FieldCount = 5;
// Stands in for bytes of a damaged file that are no character of code page 932.
constexpr char16_t Unreadable = u'？';
constexpr qsizetype Utf8MarkBytes = 3;
// A field's bytes are decoded only this far: FieldLimit characters in either
// encoding, and some more.
constexpr qsizetype FieldBytesLimit = 4 * qsizetype(FieldLimit);
// The first read of the file; each further read takes twice as much.
constexpr qint64 FirstChunk = 64 * 1024;
// A field of the file the program writes is never longer than this, quotes
// included: a file with a longer one is damaged and need not be kept whole.
constexpr qsizetype CleanFieldBytes = 2 * qsizetype(FieldLimit) + 2;
// The rest of such a file is read this much at a time into the same memory.
constexpr qsizetype ReadWindowBytes = 1024 * 1024;
static_assert(FieldBytesLimit > CleanFieldBytes);

// Every entry at FieldLimit two-byte characters, with keys, quotes, commas and line
// ends, still reads back whole.
static_assert(RecordCount * ((FieldCount - 1) * 2 * qint64(FieldLimit) + 8 + 16) <= ReadLimit);

// Characters no field of the file can hold: the quote ends the field, a line break
// ends the record, and other control characters are not mapped the same way by
// every implementation of code page 932, so they are kept out of the file. The tab
// is an ordinary character inside quotes.
bool forbiddenInField(QChar c)
{
    return c == u'"' || c == QChar(0x7F) || (c < u' ' && c != u'\t');
}

// The decoders below clear `whole` when the text they give is not all of the
// field's: cut at FieldLimit, or with "？" for what it cannot hold.
QString decodeCodePage(QByteArrayView bytes, bool &whole)
{
    if (bytes.isEmpty())
        return {};
    QString text = Platform::fromCodePage932(bytes);
    if (text.size() > FieldLimit) {
        text.truncate(FieldLimit);
        whole = false;
    }
    // A damaged file may hold anything; keep its text storable so the book can be
    // written again. (Every character the decoder gives for a valid byte sequence
    // encodes back; invalid bytes come out as U+FFFD or a control character.)
    for (QChar &c : text) {
        if (c == QChar::ReplacementCharacter || forbiddenInField(c)) {
            c = Unreadable;
            whole = false;
        }
    }
    return text;
}

// The bytes of `text` in code page 932, or nothing when it cannot be stored. Text
// only counts as storable when it also reads back unchanged, so no fallback mapping
// of the converter can slip a different character into the file.
std::optional<QByteArray> storedBytes(QStringView text)
{
    std::optional<QByteArray> bytes = Platform::toCodePage932(text);
    if (!bytes || Platform::fromCodePage932(*bytes) != text)
        return std::nullopt;
    return bytes;
}

bool storableField(QStringView text)
{
    return std::none_of(text.begin(), text.end(), forbiddenInField) && storedBytes(text).has_value();
}

// The character of `text` at `i`: a whole surrogate pair counts as one.
QStringView characterAt(QStringView text, qsizetype i)
{
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    return text.sliced(i, pair ? 2 : 1);
}

// UTF-8 may hold anything Unicode does: what code page 932 has a look-alike for
// becomes that, every other character that no field can hold a "？".
QString decodeUtf8(QByteArrayView bytes, bool &whole)
{
    if (bytes.isEmpty())
        return {};
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = withCodePageForms(decoder(bytes));
    if (text.size() > FieldLimit) {
        text.truncate(FieldLimit);
        whole = false;
    }
    if (storableField(text))
        return text;
    whole = false;
    QString stored;
    for (qsizetype i = 0; i < text.size();) {
        const QStringView character = characterAt(text, i);
        i += character.size();
        stored += storableField(character) ? character : QStringView(u"？");
    }
    return stored;
}

// A file in UTF-16 or UTF-32 as UTF-8: the field reader finds fields as bytes,
// which UTF-8 keeps apart from the bytes of every other character. The file comes
// in pieces; what forms no character (half a unit at the end, half a surrogate
// pair) becomes U+FFFD, which no field can hold.
class WideToUtf8
{
public:
    explicit WideToUtf8(QStringConverter::Encoding encoding)
        : decoder_(encoding)
        , unit_(encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE ? 2 : 4)
    {
    }

    // Appends the UTF-8 of the next `piece` (the first one with its byte-order mark,
    // which is left out) to `utf8`.
    void append(QByteArrayView piece, bool last, QByteArray &utf8)
    {
        QString text = decoder_(piece);
        text.prepend(std::exchange(pending_, {}));
        read_ += piece.size();
        // The second half of a pair may come with the next piece.
        if (!last && !text.isEmpty() && text.back().isHighSurrogate()) {
            pending_ = text.back();
            text.chop(1);
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                text[i] = QChar::ReplacementCharacter;
        }
        if (last && read_ % unit_ != 0)
            text += QChar::ReplacementCharacter;
        utf8 += text.toUtf8();
    }

private:
    QStringDecoder decoder_;
    const int unit_;
    qint64 read_ = 0;
    QString pending_;
};

// Finds the file's fields one after the other, as bytes: quotes, commas, blanks and
// line ends are the same bytes in code page 932 and in UTF-8, and neither uses them
// inside a character. Blanks before a field are skipped, a line end separates
// fields like a comma, and a line of nothing but blanks holds no field (a blank
// line in a hand-edited file must not shift every later record).
// The bytes may come in pieces: the scanner goes on where it stopped, so the file
// is scanned once however it is read. Positions count from the first byte; each
// call sees the bytes from `base` on, which hold every byte from position() on.
class FieldScanner
{
public:
    struct Field
    {
        qsizetype start = 0;
        qsizetype size = 0;
    };

    // The next field, or nothing when it does not end within `bytes` and more may
    // follow. Once `bytes` are used up and `last`, every further field is empty.
    std::optional<Field> next(QByteArrayView bytes, qsizetype base, bool last)
    {
        bytes_ = bytes;
        base_ = base;
        last_ = last;
        for (;;) {
            switch (phase_) {
            case Phase::BeforeField:
                skipBlanks();
                if (atEnd())
                    return last ? std::optional(Field{pos_, 0}) : std::nullopt;
                if (atLineStart_ && atLineEnd()) {
                    if (!skipLineEnd())
                        return std::nullopt;
                    continue;
                }
                atLineStart_ = false;
                if (current() == '"') {
                    start_ = ++pos_;
                    phase_ = Phase::Quoted;
                } else {
                    start_ = pos_;
                    phase_ = Phase::Unquoted;
                }
                contentEnd_ = start_;
                continue;
            case Phase::Quoted:
                // A field whose closing quote is missing ends with its line.
                pos_ = findFirst(pos_, '"');
                if (atEnd() && !last)
                    return std::nullopt;
                end_ = pos_;
                if (!atEnd() && current() == '"') {
                    ++pos_;
                    // Anything between the closing quote and the separator is dropped.
                    phase_ = Phase::AfterQuote;
                } else {
                    phase_ = Phase::Separator;
                }
                continue;
            case Phase::AfterQuote:
            case Phase::Unquoted: {
                const qsizetype from = pos_;
                pos_ = findFirst(pos_, ',');
                for (qsizetype i = from; phase_ == Phase::AfterQuote && !dropped_ && i < pos_; ++i)
                    dropped_ = !isBlank(at(i));
                // Blanks that end the field are dropped; the bytes before `from`
                // may be gone, so the end of what is not blank is kept as found.
                if (phase_ == Phase::Unquoted) {
                    for (qsizetype i = pos_; i > from; --i) {
                        if (!isBlank(at(i - 1))) {
                            contentEnd_ = i;
                            break;
                        }
                    }
                }
                if (atEnd() && !last)
                    return std::nullopt;
                if (phase_ == Phase::Unquoted)
                    end_ = contentEnd_;
                phase_ = Phase::Separator;
                continue;
            }
            case Phase::Separator:
                if (!atEnd()) {
                    if (current() == ',')
                        ++pos_;
                    else if (!skipLineEnd())
                        return std::nullopt;
                }
                phase_ = Phase::BeforeField;
                return Field{start_, end_ - start_};
            }
        }
    }

    // After the last field that is read: whether anything but blanks and line ends
    // follows it; nothing while that is not known yet.
    std::optional<bool> textFollows(QByteArrayView bytes, qsizetype base, bool last)
    {
        bytes_ = bytes;
        base_ = base;
        while (!atEnd() && (isBlank(current()) || current() == '\r' || current() == '\n'))
            ++pos_;
        if (!atEnd())
            return true;
        return last ? std::optional(false) : std::nullopt;
    }
    // Whether bytes between a closing quote and the separator, which no field
    // holds, were more than blanks.
    bool dropped() const { return dropped_; }
    // The first byte that later calls still need.
    qsizetype position() const { return pos_; }
    // Where the field being scanned begins, if one is.
    std::optional<qsizetype> fieldStart() const
    {
        return phase_ == Phase::BeforeField ? std::nullopt : std::optional(start_);
    }

private:
    enum class Phase { BeforeField, Quoted, AfterQuote, Unquoted, Separator };

    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    qsizetype end() const { return base_ + bytes_.size(); }
    bool atEnd() const { return pos_ >= end(); }
    char at(qsizetype i) const { return bytes_[i - base_]; }
    char current() const { return at(pos_); }
    bool atLineEnd() const { return !atEnd() && (current() == '\r' || current() == '\n'); }

    // Where the first `stop`, CR or LF lies from `from` on, or the end: memchr()
    // runs through a long damaged field far faster than a loop over its bytes, a
    // block at a time so that the three searches read memory once.
    qsizetype findFirst(qsizetype from, char stop) const
    {
        constexpr qsizetype Block = 4096;
        for (qsizetype block = from; block < end(); block += Block) {
            const qsizetype blockEnd = std::min(block + Block, end());
            const char *const data = bytes_.data() + (block - base_);
            qsizetype found = blockEnd;
            for (const char c : {stop, '\r', '\n'}) {
                if (const void *at = std::memchr(data, c, size_t(found - block)))
                    found = block + (static_cast<const char *>(at) - data);
            }
            if (found < blockEnd)
                return found;
        }
        return end();
    }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(current()))
            ++pos_;
    }
    // CR LF, a lone CR or a lone LF; false when a CR ends the bytes so far and its
    // LF may still come (after the 100th record, a file that ends with that LF is
    // still whole).
    bool skipLineEnd()
    {
        if (current() == '\r') {
            if (pos_ + 1 >= end() && !last_)
                return false;
            ++pos_;
        }
        if (!atEnd() && current() == '\n')
            ++pos_;
        atLineStart_ = true;
        return true;
    }

    QByteArrayView bytes_;
    qsizetype base_ = 0;
    bool last_ = false;
    Phase phase_ = Phase::BeforeField;
    qsizetype pos_ = 0;
    qsizetype start_ = 0;
    qsizetype end_ = 0;
    qsizetype contentEnd_ = 0;
    bool atLineStart_ = true;
    bool dropped_ = false;
};

using RawRecords = std::array<std::array<QByteArrayView, FieldCount>, RecordCount>;

// The first 100 records' fields, found in bytes that may come in pieces.
class RecordScanner
{
public:
    // Scans on in the bytes from `base` on (the mark left out). True once the 100
    // records are complete and it is known whether more text follows them, so that
    // no more of the file can change what is read.
    bool scan(QByteArrayView bytes, qsizetype base, bool last)
    {
        for (; found_ < qsizetype(fields_.size()); ++found_) {
            const std::optional<FieldScanner::Field> field = scanner_.next(bytes, base, last);
            if (!field)
                return false;
            fields_[found_] = *field;
            if (kept_)
                copies_[found_] = take(bytes, base, *field);
        }
        const std::optional<bool> follows = scanner_.textFollows(bytes, base, last);
        textFollows_ = follows.value_or(false);
        return follows.has_value();
    }

    // Whether some of the scanned text is in no field: more than blanks after a
    // closing quote, or text after the 100th record.
    bool dropped() const { return scanner_.dropped() || textFollows_; }

    // How long the field being scanned is up to `end`.
    qsizetype fieldLength(qsizetype end) const
    {
        const std::optional<qsizetype> start = scanner_.fieldStart();
        return start ? end - *start : 0;
    }

    // Keeps what the fields need of the bytes from `base` on, so that those before
    // position() may go: the fields found so far, and the beginning of the one
    // being scanned. From then on each field keeps its bytes as it is found.
    void keep(QByteArrayView bytes, qsizetype base)
    {
        if (!kept_) {
            for (qsizetype i = 0; i < found_; ++i)
                copies_[i] = take(bytes, base, fields_[i]);
            kept_ = true;
        }
        if (const std::optional<qsizetype> start = scanner_.fieldStart()) {
            const qsizetype from = *start + head_.size();
            const qsizetype to = std::min(*start + FieldBytesLimit, base + bytes.size());
            if (to > from)
                head_ += bytes.sliced(from - base, to - from);
        }
    }
    bool kept() const { return kept_; }
    qsizetype position() const { return scanner_.position(); }

    // The bytes of each field, cut to FieldBytesLimit, once the bytes from `base` on
    // were scanned with `last`.
    RawRecords fields(QByteArrayView bytes, qsizetype base) const
    {
        RawRecords raw;
        for (int r = 0; r < RecordCount; ++r) {
            for (int f = 0; f < FieldCount; ++f) {
                const qsizetype i = r * FieldCount + f;
                raw[r][f] = kept_ ? QByteArrayView(copies_[i]) : cut(bytes, base, fields_[i]);
            }
        }
        return raw;
    }

private:
    static QByteArrayView cut(QByteArrayView bytes, qsizetype base, const FieldScanner::Field &field)
    {
        return bytes.sliced(field.start - base, std::min(field.size, FieldBytesLimit));
    }
    // The bytes of `field`: what keep() took of its beginning, and the rest.
    QByteArray take(QByteArrayView bytes, qsizetype base, const FieldScanner::Field &field)
    {
        const qsizetype size = std::min(field.size, FieldBytesLimit);
        QByteArray taken = std::exchange(head_, {});
        if (taken.size() >= size)
            return taken.first(size);
        return taken.append(cut(bytes, base, {field.start + taken.size(), size - taken.size()}));
    }

    FieldScanner scanner_;
    std::array<FieldScanner::Field, RecordCount * FieldCount> fields_;
    std::array<QByteArray, RecordCount * FieldCount> copies_;
    QByteArray head_;
    qsizetype found_ = 0;
    bool kept_ = false;
    bool textFollows_ = false;
};

// The encoding that the first bytes of a file name with a byte-order mark, from
// this many bytes on (UTF-32's mark begins as UTF-16's does).
constexpr qsizetype MarkBytes = 4;
std::optional<QStringConverter::Encoding> markedEncoding(QByteArrayView bytes)
{
    return QStringConverter::encodingForData(bytes.first(std::min(bytes.size(), MarkBytes)));
}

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

ParseResult decodeRecords(const RawRecords &fields, QString (*decode)(QByteArrayView, bool &))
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

// A file that begins with a byte-order mark is in the encoding it names, whatever
// follows (UTF-16 and UTF-32 come here as UTF-8); any other is read in the code
// page that its fields read more plausibly in. The editor writes code page 932 and
// no mark; a text editor or a script that saves the file again may write any of
// them. Clean when the file, `file` if it may be, is written so.
ParseResult decodeScanned(bool marked, const RecordScanner &scanner, QByteArrayView text, qsizetype base,
                          const QByteArray *file)
{
    const RawRecords fields = scanner.fields(text, base);
    const bool utf8 = marked || readsAsUtf8(fields);
    ParseResult result = decodeRecords(fields, utf8 ? decodeUtf8 : decodeCodePage);
    result.whole = result.whole && !scanner.dropped();
    QByteArray written;
    result.clean = file && !marked && encode(result.records, written) && written == *file;
    return result;
}

} // namespace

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

QString firstUnstorableCharacter(const QString &text)
{
    if (storableField(text))
        return {};
    for (qsizetype i = 0; i < text.size();) {
        const QStringView character = characterAt(text, i);
        if (!storableField(character))
            return character.toString();
        i += character.size();
    }
    return {};
}

QString withCodePageForms(QString text)
{
    static constexpr std::pair<char16_t, char16_t> lookAlikes[] = {
        {u'\u301C', u'\uFF5E'}, // wave dash -> fullwidth tilde
        {u'\u2016', u'\u2225'}, // double vertical line -> parallel to
        {u'\u2212', u'\uFF0D'}, // minus sign -> fullwidth hyphen-minus
        {u'\u00A2', u'\uFFE0'}, // cent sign -> fullwidth cent sign
        {u'\u00A3', u'\uFFE1'}, // pound sign -> fullwidth pound sign
        {u'\u00AC', u'\uFFE2'}, // not sign -> fullwidth not sign
        {u'\u00A5', u'\uFFE5'}, // yen sign -> fullwidth yen sign
        {u'\u2014', u'\u2015'}, // em dash -> horizontal bar
    };
    for (const auto &[typed, stored] : lookAlikes)
        text.replace(QChar(typed), QChar(stored));
    return text;
}

Records recordsOf(const ScheduleBook &book)
{
    Records records;
    for (int r = 1; r <= RecordCount; ++r)
        records[r - 1] = book.row(r);
    return records;
}

}
