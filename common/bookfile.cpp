#include "bookfile.h"

#include "atomicwrite.h"
#include "datafile.h"
#include "platform/durability.h"
#include "platform/fileaccess.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

constexpr qint64 CopyChunk = 1024 * 1024;
// Links followed to the file at most: more, and they go round in a circle.
constexpr int LinkLimit = 40;

}

BookFile::BookFile(QString path) : path_(std::move(path)) {}

QString BookFile::backupPath() const
{
    return path_ + QStringLiteral(".bak");
}

bool BookFile::load(ScheduleBook &book)
{
    const DataFile::ReadResult result = DataFile::readFile(path_);
    if (result.status == DataFile::ReadResult::Status::NoFile)
        return false;
    for (int r = 1; r <= DataFile::RecordCount; ++r)
        book.row(r) = result.contents.records[r - 1];
    // Whatever did not read cleanly is an original that only the file itself holds;
    // a file this program wrote always reads cleanly, so it never replaces the copy.
    keepOriginal_ = !result.contents.clean;
    readWhole_ = result.status == DataFile::ReadResult::Status::Read && result.contents.whole;
    return true;
}

BookFile::SaveStatus BookFile::save(const ScheduleBook &book)
{
    QByteArray bytes;
    if (!DataFile::encode(DataFile::recordsOf(book), bytes))
        return SaveStatus::Unstorable;
    const std::optional<QString> written = writtenFile();
    if (!written)
        return SaveStatus::LinkRefused;
    if (keepOriginal_ && !keepCopyOfOriginal(*written)) {
        failedFile_ = backupPath();
        return SaveStatus::WriteFailed;
    }
    if (!AtomicWrite::writeFile(*written, bytes, lastError_)) {
        failedFile_ = path_;
        return SaveStatus::WriteFailed;
    }
    keepOriginal_ = false;
    lastError_.clear();
    failedFile_.clear();
    return SaveStatus::Saved;
}

// Where a save writes: the file, or where the links at it lead while each of them
// is one the user could have made. The file found is replaced by a rename, which
// follows no link, so that a link put in its place meanwhile is replaced too.
std::optional<QString> BookFile::writtenFile()
{
    QString file = path_;
    for (int links = 0; QFileInfo(file).isSymbolicLink(); ++links) {
        if (links == LinkLimit || !Platform::userCouldHaveMade(file)) {
            failedFile_ = file;
            lastError_.clear();
            return std::nullopt;
        }
        file = QFileInfo(file).symLinkTarget();
    }
    return file;
}

void BookFile::removeLeftovers() const
{
    AtomicWrite::removeLeftovers(path_);
    AtomicWrite::removeLeftovers(backupPath());
}

// Keeps the file as it lies on disk now, whatever its size, as the backup: the file
// itself under a second name where the file system allows (costing nothing, and the
// backup is the original byte for byte), a copy elsewhere. Either way the backup is
// replaced in one step, so a failure never leaves half a backup over an older one,
// and the file keeps its name throughout.
bool BookFile::keepCopyOfOriginal(const QString &original)
{
    // Gone, or no longer a regular file (whose open might wait for good): nothing
    // of the original is left to keep.
    if (!QFileInfo(original).isFile())
        return true;
    return linkOriginal(original) || copyOriginal(original);
}

bool BookFile::linkOriginal(const QString &original)
{
    // Named as a save's new file is, so that a kill before the rename leaves
    // nothing that the next start does not remove.
    const QString name = AtomicWrite::temporaryName(backupPath());
    if (!Platform::makeHardLink(original, name))
        return false;
    const bool replaced = Platform::replaceFile(name, backupPath())
                       && Platform::flushFolder(QFileInfo(backupPath()).path());
    // Where the backup already was this very file, the rename leaves both names.
    QFile::remove(name);
    return replaced;
}

bool BookFile::copyOriginal(const QString &path)
{
    QFile original(path);
    if (!original.open(QIODevice::ReadOnly)) {
        lastError_ = original.errorString();
        return false;
    }
    // The copy is as private as the file: an older copy's wider permissions, or the
    // default ones for a new file, must not make it readable by others.
    AtomicWrite::Replacement copy(backupPath());
    if (!copy.open(lastError_, original.permissions()))
        return false;
    for (;;) {
        const QByteArray chunk = original.read(CopyChunk);
        if (original.error() != QFileDevice::NoError) {
            lastError_ = original.errorString();
            return false;
        }
        if (chunk.isEmpty())
            return copy.commit(lastError_);
        if (!copy.write(chunk, lastError_))
            return false;
    }
}
