/*
 * Rings by connection alone: the caller connects to the holder's local socket, and both ends hang
 * up without sending any data.
 */
#include "doorbell.h"

#include "platform.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>

// A local socket in the user's runtime folder that only this user may connect to.
struct Doorbell::Bell
{
    QLocalServer server;
};

Doorbell::Doorbell(QObject *parent)
    : QObject(parent)
{
}

Doorbell::~Doorbell() = default;

QString Doorbell::listen(const QString &prefix)
{
    auto bell = std::make_unique<Bell>();
    bell->server.setSocketOptions(QLocalServer::UserAccessOption);
    const QString name =
        Platform::localServerName(prefix + QString::number(QRandomGenerator::system()->generate64(), 16));
    if (!bell->server.listen(name))
        return {};
    // Still valid after the move below, which hands over the pointer and leaves the Bell where it
    // is.
    QLocalServer &server = bell->server;
    connect(&server, &QLocalServer::newConnection, this, [this, &server] {
        // Empties the whole queue, so callers found waiting together count as one ring.
        while (QLocalSocket *socket = server.nextPendingConnection()) {
            // Connected before hanging up, which may emit disconnected at once; otherwise the
            // socket would stay until the server goes.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
        }
        emit rung();
    });
    bell_ = std::move(bell);
    return name;
}

bool Doorbell::ring(const QString &name, int ms)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ms))
        return false;
    socket.disconnectFromServer();
    return true;
}
