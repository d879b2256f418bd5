#include "encodingguess.h"

#include "platform/codepage.h"

#include <QStringDecoder>

#include <algorithm>
#include <bitset>

namespace {

// The 2,965 kanji of JIS level 1, the common ones, as Unicode: code page 932
// 0x889F to 0x9872, where every pair is a character on every system. Level 2
// (0x989F to 0xEAA4) holds the rare ones, and there UTF-8's three-byte Japanese
// characters land when they are read as code page 932: E3 to E9 are its first bytes.
const std::bitset<0x10000> &commonKanji()
{
    static const std::bitset<0x10000> kanji = [] {
        QByteArray pairs;
        for (int code = 0x889F; code <= 0x9872; ++code) {
            const int second = code & 0xFF;
            if (second >= 0x40 && second <= 0xFC && second != 0x7F && (code >= 0x8940 || second >= 0x9F))
                pairs += char(code >> 8), pairs += char(second);
        }
        std::bitset<0x10000> set;
        for (QChar c : Platform::fromCodePage932(pairs))
            set.set(c.unicode());
        return set;
    }();
    return kanji;
}

// How unlikely a character is in a Japanese schedule: 1 for kana and common kanji,
// more for what Japanese text holds now and then, most for what a misread leaves.
// A misread of UTF-8 as code page 932 gives about one and a half characters for
// each one, rare kanji among them; a misread of code page 932 as UTF-8 half as many,
// from Latin, Greek, Cyrillic and other scripts. Half-width katakana must stay
// cheaper than half such a character: "ﾂｱ" is C2 B1, and so is "±" in UTF-8.
int cost(char32_t c)
{
    // Systems stand for a byte that is no character with U+FFFD or a control
    // character, and Windows keeps DEL after a first byte: all of them cost alike.
    if (c < 0x80)
        return (c < 0x20 && c != u'\t') || c == 0x7F ? 100 : 0;
    if ((c >= 0x3000 && c <= 0x30FF) || (c <= 0xFFFF && commonKanji()[c]))
        return 1; // kana, Japanese punctuation, common kanji
    if ((c >= 0xFF01 && c <= 0xFF5E) || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0x2010 && c <= 0x206F))
        return 2; // full-width letters and digits, half-width katakana, dashes and quotes
    if ((c >= 0x2100 && c <= 0x2BFF) || (c >= 0x3200 && c <= 0x33FF) || c >= 0x10000)
        return 3; // arrows, shapes, circled and squared forms, emoji
    if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF))
        return 4; // rare kanji
    if (c == 0xFFFD || c < 0xA0)
        return 100; // no character, C1 controls
    if (c >= 0xE000 && c <= 0xF8FF)
        return 8; // user-defined
    return 6; // Latin, Greek, Cyrillic and every other script
}

// A Latin letter, plain or with its accents (Latin-1 and Latin Extended-A and B).
bool isLatinLetter(char32_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

bool isHalfWidthKatakana(char32_t c)
{
    return c >= 0xFF61 && c <= 0xFF9F;
}

// What a half-width katakana costs more beside a Latin letter. An accented letter
// in UTF-8 is two bytes that code page 932 reads as two half-width katakana
// ("é" is C3 A9, "ﾃｩ"): in a word such as "Café" the letter is the likely reading,
// as likely as kana are in Japanese text, and half-width katakana seldom stand
// right beside Latin letters. Alone, "ﾃｩ" stays the likelier one.
constexpr int KatakanaBesideLatin = 6;

qint64 cost(QStringView text)
{
    qint64 sum = 0;
    char32_t previous = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        sum += cost(c);
        if ((isHalfWidthKatakana(c) && isLatinLetter(previous)) || (isLatinLetter(c) && isHalfWidthKatakana(previous)))
            sum += KatakanaBesideLatin;
        previous = c;
    }
    return sum;
}

}

void EncodingGuess::add(QByteArrayView bytes)
{
    if (!utf8Valid_ || std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; }))
        return;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString utf8 = decoder(bytes);
    if (decoder.hasError()) {
        utf8Valid_ = false;
        return;
    }
    utf8Cost_ += cost(utf8);
    codePageCost_ += cost(Platform::fromCodePage932(bytes));
}

bool EncodingGuess::isUtf8() const
{
    return utf8Valid_ && utf8Cost_ < codePageCost_;
}
