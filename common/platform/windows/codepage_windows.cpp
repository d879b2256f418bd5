#include "platform/codepage.h"

#include <qt_windows.h>

namespace Platform {

namespace {

// Always code page 932, whatever the system's ANSI code page.
constexpr UINT CodePage = 932;

// Single bytes that some versions of Windows map to private-use or C1 characters
// while other implementations of code page 932 have no character for them; kept out
// so that the same text gives the same bytes everywhere.
bool outsideCommonTable(unsigned char b)
{
    return b == 0x80 || b == 0xA0 || b >= 0xFD;
}

bool isLeadByte(unsigned char b)
{
    return IsDBCSLeadByteEx(CodePage, b);
}

bool isTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The character of one byte or one pair; nothing when it is none.
std::optional<QString> character(const char *bytes, int size)
{
    wchar_t wide[2];
    const int length = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, bytes, size, wide, 2);
    if (length <= 0)
        return std::nullopt;
    return QString::fromWCharArray(wide, length);
}

}

std::optional<QByteArray> toCodePage932(QStringView text)
{
    if (text.isEmpty())
        return QByteArray();
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = int(text.size());
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0,
                                         nullptr, &usedDefault);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, wide, length, bytes.data(), size, nullptr,
                        &usedDefault);
    if (usedDefault)
        return std::nullopt;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (isLeadByte(b))
            ++i;
        else if (outsideCommonTable(b))
            return std::nullopt;
    }
    return bytes;
}

// Converted one character at a time: with MB_ERR_INVALID_CHARS Windows refuses a
// whole text for one bad byte, and without it each Windows version puts in its own
// stand-in.
QString fromCodePage932(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (isLeadByte(b)) {
            const bool paired = i + 1 < bytes.size();
            const std::optional<QString> pair = paired ? character(bytes.data() + i, 2) : std::nullopt;
            text += pair.value_or(QString(QChar::ReplacementCharacter));
            // A second byte that cannot be one is read again on its own.
            i += paired && (pair || isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) ? 2 : 1;
        } else {
            const std::optional<QString> single = outsideCommonTable(b) ? std::nullopt : character(bytes.data() + i, 1);
            text += single.value_or(QString(QChar::ReplacementCharacter));
            ++i;
        }
    }
    return text;
}

}
