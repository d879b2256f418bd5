#include "processlock.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

// How long something that is no lock may lie at the lock's place before it is
// removed: long enough for a start at the same moment to settle.
constexpr int TakeOverAfterMs = 500;
constexpr int GiveUpAfterMs = 2000;
constexpr unsigned long PauseMs = 50;

}

ProcessLock::State ProcessLock::take()
{
    if (isTaken())
        return State::Taken;
    if (path_.isEmpty())
        return State::NoPlace;
    const QDeadlineTimer takeOver(TakeOverAfterMs);
    const QDeadlineTimer giveUp(GiveUpAfterMs);
    for (;;) {
        switch (attempt()) {
        case Found::Taken: return State::Taken;
        case Found::Held: return State::Held;
        case Found::NoPlace: return State::NoPlace;
        case Found::NoLock:
            if (takeOver.hasExpired() && !removeWhatLiesThere() && giveUp.hasExpired())
                // What lies there cannot be removed (a folder that holds files,
                // another user's file in a folder that keeps it for its owner).
                return State::Blocked;
            break;
        case Found::Again:
            break;
        }
        if (giveUp.hasExpired())
            return State::Blocked;
        QThread::msleep(PauseMs);
    }
}
