// One editor per data file: the built editor started as a child process from a
// product folder of its own, next to a running editor, the lock of a killed one,
// whatever else lies at the lock's place, or an editor of another user.
#include "lockplaces.h"
#include "processlock.h"
#include "scriptedmessageboxes.h"
#include "singleeditor.h"
#include "testmain.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

using Velmo::SingleEditor;

namespace {

// A data file of one day and 99 free records.
QByteArray dataFile(const QByteArray &key)
{
    QByteArray bytes = "\"" + key + "\",\"\x89\xef\x8b\x63\",\"\",\"\",\"\"\r\n";
    for (int row = 1; row < 100; ++row)
        bytes += "\"\",\"\",\"\",\"\",\"\"\r\n";
    return bytes;
}

// A product folder holding a copy of the editor and a data file.
class Product
{
public:
    explicit Product(const QByteArray &day)
    {
        folder_ = QDir(root_.path()).canonicalPath();
        // The editor with our libraries beside it, which it finds there as in the
        // product folder: another user may not be let into the build's folders.
        const QFileInfo editor(QStringLiteral(VELMO_PROGRAM));
        for (const QFileInfo &library : editor.dir().entryInfoList({QStringLiteral("*.so")}, QDir::Files)) {
            if (!QFile::copy(library.filePath(), folder_ + u'/' + library.fileName()))
                QTest::qFail("cannot copy the editor's libraries", __FILE__, __LINE__);
        }
        if (!QFile::copy(editor.filePath(), program()))
            QTest::qFail("cannot copy the editor", __FILE__, __LINE__);
        TestSupport::writeFile(folder_ + QStringLiteral("/velmo.dat"), dataFile(day));
    }

    QString folder() const { return folder_; }
    QString program() const { return folder_ + QStringLiteral("/Velmo"); }
    QString dataPath() const { return folder_ + QStringLiteral("/velmo.dat"); }
    QString lockFile() const { return LockPlaces::editor(folder_); }

    // An editor that loads the data file drops its day long past and writes the
    // file at once: it runs on this data file.
    bool edited() const { return !TestSupport::readFile(dataPath()).startsWith("\"20000507\""); }

    // Every user may write the folder and its data file, as where two users share
    // one product folder.
    void openToAll() const
    {
        QFile::setPermissions(folder_, QFileDevice::Permissions(0x7777));
        QFile::setPermissions(dataPath(), QFileDevice::Permissions(0x6666));
    }

