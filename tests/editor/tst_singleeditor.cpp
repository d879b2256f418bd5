// One editor at a time: the built editor started as a child process from a product
// folder of its own, next to a running editor or the lock of a killed one.
#include "singleeditor.h"
#include "testmain.h"

#include <QDateTime>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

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
        if (!QFile::copy(QStringLiteral(VELMO_PROGRAM), program()))
            QTest::qFail("cannot copy the editor", __FILE__, __LINE__);
        TestSupport::writeFile(folder_ + QStringLiteral("/velmo.dat"), dataFile(day));
    }

    QString folder() const { return folder_; }
    QString program() const { return folder_ + QStringLiteral("/Velmo"); }

    // Every file of the folder with its bytes.
    QMap<QString, QByteArray> contents() const
    {
        QMap<QString, QByteArray> result;
        for (const QString &name : QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            result[name] = TestSupport::readFile(folder_ + u'/' + name);
        return result;
    }

    // The editor, started as a desktop starts it, on Qt's `platform`; it goes
    // (killed) with the object.
    std::unique_ptr<QProcess> start(const QString &platform = QStringLiteral("offscreen")) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(VELMO_LIBRARY_FOLDER));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program(), QStringList());
        if (!process->waitForStarted())
            QTest::qFail("the editor did not start", __FILE__, __LINE__);
        return process;
    }

private:
    QTemporaryDir root_;
    QString folder_;
};

// The process that the lock file names; 0 when there is none.
qint64 lockHolder(const QString &lockFile)
{
    qint64 pid = 0;
    QString host, application;
    return QLockFile(lockFile).getLockInfo(&pid, &host, &application) ? pid : 0;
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
    const QMap<QString, QByteArray> before = product.contents();
    SingleEditor running(product.folder());
    QVERIFY(running.claim());
    QSignalSpy forward(&running, &SingleEditor::comeForward);
    if (longRunning) {
        QFile lock(running.lockFileName());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5 * 3600), QFileDevice::FileModificationTime));
    }

    const std::unique_ptr<QProcess> second = product.start();
    QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 10000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QTRY_COMPARE(forward.size(), 1);
    QCOMPARE(product.contents(), before);
}

// A killed editor leaves its lock and its socket behind; the next editor takes
// both over, and a later start still reaches it.
void SingleEditorTest::killedEditorsLockTakenOver()
{
    const Product product("20991231");
    const QMap<QString, QByteArray> before = product.contents();
    const QString lockFile = SingleEditor(product.folder()).lockFileName();
    const auto startAndKill = [&] {
        const std::unique_ptr<QProcess> editor = product.start();
        const qint64 id = editor->processId();
        QTRY_COMPARE_WITH_TIMEOUT(lockHolder(lockFile), id, 10000);
        QCOMPARE(editor->state(), QProcess::Running);
        editor->kill();
        QVERIFY(editor->waitForFinished());
        QCOMPARE(lockHolder(lockFile), id);
    };
    startAndKill();
    startAndKill();
    if (QTest::currentTestFailed())
        return;

    SingleEditor next(product.folder());
    QVERIFY(next.claim());
    QSignalSpy forward(&next, &SingleEditor::comeForward);
    const std::unique_ptr<QProcess> later = product.start();
    QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, 10000);
    QCOMPARE(later->exitCode(), 0);
    QTRY_COMPARE(forward.size(), 1);
    QCOMPARE(product.contents(), before);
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

    bringForward(window);
    QTRY_VERIFY(window.isActiveWindow());
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
}

VELMORA_TEST_MAIN(SingleEditorTest)
#include "tst_singleeditor.moc"
