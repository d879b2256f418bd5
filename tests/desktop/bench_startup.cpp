// Benchmarks of whole program starts on the X server with its window manager: the
// time from starting a program until the window manager maps its window, and the
// program's peak memory by then. Each compares with a floor measured in the same
// run, interleaved, by the medians: a regression fails them, a busy machine not.

#include "datafile.h"
#include "settingnames.h"
#include "settingsstore.h"
#include "testmain.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// One program in a product folder of its own, with the libraries it needs beside it.
struct Product
{
    QTemporaryDir folder;
    QTemporaryDir home;
    QString program;
    QStringList arguments;

    explicit Product(const QString &built)
    {
        const QFileInfo file(built);
        for (const QFileInfo &part : file.dir().entryInfoList({file.fileName(), QStringLiteral("*.so")}, QDir::Files))
            QFile::copy(part.filePath(), folder.filePath(part.fileName()));
        program = folder.filePath(file.fileName());
    }
    // A floor that reads no data file and finds our libraries from where it was built.
    Product(const QString &built, const QStringList &arguments) : program(built), arguments(arguments) {}
    QString dataFile() const { return folder.filePath(DataFile::FileName); }
    QString configFolder() const { return home.filePath(QStringLiteral(".config")); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        return environment;
    }
};

struct Start
{
    qint64 nsecs = 0;
    qint64 peakKiB = 0;
};

// Starts `product`, waits until a window of it is mapped and ends it.
Start start(const Product &product)
{
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> own(x, &xcb_disconnect);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    std::free(xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &events)));

    QProcess process;
    process.setProcessEnvironment(product.environment());
    QElapsedTimer timer;
    timer.start();
    process.start(product.program, product.arguments);
    Start result;
    pollfd socket{xcb_get_file_descriptor(x), POLLIN, 0};
    while (result.nsecs == 0 && timer.elapsed() < 10000 && process.state() != QProcess::NotRunning) {
        poll(&socket, 1, 100);
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && result.nsecs == 0)
                result.nsecs = timer.nsecsElapsed();
            std::free(event);
        }
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                result.peakKiB = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    process.kill();
    process.waitForFinished();
    if (result.nsecs == 0)
        QTest::qFail("the program showed no window", __FILE__, __LINE__);
    return result;
}

// Starts `product`, which ends by itself without a window, and waits for its end.
qint64 run(const Product &product)
{
    QProcess process;
    process.setProcessEnvironment(product.environment());
    QElapsedTimer timer;
    timer.start();
    process.start(product.program, product.arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        QTest::qFail(qPrintable(product.program + QStringLiteral(" did not end by itself")), __FILE__, __LINE__);
    }
    return timer.nsecsElapsed();
}

struct Comparison
{
    double time = 0;     // the subject's time over the floor's
    double memory = 0;   // the subject's peak memory over the floor's
    double extraMiB = 0; // the subject's peak memory above the floor's
};

// `floor` and `subject` started in turn, `rounds` times; `before` runs before each
// start.
Comparison compare(const Product &floor, const Product &subject, int rounds,
                   const std::function<void()> &before = {})
{
    std::vector<double> floors, subjects, floorPeaks, subjectPeaks, extras;
    for (int round = 0; round < rounds && !QTest::currentTestFailed(); ++round) {
        if (before)
            before();
        const Start f = start(floor);
        if (before)
            before();
        const Start s = start(subject);
        floors.push_back(double(f.nsecs));
        subjects.push_back(double(s.nsecs));
        floorPeaks.push_back(double(f.peakKiB));
        subjectPeaks.push_back(double(s.peakKiB));
        extras.push_back(double(s.peakKiB - f.peakKiB) / 1024);
    }
    const Comparison cost{TestSupport::median(subjects) / TestSupport::median(floors),
                          TestSupport::median(subjectPeaks) / TestSupport::median(floorPeaks),
                          TestSupport::median(extras)};
    qInfo("%d rounds, medians: %.1f ms against %.1f ms (%.3f times), %.1f MiB against %.1f MiB (%.3f times)",
          rounds, TestSupport::median(subjects) / 1e6, TestSupport::median(floors) / 1e6, cost.time,
          TestSupport::median(subjectPeaks) / 1024, TestSupport::median(floorPeaks) / 1024, cost.memory);
    return cost;
}

