#include "reachablelock.h"

#include "lockplaces.h"
#include "platform/foreground.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr unsigned long PauseMs = 50;

}

// The doorbells of one lock share a prefix, which names the lock's path: a new holder
// removes those that killed holders left behind.
ReachableLock::ReachableLock(QString lockPath, const QString &tag, QObject *parent)
    : QObject(parent)
    , lock_(std::move(lockPath))
    , doorbellPrefix_(tag + u'-'
                  + QString::fromLatin1(QCryptographicHash::hash(lock_.path().toUtf8(), QCryptographicHash::Sha256)
                                            .toHex()
                                            .left(16)))
{
    connect(&doorbell_, &Doorbell::rung, this, &ReachableLock::reached);
}

ReachableLock::Claim ReachableLock::claim(int ms)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        switch (lock_.take()) {
        case ProcessLock::State::Taken: return Claim::Taken;
        case ProcessLock::State::Blocked: return Claim::Blocked;
        case ProcessLock::State::NoPlace: return Claim::NoPlace;
        case ProcessLock::State::Held: break;
        }
        if (!lock_.heldByThisUser())
            return Claim::HeldByAnotherUser;
        if (reachHolder(int(deadline.remainingTime())))
            return Claim::Reached;
        if (deadline.hasExpired())
            return Claim::Unanswered;
        QThread::msleep(PauseMs);
    }
}

bool ReachableLock::take()
{
    return lock_.take() == ProcessLock::State::Taken;
}

void ReachableLock::listen()
{
    if (!lock_.isTaken())
        return;
    const QString name = doorbell_.listen(doorbellPrefix_);
    if (!name.isEmpty())
        lock_.setNote(QFile::encodeName(name));
}

bool ReachableLock::reachHolder(int ms)
{
    const QString name = QFile::decodeName(lock_.readNote());
    if (name.isEmpty())
        return false;
    // This start is in front, for the user has just started it.
    Platform::allowForegroundHandOver();
    return Doorbell::ring(name, ms);
}

QString ReachableLock::obstacle(Claim claim) const
{
    if (claim != Claim::NoPlace)
        return QDir::toNativeSeparators(lock_.path());
    // Without a runtime folder a lock there has no path at all.
    const QString folder = lock_.path().isEmpty() ? LockPlaces::ownRuntimeFolder() : QFileInfo(lock_.path()).path();
    return QDir::toNativeSeparators(folder);
}
