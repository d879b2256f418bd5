#include "atomicwrite.h"
#include "bookfile.h"
#include "datafile.h"
#include "samplebooks.h"
#include "testmain.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Unquoted fields as someone might type them; the entry is 手で書いた予定 in code page 932.
const QByteArray HandEdited = QByteArrayLiteral(
    "20000507,\x8e\xe8\x82\xc5\x8f\x91\x82\xa2\x82\xbd\x97\x5c\x92\xe8,,,\r\n"
    "\"20000508\",\"b\",\"\",\"\",\"\"\r\n");

// The exact bytes a save of this book must leave on disk. A book that cannot be encoded is a
// mistake in the test itself, so it ends the run instead of failing one check.
QByteArray bytesOf(const ScheduleBook &book)
{
    QByteArray bytes;
    if (!DataFile::encode(DataFile::recordsOf(book), bytes))
        qFatal("sample book is not storable");
    return bytes;
}

// Hidden files are listed too, so that a temporary file left behind by a save makes the comparison
// fail. Sorting by name puts the data file before its .bak.
QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The inode number, which two names share only when they are hard links to one file on the same
// file system. It is 0 when the path cannot be examined. Symbolic links are followed.
ino_t fileNumber(const QString &path)
{
    struct stat info{};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A folder on another file system than the tests' own, where no hard link from
// here can reach: the shared memory one. Null where there is none.
std::unique_ptr<QTemporaryDir> folderElsewhere(const QTemporaryDir &here)
{
    // Hard links cannot cross devices, so differing device numbers are what makes the folder
    // usable here. Equal numbers, a failed stat or a folder that cannot be made all give null, and
    // the caller skips its test.
    struct stat ours{};
    struct stat shared{};
    if (stat(QFile::encodeName(here.path()).constData(), &ours) != 0 || stat("/dev/shm", &shared) != 0
        || ours.st_dev == shared.st_dev)
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/velmora-XXXXXX"));
    return folder->isValid() ? std::move(folder) : nullptr;
}

// The unprivileged user that stands for another user of the machine; only root
// can act for two users.
constexpr uid_t Nobody = 65534;

bool runsAsRoot()
{
    return geteuid() == 0;
}

// Gives `path` itself (a link, not what it leads to) to another user.
bool giveToNobody(const QString &path)
{
    return lchown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0;
}

const QByteArray UsersProfile = "the user's profile";

// Another user's link at `link` to a file of the user's in `home`, which a save must
// leave as it is (where the test cannot act for another user, its own link): the
// file's path.
QString othersLinkToUsersFile(const QTemporaryDir &home, const QString &link)
{
    const QString file = home.filePath(QStringLiteral(".profile"));
    TestSupport::writeFile(file, UsersProfile);
    if (!QFile::link(file, link) || (runsAsRoot() && !giveToNobody(link)))
        QTest::qFail("cannot make the link", __FILE__, __LINE__);
    return file;
}

mode_t modeOf(const QString &path)
{
    struct stat info{};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Where a data folder lies: one that only the user may write, one that every user
// may write (with the sticky bit, where each may remove only their own files), or
// another user's.
enum class Folder { Private, Shared, Sticky, Others };

bool makeFolder(const QString &path, Folder kind)
{
    const mode_t mode = kind == Folder::Shared ? 0777 : kind == Folder::Sticky ? 01777 : 0755;
    return QDir().mkdir(path) && chmod(QFile::encodeName(path).constData(), mode) == 0
        && (kind != Folder::Others || giveToNobody(path));
}

}

class TestBookFile : public QObject
{
    Q_OBJECT

private slots:
    void loadOfMissingFileLeavesBook()
    {
        QTemporaryDir dir;
        // A full book, so that a load that clears or partly fills it before failing would show.
        ScheduleBook book = SampleBooks::full(u'A');
        QVERIFY(!BookFile(dir.filePath(DataFile::FileName)).load(book));
        QCOMPARE(book, SampleBooks::full(u'A'));

        // A folder of that name is no data file either.
        QVERIFY(QDir(dir.path()).mkdir(DataFile::FileName));
        QVERIFY(!BookFile(dir.filePath(DataFile::FileName)).load(book));
        QCOMPARE(book, SampleBooks::full(u'A'));
    }

    void savedBookLoadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        ScheduleBook book = SampleBooks::full(u'A');
        book.clearDay(100);
        // Commas and outer blanks are what a careless field reader would split at or trim.
        book.row(99).entry(2) = QStringLiteral("  ,カンマ, と空白  ");
        QCOMPARE(BookFile(path).save(book), BookFile::SaveStatus::Saved);
        QCOMPARE(TestSupport::readFile(path), bytesOf(book));

        ScheduleBook loaded;
        // The end row is not part of the file. The mark set here must still be there after the
        // load.
        loaded.row(ScheduleBook::EndRow).key() = QStringLiteral("end row");
        QVERIFY(BookFile(path).load(loaded));
        // Row by row, since the two books differ on purpose in the end row.
        for (int r = 1; r <= ScheduleBook::DayRows; ++r)
            QCOMPARE(loaded.row(r), book.row(r));
        QCOMPARE(loaded.row(ScheduleBook::EndRow).key(), QStringLiteral("end row"));
        // There was no earlier file, so there is no backup either, and no temporary file remains.
        QCOMPARE(filesIn(dir), QStringList{DataFile::FileName});
    }

    // Three spellings of the same two records, so one set of expectations fits them all. Each can
    // be read, but none is byte for byte what a save would write, and that makes it unclean.
    void uncleanFileIsKeptBeforeFirstReplacement_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::newRow("hand-edited") << HandEdited;
        const QByteArray utf8 = QStringLiteral("20000507,手で書いた予定,,,\r\n\"20000508\",\"b\",\"\",\"\",\"\"\r\n").toUtf8();
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF" + utf8);
        QTest::newRow("UTF-8") << utf8;
    }

    // The first replacement of a file that did not read cleanly keeps its bytes as
    // velmo.dat.bak; later saves of the same session keep that copy as it is.
    void uncleanFileIsKeptBeforeFirstReplacement()
    {
        QFETCH(QByteArray, original);
        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        const QString backup = path + QStringLiteral(".bak");
        TestSupport::writeFile(path, original);

        BookFile file(path);
        ScheduleBook book;
        QVERIFY(file.load(book));
        QCOMPARE(book.row(1).entry(1), QStringLiteral("手で書いた予定"));
        QCOMPARE(book.row(2).key(), QStringLiteral("20000508"));

        // After this save the data file holds three days. A second backup would therefore put
        // those three days in place of the original's bytes, which the later comparison would
        // catch.
        book.row(3).key() = QStringLiteral("20000509");
        QCOMPARE(file.save(book), BookFile::SaveStatus::Saved);
        QCOMPARE(TestSupport::readFile(backup), original);
        QCOMPARE(TestSupport::readFile(path), bytesOf(book));

        // Makes the second save differ from the first, so that the last comparison proves it was
        // written.
        book.clearDay(3);
        QCOMPARE(file.save(book), BookFile::SaveStatus::Saved);
        QCOMPARE(TestSupport::readFile(backup), original);
        QCOMPARE(TestSupport::readFile(path), bytesOf(book));
    }

    void backupIsTheOriginalItself_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("no older backup") << QString();
        QTest::newRow("an older backup") << QStringLiteral("older");
        QTest::newRow("the backup is this file already") << QStringLiteral("same");
        QTest::newRow("another user's link at the backup") << QStringLiteral("link");
    }

    // However large the original, the backup costs nothing: it is the original
    // itself under a second name, and the data file keeps its name throughout. A
    // link at the backup is replaced, not followed.
    void backupIsTheOriginalItself()
    {
        QFETCH(QString, before);
        QTemporaryDir dir;
        QTemporaryDir home;
        const QString path = dir.filePath(DataFile::FileName);
        const QString backup = path + QStringLiteral(".bak");
        TestSupport::writeFile(path, HandEdited);
        const ino_t original = fileNumber(path);
        QString usersFile;
        if (before == QLatin1String("older"))
            TestSupport::writeFile(backup, "older copy");
        else if (before == QLatin1String("same"))
            QCOMPARE(link(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()), 0);
        else if (before == QLatin1String("link"))
            usersFile = othersLinkToUsersFile(home, backup);

        BookFile file(path);
        ScheduleBook book;
        QVERIFY(file.load(book));
        QCOMPARE(file.save(book), BookFile::SaveStatus::Saved);
        QCOMPARE(fileNumber(backup), original);
        QCOMPARE(TestSupport::readFile(backup), HandEdited);
        QCOMPARE(TestSupport::readFile(path), bytesOf(book));
        QCOMPARE(filesIn(dir), (QStringList{DataFile::FileName, DataFile::FileName + ".bak"}));
        if (!usersFile.isEmpty())
            QCOMPARE(TestSupport::readFile(usersFile), UsersProfile);
    }

    void backupOfOriginalElsewhereIsACopy_data()
    {
        QTest::addColumn<bool>("linkAtBackup");
        QTest::newRow("no backup before") << false;
        QTest::newRow("another user's link at the backup") << true;
    }

    // Where no link can reach the original (it lies on another file system, where
    // the user's own link at the data file leads), the backup is a copy of it, which
    // replaces a link at the backup and does not write through it.
    void backupOfOriginalElsewhereIsACopy()
    {
        QFETCH(bool, linkAtBackup);
        QTemporaryDir dir;
        QTemporaryDir home;
        const std::unique_ptr<QTemporaryDir> elsewhere = folderElsewhere(dir);
        if (!elsewhere)
            QSKIP("no second file system at /dev/shm");
        const QString path = dir.filePath(DataFile::FileName);
        const QString backup = path + QStringLiteral(".bak");
        const QString original = elsewhere->filePath(DataFile::FileName);
        TestSupport::writeFile(original, HandEdited);
        QVERIFY(QFile::link(original, path));
        const QString usersFile = linkAtBackup ? othersLinkToUsersFile(home, backup) : QString();

        BookFile file(path);
        ScheduleBook book;
        QVERIFY(file.load(book));
        QCOMPARE(file.save(book), BookFile::SaveStatus::Saved);
        QVERIFY(QFileInfo(backup).isFile() && !QFileInfo(backup).isSymLink());
        QCOMPARE(TestSupport::readFile(backup), HandEdited);
        QCOMPARE(TestSupport::readFile(original), bytesOf(book));
        QCOMPARE(filesIn(dir), (QStringList{DataFile::FileName, DataFile::FileName + ".bak"}));
        if (linkAtBackup)
            QCOMPARE(TestSupport::readFile(usersFile), UsersProfile);
    }

    void backupIsAsPrivateAsTheFile_data()
    {
        QTest::addColumn<bool>("olderCopy");
        QTest::newRow("no older copy") << false;
        QTest::newRow("an older copy readable by all") << true;
    }

    // An entry meant for its owner alone must not become readable to others through the backup.
    // The older copy is there to show that the backup does not take over the mode of the file it
    // replaces.
    void backupIsAsPrivateAsTheFile()
    {
        QFETCH(bool, olderCopy);
        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        const QString backup = path + QStringLiteral(".bak");
        TestSupport::writeFile(path, HandEdited);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        if (olderCopy)
            TestSupport::writeFile(backup, "older copy");
        // With this mask a file created with the usual 0666 would come out as 0644, so a backup
        // made without regard to the original's mode fails the test whatever mask the run started
        // with.
        const mode_t previousMask = umask(022);

        BookFile file(path);
        ScheduleBook book;
        QVERIFY(file.load(book));
        const BookFile::SaveStatus status = file.save(book);
        // The mask belongs to the whole process. It is put back before the status is compared,
        // because a failing QCOMPARE returns from the slot at once.
        umask(previousMask);
        QCOMPARE(status, BookFile::SaveStatus::Saved);
        QCOMPARE(TestSupport::readFile(backup), HandEdited);
        struct stat info{};
        QCOMPARE(stat(QFile::encodeName(backup).constData(), &info), 0);
        // The mask 0777 drops the file type bits; 0600 is the owner's read and write permission
        // set above.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    // A file past the read limit, and the writer's "？" for each of its unreadable
    // bytes (two for one): what the first session writes reads back whole, so the
    // second keeps the copy of the original, and the day that only the original
    // holds past the limit survives in it.
    void oversizedOriginalSurvivesTwoSessions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        const QString backup = path + QStringLiteral(".bak");
        // 12 bytes come before the long entry and 12 after it, so the second day starts at byte
        // ReadLimit + 1048, out of the reader's reach.
        QByteArray original = "\"20000507\",\"" + QByteArray(DataFile::ReadLimit + 1024, '\x80')
            + "\",\"\",\"\",\"\"\r\n\"20000508\",\"only here\",\"\",\"\",\"\"\r\n";
        TestSupport::writeFile(path, original);

        // A new BookFile and an empty book each time stand for a new start of the program: only
        // the files carry over from one session to the next.
        for (int session = 1; session <= 2; ++session) {
            BookFile file(path);
            ScheduleBook book;
            QVERIFY(file.load(book));
            QCOMPARE(book.row(1).key(), QStringLiteral("20000507"));
            book.row(2).key() = QStringLiteral("20000601");
            QCOMPARE(file.save(book), BookFile::SaveStatus::Saved);
            // Written at two bytes for each unreadable one, the entry would grow to about twice
            // the limit. The second session would then find the file unclean and replace the
            // backup with the first session's output, losing the second day.
            QVERIFY(QFileInfo(path).size() <= DataFile::ReadLimit);
            QVERIFY2(TestSupport::readFile(backup) == original, qPrintable(QString::number(session)));
        }
    }

    void cleanFileIsNotKept_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("clean file") << true;
        QTest::newRow("no file") << false;
    }

    // Backups are for unclean originals only. With a clean file or none, an older backup must stay
    // as it is, since it may hold the only copy of something.
    void cleanFileIsNotKept()
    {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        const QString backup = path + QStringLiteral(".bak");
        if (exists)
            TestSupport::writeFile(path, bytesOf(SampleBooks::full(u'A')));
        TestSupport::writeFile(backup, "older copy");

        BookFile file(path);
        ScheduleBook book;
        // Loading fails when there is no file, and the save after it must work all the same.
        QCOMPARE(file.load(book), exists);
        QCOMPARE(file.save(SampleBooks::full(u'B')), BookFile::SaveStatus::Saved);
        QCOMPARE(TestSupport::readFile(backup), QByteArray("older copy"));
        QCOMPARE(TestSupport::readFile(path), bytesOf(SampleBooks::full(u'B')));
    }

    // When the copy cannot be made, nothing replaces the original.
    void failedBackupKeepsOriginal()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        TestSupport::writeFile(path, HandEdited);
        // A folder under the backup's name stands in the way of both a link and a copy.
        QVERIFY(QDir(dir.path()).mkdir(DataFile::FileName + QStringLiteral(".bak")));

        BookFile file(path);
        ScheduleBook book;
        QVERIFY(file.load(book));
        QCOMPARE(file.save(book), BookFile::SaveStatus::WriteFailed);
        QVERIFY(!file.lastError().isEmpty());
        // The user has to be told of the file that is in the way, which is the backup and not the
        // data file.
        QCOMPARE(file.failedFile(), path + QStringLiteral(".bak"));
        QCOMPARE(TestSupport::readFile(path), HandEdited);
        QCOMPARE(filesIn(dir), (QStringList{DataFile::FileName, DataFile::FileName + ".bak"}));
    }

    void unstorableTextWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        TestSupport::writeFile(path, HandEdited);

        BookFile file(path);
        ScheduleBook book;
        QVERIFY(file.load(book));
        // The cake has no code in code page 932, so this one entry makes the whole book
        // unstorable.
        book.row(1).entry(4) = QStringLiteral("誕生日🎂");
        QCOMPARE(file.save(book), BookFile::SaveStatus::Unstorable);
        QCOMPARE(TestSupport::readFile(path), HandEdited);
        // No backup appears either, though this original is unclean and a successful save would
        // have made one.
        QCOMPARE(filesIn(dir), QStringList{DataFile::FileName});
    }

    void fileThatCannotBeCreated()
    {
        QTemporaryDir dir;
        // A plain file where the path needs a folder makes creation fail for any user, while a
        // folder without write permission would not stop root.
        const QString blocker = dir.filePath(QStringLiteral("notafolder"));
        TestSupport::writeFile(blocker, "plain file");

        BookFile file(blocker + u'/' + DataFile::FileName);
        QCOMPARE(file.save(SampleBooks::full(u'A')), BookFile::SaveStatus::WriteFailed);
        QVERIFY(!file.lastError().isEmpty());
        QCOMPARE(file.failedFile(), file.path());
        QCOMPARE(TestSupport::readFile(blocker), QByteArray("plain file"));
        QCOMPARE(filesIn(dir), QStringList{QStringLiteral("notafolder")});
    }

    // A full disk, made real with a file size limit in a child process: the write of
    // the new file, or of the copy of an unclean original, stops short.
    void shortWrite_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("failing");

        // The original is clean and needs no backup, so the full book's own file is the first to
        // pass the limit.
        QTest::newRow("new file") << bytesOf(ScheduleBook()) << QStringLiteral("full") << DataFile::FileName;
        // Only a copy writes: the original lies on another file system.
        QTest::newRow("copy of unclean original")
            << QByteArray(HandEdited + QByteArray(8000, ' ')) << QStringLiteral("empty")
            << DataFile::FileName + QStringLiteral(".bak");
    }

    void shortWrite()
    {
        QFETCH(QByteArray, original);
        QFETCH(QString, saved);
        QFETCH(QString, failing);
        constexpr int Limit = 4096;
        // Without this the first row could pass the helper's limit untouched and would test
        // nothing.
        QVERIFY(bytesOf(SampleBooks::full(u'A')).size() > Limit);

        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        std::unique_ptr<QTemporaryDir> elsewhere;
        // The name of the file expected to fail also decides the setup: a plain file here, or a
        // link to an original elsewhere whose backup has to be copied. That original has at least
        // 8000 bytes against a limit of 4096, so its copy stops short.
        if (failing == DataFile::FileName) {
            TestSupport::writeFile(path, original);
        } else {
            elsewhere = folderElsewhere(dir);
            if (!elsewhere)
                QSKIP("no second file system at /dev/shm");
            TestSupport::writeFile(elsewhere->filePath(DataFile::FileName), original);
            QVERIFY(QFile::link(elsewhere->filePath(DataFile::FileName), path));
        }

        // The helper lowers the hard limit as well, which an ordinary process cannot raise again,
        // so it must not happen in the test's own process.
        QProcess helper;
        helper.start(QStringLiteral(CORE_HELPER),
                     {QStringLiteral("save-limited"), path, QString::number(Limit), saved});
        QVERIFY(helper.waitForFinished(30000));
        // A normal exit shows that the save reported the failure itself and that the signal for
        // passing the limit did not end the helper.
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 2); // WriteFailed
        // The file that failed, then the system's reason: a file too large.
        const QStringList output = QString::fromLocal8Bit(helper.readAllStandardOutput()).split(u'\n');
        QCOMPARE(output.value(0), dir.filePath(failing));
        QCOMPARE(output.value(1), qt_error_string(EFBIG));
        QCOMPARE(TestSupport::readFile(path), original);
        // The part written before the limit was reached has been removed again.
        QCOMPARE(filesIn(dir), QStringList{DataFile::FileName});
    }

    // A helper saves two books in turn and is killed at random moments: the file
    // always holds one of the two whole. What the kills left goes at the next start,
    // and nothing else: the user's own files stay, however they are named.
    void killDuringRepeatedSaves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(DataFile::FileName);
        const DataFile::Records a = DataFile::recordsOf(SampleBooks::full(u'A'));
        const DataFile::Records b = DataFile::recordsOf(SampleBooks::full(u'B'));
        QCOMPARE(BookFile(path).save(SampleBooks::full(u'A')), BookFile::SaveStatus::Saved);
        const QStringList usersOwn = {QStringLiteral("velmo.dat.backup"), QStringLiteral("velmo.dat.BACKUP"),
                                      QStringLiteral("velmo.dat.bak.before"), QStringLiteral("velmo.dat.AbCdEf")};
        for (const QString &name : usersOwn)
            TestSupport::writeFile(dir.filePath(name), "the user's own");

        int sawA = 0;
        int sawB = 0;
        for (int round = 0; round < 20; ++round) {
            QProcess helper;
            helper.start(QStringLiteral(CORE_HELPER), {QStringLiteral("save-alternating"), path});
            QVERIFY(helper.waitForReadyRead(30000));
            QThread::usleep(QRandomGenerator::global()->bounded(1000, 60000));
            helper.kill();
            QVERIFY(helper.waitForFinished(30000));
            QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

            const DataFile::ParseResult result = DataFile::readFile(path).contents;
            QVERIFY(result.clean);
            QVERIFY(result.records == a || result.records == b);
            ++(result.records == a ? sawA : sawB);
        }
        const qsizetype left = filesIn(dir).size() - usersOwn.size() - 1;
        BookFile(path).removeLeftovers();
        qInfo("file held book A %d times and book B %d times; %lld new files were left", sawA, sawB, qlonglong(left));
        QStringList expected = QStringList{DataFile::FileName} + usersOwn;
        expected.sort();
        QCOMPARE(filesIn(dir), expected);
        for (const QString &name : usersOwn)
            QCOMPARE(TestSupport::readFile(dir.filePath(name)), QByteArray("the user's own"));
    }

    void linkAtTheFile_data()
    {
        QTest::addColumn<Folder>("folder");
        QTest::addColumn<bool>("othersLink");
        QTest::addColumn<bool>("followed");
        QTest::newRow("own link, private folder") << Folder::Private << false << true;
        QTest::newRow("own link, shared folder") << Folder::Shared << false << true;
        QTest::newRow("another user's link, private folder") << Folder::Private << true << true;
        QTest::newRow("another user's link, shared folder") << Folder::Shared << true << false;
        QTest::newRow("another user's link, sticky shared folder") << Folder::Sticky << true << false;
        QTest::newRow("another user's link, in that user's folder") << Folder::Others << true << false;
    }

    // A link at the data file, to a file only the user may read and write: followed
    // where the user could have made it, refused, with nothing written, where
    // another user may have.
    void linkAtTheFile()
    {
        QFETCH(Folder, folder);
        QFETCH(bool, othersLink);
        QFETCH(bool, followed);
        if ((othersLink || folder == Folder::Others) && !runsAsRoot())
            QSKIP("only root can give a link to another user");

        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("private"));
        TestSupport::writeFile(target, HandEdited);
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        const QString data = dir.filePath(QStringLiteral("data"));
        QVERIFY(makeFolder(data, folder));
        const QString path = data + u'/' + DataFile::FileName;
        QVERIFY(QFile::link(target, path));
        if (othersLink)
            QVERIFY(giveToNobody(path));

        BookFile file(path);
        ScheduleBook book;
        QVERIFY(file.load(book));
        const BookFile::SaveStatus status = file.save(SampleBooks::full(u'A'));
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(modeOf(target), mode_t(0600));
        if (followed) {
            QCOMPARE(status, BookFile::SaveStatus::Saved);
            QCOMPARE(TestSupport::readFile(target), bytesOf(SampleBooks::full(u'A')));
            QCOMPARE(TestSupport::readFile(path + QStringLiteral(".bak")), HandEdited);
        } else {
            QCOMPARE(status, BookFile::SaveStatus::LinkRefused);
            QCOMPARE(file.failedFile(), path);
            QCOMPARE(TestSupport::readFile(target), HandEdited);
            QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{DataFile::FileName});
        }
    }

    // The user's own link may lead to another link: each on the way counts.
    void linkToAnotherUsersLink()
    {
        if (!runsAsRoot())
            QSKIP("only root can give a link to another user");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("private"));
        TestSupport::writeFile(target, HandEdited);
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(makeFolder(shared, Folder::Shared));
        const QString othersLink = shared + QStringLiteral("/link");
        QVERIFY(QFile::link(target, othersLink));
        QVERIFY(giveToNobody(othersLink));
        const QString path = dir.filePath(DataFile::FileName);
        QVERIFY(QFile::link(othersLink, path));

        BookFile file(path);
        QCOMPARE(file.save(SampleBooks::full(u'A')), BookFile::SaveStatus::LinkRefused);
        QCOMPARE(file.failedFile(), othersLink);
        QCOMPARE(TestSupport::readFile(target), HandEdited);
    }

    void anotherUserSaves_data()
    {
        QTest::addColumn<bool>("atBackup"); // where the link lies: the backup, or the file
        QTest::addColumn<int>("status");    // the helper's exit code
        // The other user's file is not the user's to write (2: write failed), but it
        // is kept first.
        QTest::newRow("a link at the backup, beside another user's file to be kept") << true << 2;
        QTest::newRow("another user's link at the file") << false << 6;
    }

    // The same as an unprivileged user, in a folder that every user may write,
    // where root stands for the other user: its file and links are root's. Root's
    // file cannot get a second name of the user's (the system protects hard links,
    // as a network share has none), so the backup is a copy.
    void anotherUserSaves()
    {
        QFETCH(bool, atBackup);
        QFETCH(int, status);
        if (!runsAsRoot())
            QSKIP("only root can act for two users");

        // The helper with our library where the other user may run it: the build's
        // folders may be closed to other users.
        QTemporaryDir programs;
        const QFileInfo helper(QStringLiteral(CORE_HELPER));
        QVERIFY(QDir(programs.path()).mkpath(QStringLiteral("tests")) && QDir(programs.path()).mkpath(QStringLiteral("bin")));
        const QString program = programs.filePath(QStringLiteral("tests/core_helper"));
        QVERIFY(QFile::copy(helper.filePath(), program));
        for (const QFileInfo &library : QDir(helper.dir().filePath(QStringLiteral("../bin"))).entryInfoList({QStringLiteral("*.so")}))
            QVERIFY(QFile::copy(library.filePath(), programs.filePath(QStringLiteral("bin/") + library.fileName())));
        QVERIFY(chmod(QFile::encodeName(programs.path()).constData(), 0755) == 0);

        QTemporaryDir home;
        QVERIFY(chown(QFile::encodeName(home.path()).constData(), Nobody, Nobody) == 0);
        const QString victim = home.filePath(atBackup ? QStringLiteral(".profile") : QStringLiteral("private"));
        TestSupport::writeFile(victim, "the user's own");
        QVERIFY(chown(QFile::encodeName(victim).constData(), Nobody, Nobody) == 0);
        QTemporaryDir data;
        QVERIFY(chmod(QFile::encodeName(data.path()).constData(), 0777) == 0);
        const QString path = data.filePath(DataFile::FileName);
        if (atBackup) {
            TestSupport::writeFile(path, HandEdited);
            QVERIFY(QFile::link(victim, path + QStringLiteral(".bak")));
        } else {
            QVERIFY(QFile::link(victim, path));
        }

        QProcess save;
        save.start(QStringLiteral("setpriv"),
                   {QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(Nobody),
                    QStringLiteral("--clear-groups"), QStringLiteral("--"), program, QStringLiteral("save-limited"),
                    path, QStringLiteral("100000000"), QStringLiteral("full")});
        QVERIFY(save.waitForFinished(30000));
        QCOMPARE(save.exitStatus(), QProcess::NormalExit);
        QVERIFY2(save.exitCode() == status, save.readAllStandardOutput().constData());
        QCOMPARE(TestSupport::readFile(victim), QByteArray("the user's own"));
        if (atBackup) {
            QVERIFY(!QFileInfo(path + QStringLiteral(".bak")).isSymLink());
            QCOMPARE(TestSupport::readFile(path + QStringLiteral(".bak")), HandEdited);
            QCOMPARE(TestSupport::readFile(path), HandEdited);
        }
    }
};

VELMORA_TEST_MAIN(TestBookFile)
#include "tst_bookfile.moc"
