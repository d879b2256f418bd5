#pragma once

#include <QString>

// The platform layer: What the user may write where, as each system decides.
// Each system's implementation lies in platform/<system>/.
namespace Platform {

// Whether the symbolic link `link` may be followed to write where it leads: the
// user could have made it, being its owner, or because nobody else (the system's
// administrator aside) may make a link in its folder. A link that another user
// made may lead to any file of the user's.
bool userCouldHaveMade(const QString &link);

// Whether this process may make and remove files in `folder` (as the system
// decides: permissions, access lists, a file system mounted read-only).
bool folderWritable(const QString &folder);

}