// Enough rounds against a floor for a median that a 5 % regression moves past the
// noise of a shared machine.
constexpr int FloorRounds = 45;

QByteArray record(const QString &key, const QString &entry)
{
    QByteArray bytes;
    DataFile::Records records;
    records[0].key() = key;
    records[0].entry(1) = entry;
    DataFile::encode(records, bytes);
    return bytes;
}

QString key(QDate date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

}

class StartupBenchmark : public QObject
{
    Q_OBJECT
private slots:
    void damagedFile_data();
    void damagedFile();
    void firstSaveOfHugeFile();
    void readerAgainstItsFloor();
    void editorAgainstItsFloor();
    void dayGateNoAgainstItsFloor();
    void editorWithMonthView();
};

void StartupBenchmark::damagedFile_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("reader") << QStringLiteral(LUMETRA_PROGRAM);
    QTest::newRow("editor") << QStringLiteral(VELMO_PROGRAM);
}

// A damaged file of 1 GiB without line ends, read up to the limit once through one
// window: within 1.5 times of a start on a 2 KB file (here 1.25 to 1.4 times), and
// no more memory than the limit and 40 MB (here some 2 MB).
void StartupBenchmark::damagedFile()
{
    QFETCH(QString, program);
    Product good(program);
    Product damaged(program);
    TestSupport::writeFile(good.dataFile(), record(key(QDate::currentDate()), QStringLiteral("朝会")));
    TestSupport::writeFile(damaged.dataFile(), QByteArray(DataFile::ReadLimit + 1024, 'x'));
    QVERIFY(QFile::resize(damaged.dataFile(), qint64(1) << 30));

    const Comparison cost = compare(good, damaged, 9);
    qInfo("damaged 1 GiB against 2 KB: %.2f times the time, %.1f MiB more", cost.time, cost.extraMiB);
    QVERIFY(cost.time < 1.5);
    QVERIFY(cost.extraMiB < DataFile::ReadLimit / (1024 * 1024) + 40);
}

// The editor's start drops yesterday and so saves at once, keeping the unclean
// original first: on a 1 GiB file within 1.5 times of a start on a 2 KB one.
void StartupBenchmark::firstSaveOfHugeFile()
{
    Product normal(QStringLiteral(VELMO_PROGRAM));
    Product huge(QStringLiteral(VELMO_PROGRAM));
    const QByteArray book = record(key(QDate::currentDate().addDays(-1)), QStringLiteral("昨日"));
    const auto reset = [&] {
        for (const Product *product : {&normal, &huge}) {
            QFile::remove(product->dataFile() + QStringLiteral(".bak"));
            TestSupport::writeFile(product->dataFile(), book);
        }
        QFile::resize(huge.dataFile(), qint64(1) << 30);
    };
    const Comparison cost = compare(normal, huge, 9, reset);
    qInfo("first save of 1 GiB against 2 KB: %.2f times the time", cost.time);
    QVERIFY(cost.time < 1.5);
    QCOMPARE(QFileInfo(huge.dataFile() + QStringLiteral(".bak")).size(), qint64(1) << 30);
}

// The reader against a window of the same Qt and look that lays out a heading,
// four entries in the reader's fonts and a button before it shows: what the reader
// adds (its data file, settings and placement, which asks the window manager for
// the frame) costs at most a tenth more time, and its peak memory at the map at
// most 15 % more.
void StartupBenchmark::readerAgainstItsFloor()
{
    const Product floor(QStringLiteral(BARE_WINDOW_PROGRAM), {});
    Product reader(QStringLiteral(LUMETRA_PROGRAM));
    TestSupport::writeFile(reader.dataFile(), record(key(QDate::currentDate()), QStringLiteral("朝会")));
    const Comparison cost = compare(floor, reader, FloorRounds);
    QVERIFY2(cost.time <= 1.10, qPrintable(QStringLiteral("%1 times the floor's time").arg(cost.time)));
    QVERIFY2(cost.memory <= 1.15, qPrintable(QStringLiteral("%1 times the floor's memory").arg(cost.memory)));
}

