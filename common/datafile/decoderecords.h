#pragma once

#include "format.h"

namespace DataFile {

// The records that the fields' bytes hold. A file that begins with a byte-order
// mark (`marked`) is in the encoding it names, whatever follows (UTF-16 and UTF-32
// come here as UTF-8); any other is read in the code page that its fields read
// more plausibly in. The editor writes code page 932 and no mark; a text editor or
// a script that saves the file again may write any of them. Records whose key
// names no day read as free rows.
ParseResult decodeRecords(const RawRecords &fields, bool marked);

}
