/*
 * Lets a return start hand over to a reader that is already open, by way of a lock. claimReturn()
 * decides before the window exists whether this start goes on; hold() later makes this reader the
 * one that answers, and a reach then comes out as returned().
 */
#include "openreader.h"

#include "lockplaces.h"
#include "messageboxes.h"

namespace Lumetra {

namespace {

// How long a return start tries to reach the open reader.
constexpr int ReachMs = 3000;

}

OpenReader::OpenReader(const QString &productFolder, QObject *parent)
    : QObject(parent), lock_(LockPlaces::reader(productFolder), QStringLiteral("lumetra"))
{
    connect(&lock_, &ReachableLock::reached, this, &OpenReader::returned);
}

bool OpenReader::claimReturn(Look::MessageBoxes &boxes)
{
    const ReachableLock::Claim claim = lock_.claim(ReachMs);
    QString clear;
    switch (claim) {
    // Unanswered goes on without the lock, so hold() has to try for it again.
    case ReachableLock::Claim::Taken:
    case ReachableLock::Claim::Unanswered:
        return true;
    case ReachableLock::Claim::Reached:
        return false;
    case ReachableLock::Claim::HeldByAnotherUser:
    case ReachableLock::Claim::Blocked:
        clear = QStringLiteral("次のものを削除してください。\r\n");
        break;
    case ReachableLock::Claim::NoPlace:
        clear = QStringLiteral("次のフォルダに書き込めるようにしてください。\r\n");
        break;
    }
    // A second window is no answer: the user is told what to clear instead.
    boxes.tell(nullptr, QStringLiteral("Lumetra"),
               QStringLiteral("開いているLumetraがあるか確かめられないため、今日のスケジュールを表示できません。\r\n")
                   + clear + lock_.obstacle(claim),
               Look::Icon::Exclamation);
    return false;
}

void OpenReader::hold()
{
    // A return start may have the lock from claimReturn(); a start by hand first tries here. If
    // take() fails, the window stays open but does not listen.
    if (lock_.isTaken() || lock_.take())
        lock_.listen();
}

}
