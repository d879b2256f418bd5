#include "atomicwrite.h"

#include <QSaveFile>

#include <cerrno>

namespace AtomicWrite {

// Qt gives no reason for a short write or a failed flush ("Unknown error"), so
// the system's is taken while it is fresh.
bool write(QSaveFile &file, const QByteArray &bytes, QString &error)
{
    if (file.write(bytes) == bytes.size())
        return true;
    error = qt_error_string(errno);
    return false;
}

bool commit(QSaveFile &file, QString &error)
{
    if (!file.flush()) {
        error = qt_error_string(errno);
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    return write(file, bytes, error) && commit(file, error);
}

}
