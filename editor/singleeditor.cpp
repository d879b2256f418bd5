#include "singleeditor.h"

#include "messageboxes.h"
#include "platform.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

const QString Title = QStringLiteral("Velmora");
// The lock's file beside the data file.
const QString LockName = QStringLiteral("velmo.dat.lock");

// How long a later start tries to reach the running editor, which may be between
// taking the lock and listening, or ending.
constexpr int ReachMs = 3000;
constexpr int ConnectMs = 500;
constexpr unsigned long PauseMs = 50;

}

SingleEditor::SingleEditor(const QString &productFolder, QObject *parent)
    : QObject(parent), beacon_(Platform::fileInFolder(productFolder, LockName), QStringLiteral("velmo-"))
{
    connect(&beacon_, &ReachableLock::reached, this, &SingleEditor::comeForward);
}

bool SingleEditor::claim(Ui::MessageBoxes &boxes)
{
    ProcessLock &lock = beacon_.lock();
    const QDeadlineTimer deadline(ReachMs);
    for (;;) {
        switch (lock.take()) {
        case ProcessLock::State::Taken:
            beacon_.listen();
            return true;
        case ProcessLock::State::Unavailable:
            // Where no lock can be made at all, nothing tells editors apart: this one
            // runs rather than none.
            return true;
        case ProcessLock::State::Held:
            break;
        }
        if (!lock.heldByThisUser()) {
            boxes.tell(nullptr, Title,
                       QStringLiteral("このスケジュールデータは、ほかのユーザーがVelmoraで編集しています。\r\n"
                                      "その編集が終わってから、もう一度起動してください。"),
                       Ui::Icon::Exclamation);
            return false;
        }
        if (beacon_.reachHolder(ConnectMs))
            return false;
        if (deadline.hasExpired()) {
            boxes.tell(nullptr, Title,
                       QStringLiteral("Velmoraはすでに起動していますが、その画面を前に出せませんでした。\r\n"
                                      "起動しているVelmoraの画面に切り替えてください。"),
                       Ui::Icon::Exclamation);
            return false;
        }
        QThread::msleep(PauseMs);
    }
}

