// A replaced file's new name lasts: after the rename that puts the new file in
// place, its folder is flushed before the save returns. Read from the system
// calls of a child process, as strace reports them.
#include "testmain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The system calls of `arguments` run by the core helper: renames, links and
// flushes, with the paths of the descriptors.
QStringList traced(const QStringList &arguments, const QString &log)
{
    QProcess strace;
    strace.start(QStringLiteral("strace"),
                 QStringList{QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-o"), log,
                             QStringLiteral("-e"), QStringLiteral("trace=rename,renameat,renameat2,linkat,fsync,fdatasync"),
                             QStringLiteral(CORE_HELPER)}
                     + arguments);
    if (!strace.waitForFinished(60000) || strace.exitCode() != 0)
        return {};
    return QString::fromUtf8(TestSupport::readFile(log)).split(u'\n');
}

// Whether the folder of `file` is flushed after the last rename onto `file` (or
// link: a new file is linked into place at once), before the next rename.
bool folderFlushedAfterRename(const QStringList &calls, const QString &file)
{
    const QString folder = QFileInfo(file).path();
    const QRegularExpression rename(QStringLiteral("(rename|link).*\"%1\".*= 0$").arg(QRegularExpression::escape(file)));
    const QRegularExpression anyRename(QStringLiteral("rename"));
    const QRegularExpression flush(QStringLiteral("f(data)?sync\\(\\d+<%1>\\) += 0$").arg(QRegularExpression::escape(folder)));
    qsizetype renamed = -1;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (rename.match(calls[i]).hasMatch())
            renamed = i;
    }
    for (qsizetype i = renamed + 1; renamed >= 0 && i < calls.size(); ++i) {
        if (flush.match(calls[i]).hasMatch())
            return true;
        if (anyRename.match(calls[i]).hasMatch())
            return false;
    }
    return false;
}

}

class TestDurableReplace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            QSKIP("strace is not installed");
    }

    void folderFlushedAfterEachReplace_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("replaced");
        QTest::newRow("a new data file") << QByteArray() << QStringList{QStringLiteral("velmo.dat")};
        // A file that does not read cleanly is kept as a backup first.
        QTest::newRow("a hand-edited data file and its backup")
            << QByteArray("\"20991231\",unquoted\n") << QStringList{QStringLiteral("velmo.dat.bak"), QStringLiteral("velmo.dat")};
        QTest::newRow("the settings") << QByteArray() << QStringList{QStringLiteral("tavo.ini")};
    }

    void folderFlushedAfterEachReplace()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, replaced);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("velmo.dat"));
        if (!before.isEmpty())
            TestSupport::writeFile(data, before);
        const QStringList arguments = replaced.first() == QLatin1String("tavo.ini")
            ? QStringList{QStringLiteral("write-settings"), dir.path(), QStringLiteral("a"), QStringLiteral("1")}
            : QStringList{QStringLiteral("save-limited"), data, QStringLiteral("100000000"), QStringLiteral("full")};
        QTemporaryDir logs;
        const QStringList calls = traced(arguments, logs.filePath(QStringLiteral("calls")));
        QVERIFY(!calls.isEmpty());
        for (const QString &name : replaced)
            QVERIFY2(folderFlushedAfterRename(calls, dir.filePath(name)), qPrintable(calls.join(u'\n')));
    }
};

VELMORA_TEST_MAIN(TestDurableReplace)
#include "tst_durablereplace.moc"
