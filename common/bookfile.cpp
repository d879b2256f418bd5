#include "bookfile.h"

#include "datafile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// More than any book can fill; a larger file is damaged and read only this far.
constexpr qint64 ReadLimit = 64 * 1024 * 1024;
constexpr qint64 CopyChunk = 1024 * 1024;

// Qt 6.4 gives no reason for a short write ("Unknown error"), so the system's is
// taken while it is fresh.
bool write(QSaveFile &file, const QByteArray &bytes, QString &error)
{
    if (file.write(bytes) == bytes.size())
        return true;
    error = qt_error_string(errno);
    return false;
}

// Qt 6.4's QSaveFile::commit() renames the new file into place even when writing
// out its last buffered bytes fails (a full disk), so flush first and check.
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

}

BookFile::BookFile(QString path) : path_(std::move(path)) {}

bool BookFile::load(ScheduleBook &book)
{
    if (!QFileInfo(path_).isFile())
        return false;
    QFile file(path_);
    QByteArray bytes;
    bool complete = false;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.read(std::min(file.size(), ReadLimit) + 1);
        complete = file.error() == QFileDevice::NoError && bytes.size() <= ReadLimit
            && file.atEnd();
        bytes.truncate(ReadLimit);
    }
    const DataFile::ParseResult result = DataFile::parse(bytes);
    for (int r = 1; r <= DataFile::RecordCount; ++r)
        book.row(r) = result.records[r - 1];
    keepOriginal_ = !(complete && result.clean);
    return true;
}

BookFile::SaveStatus BookFile::save(const ScheduleBook &book)
{
    QByteArray bytes;
    if (!DataFile::encode(DataFile::recordsOf(book), bytes))
        return SaveStatus::Unstorable;
    if (keepOriginal_ && !keepCopyOfOriginal())
        return SaveStatus::WriteFailed;

    // QSaveFile writes a new file beside the old one, flushes it to disk and only
    // then renames it over the old one; on any failure the old file stays whole.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        lastError_ = file.errorString();
        return SaveStatus::WriteFailed;
    }
    if (!write(file, bytes, lastError_) || !commit(file, lastError_))
        return SaveStatus::WriteFailed;
    keepOriginal_ = false;
    lastError_.clear();
    return SaveStatus::Saved;
}

// Copies the file as it lies on disk now, whatever its size, atomically too, so
// that a failed copy never leaves half a backup over an older one.
bool BookFile::keepCopyOfOriginal()
{
    QFile original(path_);
    if (!original.exists())
        return true;
    if (!original.open(QIODevice::ReadOnly)) {
        lastError_ = original.errorString();
        return false;
    }
    QSaveFile copy(path_ + QStringLiteral(".bak"));
    if (!copy.open(QIODevice::WriteOnly)) {
        lastError_ = copy.errorString();
        return false;
    }
    for (;;) {
        const QByteArray chunk = original.read(CopyChunk);
        if (original.error() != QFileDevice::NoError) {
            lastError_ = original.errorString();
            return false;
        }
        if (chunk.isEmpty())
            return commit(copy, lastError_);
        if (!write(copy, chunk, lastError_))
            return false;
    }
}
