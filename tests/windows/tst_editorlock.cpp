#include "processlock.h"
#include "scriptedmessageboxes.h"
#include "singleeditor.h"
#include "testmain.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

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

        SingleEditor second(product.path());
        QVERIFY(!second.claim(boxes));
        QTRY_COMPARE(forward.size(), 1);
    }

    // The editor itself, killed: the system lets go of its lock at once, and the
    // next editor takes it.
    void killedEditorsLockIsLetGo()
    {
        QTemporaryDir product;
        const QString program = product.filePath(u"Velmo.exe"_s);
        QVERIFY(QFile::copy(QStringLiteral(VELMO_PROGRAM), program));
        const QString lock = SingleEditor(product.path()).lockFileName();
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
        const QString lock = editor.lockFileName();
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
};

VELMORA_TEST_MAIN(TestEditorLock)
#include "tst_editorlock.moc"
