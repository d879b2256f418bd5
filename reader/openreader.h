#pragma once

#include "reachablelock.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Lumetra {

// The reader that is open, for a return start to hand over to: the first reader
// of a user and product folder to show itself takes a lock in the user's runtime
// folder and listens; a return start that finds the lock held reaches that reader,
// which moves to the new today, and ends. The system drops the lock when its
// reader ends, however it ends.
class OpenReader : public QObject
{
    Q_OBJECT
public:
    explicit OpenReader(const QString &productFolder, QObject *parent = nullptr);

    // Takes the lock and listens from now on. False when another reader holds it
    // (a start by hand opens one more reader all the same).
    bool hold();
    // Tells the reader that holds the lock of the return; false when none holds it
    // or it does not answer.
    bool reach();

signals:
    // A return start reached this reader.
    void returned();

private:
    // Made on first use, after the logon start's window is up.
    ReachableLock &beacon();

    const QString productFolder_;
    std::unique_ptr<ReachableLock> beacon_;
};

}