    // Every file of the folder with its bytes.
    QMap<QString, QByteArray> contents() const
    {
        QMap<QString, QByteArray> result;
        for (const QString &name : QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            result[name] = TestSupport::readFile(folder_ + u'/' + name);
        return result;
    }

    // The editor, started as a desktop starts it, on Qt's `platform`, with
    // `changes` to the environment; it goes (killed) with the object.
    std::unique_ptr<QProcess> start(const QString &platform = QStringLiteral("offscreen"),
                                    const QMap<QString, QString> &changes = {}) const
    {
        return startAs({}, program(), platform, changes);
    }

    // The editor started by the unprivileged user "nobody", with a home of its own.
    std::unique_ptr<QProcess> startAsAnotherUser(const QMap<QString, QString> &changes = {}) const
    {
        return startAsAnotherUser(program(), changes);
    }

    // The editor's claim alone (claimer.cpp), made by "nobody": the boxes it showed
    // and whether it runs. It keeps its claim until the object goes.
    struct Claim
    {
        std::unique_ptr<QProcess> process;
        QStringList boxes;
        bool runs = false;
        // Waits until it says it was asked to come forward.
        bool comesForward() const
        {
            return QTest::qWaitFor([this] { return process->readLine() == "forward\n"; }, 10000);
        }
    };
    Claim claimAsAnotherUser() const
    {
        const QString claimer = otherHome_.filePath(QStringLiteral("editor_claimer"));
        if (!QFileInfo::exists(claimer) && !QFile::copy(QStringLiteral(CLAIMER_PROGRAM), claimer))
            QTest::qFail("cannot copy the claimer", __FILE__, __LINE__);
        Claim claim{startAsAnotherUser(claimer, {{QStringLiteral("LD_LIBRARY_PATH"), folder_}}, {folder_}), {}};
        for (QDeadlineTimer deadline(15000); !deadline.hasExpired();) {
            if (!claim.process->canReadLine() && !claim.process->waitForReadyRead(int(deadline.remainingTime())))
                break;
            const QString line = QString::fromUtf8(claim.process->readLine()).chopped(1);
            if (line.startsWith(QLatin1String("box ")))
                claim.boxes += line.mid(4).replace(u'|', QStringLiteral("\r\n"));
            else if (line == QLatin1String("runs") || line == QLatin1String("ends")) {
                claim.runs = line == QLatin1String("runs");
                return claim;
            }
        }
        QTest::qFail("the claimer said nothing", __FILE__, __LINE__);
        return claim;
    }

private:
    std::unique_ptr<QProcess> startAsAnotherUser(const QString &program, const QMap<QString, QString> &changes,
                                                 const QStringList &arguments = {}) const
    {
        QMap<QString, QString> environment = {
            {QStringLiteral("HOME"), otherHome_.path()},
            {QStringLiteral("XDG_CONFIG_HOME"), otherHome_.path()},
            {QStringLiteral("XDG_DATA_HOME"), otherHome_.path()},
            {QStringLiteral("XDG_CACHE_HOME"), otherHome_.path()},
            {QStringLiteral("XDG_RUNTIME_DIR"), QString()},
        };
        environment.insert(changes);
        QFile::setPermissions(otherHome_.path(), QFileDevice::Permissions(0x7777));
        return startAs({QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                        QStringLiteral("--clear-groups"), QStringLiteral("--")},
                       program, QStringLiteral("offscreen"), environment, arguments);
    }

    std::unique_ptr<QProcess> startAs(const QStringList &runner, const QString &program, const QString &platform,
                                      const QMap<QString, QString> &changes, const QStringList &arguments = {}) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.value().isNull())
                environment.remove(it.key());
            else
                environment.insert(it.key(), it.value());
        }
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (runner.isEmpty())
            process->start(program, arguments);
        else
            process->start(runner.first(), runner.mid(1) + QStringList{program} + arguments);
        if (!process->waitForStarted())
            QTest::qFail("the editor did not start", __FILE__, __LINE__);
        return process;
    }

    QTemporaryDir root_;
    QTemporaryDir otherHome_;
    QString folder_;
};

// Whether a live process holds the lock at `path`; a lock that nobody holds is
// taken and let go again.
bool lockHeld(const QString &path)
{
    return ProcessLock(path).take() == ProcessLock::State::Held;
}

// The doorbells of editors in this user's runtime folder.
QStringList editorDoorbells()
{
    const QString folder = LockPlaces::runtimeFolder();
    return QDir(folder).entryList({QStringLiteral("velmo-*")}, QDir::System | QDir::NoDotAndDotDot);
}

// The message of an editor that cannot tell whether another one edits the data
// file, for what keeps the lock from being had.
QString unsure(const QString &remove)
{
    return QStringLiteral("ほかのVelmoraがこのスケジュールデータを編集していないか確かめられないため、"
                          "Velmoraを起動できません。\r\n次のものを削除してから、もう一度起動してください。\r\n")
         + remove;
}

const QString Unreachable = QStringLiteral("Velmoraはすでに起動していますが、その画面を前に出せませんでした。\r\n"
                                           "起動しているVelmoraの画面に切り替えてください。");

// A private runtime folder as a session gives one, whose path is too long for
// a socket (some 108 bytes at most): no server can listen in it.
QString runtimeFolderWithoutSockets(const QTemporaryDir &root)
{
    const QString folder = root.path() + u'/' + QString(120, u'r');
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, QFileDevice::Permissions(0x7000)))
        QTest::qFail("cannot make the runtime folder", __FILE__, __LINE__);
    return folder;
}

