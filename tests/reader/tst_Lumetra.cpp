#include "settingsstore.h"
#include "tavosettings.h"
#include "testmain.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

namespace {


QString dayKey(int daysFromToday)
{
    return QDate::currentDate().addDays(daysFromToday).toString(QStringLiteral("yyyyMMdd"));
}

// A product folder of its own, with the program, its libraries and an empty book.
void copyProduct(const QTemporaryDir &product)
{
    const QFileInfo built(QStringLiteral(LUMETRA_PROGRAM));
    for (const QFileInfo &file : built.dir().entryInfoList({built.fileName(), QStringLiteral("*.so")}, QDir::Files))
        QVERIFY(QFile::copy(file.filePath(), product.filePath(file.fileName())));
    TestSupport::writeFile(product.filePath(QStringLiteral("velmo.dat")),
                           QByteArray("\"\",\"\",\"\",\"\",\"\"\r\n").repeated(100));
}

// The reader on the offscreen platform with the settings and runtime folders of
// `home`.
QProcessEnvironment offscreenIn(const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    return environment;
}

// The open readers' doorbells in the runtime folder `folder`.
QStringList doorbells(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("lumetra-*")}, QDir::System | QDir::NoDotAndDotDot);
}

// The reader of `product` on the offscreen platform with the settings and runtime
// folders of `home`; it goes (killed) with the object.
std::unique_ptr<QProcess> startReader(const QTemporaryDir &product, const QTemporaryDir &home,
                                      const QStringList &arguments = {})
{
    auto reader = std::make_unique<QProcess>();
    reader->setProcessEnvironment(offscreenIn(home));
    reader->start(product.filePath(QStringLiteral("Lumetra")), arguments);
    if (!reader->waitForStarted())
        QTest::qFail("the reader did not start", __FILE__, __LINE__);
    return reader;
}

// Every file below `folder` with its bytes.
QMap<QString, QByteArray> contents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, TestSupport::readFile(path));
    }
    return files;
}

}

// The program itself, started as at logon but with no window system at all.
class LumetraTest : public QObject
{
    Q_OBJECT

private slots:
    void switchedOffEndsAtOnce();
    void withoutTheGateItNeedsADisplay_data();
    void withoutTheGateItNeedsADisplay();
    void endRequestClosesTheWindow();
    void returnStartGates_data();
    void returnStartGates();
    void returnHandsOverToTheOpenReader();
    void startByHandOpensItsOwnWindow();
    void killedReadersDoorbellGoesWithTheNextReader();

private:
    struct Run
    {
        QProcess::ExitStatus status;
        int code;
        QByteArray output;
        qint64 milliseconds;
    };
    static Run runWithoutDisplay(const QString &home, const QStringList &arguments = {});
};

LumetraTest::Run LumetraTest::runWithoutDisplay(const QString &home, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home);
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(LUMETRA_PROGRAM), arguments);
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        QTest::qFail("the reader did not end", __FILE__, __LINE__);
    }
    return {program.exitStatus(), program.exitCode(), program.readAllStandardOutput() + program.readAllStandardError(),
            clock.elapsed()};
}

void LumetraTest::switchedOffEndsAtOnce()
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral(".config"));
    SettingsStore settings(config);
    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), QStringLiteral("no"));
    QCOMPARE(settings.fileFor(TestSupport::Tavo), config + QStringLiteral("/tavo.ini"));
    const QMap<QString, QByteArray> before = contents(home.path());

    const Run run = runWithoutDisplay(home.path());
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.output, QByteArray());
    QVERIFY2(run.milliseconds < 5000, qPrintable(QString::number(run.milliseconds)));
    QCOMPARE(contents(home.path()), before);
}

void LumetraTest::withoutTheGateItNeedsADisplay_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("no settings") << false;
    // Holds no settings: the gate lets the reader on instead of waiting for good.
    QTest::newRow("a FIFO for a settings file") << true;
}

void LumetraTest::withoutTheGateItNeedsADisplay()
{
    // The counterpart: with the reader switched on, the same environment gives it no
    // window system to show itself on, so the quiet end above is the gate's doing.
    QFETCH(bool, fifo);
    QTemporaryDir home;
    const QByteArray settingsFile = QFile::encodeName(home.filePath(QStringLiteral(".config/tavo.ini")));
    if (fifo) {
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral(".config")));
        QCOMPARE(mkfifo(settingsFile.constData(), 0600), 0);
    }
    const Run run = runWithoutDisplay(home.path());
    QVERIFY(run.status != QProcess::NormalExit || run.code != 0);
    struct stat info{};
    QCOMPARE(lstat(settingsFile.constData(), &info) == 0 && S_ISFIFO(info.st_mode), fifo);
}

