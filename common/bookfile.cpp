#include "bookfile.h"

#include "atomicwrite.h"
#include "datafile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace {

// More than any book can fill; a larger file is damaged and read only this far.
constexpr qint64 ReadLimit = 64 * 1024 * 1024;
constexpr qint64 CopyChunk = 1024 * 1024;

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

    if (!AtomicWrite::writeFile(path_, bytes, lastError_))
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
            return AtomicWrite::commit(copy, lastError_);
        if (!AtomicWrite::write(copy, chunk, lastError_))
            return false;
    }
}
