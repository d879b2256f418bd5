#pragma once

#include "reachablelock.h"

#include <QObject>
#include <QString>

namespace Look {
class MessageBoxes;
}

namespace Lumetra {

// The reader that is open, for a return start to hand over to: the first reader
// of a user and product folder to be on screen takes a lock in the user's runtime
// folder and listens; a return start that finds the lock held reaches that reader,
// which moves to the new today, and ends. A start by hand opens its own window all
// the same. The system drops the lock when its reader ends, however it ends.
class OpenReader : public QObject
{
    Q_OBJECT
public:
    explicit OpenReader(const QString &productFolder, QObject *parent = nullptr);

    // For a return start, before its window: true when it is to show its own
    // window (no reader is open, or the open one does not answer within a few
    // seconds); false when it ends: the open reader took the return, or the user
    // has been told in `boxes` why no reader can tell whether one is open.
    bool claimReturn(Look::MessageBoxes &boxes);
    // Once the window is on screen: takes the lock, unless another reader holds it,
    // and listens from now on.
    void hold();

signals:
    // A return start reached this reader.
    void returned();

private:
    ReachableLock lock_;
};

}
