/*
 * Passes the doorbell's name from the lock's holder to a later start through the lock's note.
 */
#include "reachablelock.h"

#include "platform.h"

ReachableLock::ReachableLock(QString lockPath, QString bellPrefix, QObject *parent)
    : QObject(parent), lock_(std::move(lockPath)), bellPrefix_(std::move(bellPrefix))
{
    connect(&bell_, &Doorbell::rung, this, &ReachableLock::reached);
}

void ReachableLock::listen()
{
    // Listening comes first, so a name is noted only once its bell can be rung.
    const QString name = bell_.listen(bellPrefix_);
    if (!name.isEmpty())
        lock_.setNote(name.toUtf8());
}

bool ReachableLock::reachHolder(int ms)
{
    const QString name = QString::fromUtf8(lock_.readNote());
    if (name.isEmpty())
        return false;
    // This start is in front, for the user has just started it.
    Platform::allowForegroundHandOver();
    return Doorbell::ring(name, ms);
}
