#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

// A data file saved as Unicode: the byte-order mark that says so, and UTF-16 and
// UTF-32 read as UTF-8.
namespace DataFile {

// UTF-8's mark, which is left out of the fields.
constexpr qsizetype Utf8MarkBytes = 3;

// The encoding that the first bytes of a file name with a byte-order mark, from
// this many bytes on (UTF-32's mark begins as UTF-16's does).
constexpr qsizetype MarkBytes = 4;
inline std::optional<QStringConverter::Encoding> markedEncoding(QByteArrayView bytes)
{
    return QStringConverter::encodingForData(bytes.first(std::min(bytes.size(), MarkBytes)));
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

}
