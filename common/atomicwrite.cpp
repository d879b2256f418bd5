#include "atomicwrite.h"

#include "platform.h"

#include <QSaveFile>
#include <QThread>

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
    for (int attempt = 1;; ++attempt) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
            return false;
        }
        if (!write(file, bytes, error))
            return false;
        if (commit(file, error))
            return true;
        if (file.error() != QFileDevice::RenameError || attempt >= Platform::ReplaceAttempts)
            return false;
        QThread::msleep(Platform::ReplacePauseMs);
    }
}

}
