#pragma once

#include "doorbell.h"
#include "processlock.h"

#include <QObject>
#include <QString>

// A lock whose holder a later start can reach: the holder listens at a doorbell
// whose name nobody can foresee, so that nobody can take it first, and tells the
// name only through the lock's note. Being reached is the whole message. The editor
// and the reader each build their own rules of who runs on it.
class ReachableLock : public QObject
{
    Q_OBJECT
public:
    // `bellPrefix` starts the doorbell's name, so that one tells the programs apart.
    ReachableLock(QString lockPath, QString bellPrefix, QObject *parent = nullptr);

    ProcessLock &lock() { return lock_; }
    const ProcessLock &lock() const { return lock_; }

    // Once the lock is taken: listens from now on. Should listening fail (a runtime
    // folder that nothing may be made in), later starts still find the lock; they
    // only cannot reach this holder.
    void listen();
    // After the lock was found held by this user: reaches its holder, waiting at
    // most `ms` for it to answer; false when its note names no doorbell yet or
    // nobody answers there.
    bool reachHolder(int ms);

signals:
    // A later start reached this holder.
    void reached();

private:
    ProcessLock lock_;
    const QString bellPrefix_;
    Doorbell bell_;
};
