#include "fieldtext.h"

#include "datafile.h"
#include "platform/codepage.h"

#include <QStringDecoder>

#include <algorithm>

namespace DataFile {

namespace {

// Stands in for bytes of a damaged file that are no character of code page 932.
constexpr char16_t Unreadable = u'？';

}

bool forbiddenInField(QChar c)
{
    return c == u'"' || c == QChar(0x7F) || (c < u' ' && c != u'\t');
}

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

QStringView characterAt(QStringView text, qsizetype i)
{
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    return text.sliced(i, pair ? 2 : 1);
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

}
