#include "shortcuttable.h"

#include "platform/shellpath.h"

namespace ShortcutTable {

QString pathBelowWindows(const QString &folder)
{
    const std::optional<QStringList> names = ShellPath::belowWindowsFolder(folder);
    Q_ASSERT(names); // every folder of the table lies below the Windows directory
    return u'\\' + names->join(u'\\') + u'\\';
}

}
