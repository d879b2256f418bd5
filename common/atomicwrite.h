#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// Files replaced whole: a new file beside the old one, flushed, then renamed over
// it, so that on any failure the old file stays as it was. The rename replaces
// whatever lies at the path, a link too: nothing is ever written through a link
// (QSaveFile follows one, and names its new file in a shape that a person may
// choose for a file of their own). The new file's name is of a shape that no
// person chooses, so that what a killed replacement left can be told from the
// user's own files.
namespace AtomicWrite {

// A new file that takes the place of `path` once committed; until then, and when
// anything fails, `path` stays as it was and the new file goes with the object.
class Replacement
{
public:
    explicit Replacement(QString path);
    ~Replacement();
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    // Makes the new file. It gets `permissions`, or else those of the file at
    // `path` (as QSaveFile gives them), and no other user may read it meanwhile.
    // Refused, as QSaveFile refuses it, when the file at `path` may not be written.
    bool open(QString &error, std::optional<QFile::Permissions> permissions = std::nullopt);
    // On a short write `error` gets the system's reason.
    bool write(QByteArrayView bytes, QString &error);
    // Flushes the new file, renames it over `path` (on Windows tried again for a
    // moment while another program has the file open) and flushes the folder, so
    // that the new name lasts too.
    bool commit(QString &error);

private:
    QString path_;
    QFile file_;
};

// Replaces `path` with `bytes`.
bool writeFile(const QString &path, const QByteArray &bytes, QString &error);

// A name of that shape for a new file that is to replace `path`: its name, ".~",
// twelve random hexadecimal digits, four more that check them, and ".tmp".
QString temporaryName(const QString &path);
// Removes the files beside `path` that replacements of it left when they were
// killed: only names of that shape whose check digits hold. Only while nothing
// else replaces `path`.
void removeLeftovers(const QString &path);

}
