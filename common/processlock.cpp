#include "processlock.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

// How long something that is no lock may lie at the lock's place before it is
// removed: long enough for an editor starting at the same moment to settle.
constexpr int TakeOverAfterMs = 500;
constexpr int GiveUpAfterMs = 2000;
constexpr unsigned long PauseMs = 50;

}

ProcessLock::State ProcessLock::take()
{
    if (isTaken())
        return State::Taken;
    const QDeadlineTimer takeOver(TakeOverAfterMs);
    const QDeadlineTimer giveUp(GiveUpAfterMs);
    for (;;) {
        switch (attempt()) {
        case Look::Taken: return State::Taken;
        case Look::Held: return State::Held;
        case Look::Unavailable: return State::Unavailable;
        case Look::NoLock:
            if (takeOver.hasExpired() && !removeWhatLiesThere() && giveUp.hasExpired())
                // What lies there cannot be removed (a folder that holds files).
                return State::Unavailable;
            break;
        case Look::Again:
            break;
        }
        if (giveUp.hasExpired())
            return State::Unavailable;
        QThread::msleep(PauseMs);
    }
}
