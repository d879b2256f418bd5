#include "openreader.h"

#include "platform.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

namespace Lumetra {

namespace {

// How long a return start waits for the open reader to answer.
constexpr int AnswerMs = 3000;
constexpr unsigned long PauseMs = 50;

// One lock per user and copy of the product, in the user's runtime folder.
QString lockPath(const QString &productFolder)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray key = (QDir::homePath() + u'\n' + QDir::cleanPath(productFolder)).toUtf8();
    const QString name = QStringLiteral("lumetra-")
                       + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    return Platform::fileInFolder(folder, name + QStringLiteral(".lock"));
}

}

OpenReader::OpenReader(const QString &productFolder, QObject *parent)
    : QObject(parent), lock_(lockPath(productFolder))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
        }
        emit returned();
    });
}

bool OpenReader::hold()
{
    if (lock_.take() != ProcessLock::State::Taken)
        return false;
    // The socket's name is told only through the lock, so nobody can take it first.
    const QString server = Platform::localServerName(
        QStringLiteral("lumetra-") + QString::number(QRandomGenerator::system()->generate64(), 16));
    if (server_.listen(server))
        lock_.setNote(server.toUtf8());
    return true;
}

bool OpenReader::reach()
{
    // The holder may be between taking the lock and listening.
    const QDeadlineTimer deadline(AnswerMs);
    while (lock_.take() == ProcessLock::State::Held && lock_.heldByThisUser()) {
        if (const QString server = QString::fromUtf8(lock_.readNote()); !server.isEmpty()) {
            Platform::allowForegroundHandOver();
            QLocalSocket socket;
            socket.connectToServer(server);
            if (socket.waitForConnected(int(deadline.remainingTime()))) {
                socket.disconnectFromServer();
                return true;
            }
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(PauseMs);
    }
    return false;
}

}