// An editor running in this test process, counting the requests to come forward.
struct RunningEditor
{
    explicit RunningEditor(const QString &folder)
        : editor(folder), claimed(editor.claim(boxes)), forward(&editor, &SingleEditor::comeForward)
    {
    }
    ScriptedMessageBoxes boxes;
    SingleEditor editor;
    const bool claimed;
    QSignalSpy forward;
};

bool root()
{
    return ::geteuid() == 0;
}

// What xprop says about `window` ("-root" for the root window).
QString xprop(const QString &window, const QString &property)
{
    const QStringList which = window == QLatin1String("-root") ? QStringList{window}
                                                                : QStringList{QStringLiteral("-id"), window};
    QProcess process;
    process.start(QStringLiteral("xprop"), which + QStringList{property});
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The window ids that follow "#" in what xprop says, as xprop writes them.
QStringList windowIds(const QString &said)
{
    const qsizetype hash = said.indexOf(u'#');
    return hash < 0 ? QStringList() : said.mid(hash + 1).simplified().split(QStringLiteral(", "));
}

QString activeWindow()
{
    return windowIds(xprop(QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW"))).value(0);
}

// The top-level window that process `pid` shows; "" while there is none.
QString windowOf(qint64 pid)
{
    const QStringList windows = windowIds(xprop(QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")));
    for (const QString &window : windows) {
        if (xprop(window, QStringLiteral("_NET_WM_PID")).trimmed().endsWith(QStringLiteral(" = ") + QString::number(pid)))
            return window;
    }
    return QString();
}

}

class SingleEditorTest : public QObject
{
    Q_OBJECT
private slots:
    void secondStartEndsAtOnce_data();
    void secondStartEndsAtOnce();
    void killedEditorsLockTakenOver();
    void whatLiesAtTheLockIsTakenOver_data();
    void whatLiesAtTheLockIsTakenOver();
    void lockThatCannotBeHadStopsEveryStart_data();
    void lockThatCannotBeHadStopsEveryStart();
    void readOnlyProductFolderIsToldOfAndKeepsOneEditor();
    void editorOfAnotherProductFolderStopsNothing();
    void startWithAnotherRuntimeFolderReachesTheEditor();
    void anotherUsersEditorIsNotEditedBeside();
    void readOnlyRuntimeFolderStopsNothing();
    void editorThatCannotBeReachedIsToldOf();
    void editorThatDoesNotAnswerIsToldOf_data();
    void editorThatDoesNotAnswerIsToldOf();
    void comesForwardOnTheDesktop();
    void bringsWindowForward_data();
    void bringsWindowForward();
};

void SingleEditorTest::secondStartEndsAtOnce_data()
{
    QTest::addColumn<bool>("longRunning");

    QTest::newRow("just started") << false;
    QTest::newRow("running for hours") << true;
}

// A later start reads nothing and writes nothing: its data file holds a day long
// past, which an editor that loads it drops and writes away at once.
void SingleEditorTest::secondStartEndsAtOnce()
{
    QFETCH(bool, longRunning);
    const Product product("20000507");
    RunningEditor running(product.folder());
    QVERIFY(running.claimed);
    if (longRunning) {
        QFile lock(product.lockFile());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5 * 3600), QFileDevice::FileModificationTime));
    }
    const QMap<QString, QByteArray> before = product.contents();

    const std::unique_ptr<QProcess> second = product.start();
    QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 10000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QTRY_COMPARE(running.forward.size(), 1);
    QCOMPARE(product.contents(), before);
}

// A killed editor leaves its lock's file and its doorbell behind; the next editor
// takes the lock over, and a later start still reaches it.
void SingleEditorTest::killedEditorsLockTakenOver()
{
    const Product product("20991231");
    const auto startAndKill = [&] {
        const std::unique_ptr<QProcess> editor = product.start();
        QTRY_VERIFY_WITH_TIMEOUT(lockHeld(product.lockFile()), 10000);
        QCOMPARE(editor->state(), QProcess::Running);
        editor->kill();
        QVERIFY(editor->waitForFinished());
        QVERIFY(QFileInfo::exists(product.lockFile()));
    };
    startAndKill();
    startAndKill();
    if (QTest::currentTestFailed())
        return;
    // The doorbell of the one killed last is left: each editor removes those left
    // before it as it takes the lock, and then only its own is there.
    const QStringList left = editorDoorbells();
    QCOMPARE(left.size(), 1);
    RunningEditor next(product.folder());
    QVERIFY(next.claimed);
    const QStringList doorbells = editorDoorbells();
    QCOMPARE(doorbells.size(), 1);
    QVERIFY(doorbells != left);
    const QMap<QString, QByteArray> before = product.contents();
    const std::unique_ptr<QProcess> later = product.start();
    QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, 10000);
    QCOMPARE(later->exitCode(), 0);
    QTRY_COMPARE(next.forward.size(), 1);
    QCOMPARE(product.contents(), before);
}

