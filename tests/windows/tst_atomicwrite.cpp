#include "atomicwrite.h"
#include "bookfile.h"
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include <qt_windows.h>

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

// The number that Windows gives the file at `path`, the same under all its names;
// 0 when it cannot be read.
quint64 fileIndex(const QString &path)
{
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    return read ? (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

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

    // Before the first replace of a file that did not read cleanly, the file itself
    // becomes the backup under a second name, in place of an older backup.
    void backupIsTheOriginalItself()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"velmo.dat"_s);
        const QString backup = path + u".bak"_s;
        const QByteArray original = "20000507,hand-made,,,\r\n";
        TestSupport::writeFile(path, original);
        TestSupport::writeFile(backup, "older copy");
        const quint64 index = fileIndex(path);
        QVERIFY(index != 0);

        BookFile file(path);
        ScheduleBook book;
        QVERIFY(file.load(book));
        QCOMPARE(file.save(book), BookFile::SaveStatus::Saved);
        QCOMPARE(fileIndex(backup), index);
        QCOMPARE(TestSupport::readFile(backup), original);
        QVERIFY(fileIndex(path) != index);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{u"velmo.dat"_s, u"velmo.dat.bak"_s}));
    }
};

VELMORA_TEST_MAIN(TestAtomicWrite)
#include "tst_atomicwrite.moc"
