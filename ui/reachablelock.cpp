#include "reachablelock.h"

#include "platform.h"

#include <QLocalSocket>
#include <QRandomGenerator>

ReachableLock::ReachableLock(QString lockPath, QString serverPrefix, QObject *parent)
    : QObject(parent), lock_(std::move(lockPath)), serverPrefix_(std::move(serverPrefix))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
        }
        emit reached();
    });
}

void ReachableLock::listen()
{
    const QString server =
        Platform::localServerName(serverPrefix_ + QString::number(QRandomGenerator::system()->generate64(), 16));
    if (server_.listen(server))
        lock_.setNote(server.toUtf8());
}

bool ReachableLock::reachHolder(int ms)
{
    const QString server = QString::fromUtf8(lock_.readNote());
    if (server.isEmpty())
        return false;
    // This start is in front, for the user has just started it.
    Platform::allowForegroundHandOver();
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(ms))
        return false;
    socket.disconnectFromServer();
    return true;
}
