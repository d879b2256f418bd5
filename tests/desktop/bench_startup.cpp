// Benchmarks of whole program starts on the X server with its window manager: the
// time from starting a program until the window manager maps its window (or until
// it ends), and the program's peak memory by then. Each compares with a floor
// measured in the same run, interleaved, by the medians, and holds it to the goal:
// a regression fails them, a busy machine not.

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
#include <functional>
#include <memory>
#include <vector>

namespace {

// The floors' rounds: enough for medians that a regression of a few per cent moves;
// more for starts that end at once, whose few milliseconds the machine's load moves
// more.
constexpr int FloorRounds = 45;
constexpr int QuickRounds = 101;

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
    // A floor, which reads no data file and finds our libraries from where it was
    // built.
    static std::unique_ptr<Product> floor(const QString &which)
    {
        auto floor = std::make_unique<Product>(QStringLiteral(STARTUP_FLOOR_PROGRAM));
        floor->program = QStringLiteral(STARTUP_FLOOR_PROGRAM);
        floor->arguments = {which};
        return floor;
    }
    QString dataFile() const { return folder.filePath(DataFile::FileName); }
    SettingsStore settings() const { return SettingsStore(home.filePath(QStringLiteral(".config"))); }

    void startIn(QProcess &process) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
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
    QElapsedTimer timer;
    timer.start();
    product.startIn(process);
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

// Starts `product` and waits until it ends by itself.
Start run(const Product &product)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    product.startIn(process);
    Start result;
    if (process.waitForFinished(10000))
        result.nsecs = timer.nsecsElapsed();
    else
        QTest::qFail("the program did not end", __FILE__, __LINE__);
    process.kill();
    process.waitForFinished();
    return result;
}

struct Comparison
{
    double time = 0;     // the subject's time over the floor's
    double memory = 0;   // the subject's peak memory over the floor's
    double extraMiB = 0; // the subject's peak memory above the floor's
};

// `floor` and `subject` started in turn, `rounds` times each, by `how`; `before`
// runs before each start.
Comparison compare(const Product &floor, const Product &subject, int rounds,
                   const std::function<Start(const Product &)> &how = start,
                   const std::function<void()> &before = {})
{
    std::vector<double> floors, subjects, floorPeaks, subjectPeaks, extras;
    // The first starts of each load what the system has not loaded yet.
    for (const Product *product : {&floor, &subject}) {
        if (before)
            before();
        how(*product);
    }
    for (int round = 0; round < rounds && !QTest::currentTestFailed(); ++round) {
        if (before)
            before();
        const Start f = how(floor);
        if (before)
            before();
        const Start s = how(subject);
        floors.push_back(double(f.nsecs));
        subjects.push_back(double(s.nsecs));
        floorPeaks.push_back(double(f.peakKiB));
        subjectPeaks.push_back(double(s.peakKiB));
        extras.push_back(double(s.peakKiB - f.peakKiB) / 1024);
    }
    if (QTest::currentTestFailed())
        return {};
    const double floorTime = TestSupport::median(floors), subjectTime = TestSupport::median(subjects);
    const double floorPeak = TestSupport::median(floorPeaks), subjectPeak = TestSupport::median(subjectPeaks);
    qInfo("medians of %d rounds: %.2f ms against %.2f ms (%.3f times); peak memory %.0f KiB against %.0f KiB "
          "(%.3f times)",
          rounds, subjectTime / 1e6, floorTime / 1e6, subjectTime / floorTime, subjectPeak, floorPeak,
          floorPeak > 0 ? subjectPeak / floorPeak : 0.0);
    return {subjectTime / floorTime, floorPeak > 0 ? subjectPeak / floorPeak : 0.0, TestSupport::median(extras)};
}

QByteArray book(const std::vector<std::pair<QString, QString>> &days)
{
    QByteArray bytes;
    DataFile::Records records;
    for (size_t i = 0; i < days.size() && i < records.size(); ++i) {
        records[i].key() = days[i].first;
        for (int j = 1; j <= 4; ++j)
            records[i].entry(j) = days[i].second;
    }
    DataFile::encode(records, bytes);
    return bytes;
}

