/*
 * Resolves the regular and bold Japanese fonts on a thread, joined at destruction.
 */
#include "look.h"

#include <QFontInfo>

namespace Look {

FontLookUp::FontLookUp()
    : thread_([] {
        for (const bool bold : {false, true})
            QFontInfo(japaneseFont(9, bold)).exactMatch();
    })
{
}

FontLookUp::~FontLookUp()
{
    thread_.join();
}

}
