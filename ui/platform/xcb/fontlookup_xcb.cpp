#include "look.h"

// Measured against the same reader with the thread, interleaved: a start some 1 %
// quicker without it, in 1 % less memory.
namespace Look {

FontLookUp::FontLookUp() = default;
FontLookUp::~FontLookUp() = default;

}