void LumetraTest::endRequestClosesTheWindow()
{
    QTemporaryDir product;
    copyProduct(product);
    QTemporaryDir home;

    const std::unique_ptr<QProcess> program = startReader(product, home);
    // Showing, the reader is waiting for the user; a session that ends now sends SIGTERM.
    QVERIFY(!program->waitForFinished(2500));
    program->terminate();
    QVERIFY(program->waitForFinished(10000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    // The check box was ticked, so closing wrote nothing: only the day it showed.
    const SettingsStore settings(home.filePath(QStringLiteral(".config")));
    QCOMPARE(settings.ReadSetting(TestSupport::tavoKey(QStringLiteral("startup"))), QString());
    QCOMPARE(settings.ReadSetting(TestSupport::tavoKey(QStringLiteral("lastshown"))), dayKey(0));
}

void LumetraTest::returnStartGates_data()
{
    QTest::addColumn<QString>("startup");
    QTest::addColumn<int>("lastShown"); // days from today
    QTest::addColumn<bool>("endsAtOnce");
    QTest::newRow("shown today") << QString() << 0 << true;
    QTest::newRow("switched off, shown yesterday") << QStringLiteral("no") << -1 << true;
    // The counterpart: the first return of a day wants a window system.
    QTest::newRow("shown yesterday") << QString() << -1 << false;
}

void LumetraTest::returnStartGates()
{
    QFETCH(QString, startup);
    QFETCH(int, lastShown);
    QFETCH(bool, endsAtOnce);
    QTemporaryDir home;
    SettingsStore settings(home.filePath(QStringLiteral(".config")));
    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), startup);
    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("lastshown")), dayKey(lastShown));
    const QMap<QString, QByteArray> before = contents(home.path());

    const Run run = runWithoutDisplay(home.path(), {QStringLiteral("--return")});
    QCOMPARE(run.status == QProcess::NormalExit && run.code == 0, endsAtOnce);
    if (endsAtOnce) {
        QCOMPARE(run.output, QByteArray());
        QCOMPARE(contents(home.path()), before);
    }
}

void LumetraTest::returnHandsOverToTheOpenReader()
{
    QTemporaryDir product;
    copyProduct(product);
    QTemporaryDir home;
    SettingsStore settings(home.filePath(QStringLiteral(".config")));
    const auto lastShown = [&settings] {
        return settings.ReadSetting(TestSupport::tavoKey(QStringLiteral("lastshown")));
    };

    const std::unique_ptr<QProcess> open = startReader(product, home);
    QTRY_COMPARE_WITH_TIMEOUT(lastShown(), dayKey(0), 10000);

    // Midnight has passed for the open reader: the first return of the new day
    // goes to it, and no second reader stays.
    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("lastshown")), dayKey(-1));
    const std::unique_ptr<QProcess> returning = startReader(product, home, {QStringLiteral("--return")});
    QVERIFY(returning->waitForFinished(10000));
    QCOMPARE(returning->exitStatus(), QProcess::NormalExit);
    QCOMPARE(returning->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(lastShown(), dayKey(0), 10000);
    QCOMPARE(open->state(), QProcess::Running);

    open->terminate();
    QVERIFY(open->waitForFinished(10000));
}

// Only return starts hand over: a start by hand while a reader is open shows its
// own window.
void LumetraTest::startByHandOpensItsOwnWindow()
{
    QTemporaryDir product;
    copyProduct(product);
    QTemporaryDir home;
    SettingsStore settings(home.filePath(QStringLiteral(".config")));
    const std::unique_ptr<QProcess> open = startReader(product, home);
    QTRY_VERIFY_WITH_TIMEOUT(!doorbells(home.path()).isEmpty(), 10000);

    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("lastshown")), dayKey(-1));
    const std::unique_ptr<QProcess> byHand = startReader(product, home);
    // On screen, it has noted today; a reader that had handed over would end.
    QTRY_COMPARE_WITH_TIMEOUT(settings.ReadSetting(TestSupport::tavoKey(QStringLiteral("lastshown"))), dayKey(0),
                              10000);
    QVERIFY(!byHand->waitForFinished(1000));
    QCOMPARE(open->state(), QProcess::Running);
    for (QProcess *reader : {open.get(), byHand.get()}) {
        reader->terminate();
        QVERIFY(reader->waitForFinished(10000));
    }
}

// A killed reader leaves its doorbell in the runtime folder; the next reader to take
// the lock removes it.
void LumetraTest::killedReadersDoorbellGoesWithTheNextReader()
{
    QTemporaryDir product;
    copyProduct(product);
    QTemporaryDir home;
    const std::unique_ptr<QProcess> killed = startReader(product, home);
    QTRY_COMPARE_WITH_TIMEOUT(doorbells(home.path()).size(), 1, 10000);
    const QStringList left = doorbells(home.path());
    killed->kill();
    QVERIFY(killed->waitForFinished(10000));
    QCOMPARE(doorbells(home.path()), left);

    const std::unique_ptr<QProcess> next = startReader(product, home);
    QTRY_VERIFY_WITH_TIMEOUT(doorbells(home.path()).size() == 1 && doorbells(home.path()) != left, 10000);
    next->terminate();
    QVERIFY(next->waitForFinished(10000));
    QCOMPARE(doorbells(home.path()), QStringList());
}

VELMORA_TEST_MAIN(LumetraTest)
#include "tst_Lumetra.moc"