namespace {

enum class AtTheLock {
    EmptyFile,
    Junk,
    LiveProcessCalledVelmo,
    EmptyFolder,
    LinkToAFile,
    HardLinkToAFile,
    FileOthersMayWrite,
    LinkToNothing,
    Fifo,
    AnotherUsersPrivateFile,
    HeldForReading,
};

}

Q_DECLARE_METATYPE(AtTheLock)

void SingleEditorTest::whatLiesAtTheLockIsTakenOver_data()
{
    QTest::addColumn<AtTheLock>("what");

    QTest::newRow("an empty file") << AtTheLock::EmptyFile;
    QTest::newRow("junk") << AtTheLock::Junk;
    QTest::newRow("a lock naming a live process called Velmo") << AtTheLock::LiveProcessCalledVelmo;
    QTest::newRow("an empty folder") << AtTheLock::EmptyFolder;
    QTest::newRow("a symbolic link to a file") << AtTheLock::LinkToAFile;
    QTest::newRow("a hard link to a file") << AtTheLock::HardLinkToAFile;
    QTest::newRow("a symbolic link to nothing") << AtTheLock::LinkToNothing;
    QTest::newRow("a file that others may write") << AtTheLock::FileOthersMayWrite;
    QTest::newRow("a FIFO") << AtTheLock::Fifo;
    QTest::newRow("another user's private file") << AtTheLock::AnotherUsersPrivateFile;
    QTest::newRow("a file held for reading") << AtTheLock::HeldForReading;
}

