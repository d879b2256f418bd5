#include "openreader.h"

#include "platform.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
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
    : QObject(parent), productFolder_(productFolder)
{
}

ReachableLock &OpenReader::beacon()
{
    if (!beacon_) {
        beacon_ = std::make_unique<ReachableLock>(lockPath(productFolder_), QStringLiteral("lumetra-"));
        connect(beacon_.get(), &ReachableLock::reached, this, &OpenReader::returned);
    }
    return *beacon_;
}

bool OpenReader::hold()
{
    if (beacon().lock().take() != ProcessLock::State::Taken)
        return false;
    beacon_->listen();
    return true;
}

bool OpenReader::reach()
{
    // The holder may be between taking the lock and listening.
    ProcessLock &lock = beacon().lock();
    const QDeadlineTimer deadline(AnswerMs);
    while (lock.take() == ProcessLock::State::Held && lock.heldByThisUser()) {
        if (beacon_->reachHolder(int(deadline.remainingTime())))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(PauseMs);
    }
    return false;
}

}
