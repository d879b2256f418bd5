// Who runs, in this process: the lock (its file, its note), the doorbell and the
// runtime folder they lie in. The programs' own tests start the programs.
#include "doorbell.h"
#include "lockplaces.h"
#include "processlock.h"
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool root()
{
    return ::geteuid() == 0;
}

// A socket file at `path` that nobody listens at.
void makeSocketFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        QTest::qFail("cannot make a socket file", __FILE__, __LINE__);
    ::close(fd);
}

mode_t modeOf(const QString &path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

}

class RunningTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void destroyedLockRemovesItsFile();
    void noteOnlyFromAFileThisUserAloneWrote_data();
    void noteOnlyFromAFileThisUserAloneWrote();
    void doorbellAnswersFromItsEventLoop();
    void earlierDoorbellsOfTheLockGo();
    void runtimeFolderIsTheUsersOwn_data();
    void runtimeFolderIsTheUsersOwn();
    void ownRuntimeFolderIsNeverALink();

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

void RunningTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder_->path()));
}

void RunningTest::destroyedLockRemovesItsFile()
{
    const QString path = folder_->filePath(QStringLiteral("a.lock"));
    {
        ProcessLock lock(path);
        QCOMPARE(lock.take(), ProcessLock::State::Taken);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(ProcessLock(path).take(), ProcessLock::State::Held);
    }
    QVERIFY(!QFileInfo::exists(path));
    ProcessLock again(path);
    QCOMPARE(again.take(), ProcessLock::State::Taken);
}

void RunningTest::noteOnlyFromAFileThisUserAloneWrote_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("the holder's own file") << QString() << true;
    QTest::newRow("writable by the group") << QStringLiteral("group") << false;
    QTest::newRow("writable by others") << QStringLiteral("others") << false;
    QTest::newRow("a hard link") << QStringLiteral("link") << false;
    QTest::newRow("another user's") << QStringLiteral("owner") << false;
}

// The note of a held lock leads later starts to its holder: it counts only where
// nobody but this user can have written it.
void RunningTest::noteOnlyFromAFileThisUserAloneWrote()
{
    QFETCH(QString, change);
    QFETCH(bool, trusted);
    const QString path = folder_->filePath(QStringLiteral("a.lock"));
    const QByteArray name = QFile::encodeName(path);
    ProcessLock holder(path);
    QCOMPARE(holder.take(), ProcessLock::State::Taken);
    QVERIFY(holder.setNote("the doorbell"));
    if (change == QLatin1String("group"))
        QCOMPARE(::chmod(name.constData(), 0664), 0);
    else if (change == QLatin1String("others"))
        QCOMPARE(::chmod(name.constData(), 0646), 0);
    else if (change == QLatin1String("link"))
        QCOMPARE(::link(name.constData(), QFile::encodeName(folder_->filePath(QStringLiteral("b"))).constData()), 0);
    else if (change == QLatin1String("owner")) {
        if (!root())
            QSKIP("needs root to give a file to another user");
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    }

    ProcessLock later(path);
    QCOMPARE(later.take(), ProcessLock::State::Held);
    QCOMPARE(later.heldByThisUser(), change != QLatin1String("owner"));
    QCOMPARE(later.readNote(), trusted ? QByteArray("the doorbell") : QByteArray());
}

// A doorbell is answered from its holder's event loop: not while that loop does not
// run, as in a holder that is stopped or hangs.
void RunningTest::doorbellAnswersFromItsEventLoop()
{
    Doorbell doorbell;
    const QString name = doorbell.listen(QStringLiteral("test-doorbell"));
    QVERIFY(name.startsWith(folder_->filePath(QStringLiteral("test-doorbell-"))));
    QCOMPARE(modeOf(name) & S_IFMT, mode_t(S_IFSOCK));
    QSignalSpy rung(&doorbell, &Doorbell::rung);

    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!Doorbell::ring(name, 300));
    QVERIFY(elapsed.elapsed() >= 300);

    bool answered = false;
    QThread *ringer = QThread::create([&] { answered = Doorbell::ring(name, 5000); });
    ringer->start();
    QTRY_VERIFY(ringer->isFinished());
    delete ringer;
    QVERIFY(answered);
    QVERIFY(rung.size() >= 1);

    // Nobody listens at a name that nobody has taken, nor after the doorbell has gone.
    QVERIFY(!Doorbell::ring(folder_->filePath(QStringLiteral("test-doorbell-nobody")), 300));
    doorbell.listen(QStringLiteral("test-other"));
    QVERIFY(!QFileInfo::exists(name));
}

