#include "platform/durability.h"
#include "platform/fileaccess.h"
#include "platform/foreground.h"
#include "platform/paths.h"
#include "platform/settingslocation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {
constexpr QChar Separator = u'/';
}

// A rename over a file that is open elsewhere succeeds here.
const int ReplaceAttempts = 1;

bool makeHardLink(const QString &existing, const QString &name)
{
    return ::linkat(AT_FDCWD, QFile::encodeName(existing).constData(), AT_FDCWD,
                    QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW)
        == 0;
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString productFolder()
{
    // The program file's real path, as bytes: Qt's own answer is empty for a path
    // that is not valid in the locale's encoding, and a text that cannot be turned
    // back into the same bytes would name some other folder.
    QString folder;
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length > 0 && length < ssize_t(sizeof path)) {
        const QByteArray bytes(path, length);
        const QString decoded = QFile::decodeName(bytes);
        if (QFile::encodeName(decoded) != bytes)
            return QString();
        folder = QFileInfo(decoded).path();
    } else {
        folder = QCoreApplication::applicationDirPath();
        if (folder.isEmpty())
            return QString();
    }
    if (!folder.endsWith(Separator))
        folder += Separator;
    return folder;
}

QString programFileName(const QString &baseName)
{
    return baseName;
}

QString settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool flushFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

bool flushFile(QFile &file)
{
    return ::fsync(file.handle()) == 0;
}

bool userCouldHaveMade(const QString &link)
{
    struct stat own{};
    struct stat folder{};
    if (::lstat(QFile::encodeName(link).constData(), &own) != 0)
        return false;
    if (own.st_uid == ::geteuid())
        return true;
    // Only its owner may make a link in a folder that neither its group nor others
    // may write: the user, or the administrator.
    return ::stat(QFile::encodeName(QFileInfo(link).path()).constData(), &folder) == 0
        && (folder.st_uid == ::geteuid() || folder.st_uid == 0) && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool folderWritable(const QString &folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Any program may raise its windows here.
void allowForegroundHandOver() {}

QSettings::Format settingsFormat(const QString &)
{
    return QSettings::IniFormat;
}

void removeEmptySettingsKeys(const QString &, const QString &) {}

}
