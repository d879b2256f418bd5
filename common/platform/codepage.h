#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// The platform layer: The data file's code page, as each system converts it.
// Each system's implementation lies in platform/<system>/.
namespace Platform {

// Code page 932 (Windows-31J: NEC and IBM extensions included), the data file's
// code page on every system. Both systems give the same bytes and characters for
// everything but control characters.
// The bytes of `text`; nothing when a character has no code page 932 form (no
// near look-alike is taken in its place).
std::optional<QByteArray> toCodePage932(QStringView text);
// The text of `bytes`, with U+FFFD for each byte or pair of bytes that is no
// character of the code page (a first byte alone at the end included).
QString fromCodePage932(QByteArrayView bytes);

}
