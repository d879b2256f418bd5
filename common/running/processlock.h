#pragma once

#include <QByteArray>
#include <QString>

// A lock on a file that the system holds for this process and drops when the
// process ends, however it ends: nothing that the file holds, nor its age, nor
// anything else lying at its path makes a lock. What lies there and is no lock
// held (a left-over file, junk, a folder, a symbolic link, a FIFO, a hard link, a
// file that others may write, a file of another user that nobody holds) is
// replaced after a short wait, where it can be removed.
// The holder keeps a short note in the file for later starts (reachablelock.h:
// how to reach it). Implemented once per system in the platform layer.
class ProcessLock
{
public:
    enum class State {
        Taken,   // this process holds the lock from now on
        Held,    // a live process holds it
        Blocked, // what lies at its place is no lock, and it cannot be removed
        NoPlace, // nothing can be made where it lies (a folder this user may not write)
    };

    // An empty path is a lock that has no place.
    explicit ProcessLock(QString path);
    ~ProcessLock(); // releases the lock and removes its file
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    const QString &path() const { return path_; }

    State take();
    bool isTaken() const;

    // After Held: whether the holder is this user, whose note can be trusted.
    bool heldByThisUser() const { return heldByThisUser_; }

    // The holder's note, replacing an earlier one; false when it cannot be written.
    bool setNote(const QByteArray &note);
    // The note of the holder as it lies in the file now; empty when there is none
    // yet, or when anybody but this user could have written it.
    QByteArray readNote() const;

private:
    // What one look at the lock's place found; implemented per system.
    enum class Found { Taken, Held, NoLock, Again, NoPlace };
    Found attempt();
    // Removes what lies at the lock's place, a folder only when it is empty.
    bool removeWhatLiesThere() const;

    QString path_;
    qintptr handle_;
    bool heldByThisUser_ = false;
};