// Nothing at the lock's place but a lock that a live editor holds keeps an editor
// from running: what else lies there is replaced after a short wait, what a link
// there points to stays untouched, and whoever could write the file there cannot
// write the note of the new lock.
void SingleEditorTest::whatLiesAtTheLockIsTakenOver()
{
    QFETCH(AtTheLock, what);
    const Product product("20000507");
    const QString lock = product.lockFile();
    const QByteArray name = QFile::encodeName(lock);
    QTemporaryDir elsewhere;
    const QString usersFile = elsewhere.filePath(QStringLiteral("notes.txt"));
    TestSupport::writeFile(usersFile, "the user's own");
    std::unique_ptr<QProcess> otherEditor;
    int reader = -1;
    int writer = -1;
    switch (what) {
    case AtTheLock::EmptyFile:
        TestSupport::writeFile(lock, QByteArray());
        break;
    case AtTheLock::Junk:
        TestSupport::writeFile(lock, QByteArray("\0\xff\xfe junk\n", 10));
        break;
    case AtTheLock::LiveProcessCalledVelmo: {
        const Product other("20991231");
        otherEditor = other.start();
        TestSupport::writeFile(lock, QByteArray::number(otherEditor->processId()) + "\nVelmo\n"
                                         + QSysInfo::machineHostName().toUtf8() + '\n');
        break;
    }
    case AtTheLock::EmptyFolder:
        QVERIFY(QDir().mkdir(lock));
        break;
    case AtTheLock::LinkToAFile:
        QVERIFY(QFile::link(usersFile, lock));
        break;
    case AtTheLock::HardLinkToAFile:
        QCOMPARE(::link(QFile::encodeName(usersFile).constData(), name.constData()), 0);
        break;
    case AtTheLock::FileOthersMayWrite:
        TestSupport::writeFile(lock, QByteArray());
        QCOMPARE(::chmod(name.constData(), 0666), 0);
        writer = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        break;
    case AtTheLock::LinkToNothing:
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("made")), lock));
        break;
    case AtTheLock::Fifo:
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        break;
    case AtTheLock::AnotherUsersPrivateFile:
        if (!root())
            QSKIP("needs root to give a file to another user");
        TestSupport::writeFile(lock, "1\n");
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(name.constData(), 0600), 0);
        break;
    case AtTheLock::HeldForReading: {
        TestSupport::writeFile(lock, QByteArray());
        reader = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        struct flock shared{};
        shared.l_type = F_RDLCK;
        shared.l_whence = SEEK_SET;
        QCOMPARE(::fcntl(reader, F_OFD_SETLK, &shared), 0);
        break;
    }
    }

    const std::unique_ptr<QProcess> editor = product.start();
    QTRY_VERIFY_WITH_TIMEOUT(product.edited(), 10000);
    QCOMPARE(editor->state(), QProcess::Running);
    QVERIFY(lockHeld(lock));
    QCOMPARE(TestSupport::readFile(usersFile), QByteArray("the user's own"));
    QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("made"))));
    if (writer >= 0) {
        struct stat written{}, held{};
        QCOMPARE(::fstat(writer, &written), 0);
        QCOMPARE(::stat(name.constData(), &held), 0);
        QVERIFY(written.st_ino != held.st_ino);
        ::close(writer);
    }
    if (reader >= 0)
        ::close(reader);
}

void SingleEditorTest::lockThatCannotBeHadStopsEveryStart_data()
{
    QTest::addColumn<bool>("sharedFolder");
    QTest::newRow("a folder with files at the lock's place") << false;
    // Left by another user's editor that was killed; only its owner may remove it.
    QTest::newRow("another user's lock in a shared folder that keeps files for their owners") << true;
}

// A lock that can be neither taken nor read tells nothing about who edits: no
// editor runs beside another, not even a second start a moment later; each says why
// and what to remove.
void SingleEditorTest::lockThatCannotBeHadStopsEveryStart()
{
    QFETCH(bool, sharedFolder);
    const Product product("20000507");
    const QString lock = product.lockFile();
    if (!sharedFolder) {
        QVERIFY(QDir().mkdir(lock));
        TestSupport::writeFile(lock + QStringLiteral("/kept"), "kept");
        for (int start = 0; start < 2; ++start) {
            SingleEditor editor(product.folder());
            ScriptedMessageBoxes boxes;
            boxes.answer(Look::Answer::Ok);
            QVERIFY(!editor.claim(boxes));
            QCOMPARE(boxes.texts(), QStringList{unsure(lock)});
        }
        QCOMPARE(TestSupport::readFile(lock + QStringLiteral("/kept")), QByteArray("kept"));
        return;
    }
    if (!root())
        QSKIP("needs root to start the editor as a user who cannot remove another user's file");
    // Root's killed editor left its lock; "nobody" starts.
    TestSupport::writeFile(lock, QByteArray());
    product.openToAll();
    QVERIFY(QFile::setPermissions(product.folder(), QFileDevice::Permissions(0x7777)));
    QCOMPARE(::chmod(QFile::encodeName(product.folder()).constData(), 01777), 0);
    for (int start = 0; start < 2; ++start) {
        const Product::Claim claim = product.claimAsAnotherUser();
        QVERIFY(!claim.runs);
        QCOMPARE(claim.boxes, QStringList{unsure(lock)});
    }
    QVERIFY(!product.edited());
}

