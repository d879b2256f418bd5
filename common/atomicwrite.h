#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Files replaced whole: a new file beside the old one, flushed, then renamed over
// it, so that on any failure the old file stays as it was.
namespace AtomicWrite {

// Writes `bytes` into `file`; on a short write `error` gets the system's reason
// (Qt 6.4 gives none).
bool write(QSaveFile &file, const QByteArray &bytes, QString &error);

// Finishes `file`. Qt 6.4's QSaveFile::commit() renames the new file into place
// even when writing out its last buffered bytes fails (a full disk), so this
// flushes first and checks; after the rename it flushes the folder, so that the
// new name lasts too. On failure `error` gets the system's reason.
bool commit(QSaveFile &file, QString &error);

// Replaces `path` with `bytes`.
bool writeFile(const QString &path, const QByteArray &bytes, QString &error);

// Removes what replacements of `path` left beside it when they were killed between
// naming the new file and renaming it into place: files named like `path` followed
// by a dot and six letters, as QSaveFile names them. Only while nothing else
// replaces `path`.
void removeLeftovers(const QString &path);
// A name of that shape for a new file that is to replace `path`.
QString temporaryName(const QString &path);

}
