// The product folder that `cmake --install` laid out (install.cmake, run by CTest
// before this test), copied to a folder of this test's own: the programs start from
// there, away from the build, and take whatever the folder ships from the folder.
#include "loadedfiles.h"
#include "testmain.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

// The names of the files below `folder`, folders left out.
QSet<QString> fileNames(const QString &folder, QDirIterator::IteratorFlags flags = QDirIterator::NoIteratorFlags)
{
    QSet<QString> names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, flags);
    while (it.hasNext())
        names << it.nextFileInfo().fileName().toLower();
    return names;
}

bool isIn(const QString &file, const QString &folder)
{
    return QFileInfo(file).canonicalFilePath().startsWith(folder + u'/', Qt::CaseInsensitive);
}

}

class InstallTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsTheProgramsAndNoTests();
    void programsStartFromIt_data();
    void programsStartFromIt();
    void listenerStartsFromIt();

private:
    QString program(const QString &name) const { return product_ + u'/' + name + QStringLiteral(PROGRAM_SUFFIX); }

    QTemporaryDir copy_;
    QString product_;
    QString buildProduct_;
};

void InstallTest::initTestCase()
{
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    buildProduct_ = QDir(build + QStringLiteral("/bin")).canonicalPath();
    const QDir installed(build + QStringLiteral("/installed"));
    QVERIFY2(installed.exists(), "install_product has not run");

    product_ = QDir(copy_.path()).canonicalPath() + QStringLiteral("/Velmora");
    QDirIterator it(installed.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = product_ + u'/' + installed.relativeFilePath(file);
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY2(QFile::copy(file, target), qPrintable(target));
    }
    // The reader refuses to start without a book; an empty one lets it show its window.
    TestSupport::writeFile(product_ + QStringLiteral("/velmo.dat"),
                           QByteArray("\"\",\"\",\"\",\"\",\"\"\r\n").repeated(100));
}

void InstallTest::holdsTheProgramsAndNoTests()
{
    for (const char *name : {"Velmo", "Lumetra", "Installer", "klarex"})
        QVERIFY2(QFileInfo(program(QLatin1String(name))).isExecutable(), name);
#ifndef Q_OS_WIN
    QVERIFY(QFileInfo(program(QStringLiteral("LumetraWatch"))).isExecutable());
#endif

    // Whatever lies beside the test programs and not in the product folder (the
    // tests, their helpers, their libraries) stays out.
    QSet<QString> ofTheTests = fileNames(QCoreApplication::applicationDirPath()) - fileNames(buildProduct_);
    ofTheTests.intersect(fileNames(product_, QDirIterator::Subdirectories));
    QVERIFY2(ofTheTests.isEmpty(), qPrintable(ofTheTests.values().join(u' ')));
}

void InstallTest::programsStartFromIt_data()
{
    QTest::addColumn<QString>("name");
    // Whether the program answers the session's end request by closing its window.
    QTest::addColumn<bool>("endsOnRequest");

    QTest::newRow("Velmo") << QStringLiteral("Velmo") << true;
    QTest::newRow("Lumetra") << QStringLiteral("Lumetra") << true;
    // These two wait for the user, on the installer's first window and on the
    // uninstaller's refusal ("インストールされていません。"), and end when killed.
    QTest::newRow("Installer") << QStringLiteral("Installer") << false;
    QTest::newRow("klarex") << QStringLiteral("klarex") << false;
}

void InstallTest::programsStartFromIt()
{
    QFETCH(QString, name);
    QFETCH(bool, endsOnRequest);

    // Nothing leads back to the build: neither the search path nor a library path.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    QStringList path = environment.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    path.removeIf([this](const QString &folder) {
        return QDir(QDir::fromNativeSeparators(folder)).canonicalPath().compare(buildProduct_, Qt::CaseInsensitive) == 0;
    });
    environment.insert(QStringLiteral("PATH"), path.join(QDir::listSeparator()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(copy_.path());
    process.start(program(name), {});
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    const auto output = [&process] {
        return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    };

    // Up when Qt has loaded its platform plugin: the program and every library it
    // needs have been found by then.
    QStringList loaded;
    QElapsedTimer clock;
    clock.start();
    const auto platformLoaded = [&loaded] {
        return std::any_of(loaded.cbegin(), loaded.cend(),
                           [](const QString &file) { return file.contains(u"qoffscreen", Qt::CaseInsensitive); });
    };
    while (!platformLoaded()) {
        if (process.state() == QProcess::NotRunning || clock.elapsed() > 30000) {
            process.kill();
            process.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("%1 did not start (exit %2): %3").arg(name).arg(process.exitCode()).arg(output())));
        }
        QTest::qWait(50);
        loaded = TestSupport::loadedFiles(process);
    }
    // Now waiting for the user.
    QVERIFY2(!process.waitForFinished(1500), qPrintable(output()));

    // What the product ships it takes from the product, not from the build nor from
    // the Qt that it was built with.
    const QSet<QString> shipped = fileNames(product_, QDirIterator::Subdirectories);
    QStringList fromProduct;
    for (const QString &file : std::as_const(loaded)) {
        if (!shipped.contains(QFileInfo(file).fileName().toLower()))
            continue;
        QVERIFY2(isIn(file, product_), qPrintable(file));
        fromProduct << file;
    }
    QVERIFY2(fromProduct.size() > 1, qPrintable(fromProduct.join(u' ')));

    if (endsOnRequest && TestSupport::requestEnd(process)) {
        QVERIFY2(process.waitForFinished(10000), qPrintable(output()));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
    process.kill();
    process.waitForFinished();
}

// The listener that brings the reader on a return to the desktop (Linux: on
// Windows the Task Scheduler does), started with no bus to listen to: it finds its
// libraries in the copy and ends quietly.
void InstallTest::listenerStartsFromIt()
{
#ifdef Q_OS_WIN
    QSKIP("the Task Scheduler starts the reader on Windows");
#else
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + copy_.filePath(QStringLiteral("none")));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + copy_.filePath(QStringLiteral("none")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), copy_.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program(QStringLiteral("LumetraWatch")), {});
    QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
#endif
}

VELMORA_TEST_MAIN(InstallTest)
#include "tst_install.moc"
