#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <optional>

namespace DataFile {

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

}
