// The return start's hand-over to the open reader, in this process: what a return
// start does when the open reader's lock cannot be had or its holder does not
// answer (the hand-over itself runs in the program's tests, tst_Lumetra.cpp).
#include "openreader.h"

#include "lockplaces.h"
#include "processlock.h"
#include "scriptedmessageboxes.h"
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString Unsure = QStringLiteral("開いているLumetraがあるか確かめられないため、今日のスケジュールを表示できません。\r\n");

}

class OpenReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lockThatCannotBeHadIsToldOf_data();
    void lockThatCannotBeHadIsToldOf();
    void readerThatDoesNotAnswerIsGivenUp();
    void firstReturnHoldsTheLock();

private:
    std::unique_ptr<QTemporaryDir> runtime_;
    const QString product_ = QDir::tempPath() + QStringLiteral("/product");
};

void OpenReaderTest::init()
{
    runtime_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
}

void OpenReaderTest::lockThatCannotBeHadIsToldOf_data()
{
    QTest::addColumn<bool>("runtimeFolder");
    QTest::newRow("a folder with files at the lock's place") << true;
    QTest::newRow("no runtime folder, and none can be made") << false;
}

// No second window where nothing tells whether a reader is open: the user is told
// what to clear.
void OpenReaderTest::lockThatCannotBeHadIsToldOf()
{
    QFETCH(bool, runtimeFolder);
    const QString lock = LockPlaces::reader(product_);
    QString expected;
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (runtimeFolder) {
        QVERIFY(QDir().mkpath(lock + QStringLiteral("/kept")));
        expected = Unsure + QStringLiteral("次のものを削除してください。\r\n") + lock;
    } else {
        // The session's folder is another user's to enter, and the own one would lie
        // below a file.
        QVERIFY(QFile::setPermissions(runtime_->path(), QFileDevice::Permissions(0x7755)));
        const QString file = runtime_->filePath(QStringLiteral("cache"));
        TestSupport::writeFile(file, "not a folder");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(file));
        expected = Unsure + QStringLiteral("次のフォルダに書き込めるようにしてください。\r\n") + file
                 + QStringLiteral("/tavo-") + QSysInfo::machineHostName();
    }
    Lumetra::OpenReader open(product_);
    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    const bool shows = open.claimReturn(boxes);
    qputenv("XDG_CACHE_HOME", cache);
    QVERIFY(!shows);
    QCOMPARE(boxes.texts(), QStringList{expected});
    if (runtimeFolder)
        QVERIFY(QFileInfo(lock + QStringLiteral("/kept")).isDir());
}

// An open reader that is stopped or hangs cannot take the return: the return start
// shows its own window after a few seconds.
void OpenReaderTest::readerThatDoesNotAnswerIsGivenUp()
{
    ProcessLock held(LockPlaces::reader(product_));
    QCOMPARE(held.take(), ProcessLock::State::Taken);
    QVERIFY(held.setNote(QFile::encodeName(runtime_->filePath(QStringLiteral("lumetra-nobody")))));
    Lumetra::OpenReader open(product_);
    ScriptedMessageBoxes boxes;
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(open.claimReturn(boxes));
    QVERIFY2(elapsed.elapsed() < 6000, qPrintable(QString::number(elapsed.elapsed())));
}

// The first return of the day holds the lock from before its window, and is
// reachable once its window is on screen.
void OpenReaderTest::firstReturnHoldsTheLock()
{
    Lumetra::OpenReader open(product_);
    ScriptedMessageBoxes boxes;
    QVERIFY(open.claimReturn(boxes));
    ProcessLock lock(LockPlaces::reader(product_));
    QCOMPARE(lock.take(), ProcessLock::State::Held);
    QVERIFY(lock.readNote().isEmpty());
    open.hold();
    QVERIFY(!lock.readNote().isEmpty());
}

VELMORA_TEST_MAIN(OpenReaderTest)
#include "tst_openreader.moc"
