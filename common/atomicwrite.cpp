/*
 * Replaces a file by filling a QSaveFile and renaming it over the target. writeFile() opens,
 * writes and commits a fresh QSaveFile on each attempt, while callers with data in pieces can call
 * write() repeatedly and then commit(). temporaryName() and removeLeftovers() share one suffix
 * length, so the second finds what the first names.
 */
#include "atomicwrite.h"

#include "platform.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include <cerrno>

namespace AtomicWrite {

namespace {
// QSaveFile names its new file after the file it replaces, a dot and six letters.
constexpr int LeftoverLetters = 6;
}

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
    if (!Platform::flushFolder(QFileInfo(file.fileName()).path())) {
        error = qt_error_string(errno);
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
        // Only a failed rename is tried again; a failed flush of the file or its folder ends here.
        // With ReplaceAttempts at 3, the third failure returns without a pause.
        if (file.error() != QFileDevice::RenameError || attempt >= Platform::ReplaceAttempts)
            return false;
        QThread::msleep(Platform::ReplacePauseMs);
    }
}

QString temporaryName(const QString &path)
{
    QString name = path + u'.';
    for (int i = 0; i < LeftoverLetters; ++i) {
        const int letter = int(QRandomGenerator::global()->bounded(52));
        // 0 to 25 give A to Z, 26 to 51 give a to z: 27 becomes 'b'.
        name += QChar(letter < 26 ? u'A' + letter : u'a' + letter - 26);
    }
    return name;
}

void removeLeftovers(const QString &path)
{
    const QFileInfo file(path);
    // Escaped and anchored, so for "velmo.dat" the name "velmo.dat.bak" does not match: three
    // letters, not six.
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(file.fileName()) + QStringLiteral("\\.[A-Za-z]{%1}").arg(LeftoverLetters)));
    const QDir folder = file.dir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (leftover.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

}
