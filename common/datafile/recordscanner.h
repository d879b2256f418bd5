#pragma once

#include "fieldscanner.h"
#include "format.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace DataFile {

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

}
