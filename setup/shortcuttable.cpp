#include "shortcuttable.h"

#include "platform/shellpath.h"

namespace ShortcutTable {

QString pathBelowWindows(const QString &folder)
{
    const std::optional<QStringList> names = ShellPath::belowWindowsFolder(folder);
    Q_ASSERT(names); // every folder of the table lies below the Windows directory
    return u'\\' + names->join(u'\\') + u'\\';
}

QString fileBelowWindows(const Shortcut &shortcut)
{
    return pathBelowWindows(shortcut.folder) + shortcut.name + ShellPath::LinkSuffix;
}

}
