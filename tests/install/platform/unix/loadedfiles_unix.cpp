/*
 * Lists a process's mapped files from its /proc memory map, and asks it to end with SIGTERM.
 */
#include "loadedfiles.h"

#include <QFile>

namespace TestSupport {

QStringList loadedFiles(const QProcess &process)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    // Each line: address, permissions, offset, device, inode, then the mapped path.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // Anonymous memory and entries such as [heap] have no " /" and are skipped.
        const qsizetype path = line.indexOf(" /");
        if (path < 0)
            continue;
        const QString file = QFile::decodeName(line.mid(path + 1));
        // One library is usually mapped in several segments, repeating its path.
        if (!files.contains(file))
            files << file;
    }
    return files;
}

bool requestEnd(QProcess &process)
{
    process.terminate();
    return true;
}

}