// The editor on a full book (100 days of four entries) against a main window with
// a menu, a toolbar and a list of as many dates: at most 15 % more.
void StartupBenchmark::editorAgainstItsFloor()
{
    const Product floor(QStringLiteral(BARE_WINDOW_PROGRAM), {QStringLiteral("editor")});
    Product editor(QStringLiteral(VELMO_PROGRAM));
    DataFile::Records records;
    for (int day = 0; day < DataFile::RecordCount; ++day) {
        records[day].key() = key(QDate::currentDate().addDays(day));
        for (int n = 1; n <= 4; ++n)
            records[day].entry(n) = QStringLiteral("予定%1 会議室%2").arg(n).arg(day);
    }
    QByteArray book;
    DataFile::encode(records, book);
    TestSupport::writeFile(editor.dataFile(), book);
    const Comparison cost = compare(floor, editor, FloorRounds);
    QVERIFY2(cost.time <= 1.15, qPrintable(QStringLiteral("%1 times the floor's time").arg(cost.time)));
}

// A reader switched off ("startup" is "no") ends at its gate: at most a tenth more
// than a program of the same libraries that only reads the setting.
void StartupBenchmark::dayGateNoAgainstItsFloor()
{
    const Product floor(QStringLiteral(BARE_WINDOW_PROGRAM), {QStringLiteral("setting")});
    Product reader(QStringLiteral(LUMETRA_PROGRAM));
    TestSupport::writeFile(reader.dataFile(), record(key(QDate::currentDate()), QStringLiteral("朝会")));
    for (const Product *product : {&floor, static_cast<const Product *>(&reader)}) {
        SettingsStore settings(product->configFolder());
        QVERIFY(settings.WriteSetting(SettingNames::Startup, SettingNames::StartupOff));
    }
    std::vector<double> floors, readers;
    for (int round = 0; round < FloorRounds && !QTest::currentTestFailed(); ++round) {
        floors.push_back(double(run(floor)));
        readers.push_back(double(run(reader)));
    }
    const double ratio = TestSupport::median(readers) / TestSupport::median(floors);
    qInfo("%d rounds, medians: %.2f ms against %.2f ms (%.3f times)", FloorRounds,
          TestSupport::median(readers) / 1e6, TestSupport::median(floors) / 1e6, ratio);
    QVERIFY2(ratio <= 1.10, qPrintable(QStringLiteral("%1 times the floor's time").arg(ratio)));
}

// The editor with its month view shown against the same editor with it hidden (as
// the user left it), on a book with a day in every week: within 1.15 times.
void StartupBenchmark::editorWithMonthView()
{
    Product hidden(QStringLiteral(VELMO_PROGRAM));
    Product shown(QStringLiteral(VELMO_PROGRAM));
    SettingsStore(hidden.configFolder())
        .WriteSetting(SettingNames::Calendar, SettingNames::CalendarHidden);
    DataFile::Records records;
    for (int day = 0; day < 40; ++day) {
        records[day].key() = key(QDate::currentDate().addDays(day * 2));
        records[day].entry(1) = QStringLiteral("定例会議 10:30（第2会議室）");
        records[day].entry(2) = QStringLiteral("歯医者");
    }
    QByteArray book;
    DataFile::encode(records, book);
    for (const Product *product : {&hidden, &shown})
        TestSupport::writeFile(product->dataFile(), book);
    const Comparison cost = compare(hidden, shown, FloorRounds);
    QVERIFY2(cost.time <= 1.15, qPrintable(QStringLiteral("%1 times the time without it").arg(cost.time)));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return 77;
    TestSupport::isolateFromHome();
    QCoreApplication app(argc, argv);
    StartupBenchmark benchmark;
    return QTest::qExec(&benchmark, argc, argv);
}

#include "bench_startup.moc"
