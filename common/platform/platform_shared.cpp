#include "platform/paths.h"
#include "platform/settingslocation.h"

#include <QDir>

// What platform/paths.h and platform/settingslocation.h promise alike on every
// system, built on what differs.
namespace Platform {

QString fileInFolder(const QString &folder, const QString &name)
{
    // A folder may end in any separator of the system ("\" on Windows too).
    return QDir::fromNativeSeparators(folder).endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The registry holds one key per application; a folder of INI files, one file.
QString settingsFile(const QString &location, const QString &application)
{
    return settingsFormat(location) == QSettings::NativeFormat
        ? location + u'\\' + application
        : fileInFolder(location, application + QStringLiteral(".ini"));
}

}
