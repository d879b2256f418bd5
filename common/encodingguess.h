#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Whether the bytes of a data file are code page 932 or UTF-8. Short Japanese text
// in UTF-8 is often valid code page 932 as well, and code page 932 now and then valid
// UTF-8; then each reading is weighed by how plausible it is as Japanese text, and
// the likelier one wins. The weights are one small table of character classes and
// one rule for neighbours, so every system gives the same answer for the same bytes.
class EncodingGuess
{
public:
    // Adds the bytes of one more field of the same file.
    void add(QByteArrayView bytes);
    // True when every field added is valid UTF-8 and reads more plausibly so than
    // as code page 932. Text that reads the same either way (ASCII) and ties go to
    // code page 932, the only one that the editor writes.
    bool isUtf8() const;

private:
    bool utf8Valid_ = true;
    // The sums of the characters' costs in each reading: the less, the likelier.
    qint64 codePageCost_ = 0;
    qint64 utf8Cost_ = 0;
};
