/*
 * Builds the paths at which ProcessLock later takes its locks; no lock file is opened here, though
 * asking for the runtime folder may create that folder.
 */
#include "lockplaces.h"

#include "platform/paths.h"
#include "returnstart.h"

#include <QCryptographicHash>
#include <QDir>

namespace LockPlaces {

namespace {

// The same for every start from one product folder, told apart from any other.
QString keyOf(const QString &productFolder)
{
    // Cleaned first, so that "/opt/x/" and "/opt/x" give one key; symbolic links are not resolved,
    // so a linked path gives another.
    const QByteArray path = QDir::cleanPath(productFolder).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(16));
}

QString inRuntimeFolder(const QString &name)
{
    const QString folder = runtimeFolder();
    // An empty path makes ProcessLock::take() return NoPlace at once.
    return folder.isEmpty() ? QString() : Platform::fileInFolder(folder, name);
}

}

QString editor(const QString &productFolder)
{
    return Platform::fileInFolder(productFolder, QStringLiteral("velmo.dat.lock"));
}

QString editorOfReadOnlyFolder(const QString &productFolder)
{
    return inRuntimeFolder(QStringLiteral("velmo-") + keyOf(productFolder) + QStringLiteral(".lock"));
}

QString reader(const QString &productFolder)
{
    return inRuntimeFolder(QStringLiteral("lumetra-") + keyOf(productFolder) + QStringLiteral(".lock"));
}

QString listener()
{
    // Without a folder key, starts from different product folders meet at one lock.
    return inRuntimeFolder(QStringLiteral("tavo-") + ReturnStart::Listener + QStringLiteral(".lock"));
}

}