QByteArray record(const QString &key, const QString &entry)
{
    return book({{key, entry}});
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
    void editorOnAFullBookAgainstItsFloor();
    void switchedOffReaderAgainstItsFloor();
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
    const QByteArray yesterday = record(key(QDate::currentDate().addDays(-1)), QStringLiteral("昨日"));
    const auto reset = [&] {
        for (const Product *product : {&normal, &huge}) {
            QFile::remove(product->dataFile() + QStringLiteral(".bak"));
            TestSupport::writeFile(product->dataFile(), yesterday);
        }
        QFile::resize(huge.dataFile(), qint64(1) << 30);
    };
    const Comparison cost = compare(normal, huge, 9, start, reset);
    qInfo("first save of 1 GiB against 2 KB: %.2f times the time", cost.time);
    QVERIFY(cost.time < 1.5);
    QCOMPARE(QFileInfo(huge.dataFile() + QStringLiteral(".bak")).size(), qint64(1) << 30);
}

// The reader's logon start with today's entries against a window of the same Qt and
// look that lays out Japanese text before it is shown: what the reader adds is its
// data file, settings and placement, which asks the window manager for the frame.
void StartupBenchmark::readerAgainstItsFloor()
{
    const std::unique_ptr<Product> floor = Product::floor(QStringLiteral("reader"));
    Product reader(QStringLiteral(LUMETRA_PROGRAM));
    TestSupport::writeFile(reader.dataFile(), record(key(QDate::currentDate()), QStringLiteral("朝会")));
    const Comparison cost = compare(*floor, reader, FloorRounds);
    QVERIFY2(cost.time <= 1.10, qPrintable(QString::number(cost.time)));
    QVERIFY2(cost.memory <= 1.15, qPrintable(QString::number(cost.memory)));
}

// The editor on a book of a hundred days to come, four entries each, against a main
// window with a menu, a toolbar and a list of a hundred days.
void StartupBenchmark::editorOnAFullBookAgainstItsFloor()
{
    const std::unique_ptr<Product> floor = Product::floor(QStringLiteral("editor"));
    Product editor(QStringLiteral(VELMO_PROGRAM));
    std::vector<std::pair<QString, QString>> days;
    for (int day = 0; day < 100; ++day)
        days.emplace_back(key(QDate::currentDate().addDays(day)), QStringLiteral("会議 %1:00").arg(9 + day % 8));
    TestSupport::writeFile(editor.dataFile(), book(days));
    const Comparison cost = compare(*floor, editor, FloorRounds);
    QVERIFY2(cost.time <= 1.15, qPrintable(QString::number(cost.time)));
}

// The reader switched off ends at its gate: against a program of the same
// libraries that only reads the setting.
void StartupBenchmark::switchedOffReaderAgainstItsFloor()
{
    const std::unique_ptr<Product> floor = Product::floor(QStringLiteral("gate"));
    Product reader(QStringLiteral(LUMETRA_PROGRAM));
    for (const Product *product : {floor.get(), &reader})
        QVERIFY(product->settings().WriteSetting(SettingNames::Startup, SettingNames::StartupOff));
    const Comparison cost = compare(*floor, reader, QuickRounds, run);
    QVERIFY2(cost.time <= 1.10, qPrintable(QString::number(cost.time)));
}

// The editor with its month view shown against the same editor with it hidden (as
// the user left it), on a book with a day in every week: within 1.15 times.
void StartupBenchmark::editorWithMonthView()
{
    Product hidden(QStringLiteral(VELMO_PROGRAM));
    Product shown(QStringLiteral(VELMO_PROGRAM));
    QVERIFY(hidden.settings().WriteSetting(SettingNames::Calendar, SettingNames::CalendarHidden));
    std::vector<std::pair<QString, QString>> days;
    for (int day = 0; day < 40; ++day)
        days.emplace_back(key(QDate::currentDate().addDays(day * 2)), QStringLiteral("定例会議 10:30（第2会議室）"));
    for (const Product *product : {&hidden, &shown})
        TestSupport::writeFile(product->dataFile(), book(days));
    const Comparison cost = compare(hidden, shown, FloorRounds);
    QVERIFY2(cost.time <= 1.15, qPrintable(QString::number(cost.time)));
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
