#include "platform/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Platform {

namespace {

// ICU's name for Microsoft's code page 932, NEC and IBM extensions included.
constexpr char CodePage[] = "windows-31j";

bool isLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}

std::optional<QByteArray> toCodePage932(QStringView text)
{
    QStringEncoder encoder(CodePage, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

QString fromCodePage932(QByteArrayView bytes)
{
    // Opening ICU's converter costs more than decoding a field, and a book is read
    // a field at a time. Stateless: nothing of one call is left for the next.
    thread_local QStringDecoder decoder(CodePage, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    // ICU drops a first byte left without its second at the very end. (A second
    // byte that does not fit is never a first byte itself, so counting from the
    // start finds the same characters.)
    qsizetype i = 0;
    while (i < bytes.size())
        i += isLeadByte(bytes[i]) ? 2 : 1;
    if (i > bytes.size())
        text += QChar::ReplacementCharacter;
    return text;
}

}