// A product folder that the user may not write: the editor says so at once, before
// anything is typed, and there too a second start brings the first forward.
void SingleEditorTest::readOnlyProductFolderIsToldOfAndKeepsOneEditor()
{
    if (!root())
        QSKIP("needs root to start the editor as a user for whom the product folder is read-only");
    const Product product("20991231");
    QVERIFY(QFile::setPermissions(product.folder(), QFileDevice::Permissions(0x7755)));
    const QMap<QString, QByteArray> before = product.contents();

    const Product::Claim first = product.claimAsAnotherUser();
    QVERIFY(first.runs);
    QCOMPARE(first.boxes, QStringList{QStringLiteral("このフォルダには書き込めないため、スケジュールの変更を保存できません。\r\n%1\r\n"
                                                     "変更を保存するには、書き込めるフォルダにVelmoraを置いて起動してください。")
                                          .arg(product.folder())});
    const Product::Claim second = product.claimAsAnotherUser();
    QVERIFY(!second.runs);
    QCOMPARE(second.boxes, QStringList());
    QVERIFY(first.comesForward());
    QCOMPARE(product.contents(), before);
}

// The lock is the data file's: an editor of another copy of the product does not
// keep this one from running.
void SingleEditorTest::editorOfAnotherProductFolderStopsNothing()
{
    const Product other("20991231");
    RunningEditor running(other.folder());
    QVERIFY(running.claimed);

    const Product product("20000507");
    const std::unique_ptr<QProcess> editor = product.start();
    QTRY_VERIFY_WITH_TIMEOUT(product.edited(), 10000);
    QCOMPARE(editor->state(), QProcess::Running);
    QCOMPARE(running.forward.size(), 0);
}

// A start from another session (another runtime folder) does not edit beside the
// running editor, and still brings it forward.
void SingleEditorTest::startWithAnotherRuntimeFolderReachesTheEditor()
{
    const Product product("20000507");
    RunningEditor running(product.folder());
    QVERIFY(running.claimed);
    const QMap<QString, QByteArray> before = product.contents();

    QTemporaryDir otherRuntime;
    QVERIFY(QFile::setPermissions(otherRuntime.path(), QFileDevice::Permissions(0x7000)));
    const std::unique_ptr<QProcess> second =
        product.start(QStringLiteral("offscreen"), {{QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path()}});
    QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 10000);
    QCOMPARE(second->exitCode(), 0);
    QTRY_COMPARE(running.forward.size(), 1);
    QCOMPARE(product.contents(), before);
}

// Two users on one product folder: the second one's editor does not edit beside the
// first one's, and says why it ends.
void SingleEditorTest::anotherUsersEditorIsNotEditedBeside()
{
    if (!root())
        QSKIP("needs root to start the editor as another user");
    const Product product("20000507");
    product.openToAll();
    const std::unique_ptr<QProcess> first = product.startAsAnotherUser();
    QTRY_VERIFY_WITH_TIMEOUT(product.edited(), 10000);
    const QMap<QString, QByteArray> before = product.contents();

    SingleEditor second(product.folder());
    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    QVERIFY(!second.claim(boxes));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("このスケジュールデータは、ほかのユーザーがVelmoraで編集しています。\r\n"
                                                       "その編集が終わってから、もう一度起動してください。")});
    QCOMPARE(boxes.shown().first().message.icon, Look::Icon::Exclamation);
    QCOMPARE(product.contents(), before);
    QCOMPARE(first->state(), QProcess::Running);
}

