// Writes the product folder that the platform layer finds for this program file,
// as the bytes of its path, for the tests that start it from odd folders.
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray folder = QFile::encodeName(Platform::productFolder());
    return std::fwrite(folder.constData(), 1, size_t(folder.size()), stdout) == size_t(folder.size()) ? 0 : 1;
}
