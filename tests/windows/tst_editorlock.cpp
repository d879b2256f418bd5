#include "lockplaces.h"
#include "processlock.h"
#include "scriptedmessageboxes.h"
#include "singleeditor.h"
#include "testmain.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

using namespace Qt::StringLiterals;
using Velmo::SingleEditor;

// The editor's lock on Windows: the lock's file open for writing, which the system
// refuses to every other writer until the editor ends, however it ends.
class TestEditorLock : public QObject
{
    Q_OBJECT

private slots:
    void secondEditorBringsTheFirstForward()
    {
        QTemporaryDir product;
        SingleEditor first(product.path());
        ScriptedMessageBoxes boxes;
        QVERIFY(first.claim(boxes));
        QSignalSpy forward(&first, &SingleEditor::comeForward);

        // The second start waits for the first one's answer, which comes from the
        // first one's event loop: the second starts in a thread of its own.
        bool secondRuns = true;
        QThread *second = QThread::create([&] {
            SingleEditor editor(product.path());
            ScriptedMessageBoxes none;
            secondRuns = editor.claim(none);
        });
        second->start();
        QTRY_VERIFY(second->isFinished());
        delete second;
        QVERIFY(!secondRuns);
        QTRY_COMPARE(forward.size(), 1);
    }

    // The editor itself, killed: the system lets go of its lock at once, and the
    // next editor takes it.
    void killedEditorsLockIsLetGo()
    {
        QTemporaryDir product;
        const QString program = product.filePath(u"Velmo.exe"_s);
        QVERIFY(QFile::copy(QStringLiteral(VELMO_PROGRAM), program));
        const QString lock = LockPlaces::editor(product.path());
        QProcess editor;
        // Its plugins stay in the product folder of the build.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_PLUGIN_PATH"_s, QFileInfo(QStringLiteral(VELMO_PROGRAM)).path() + u"/plugins"_s);
        editor.setProcessEnvironment(environment);
        editor.start(program, {});
        QVERIFY(editor.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(ProcessLock(lock).take() == ProcessLock::State::Held, 20000);
        editor.kill();
        QVERIFY(editor.waitForFinished());

        SingleEditor next(product.path());
        ScriptedMessageBoxes boxes;
        QVERIFY(next.claim(boxes));
    }

    void whatLiesAtTheLockIsTakenOver_data()
    {
        QTest::addColumn<QString>("what");
        // Wine hands out the same few process numbers after every restart, so the
        // lock of a killed editor names, more often than not, the next editor's.
        QTest::newRow("a killed editor's lock naming this process") << u"own number"_s;
        QTest::newRow("a read-only file") << u"read-only"_s;
        QTest::newRow("an empty folder") << u"folder"_s;
    }

    void whatLiesAtTheLockIsTakenOver()
    {
        QFETCH(QString, what);
        QTemporaryDir product;
        SingleEditor editor(product.path());
        const QString lock = LockPlaces::editor(product.path());
        if (what == u"folder"_s) {
            QVERIFY(QDir().mkdir(lock));
        } else {
            TestSupport::writeFile(lock, QByteArray::number(QCoreApplication::applicationPid()) + "\nVelmo.exe\n");
            if (what == u"read-only"_s)
                QVERIFY(QFile::setPermissions(lock, QFileDevice::ReadOwner));
        }

        ScriptedMessageBoxes boxes;
        QVERIFY(editor.claim(boxes));
        QCOMPARE(ProcessLock(lock).take(), ProcessLock::State::Held);
    }

    // Where the lock can be had by no editor, or its holder does not answer, no
    // second editor runs, and the start says why.
    void startThatCannotRunSaysWhy_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a folder with files at the lock's place") << u"folder with files"_s;
        QTest::newRow("a lock whose note names a doorbell that nobody rings") << u"no doorbell"_s;
    }

    void startThatCannotRunSaysWhy()
    {
        QFETCH(QString, what);
        QTemporaryDir product;
        const QString lock = LockPlaces::editor(product.path());
        ProcessLock held(lock);
        QString expected;
        if (what == u"folder with files"_s) {
            QVERIFY(QDir().mkpath(lock + u"/kept"_s));
            expected = u"ほかのVelmoraがこのスケジュールデータを編集していないか確かめられないため、Velmoraを起動できません。\r\n"
                       u"次のものを削除してから、もう一度起動してください。\r\n"_s
                     + QDir::toNativeSeparators(lock);
        } else {
            QCOMPARE(held.take(), ProcessLock::State::Taken);
            QVERIFY(held.setNote("Local\\velmo-nobody"));
            expected = u"Velmoraはすでに起動していますが、その画面を前に出せませんでした。\r\n"
                       u"起動しているVelmoraの画面に切り替えてください。"_s;
        }
        SingleEditor editor(product.path());
        ScriptedMessageBoxes boxes;
        boxes.answer(Look::Answer::Ok);
        QVERIFY(!editor.claim(boxes));
        QCOMPARE(boxes.texts(), QStringList{expected});
    }
};

VELMORA_TEST_MAIN(TestEditorLock)
#include "tst_editorlock.moc"
