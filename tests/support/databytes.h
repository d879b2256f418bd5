#pragma once

#include "datafile.h"
#include "testmain.h"

#include <QTemporaryDir>

namespace TestSupport {

// What the programs read from a data file that holds `bytes`: the bytes go into a
// file of their own, which is read through DataFile::readFile as the programs read
// it. Fails the test when the file is not read.
inline DataFile::ParseResult readDataBytes(const QByteArray &bytes)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(DataFile::FileName);
    writeFile(path, bytes);
    const DataFile::ReadResult result = DataFile::readFile(path);
    if (result.status != DataFile::ReadResult::Status::Read)
        QTest::qFail("the data file was not read", __FILE__, __LINE__);
    return result.contents;
}

}
