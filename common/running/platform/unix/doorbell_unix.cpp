#include "doorbell.h"

#include "lockplaces.h"
#include "platform/paths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// A Unix socket in the user's own runtime folder, through the system's own calls:
// no library of sockets is loaded for it. Both ends check that the other is this
// user. The answer to a ring is one byte, written by the holder's event loop.

namespace {

constexpr char Answer = '!';

// The address of the socket file `name`; false when the name is too long for one.
bool addressOf(const QString &name, sockaddr_un &address)
{
    const QByteArray path = QFile::encodeName(name);
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

bool peerIsThisUser(int fd)
{
    struct ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

// The sockets of this user in `folder` whose names begin with `prefix`.
void removeDoorbells(const QString &folder, const QString &prefix)
{
    const QStringList names = QDir(folder).entryList({prefix + QStringLiteral("-*")},
                                                     QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(Platform::fileInFolder(folder, name));
        struct stat info{};
        if (::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

}

struct Doorbell::Wiring
{
    Wiring(int fd, QByteArray path) : fd(fd), path(std::move(path)), notifier(fd, QSocketNotifier::Read) {}
    ~Wiring()
    {
        notifier.setEnabled(false);
        ::close(fd);
        ::unlink(path.constData());
    }

    // Answers every ring that waits; true when one was this user's.
    bool answer() const
    {
        bool rung = false;
        for (int client; (client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
            if (peerIsThisUser(client)) {
                ::send(client, &Answer, 1, MSG_NOSIGNAL);
                rung = true;
            }
            ::close(client);
        }
        return rung;
    }

    const int fd;
    const QByteArray path;
    QSocketNotifier notifier;
};

Doorbell::Doorbell(QObject *parent)
    : QObject(parent)
{
}

Doorbell::~Doorbell() = default;

QString Doorbell::listen(const QString &prefix)
{
    const QString folder = LockPlaces::runtimeFolder();
    if (folder.isEmpty())
        return {};
    removeDoorbells(folder, prefix);
    const QString name = Platform::fileInFolder(
        folder, prefix + u'-' + QString::number(QRandomGenerator::system()->generate64(), 16));
    sockaddr_un address;
    if (!addressOf(name, address))
        return {};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return {};
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return {};
    }
    wiring_ = std::make_unique<Wiring>(fd, QFile::encodeName(name));
    if (::listen(fd, SOMAXCONN) != 0) {
        wiring_.reset();
        return {};
    }
    connect(&wiring_->notifier, &QSocketNotifier::activated, this, [this] {
        if (wiring_->answer())
            emit rung();
    });
    return name;
}

bool Doorbell::ring(const QString &name, int ms)
{
    sockaddr_un address;
    if (!addressOf(name, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Refused where nobody listens; a holder that has stopped may still have
    // room for it, and then never answers.
    bool answered = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 && peerIsThisUser(fd)) {
        const QDeadlineTimer deadline(ms);
        pollfd waiting{fd, POLLIN, 0};
        int ready;
        do
            ready = ::poll(&waiting, 1, int(deadline.remainingTime()));
        while (ready < 0 && errno == EINTR);
        char byte = 0;
        answered = ready > 0 && ::recv(fd, &byte, 1, 0) == 1 && byte == Answer;
    }
    ::close(fd);
    return answered;
}
