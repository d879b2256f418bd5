/*
 * Turns folder paths into lists of names below the Windows directory, and checks shortcut names,
 * working on text alone without looking at the disk.
 */
#include "shellpath.h"

#include <QDir>

namespace ShellPath {

std::optional<QStringList> belowWindowsFolder(const QString &relative)
{
    // The walk starts two folders deep, so "..\..\X" drops both names and yields {X}, while a
    // third ".." finds the list empty and fails.
    QStringList names = {StartMenu, Programs};
    const QStringList parts = QString(relative).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("..")) {
            if (names.isEmpty())
                return std::nullopt;
            names.removeLast();
        } else if (part != QLatin1String(".")) {
            names.append(part);
        }
    }
    return names;
}

std::optional<QStringList> namesBelow(const QString &windows, const QString &path)
{
    const QString relative = QDir(windows).relativeFilePath(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(relative))
        return std::nullopt;
    // The folder itself is inside: an empty list, unlike nullopt.
    if (relative == QLatin1String("."))
        return QStringList();
    return relative.split(u'/');
}

bool validName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".")
        && name != QLatin1String("..");
}

}
