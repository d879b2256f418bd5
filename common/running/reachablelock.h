#pragma once

#include "doorbell.h"
#include "processlock.h"

#include <QObject>
#include <QString>

// Who runs, for the editor (one per data file), the reader (the open one takes the
// return starts) and the listener (one per user): a lock (processlock.h) whose
// holder a later start can reach. The holder listens at a doorbell (doorbell.h)
// whose name nobody can foresee, in the user's own runtime folder, and tells the
// name only through the lock's note, which only this user can have written. Being
// reached is the whole message; the holder answers it, so that a later start
// tells a holder that runs from one that is stopped or hangs. Where each lock lies:
// lockplaces.h.
class ReachableLock : public QObject
{
    Q_OBJECT
public:
    // What a start found.
    enum class Claim {
        Taken,             // this start holds the lock
        Reached,           // this user's holder has answered
        Unanswered,        // this user's holder did not answer in time (stopped, hung,
                           // between taking the lock and listening for too long)
        HeldByAnotherUser, // whose holder is not this start's to reach
        Blocked,           // something that is no lock lies at its place and stays
        NoPlace,           // nothing can be made where it lies
    };

    // `tag` starts the doorbell's name, so that the programs' doorbells are told apart.
    ReachableLock(QString lockPath, const QString &tag, QObject *parent = nullptr);

    // Takes the lock, or reaches its holder: tries for at most `ms`, for the holder
    // may be between taking the lock and listening, or ending.
    Claim claim(int ms);
    // Takes the lock, reaching nobody: for a start that runs whoever holds it.
    bool take();
    bool isTaken() const { return lock_.isTaken(); }

    // Once taken: listens from now on. Should listening fail (a runtime folder that
    // nothing may be made in), later starts still find the lock; they only cannot
    // reach this holder.
    void listen();

    // What keeps a lock Blocked or held by another user from being taken, or the
    // folder where a lock has NoPlace: named in the messages that say so.
    QString obstacle(Claim claim) const;

signals:
    // A later start reached this holder.
    void reached();

private:
    bool reachHolder(int ms);

    ProcessLock lock_;
    const QString doorbellPrefix_;
    Doorbell doorbell_;
};
