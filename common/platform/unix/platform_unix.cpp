#include "platform.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace Platform {

namespace {
constexpr QChar Separator = u'/';
}

QString productFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(Separator))
        folder += Separator;
    return folder;
}

QString fileInFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(Separator) ? folder + name : folder + Separator + name;
}

QString programFileName(const QString &baseName)
{
    return baseName;
}

QString settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

}