// Only the holder of a lock listens under its prefix: what killed holders left
// under it goes as a new holder listens, and nothing else does.
void RunningTest::earlierDoorbellsOfTheLockGo()
{
    const auto path = [this](const char *name) { return folder_->filePath(QLatin1String(name)); };
    makeSocketFile(path("lumetra-abc-1"));
    makeSocketFile(path("lumetra-abc-2"));
    makeSocketFile(path("lumetra-abd-1"));
    TestSupport::writeFile(path("lumetra-abc-file"), "the user's own");
    Doorbell doorbell;
    const QString name = doorbell.listen(QStringLiteral("lumetra-abc"));
    QVERIFY(!name.isEmpty());
    QStringList left = QDir(folder_->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    left.removeOne(QFileInfo(name).fileName());
    QCOMPARE(left, (QStringList{QStringLiteral("lumetra-abc-file"), QStringLiteral("lumetra-abd-1")}));
}

void RunningTest::runtimeFolderIsTheUsersOwn_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("sessionsUsed");
    QTest::newRow("the session's, the user's alone") << QStringLiteral("private") << true;
    QTest::newRow("none from the session") << QString() << false;
    QTest::newRow("the session's, which others may enter") << QStringLiteral("open") << false;
    QTest::newRow("the session's, a link to a folder of the user's") << QStringLiteral("link") << false;
    QTest::newRow("the session's, another user's") << QStringLiteral("another user's") << false;
}

// Where the session gives no folder that only this user may enter, the program
// makes its own, for its owner alone.
void RunningTest::runtimeFolderIsTheUsersOwn()
{
    QFETCH(QString, session);
    QFETCH(bool, sessionsUsed);
    const QString given = folder_->filePath(QStringLiteral("session"));
    const QString target = folder_->filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkdir(target));
    QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions(0x7000)));
    if (session == QLatin1String("link")) {
        QVERIFY(QFile::link(target, given));
    } else if (!session.isEmpty()) {
        QVERIFY(QDir().mkdir(given));
        QVERIFY(QFile::setPermissions(given, QFileDevice::Permissions(session == QLatin1String("open") ? 0x7755 : 0x7000)));
        if (session == QLatin1String("another user's")) {
            if (!root())
                QSKIP("needs root to give a folder to another user");
            QCOMPARE(::chown(QFile::encodeName(given).constData(), 65534, 65534), 0);
        }
    }
    if (session.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(given));

    const QString own = TestSupport::homeFolder() + QStringLiteral("/.cache/tavo-") + QSysInfo::machineHostName();
    QCOMPARE(LockPlaces::ownRuntimeFolder(), own);
    QDir(own).removeRecursively();
    QCOMPARE(LockPlaces::runtimeFolder(), sessionsUsed ? given : own);
    if (!sessionsUsed)
        QCOMPARE(modeOf(own) & 07777, mode_t(0700));
    QCOMPARE(LockPlaces::listener(), LockPlaces::runtimeFolder() + QStringLiteral("/tavo-LumetraWatch.lock"));
}

// A link at the place of the folder the program makes leads nowhere of its: there
// is no runtime folder then, and no lock or doorbell lies in one.
void RunningTest::ownRuntimeFolderIsNeverALink()
{
    qunsetenv("XDG_RUNTIME_DIR");
    const QString own = LockPlaces::ownRuntimeFolder();
    QDir(own).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(own).path()));
    QVERIFY(QFile::link(folder_->path(), own));
    QCOMPARE(LockPlaces::runtimeFolder(), QString());
    QCOMPARE(LockPlaces::reader(QStringLiteral("/product")), QString());
    QCOMPARE(ProcessLock(LockPlaces::listener()).take(), ProcessLock::State::NoPlace);
    QVERIFY(Doorbell().listen(QStringLiteral("lumetra-abc")).isEmpty());
    QVERIFY(QFile::remove(own));
}

VELMORA_TEST_MAIN(RunningTest)
#include "tst_running.moc"
