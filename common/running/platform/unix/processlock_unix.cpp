#include "processlock.h"

#include "platform/fileaccess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The lock is an open file description lock (F_OFD_SETLK) for writing on the whole
// file: the kernel drops it with the last descriptor of the process. Only who may
// write the file can take it, and a lock file is made writable by its owner alone,
// so anyone else who can read the file may at most take a lock for reading, which
// no holder takes: such a lock is nobody's and is taken over. A lock file that
// anybody else could have written, or that has another name too, is replaced: its
// note could lead later starts anywhere.

namespace {

constexpr qintptr NoHandle = -1;
constexpr qsizetype NoteLimit = 4096;

struct flock wholeFile(short type)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens without following a symbolic link and without waiting on a FIFO.
int openAt(const QByteArray &name, int access)
{
    return ::open(name.constData(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
}

// Whether a holder has the file that `fd` is open on: holders lock for writing.
bool lockedForWriting(int fd)
{
    struct flock probe = wholeFile(F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
}

// A regular file that this process may not write: a holder of the user who owns
// it may have it; anything else about it is no lock.
bool unwritableHeld(const QByteArray &name, bool &heldByThisUser)
{
    const int fd = openAt(name, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat info{};
    const bool held = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && lockedForWriting(fd);
    ::close(fd);
    heldByThisUser = held && info.st_uid == ::geteuid();
    return held;
}

// A file that this user alone may have written, under this one name.
bool onlyThisUsers(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}

ProcessLock::Found ProcessLock::attempt()
{
    heldByThisUser_ = false;
    const QByteArray name = QFile::encodeName(path_);
    const int fd = openAt(name, O_RDWR | O_CREAT);
    if (fd < 0) {
        struct stat there{};
        if (::lstat(name.constData(), &there) != 0)
            // Nothing there, and nothing may be made.
            return Found::NoPlace;
        if (S_ISREG(there.st_mode) && unwritableHeld(name, heldByThisUser_))
            return Found::Held;
        // Nothing that lies in a folder this user may not write can be replaced.
        return Platform::folderWritable(QFileInfo(path_).path()) ? Found::NoLock : Found::NoPlace;
    }
    struct stat own{};
    if (::fstat(fd, &own) != 0 || !S_ISREG(own.st_mode)) {
        ::close(fd);
        return Found::NoLock;
    }
    struct flock lock = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const bool holder = lockedForWriting(fd);
        heldByThisUser_ = holder && own.st_uid == ::geteuid();
        ::close(fd);
        return holder ? Found::Held : Found::NoLock;
    }
    if (!onlyThisUsers(own)) {
        ::close(fd);
        return Found::NoLock;
    }
    // The path may name another file by now: one that took this one's place, or
    // none, when the holder removed it as it ended.
    struct stat there{};
    if (::lstat(name.constData(), &there) != 0 || !sameFile(there, own)) {
        ::close(fd);
        return Found::Again;
    }
    // Readable by all, whatever the umask, so that other users see it held.
    ::fchmod(fd, 0644);
    handle_ = fd;
    return Found::Taken;
}

bool ProcessLock::removeWhatLiesThere() const
{
    const QByteArray name = QFile::encodeName(path_);
    struct stat info{};
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISDIR(info.st_mode) ? ::rmdir(name.constData()) == 0 : ::unlink(name.constData()) == 0;
}

ProcessLock::ProcessLock(QString path) : path_(std::move(path)), handle_(NoHandle) {}

ProcessLock::~ProcessLock()
{
    if (!isTaken())
        return;
    // Removed only while it is still this lock's file, and while it is held.
    const QByteArray name = QFile::encodeName(path_);
    struct stat own{}, there{};
    if (::fstat(int(handle_), &own) == 0 && ::lstat(name.constData(), &there) == 0 && sameFile(own, there))
        ::unlink(name.constData());
    ::close(int(handle_));
}

bool ProcessLock::isTaken() const
{
    return handle_ != NoHandle;
}

bool ProcessLock::setNote(const QByteArray &note)
{
    if (!isTaken())
        return false;
    const int fd = int(handle_);
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, note.constData(), size_t(note.size()), 0) == note.size();
}

QByteArray ProcessLock::readNote() const
{
    const int fd = openAt(QFile::encodeName(path_), O_RDONLY);
    if (fd < 0)
        return {};
    QByteArray note;
    struct stat info{};
    if (::fstat(fd, &info) == 0 && onlyThisUsers(info)) {
        note.resize(NoteLimit);
        const ssize_t length = ::pread(fd, note.data(), size_t(note.size()), 0);
        note.resize(length > 0 ? qsizetype(length) : 0);
    }
    ::close(fd);
    return note;
}
