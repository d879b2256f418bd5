#pragma once

#include "schedulebook.h"

#include <QString>

#include <optional>

// The book's file on disk: loads it, and replaces it whole and atomically.
// When the file did not read cleanly (or could not be read), it is kept beside
// itself (path + ".bak", a second name of the same file where the file system
// allows, a copy elsewhere) before it is first replaced, so a hand-edited file is
// never lost without a trace; when that backup cannot be made, the save fails.
// A symbolic link at the file is followed only where the user could have made it
// (Platform::userCouldHaveMade()); one at the backup, or at a new file, is replaced.
class BookFile
{
public:
    enum class SaveStatus {
        Saved,
        Unstorable,  // some text cannot be written in code page 932; nothing written
        WriteFailed, // the file (or its backup) could not be written; the old file stays
        LinkRefused, // the file is a link that another user made (failedFile()); nothing written
    };

    explicit BookFile(QString path);

    const QString &path() const { return path_; }

    // When the file exists, fills rows 1 to 100 of `book` from it and returns true;
    // otherwise leaves `book` alone and returns false.
    bool load(ScheduleBook &book);
    // False after a load() that could not read all of the file: the system failed
    // the read, or some of its text is not in the book (DataFile::ParseResult::whole).
    // The first save keeps the file as its backup.
    bool readWhole() const { return readWhole_; }

    // Writes rows 1 to 100 of `book`. The old file stays whole unless Saved.
    SaveStatus save(const ScheduleBook &book);

    // The system's reason for the last WriteFailed, and the file that could not be
    // written (path(), backupPath(), or for LinkRefused the link), for the message
    // to the user.
    const QString &lastError() const { return lastError_; }
    const QString &failedFile() const { return failedFile_; }

    QString backupPath() const;

    // Removes what saves killed in the middle left beside the file and its backup;
    // only while no other program saves the file.
    void removeLeftovers() const;

private:
    std::optional<QString> writtenFile();
    bool keepCopyOfOriginal(const QString &original);
    bool linkOriginal(const QString &original);
    bool copyOriginal(const QString &path);

    QString path_;
    // The loaded file did not read cleanly and has not been replaced yet.
    bool keepOriginal_ = false;
    bool readWhole_ = true;
    QString lastError_;
    QString failedFile_;
};
