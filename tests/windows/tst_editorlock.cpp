#include "singleeditor.h"
#include "testmain.h"

#include <QLockFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Wine hands out the same few process numbers after every restart, so the lock of
// an editor that was killed names, more often than not, the process number of the
// next editor to start.
class TestEditorLock : public QObject
{
    Q_OBJECT

private slots:
    void lockLeftUnderOwnProcessNumberIsTakenOver()
    {
        QTemporaryDir product;
        SingleEditor editor(product.path());
        // What a killed editor leaves behind: the lock file, naming this process,
        // with nobody holding it open.
        QByteArray leftover;
        {
            QLockFile lock(editor.lockFileName());
            QVERIFY(lock.tryLock(0));
            leftover = TestSupport::readFile(editor.lockFileName());
        }
        QVERIFY(!leftover.isEmpty());
        TestSupport::writeFile(editor.lockFileName(), leftover);

        QVERIFY(editor.claim());
        QLockFile probe(editor.lockFileName());
        QVERIFY(!probe.tryLock(0));
    }
};

VELMORA_TEST_MAIN(TestEditorLock)
#include "tst_editorlock.moc"
