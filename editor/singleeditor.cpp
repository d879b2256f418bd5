#include "singleeditor.h"

#include "messageboxes.h"
#include "platform.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QRandomGenerator>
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
    : QObject(parent), lock_(Platform::fileInFolder(productFolder, LockName))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        // Being reached is the whole message.
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
        }
        emit comeForward();
    });
}

bool SingleEditor::claim(Ui::MessageBoxes &boxes)
{
    const QDeadlineTimer deadline(ReachMs);
    for (;;) {
        switch (lock_.take()) {
        case ProcessLock::State::Taken:
            listen();
            return true;
        case ProcessLock::State::Unavailable:
            // Where no lock can be made at all, nothing tells editors apart: this one
            // runs rather than none.
            return true;
        case ProcessLock::State::Held:
            break;
        }
        if (!lock_.heldByThisUser()) {
            boxes.tell(nullptr, Title,
                       QStringLiteral("このスケジュールデータは、ほかのユーザーがVelmoraで編集しています。\r\n"
                                      "その編集が終わってから、もう一度起動してください。"),
                       Ui::Icon::Exclamation);
            return false;
        }
        if (reachRunningEditor())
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

// A name that nobody can foresee, so that nobody can take it first; the lock's
// note tells it to later starts.
void SingleEditor::listen()
{
    const QString name = QStringLiteral("velmo-")
                       + QString::number(QRandomGenerator::system()->generate64(), 16);
    // Should listening fail (a runtime folder that nothing may be made in), later
    // starts still find the lock; they only cannot bring this editor forward.
    const QString server = Platform::localServerName(name);
    if (server_.listen(server))
        lock_.setNote(server.toUtf8());
}

bool SingleEditor::reachRunningEditor()
{
    const QString server = QString::fromUtf8(lock_.readNote());
    if (server.isEmpty())
        return false;
    // This start is in front, for the user has just started it.
    Platform::allowForegroundHandOver();
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(ConnectMs))
        return false;
    socket.disconnectFromServer();
    return true;
}
