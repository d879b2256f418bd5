#pragma once

#include <QString>

class QFile;

// The platform layer: What makes a replaced file last, on each system: flushing, renaming over, hard links.
// Each system's implementation lies in platform/<system>/.
namespace Platform {

// Makes the names in `folder` last, as its files' contents do once flushed: a file
// renamed into place is there after a crash only once its folder is flushed. False
// when that fails.
bool flushFolder(const QString &folder);
// Makes what was written to the open `file` last: written out to the disk. False
// when that fails.
bool flushFile(QFile &file);

// How often a file is tried to be replaced, and how long apart, before the failure
// is reported: Windows refuses the rename while another program has the file open
// (the reader reading it, a virus scanner looking at it), which passes in a moment.
extern const int ReplaceAttempts;
constexpr unsigned long ReplacePauseMs = 100;

// Gives the file `existing` (a symbolic link's target) the further name `name`,
// which must not exist yet: a hard link, so the file stays as it is under both names
// at no cost. False where the file system or the system cannot make one.
bool makeHardLink(const QString &existing, const QString &name);
// Renames `from` to `to` in one step, replacing the file `to` names; what `to` named
// stays whole when it fails.
bool replaceFile(const QString &from, const QString &to);

}
