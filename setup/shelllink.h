#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The Windows shortcut (.lnk) file format, written the same way on every system:
// a header, the target's local path (in code page 932 and in UTF-16, so Japanese
// paths survive) and the working folder and arguments in UTF-16.
namespace ShellLink {

// The bytes of a shortcut that starts `target` with `arguments` (none when empty)
// in `workingFolder`. Empty when a text is too long for the format.
std::optional<QByteArray> encode(const QString &target, const QString &workingFolder,
                                 const QString &arguments);

}
