#include "singleeditor.h"

#include "platform.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace {

// How long a later start tries to reach the running editor, which may be between
// taking the lock and listening.
constexpr int ReachMs = 3000;

}

// Each user and each copy of the product has its own lock and socket: both are
// named after the user's home folder and the product folder.
SingleEditor::Names SingleEditor::namesFor(const QString &productFolder)
{
    const QByteArray key = (QDir::homePath() + u'\n' + QDir::cleanPath(productFolder)).toUtf8();
    const QString name = QStringLiteral("velmo-")
                       + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    return {Platform::fileInFolder(Platform::runtimeFolder(), name + QStringLiteral(".lock")),
            Platform::localServerName(name)};
}

SingleEditor::SingleEditor(const QString &productFolder, QObject *parent)
    : QObject(parent), names_(namesFor(productFolder)), lock_(names_.lockFile)
{
    // The lock lasts as long as its editor, however long that runs: only an owner
    // that is gone makes it stale.
    lock_.setStaleLockTime(0);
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

bool SingleEditor::claim()
{
    if (!lock_.tryLock(0) && !takeOverOwnNumber()) {
        // Where no lock can be made at all, nothing tells editors apart: this one
        // runs rather than none.
        if (lock_.error() != QLockFile::LockFailedError)
            return true;
        askRunningEditor();
        return false;
    }
    // A socket that a killed editor left behind would keep this one from listening.
    QLocalServer::removeServer(names_.server);
    // Should listening fail, later starts still find the lock and end; they only
    // cannot bring this editor forward.
    server_.listen(names_.server);
    return true;
}

// A lock that names this very process was left by an editor that ended without
// releasing it and whose process number this one got again (Wine hands out the
// same few numbers after each restart); QLockFile takes it for a live owner.
bool SingleEditor::takeOverOwnNumber()
{
    qint64 pid = 0;
    return lock_.error() == QLockFile::LockFailedError && lock_.getLockInfo(&pid, nullptr, nullptr)
        && pid == QCoreApplication::applicationPid() && lock_.removeStaleLockFile() && lock_.tryLock(0);
}

void SingleEditor::askRunningEditor()
{
    // This start is in front, for the user has just started it.
    Platform::allowForegroundHandOver();
    const QDeadlineTimer deadline(ReachMs);
    QLocalSocket socket;
    do {
        socket.connectToServer(names_.server);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
}

void bringForward(QWidget &window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    QApplication::alert(&window);
}
