#include "lockplaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace LockPlaces {

namespace {

// A folder of this user's that nobody else may enter: the folder itself, not a link.
bool privateFolder(const QByteArray &path)
{
    struct stat info{};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}

QString ownRuntimeFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/tavo-") + QSysInfo::machineHostName();
}

QString runtimeFolder()
{
    const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
    if (session.startsWith('/') && privateFolder(session))
        return QFile::decodeName(session);
    // Never the shared temporary folder, where anybody may take any name first.
    const QString own = ownRuntimeFolder();
    if (own.isEmpty() || !QDir().mkpath(QFileInfo(own).path()))
        return QString();
    const QByteArray path = QFile::encodeName(own);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return privateFolder(path) ? own : QString();
}

}
