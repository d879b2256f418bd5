#include "lockplaces.h"

#include <QDir>
#include <QStandardPaths>

namespace LockPlaces {

// The user's own folders are closed to other users on Windows.
QString ownRuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString runtimeFolder()
{
    const QString folder = ownRuntimeFolder();
    return !folder.isEmpty() && QDir().mkpath(folder) ? folder : QString();
}

}
