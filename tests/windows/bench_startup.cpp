// The reader's start on Windows' own platform against a window of the same Qt and
// look that lays out Japanese text before it is shown (tests/desktop/startup_floor.cpp):
// the time from starting a program until its window is shown, by the medians of
// starts taken in turn, held to the goal, so that a regression fails it and a busy
// machine does not (as tests/desktop/bench_startup.cpp does on the X server).

#include "platform/settingslocation.h"
#include "settingsstore.h"
#include "tavosettings.h"
#include "testmain.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <qt_windows.h>

#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Whether `process` has a shown top-level window.
bool hasShownWindow(DWORD process)
{
    struct Search
    {
        DWORD process;
        bool found;
    } search{process, false};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto *search = reinterpret_cast<Search *>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            search->found = owner == search->process && IsWindowVisible(window);
            return !search->found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A program started with nothing for its standard handles, ended when this goes.
// (Not QProcess: started and ended this often without an event loop, its wait for
// the process to end crashed in Qt's thread pool under Wine.)
class Started
{
public:
    explicit Started(const QString &program, const QString &arguments)
    {
        std::wstring command = L"\"" + QDir::toNativeSeparators(program).toStdWString() + L"\" " + arguments.toStdWString();
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        const HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           &inheritable, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing;
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process_))
            process_ = {};
        CloseHandle(nothing);
    }
    ~Started()
    {
        if (!process_.hProcess)
            return;
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    bool running() const { return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    DWORD id() const { return process_.dwProcessId; }

private:
    PROCESS_INFORMATION process_{};
};

// Milliseconds from starting `program` until the system shows a window of it. Wine
// tells other processes of no shown window (neither by events nor by shell hooks),
// so the windows are looked at every millisecond, for both programs alike.
double timeToShow(const QString &program, const QString &arguments = {})
{
    QElapsedTimer timer;
    timer.start();
    const Started started(program, arguments);
    double shownAfter = 0;
    while (shownAfter == 0 && timer.elapsed() < 20000 && started.running()) {
        if (hasShownWindow(started.id()))
            shownAfter = double(timer.nsecsElapsed()) / 1e6;
        else
            Sleep(1);
    }
    if (shownAfter == 0)
        QTest::qFail(qPrintable(program + u" showed no window"_s), __FILE__, __LINE__);
    return shownAfter;
}

// Windows always has its shell's desktop running; under Wine it is started here as
// at a logon, so that neither start pays for it.
bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}

class StartupBenchmark : public QObject
{
    Q_OBJECT
private slots:
    void readerAgainstItsFloor();
};

// The reader with today's entry, on a copy of the product folder's program that
// finds the rest through its qt.conf, against four labels in the reader's entry
// font and a button of the same Qt and look.
void StartupBenchmark::readerAgainstItsFloor()
{
    QTemporaryDir product(QDir::tempPath() + u"/Velmora 製品-XXXXXX"_s);
    const QString bin = QFileInfo(QStringLiteral(LUMETRA_PROGRAM)).path();
    const QString reader = product.filePath(u"Lumetra.exe"_s);
    QVERIFY(QFile::copy(QStringLiteral(LUMETRA_PROGRAM), reader));
    TestSupport::writeFile(product.filePath(u"qt.conf"_s), "[Paths]\nPrefix = " + bin.toUtf8() + "\n");
    const QByteArray today = "\"" + QDate::currentDate().toString(u"yyyyMMdd"_s).toLatin1() + "\",\"9:30\",\"\",\"\",\"\"\r\n";
    TestSupport::writeFile(product.filePath(u"velmo.dat"_s), today + QByteArray("\"\",\"\",\"\",\"\",\"\"\r\n").repeated(99));
    // A reader switched off would show nothing.
    SettingsStore settings(Platform::settingsFolder());
    QVERIFY(settings.WriteSetting(TestSupport::tavoKey(u"startup"_s), QString()));

    // The programs are on Windows' own platform, not the tests' offscreen one.
    qputenv("QT_QPA_PLATFORM", "windows");
    std::optional<Started> desktop;
    if (underWine())
        desktop.emplace(u"explorer.exe"_s, u"/desktop"_s);
    const QString floor = QStringLiteral(STARTUP_FLOOR_PROGRAM);
    const QString which = u"reader"_s;
    // The first starts of each load what the system has not loaded yet.
    timeToShow(floor, which);
    timeToShow(reader);
    std::vector<double> floors;
    std::vector<double> readers;
    for (int run = 0; run < 45 && !QTest::currentTestFailed(); ++run) {
        floors.push_back(timeToShow(floor, which));
        readers.push_back(timeToShow(reader));
    }
    desktop.reset();
    if (QTest::currentTestFailed())
        return;
    const double readerTime = TestSupport::median(readers);
    const double floorTime = TestSupport::median(floors);
    qInfo("reader against its floor, medians of 45 rounds: %.1f ms against %.1f ms, %.3f times the time",
          readerTime, floorTime, readerTime / floorTime);
    QVERIFY2(readerTime / floorTime <= 1.10, qPrintable(QString::number(readerTime / floorTime)));
}

VELMORA_TEST_MAIN(StartupBenchmark)
#include "bench_startup.moc"