// A runtime folder (and temporary folder) that the user may not write to: the
// editor runs all the same, only it cannot be brought forward.
void SingleEditorTest::readOnlyRuntimeFolderStopsNothing()
{
    if (!root())
        QSKIP("needs root to start the editor as a user for whom a folder is read-only");
    const Product product("20000507");
    product.openToAll();
    QTemporaryDir readOnly;
    QVERIFY(QFile::setPermissions(readOnly.path(), QFileDevice::Permissions(0x5555)));
    const std::unique_ptr<QProcess> editor = product.startAsAnotherUser(
        {{QStringLiteral("XDG_RUNTIME_DIR"), readOnly.path()}, {QStringLiteral("TMPDIR"), readOnly.path()}});
    QTRY_VERIFY_WITH_TIMEOUT(product.edited(), 10000);
    QCOMPARE(editor->state(), QProcess::Running);
    QVERIFY(lockHeld(product.lockFile()));
    QCOMPARE(QDir(readOnly.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

// An editor that no later start can reach: the later start says so, within a few
// seconds, instead of vanishing.
void SingleEditorTest::editorThatCannotBeReachedIsToldOf()
{
    const Product product("20991231");
    QTemporaryDir runtimeRoot;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temp = qgetenv("TMPDIR");
    const QString unusable = runtimeFolderWithoutSockets(runtimeRoot);
    qputenv("XDG_RUNTIME_DIR", unusable.toUtf8());
    qputenv("TMPDIR", unusable.toUtf8());
    SingleEditor running(product.folder());
    ScriptedMessageBoxes boxes;
    const bool claimed = running.claim(boxes);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", temp);
    QVERIFY(claimed);

    SingleEditor second(product.folder());
    boxes.answer(Look::Answer::Ok);
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!second.claim(boxes));
    QVERIFY(elapsed.elapsed() < 6000);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Velmoraはすでに起動していますが、その画面を前に出せませんでした。\r\n"
                                                       "起動しているVelmoraの画面に切り替えてください。")});
}

void SingleEditorTest::editorThatDoesNotAnswerIsToldOf_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("a running editor that is stopped") << true;
    QTest::newRow("a lock whose note names a doorbell nobody listens at") << false;
}

// The holder of the lock, found but not answering: the later start waits a few
// seconds at most, then says that it cannot bring the editor forward.
void SingleEditorTest::editorThatDoesNotAnswerIsToldOf()
{
    QFETCH(bool, stopped);
    const Product product("20991231");
    std::unique_ptr<QProcess> running;
    ProcessLock held(product.lockFile());
    QTemporaryDir runtime;
    if (stopped) {
        running = product.start();
        // Once its note names its doorbell, it listens.
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessLock(product.lockFile()).readNote().isEmpty(), 10000);
        QCOMPARE(::kill(pid_t(running->processId()), SIGSTOP), 0);
    } else {
        QCOMPARE(held.take(), ProcessLock::State::Taken);
        const QByteArray doorbell = QFile::encodeName(runtime.filePath(QStringLiteral("velmo-doorbell")));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, doorbell.constData(), size_t(doorbell.size()));
        QCOMPARE(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(socket);
        QVERIFY(held.setNote(doorbell));
    }

    SingleEditor second(product.folder());
    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!second.claim(boxes));
    QVERIFY2(elapsed.elapsed() < 6000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(boxes.texts(), QStringList{Unreachable});
    if (running)
        ::kill(pid_t(running->processId()), SIGCONT);
}

// On a real X server with a window manager, which may keep the focus from a
// program that asks for it.
void SingleEditorTest::comesForwardOnTheDesktop()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X server (DISPLAY)");
    const Product product("20991231");
    const std::unique_ptr<QProcess> running = product.start(QStringLiteral("xcb"));
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = windowOf(running->processId())).isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window, 10000);
    QProcess cover;
    cover.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("cover"), QStringLiteral("cover")});
    QVERIFY(cover.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!activeWindow().isEmpty() && activeWindow() != window, 10000);

    const std::unique_ptr<QProcess> second = product.start(QStringLiteral("xcb"));
    QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 10000);
    QCOMPARE(second->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window, 10000);
    cover.kill();
    cover.waitForFinished();
    running->terminate();
    QVERIFY(running->waitForFinished());
}

void SingleEditorTest::bringsWindowForward_data()
{
    QTest::addColumn<bool>("minimised");

    QTest::newRow("behind another window") << false;
    QTest::newRow("minimised") << true;
}

void SingleEditorTest::bringsWindowForward()
{
    QFETCH(bool, minimised);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    if (minimised)
        window.showMinimized();

    Look::bringForward(window);
    QTRY_VERIFY(window.isActiveWindow());
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
}

VELMORA_TEST_MAIN(SingleEditorTest)
#include "tst_singleeditor.moc"
