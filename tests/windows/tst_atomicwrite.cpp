#include "atomicwrite.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A data file that another program holds open for reading.
struct HeldFile
{
    QTemporaryDir dir;
    QString path = dir.filePath(u"velmo.dat"_s);
    QFile reader{path};

    bool open()
    {
        TestSupport::writeFile(path, "old");
        return reader.open(QIODevice::ReadOnly);
    }
};

}

// On Windows a file cannot be replaced while another program holds it open (the
// reader reading it, a virus scanner looking at it); the replace waits a moment.
class TestAtomicWrite : public QObject
{
    Q_OBJECT

private slots:
    void waitsForAReaderToLetGo()
    {
        HeldFile file;
        QVERIFY(file.open());
        std::thread release([&file] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            file.reader.close();
        });
        QString error;
        const bool written = AtomicWrite::writeFile(file.path, "new", error);
        release.join();
        QVERIFY2(written, qPrintable(error));
        QCOMPARE(TestSupport::readFile(file.path), QByteArray("new"));
    }

    // One that never lets go: the failure is reported, the old file kept, and no
    // new file is left beside it.
    void reportsAFileHeldForGood()
    {
        HeldFile file;
        QVERIFY(file.open());
        QString error;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!AtomicWrite::writeFile(file.path, "new", error));
        QVERIFY(!error.isEmpty());
        QVERIFY(timer.elapsed() < 10000);
        file.reader.close();
        QCOMPARE(TestSupport::readFile(file.path), QByteArray("old"));
        QCOMPARE(QDir(file.dir.path()).entryList(QDir::Files), QStringList{u"velmo.dat"_s});
    }
};

VELMORA_TEST_MAIN(TestAtomicWrite)
#include "tst_atomicwrite.moc"
