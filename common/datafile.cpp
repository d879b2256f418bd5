#include "datafile.h"

#include "dates.h"
#include "platform.h"

#include <QByteArrayView>

#include <algorithm>
#include <optional>

namespace DataFile {

namespace {

constexpr int FieldCount = 5;
// Stands in for bytes of a damaged file that are no character of code page 932.
constexpr char16_t Unreadable = u'？';

// Characters no field of the file can hold: the quote ends the field, a line break
// ends the record, and other control characters are not mapped the same way by
// every implementation of code page 932, so they are kept out of the file. The tab
// is an ordinary character inside quotes.
bool forbiddenInField(QChar c)
{
    return c == u'"' || c == QChar(0x7F) || (c < u' ' && c != u'\t');
}

QString decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    QString text = Platform::fromCodePage932(bytes);
    // A damaged file may hold anything; keep its text storable so the book can be
    // written again. (Every character the decoder gives for a valid byte sequence
    // encodes back; invalid bytes come out as U+FFFD or a control character.)
    for (QChar &c : text) {
        if (c == QChar::ReplacementCharacter || forbiddenInField(c))
            c = Unreadable;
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

// Reads the file's fields one after the other. Blanks before a field are skipped,
// a line end separates fields like a comma, and a line of nothing but blanks holds
// no field (a blank line in a hand-edited file must not shift every later record).
class FieldReader
{
public:
    explicit FieldReader(QByteArrayView bytes) : bytes_(bytes) {}

    // The next field; empty once the bytes are used up.
    QString next()
    {
        for (;;) {
            skipBlanks();
            if (!atLineStart_ || !atLineEnd())
                break;
            skipLineEnd();
        }
        if (atEnd())
            return {};
        atLineStart_ = false;

        QByteArrayView text;
        if (current() == '"') {
            ++pos_;
            const qsizetype start = pos_;
            // A field whose closing quote is missing ends with its line.
            while (!atEnd() && current() != '"' && !atLineEnd())
                ++pos_;
            text = bytes_.sliced(start, pos_ - start);
            if (!atEnd() && current() == '"') {
                ++pos_;
                // Anything between the closing quote and the separator is dropped.
                skipToSeparator();
            }
        } else {
            const qsizetype start = pos_;
            skipToSeparator();
            qsizetype end = pos_;
            while (end > start && isBlank(bytes_[end - 1]))
                --end;
            text = bytes_.sliced(start, end - start);
        }
        skipSeparator();
        return decode(text);
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    bool atEnd() const { return pos_ >= bytes_.size(); }
    char current() const { return bytes_[pos_]; }
    bool atLineEnd() const { return !atEnd() && (current() == '\r' || current() == '\n'); }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(current()))
            ++pos_;
    }
    void skipToSeparator()
    {
        while (!atEnd() && current() != ',' && !atLineEnd())
            ++pos_;
    }
    // CR LF, a lone CR or a lone LF.
    void skipLineEnd()
    {
        if (!atEnd() && current() == '\r')
            ++pos_;
        if (!atEnd() && current() == '\n')
            ++pos_;
        atLineStart_ = true;
    }
    void skipSeparator()
    {
        if (atEnd())
            return;
        if (current() == ',')
            ++pos_;
        else
            skipLineEnd();
    }

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    bool atLineStart_ = true;
};

} // namespace

ParseResult parse(const QByteArray &bytes)
{
    ParseResult result;
    FieldReader reader(bytes);
    for (DayRecord &record : result.records) {
        for (QString &field : record.fields)
            field = reader.next();
        // A day written twice by hand is read twice, as written: the editor finds
        // the first copy, the reader shows the last.
        if (!Dates::isValidKey(record.key()))
            record = DayRecord();
    }
    QByteArray written;
    result.clean = encode(result.records, written) && written == bytes;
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
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size()
            && text[i + 1].isLowSurrogate();
        const QStringView character = QStringView(text).sliced(i, pair ? 2 : 1);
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
