// The listener on private buses: a bus of its own in the system bus's role, with a
// stand-in logind, and one in the session bus's role with stand-in screen savers.
// The real listener and the real reader run from a product folder of their own,
// the reader under a clock that the test sets.
#include "klarex/Form1.h"

#include "lockplaces.h"
#include "processlock.h"
#include "scriptedmessageboxes.h"
#include "settingsstore.h"
#include "tavosettings.h"
#include "setupruns.h"
#include "testmain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QCryptographicHash>
#include <QDir>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString LoginPath = QStringLiteral("/org/freedesktop/login1");
const QString SessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
const QString OtherSessionPath = QStringLiteral("/org/freedesktop/login1/session/c2");
const QString FreedesktopSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString GnomeSaver = QStringLiteral("org.gnome.ScreenSaver");

using MatchRules = QMap<QString, QStringList>;

// A dbus-daemon of the test's own, which offers no service of its own.
class PrivateBus
{
public:
    explicit PrivateBus(const QString &name) : name_(name)
    {
        const QString config = folder_.filePath(QStringLiteral("bus.conf"));
        TestSupport::writeFile(config, QStringLiteral(
            "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>").arg(folder_.path()).toUtf8());
        daemon_.setProcessChannelMode(QProcess::SeparateChannels);
        daemon_.setStandardErrorFile(QProcess::nullDevice());
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                       QStringLiteral("--config-file=") + config});
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(10000)) {
            QTest::qFail("dbus-daemon did not start (Debian: dbus-daemon)", __FILE__, __LINE__);
            return;
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, name_));
    }
    ~PrivateBus()
    {
        bus_.reset();
        QDBusConnection::disconnectFromBus(name_);
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
        daemon_.waitForFinished();
    }

    QString address() const { return address_; }
    QDBusConnection &bus() { return *bus_; }

    void send(const QString &path, const QString &interface, const QString &member, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
        signal.setArguments(arguments);
        QVERIFY(bus_->send(signal));
    }

    // How many connections (other than the test's own) hold a match rule with all
    // of `fragments`.
    int listening(const QStringList &fragments)
    {
        const QDBusMessage reply = bus_->call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.Debug.Stats"), QStringLiteral("GetAllMatchRules")));
        if (reply.type() != QDBusMessage::ReplyMessage)
            return -1;
        const MatchRules rules = qdbus_cast<MatchRules>(reply.arguments().constFirst());
        int count = 0;
        for (auto it = rules.cbegin(); it != rules.cend(); ++it) {
            if (it.key() == bus_->baseService())
                continue;
            count += std::any_of(it->cbegin(), it->cend(), [&](const QString &rule) {
                return std::all_of(fragments.cbegin(), fragments.cend(),
                                   [&](const QString &fragment) { return rule.contains(fragment); });
            });
        }
        return count;
    }

private:
    QTemporaryDir folder_;
    QString name_;
    QProcess daemon_;
    QString address_;
    std::unique_ptr<QDBusConnection> bus_;
};

// logind's manager as far as the listener asks it.
class LoginManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(SessionPath); }
};

// The listener's login session.
class LoginSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint)
public:
    bool locked = false;
    mutable int asked = 0;
    bool lockedHint() const
    {
        ++asked;
        return locked;
    }
};

// What the desktop's session offers.
struct Offered
{
    bool login = true;
    bool freedesktopSaver = true;
    bool gnomeSaver = true;
};

// The buses with their stand-in services.
class Desktop
{
public:
    explicit Desktop(Offered offered = {}) : offered_(offered)
    {
        if (QTest::currentTestFailed())
            return;
        if (offered.login) {
            QVERIFY(system.bus().registerObject(LoginPath, &manager, QDBusConnection::ExportAllSlots));
            QVERIFY(system.bus().registerObject(SessionPath, &session, QDBusConnection::ExportAllProperties));
            QVERIFY(system.bus().registerService(QStringLiteral("org.freedesktop.login1")));
        }
        for (const auto &[wanted, name] : {std::pair{offered.freedesktopSaver, FreedesktopSaver},
                                           std::pair{offered.gnomeSaver, GnomeSaver}}) {
            if (wanted)
                QVERIFY(user.bus().registerService(name));
        }
    }

    // The subscription that the listener makes last.
    bool listenedToBy(int listeners)
    {
        if (offered_.gnomeSaver)
            return user.listening({QStringLiteral("sender='org.gnome.ScreenSaver'")}) == listeners;
        if (offered_.freedesktopSaver)
            return user.listening({QStringLiteral("sender='org.freedesktop.ScreenSaver'")}) == listeners;
        return system.listening({QStringLiteral("member='PropertiesChanged'"), SessionPath}) == listeners;
    }

    void unlock() { system.send(SessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Unlock"), {}); }
    void lockedHint(bool locked)
    {
        session.locked = locked;
        system.send(SessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                    {QStringLiteral("org.freedesktop.login1.Session"),
                     QVariantMap{{QStringLiteral("LockedHint"), locked}}, QStringList()});
    }
    void sleep(bool goingToSleep)
    {
        system.send(LoginPath, QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                    {goingToSleep});
    }
    void sessionRemoved(const QString &path)
    {
        system.send(LoginPath, QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("SessionRemoved"),
                    {path.section(u'/', -1), QVariant::fromValue(QDBusObjectPath(path))});
    }
    void screenSaver(const QString &name, const QString &path, bool active)
    {
        user.send(path, name, QStringLiteral("ActiveChanged"), {active});
    }

    PrivateBus system{QStringLiteral("system stand-in")};
    PrivateBus user{QStringLiteral("session stand-in")};
    LoginManager manager;
    LoginSession session;

private:
    Offered offered_;
};

// A product folder with the real listener and reader, where "Lumetra" notes each
// start and each end, and runs the reader on the day the test sets.
class Product
{
public:
    Product()
    {
        const QFileInfo watch(QStringLiteral(WATCH_PROGRAM));
        for (const QFileInfo &file : watch.dir().entryInfoList({QStringLiteral("*.so")}, QDir::Files))
            QVERIFY(QFile::copy(file.filePath(), path(file.fileName())));
        QVERIFY(QFile::copy(watch.filePath(), path(QStringLiteral("LumetraWatch"))));
        QVERIFY(QFile::copy(QStringLiteral(LUMETRA_PROGRAM), path(QStringLiteral("Lumetra.real"))));
        const QByteArray script =
            "#!/bin/sh\n"
            "dir=$(dirname \"$0\")\n"
            "echo \"$*\" >> \"$dir/starts\"\n"
            "LD_PRELOAD=" FAKETIME_LIBRARY " FAKETIME_DONT_FAKE_MONOTONIC=1 "
            "FAKETIME=\"@$(cat \"$dir/today\") 12:00:00\" \"$dir/Lumetra.real\" \"$@\"\n"
            "echo $? >> \"$dir/ends\"\n";
        TestSupport::writeFile(path(QStringLiteral("Lumetra")), script);
        QVERIFY(QFile::setPermissions(path(QStringLiteral("Lumetra")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        TestSupport::writeFile(path(QStringLiteral("velmo.dat")), QByteArray("\"\",\"\",\"\",\"\",\"\"\r\n").repeated(100));
        setToday(QDate(2000, 5, 7));
    }
    ~Product()
    {
        // Readers still showing go as at the session's end.
        for (qint64 pid : readers())
            ::kill(pid_t(pid), SIGTERM);
        QTRY_VERIFY(readers().isEmpty());
    }

    QString path(const QString &name) const { return folder_.filePath(name); }
    void setToday(QDate date) { TestSupport::writeFile(path(QStringLiteral("today")), date.toString(Qt::ISODate).toUtf8()); }
    int starts() const { return lines(QStringLiteral("starts")).size(); }
    QStringList ends() const { return lines(QStringLiteral("ends")); }
    QStringList startArguments() const { return lines(QStringLiteral("starts")); }

    // The readers of this folder that run now.
    QList<qint64> readers() const
    {
        const QString reader = QFileInfo(path(QStringLiteral("Lumetra.real"))).canonicalFilePath();
        QList<qint64> found;
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == reader)
                found.append(pid.toLongLong());
        }
        return found;
    }

private:
    QStringList lines(const QString &name) const
    {
        return QString::fromUtf8(TestSupport::readFile(path(name))).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir folder_;
};

// The listener as the autostart entry starts it in the session of `desktop`.
std::unique_ptr<QProcess> startListener(const Product &product, Desktop &desktop, int listeners = 1)
{
    auto listener = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), desktop.system.address());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desktop.user.address());
    environment.remove(QStringLiteral("XDG_SESSION_ID"));
    listener->setProcessEnvironment(environment);
    listener->setProcessChannelMode(QProcess::ForwardedChannels);
    listener->start(product.path(QStringLiteral("LumetraWatch")), {});
    if (!listener->waitForStarted())
        QTest::qFail("the listener did not start", __FILE__, __LINE__);
    else if (!QTest::qWaitFor([&] { return desktop.listenedToBy(listeners) || listener->state() != QProcess::Running; }, 10000))
        QTest::qFail("the listener did not subscribe", __FILE__, __LINE__);
    return listener;
}

// Waits until every reader that was started has shown itself or ended, and a
// moment more, so that a start that should not have been would have shown.
void settle(const Product &product, int starts, int showing)
{
    QTRY_COMPARE_WITH_TIMEOUT(product.starts(), starts, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(int(product.ends().size()), starts - showing, 10000);
    QTest::qWait(300);
    QCOMPARE(product.starts(), starts);
    // A reader is counted once its wrapper has started it, which a loaded machine
    // may delay past the moment above.
    QTRY_COMPARE_WITH_TIMEOUT(int(product.readers().size()), showing, 10000);
}

// A return that comes later than the announcements of an earlier one: `announce`
// is repeated until the listener, which takes those that come a moment apart for
// one return, starts the reader once more.
void returnLater(const Product &product, const std::function<void()> &announce)
{
    const int starts = product.starts();
    if (!QTest::qWaitFor([&] {
            announce();
            return product.starts() > starts;
        }, 20000))
        QTest::qFail("the listener started no reader for a later return", __FILE__, __LINE__);
}

// What a process has cost so far, from /proc.
struct Cost
{
    qint64 cpuTicks = 0;    // user and system time, in clock ticks
    qint64 wakeUps = 0;     // context switches of all its threads, voluntary or not
    qint64 residentKb = 0;  // resident set
    qint64 proportionalKb = 0; // resident set, shared pages divided among their users
    qint64 privateKb = 0;   // pages of its own alone
};

Cost costOf(qint64 pid)
{
    Cost cost;
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    // The fields after the program's name, which may hold spaces itself.
    const QByteArray stat = TestSupport::readFile(proc + QStringLiteral("stat"));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    cost.cpuTicks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    const auto kb = [](const QByteArray &text, const QByteArray &key) {
        for (const QByteArray &line : text.split('\n')) {
            if (line.startsWith(key + ':'))
                return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
        return qint64(-1);
    };
    // Every thread's (Qt D-Bus has one of its own).
    for (const QString &thread : QDir(proc + QStringLiteral("task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = TestSupport::readFile(proc + QStringLiteral("task/") + thread + QStringLiteral("/status"));
        cost.wakeUps += kb(status, "voluntary_ctxt_switches") + kb(status, "nonvoluntary_ctxt_switches");
    }
    const QByteArray memory = TestSupport::readFile(proc + QStringLiteral("smaps_rollup"));
    cost.residentKb = kb(memory, "Rss");
    cost.proportionalKb = kb(memory, "Pss");
    cost.privateKb = kb(memory, "Private_Clean") + kb(memory, "Private_Dirty");
    return cost;
}

void endListener(QProcess &listener)
{
    listener.terminate();
    QVERIFY(listener.waitForFinished(10000));
    QCOMPARE(listener.exitStatus(), QProcess::NormalExit);
}

}

class LumetraWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstReturnOfEachDay();
    void burstIsOneReturn();
    void switchedOff();
    void resumeIntoALockedSession();
    void offered_data();
    void offered();
    void sessionEnds();
    void newListenerTakesOver();
    void anotherUsersPlantsChangeNothing();
    void uninstallEndsTheListener();
    void idleCost();

private:
    QString lastShown() const { return settings_->ReadSetting(TestSupport::tavoKey(QStringLiteral("lastshown"))); }

    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<SettingsStore> settings_;
};

void LumetraWatchTest::initTestCase()
{
    qDBusRegisterMetaType<MatchRules>();
    // The readers show themselves on no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void LumetraWatchTest::init()
{
    // The listener's and the readers' locks in a runtime folder of each test's own,
    // shared with this process (the uninstaller ends the listener through it).
    runtime_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QFile::remove(config + QStringLiteral("/tavo.ini"));
    settings_ = std::make_unique<SettingsStore>(config);
}

void LumetraWatchTest::firstReturnOfEachDay()
{
    Desktop desktop;
    Product product;
    const auto listener = startListener(product, desktop);

    // The first unlock of the day brings the reader, started as a return: one
    // start, whoever announces the return.
    desktop.lockedHint(true);
    desktop.lockedHint(false);
    desktop.unlock();
    desktop.screenSaver(FreedesktopSaver, QStringLiteral("/ScreenSaver"), true);
    desktop.screenSaver(FreedesktopSaver, QStringLiteral("/ScreenSaver"), false);
    desktop.screenSaver(GnomeSaver, QStringLiteral("/org/gnome/ScreenSaver"), false);
    settle(product, 1, 1);
    QCOMPARE(product.startArguments(), QStringList{QStringLiteral("--return")});
    QTRY_COMPARE_WITH_TIMEOUT(lastShown(), QStringLiteral("20000507"), 10000);

    // A later return the same day brings nothing.
    returnLater(product, [&] { desktop.unlock(); });
    settle(product, 2, 1);

    // The user closes the reader; the machine sleeps and resumes the next day.
    for (qint64 pid : product.readers())
        ::kill(pid_t(pid), SIGTERM);
    settle(product, 2, 0);
    product.setToday(QDate(2000, 5, 8));
    returnLater(product, [&] {
        desktop.sleep(true);
        desktop.sleep(false);
    });
    settle(product, 3, 1);
    QTRY_COMPARE_WITH_TIMEOUT(lastShown(), QStringLiteral("20000508"), 10000);
    QCOMPARE(product.ends(), QStringList(2, QStringLiteral("0")));
    endListener(*listener);
}

// Announcements a moment apart are one return: 500 of them start one reader.
void LumetraWatchTest::burstIsOneReturn()
{
    Desktop desktop;
    Product product;
    const auto listener = startListener(product, desktop);
    for (int i = 0; i < 500; ++i)
        desktop.screenSaver(GnomeSaver, QStringLiteral("/org/gnome/ScreenSaver"), false);
    settle(product, 1, 1);
    endListener(*listener);
}

void LumetraWatchTest::switchedOff()
{
    settings_->WriteSetting(TestSupport::tavoKey(QStringLiteral("startup")), QStringLiteral("no"));
    Desktop desktop;
    Product product;
    const auto listener = startListener(product, desktop);
    desktop.lockedHint(false);
    desktop.sleep(false);
    desktop.screenSaver(GnomeSaver, QStringLiteral("/org/gnome/ScreenSaver"), false);
    // One return, whoever announces it.
    settle(product, 1, 0);
    QCOMPARE(lastShown(), QString());
    endListener(*listener);
}

void LumetraWatchTest::resumeIntoALockedSession()
{
    // The resume finds the session locked: the unlock that follows is the return.
    Desktop desktop;
    Product product;
    desktop.session.locked = true;
    const auto listener = startListener(product, desktop);
    desktop.sleep(false);
    QTRY_COMPARE(desktop.session.asked, 1);
    desktop.lockedHint(false);
    settle(product, 1, 1);
    endListener(*listener);
}

void LumetraWatchTest::offered_data()
{
    QTest::addColumn<bool>("login");
    QTest::addColumn<bool>("freedesktopSaver");
    QTest::addColumn<bool>("gnomeSaver");
    QTest::addColumn<bool>("listens");
    QTest::newRow("nothing") << false << false << false << false;
    QTest::newRow("logind only") << true << false << false << true;
    QTest::newRow("freedesktop screen saver only") << false << true << false << true;
    QTest::newRow("GNOME screen saver only") << false << false << true << true;
}

void LumetraWatchTest::offered()
{
    QFETCH(bool, login);
    QFETCH(bool, freedesktopSaver);
    QFETCH(bool, gnomeSaver);
    QFETCH(bool, listens);
    Desktop desktop({login, freedesktopSaver, gnomeSaver});
    Product product;
    const auto listener = startListener(product, desktop);
    if (!listens) {
        // Nothing to listen to: it ends quietly, and the logon start stays as it was.
        QVERIFY(listener->state() == QProcess::NotRunning || listener->waitForFinished(10000));
        QCOMPARE(listener->exitStatus(), QProcess::NormalExit);
        QCOMPARE(listener->exitCode(), 0);
        QCOMPARE(ProcessLock(LockPlaces::listener()).take(), ProcessLock::State::Taken);
        return;
    }
    if (login)
        desktop.lockedHint(false);
    if (freedesktopSaver)
        desktop.screenSaver(FreedesktopSaver, QStringLiteral("/org/freedesktop/ScreenSaver"), false);
    if (gnomeSaver)
        desktop.screenSaver(GnomeSaver, QStringLiteral("/org/gnome/ScreenSaver"), false);
    settle(product, 1, 1);
    endListener(*listener);
}

void LumetraWatchTest::sessionEnds()
{
    Desktop desktop;
    Product product;
    const auto listener = startListener(product, desktop);
    desktop.sessionRemoved(OtherSessionPath);
    desktop.lockedHint(false);
    settle(product, 1, 1);
    QCOMPARE(listener->state(), QProcess::Running);

    desktop.sessionRemoved(SessionPath);
    QVERIFY(listener->waitForFinished(10000));
    QCOMPARE(listener->exitStatus(), QProcess::NormalExit);
    QCOMPARE(listener->exitCode(), 0);
}

void LumetraWatchTest::newListenerTakesOver()
{
    // One left running by an earlier session gives way to the one of the new
    // logon: one reader start per return.
    Desktop desktop;
    Product product;
    const auto earlier = startListener(product, desktop);
    const auto later = startListener(product, desktop);
    QVERIFY(earlier->waitForFinished(10000));
    QCOMPARE(earlier->exitStatus(), QProcess::NormalExit);
    QTRY_VERIFY(desktop.listenedToBy(1));
    QCOMPARE(later->state(), QProcess::Running);
    desktop.lockedHint(false);
    settle(product, 1, 1);
    endListener(*later);
}

// Without a runtime folder from the session, another user who plants locks in
// the shared temporary folder under the names the programs once used there (and a
// runtime folder of the user's name that Qt would take) neither keeps the listener
// from listening nor the open reader from taking the next day's return; and the
// listener signals none of that user's processes.
void LumetraWatchTest::anotherUsersPlantsChangeNothing()
{
    if (::geteuid() != 0)
        QSKIP("needs root to plant files and run a program as another user");
    QTemporaryDir shared;
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const auto plant = [&](const QString &name, const QByteArray &bytes) {
        const QString path = shared.filePath(name);
        if (bytes.isNull())
            QVERIFY(QDir().mkdir(path));
        else
            TestSupport::writeFile(path, bytes);
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    };
    // A program of that user's that goes by the listener's name.
    plant(QStringLiteral("bin"), QByteArray());
    const QString decoy = shared.filePath(QStringLiteral("bin/LumetraWatch"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), decoy));
    QVERIFY(QFile::setPermissions(decoy, QFileDevice::Permissions(0x5555)));
    QProcess other;
    other.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                            QStringLiteral("--clear-groups"), decoy, QStringLiteral("600")});
    QVERIFY(other.waitForStarted());
    Product product;
    const QString productFolder = QDir(QFileInfo(product.path(QStringLiteral("Lumetra"))).path()).canonicalPath();
    const QByteArray readerKey = (QDir::homePath() + u'\n' + productFolder).toUtf8();
    plant(QStringLiteral("runtime-root"), QByteArray());
    plant(QStringLiteral("tavo-LumetraWatch.lock"),
          QByteArray::number(other.processId()) + "\nLumetraWatch\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    plant(QStringLiteral("lumetra-")
              + QString::fromLatin1(QCryptographicHash::hash(readerKey, QCryptographicHash::Sha256).toHex().left(16))
              + QStringLiteral(".lock"),
          "1\n");

    const QByteArray temp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    qunsetenv("XDG_RUNTIME_DIR");
    Desktop desktop;
    const auto listener = startListener(product, desktop);
    qputenv("TMPDIR", temp);
    QCOMPARE(listener->state(), QProcess::Running);
    desktop.lockedHint(false);
    settle(product, 1, 1);
    QCOMPARE(other.state(), QProcess::Running);
    product.setToday(QDate(2000, 5, 8));
    // The next day's return goes to the open reader: it ends, no second one shows.
    returnLater(product, [&] { desktop.unlock(); });
    settle(product, 2, 1);
    QCOMPARE(product.ends(), QStringList{QStringLiteral("0")});
    endListener(*listener);
    other.kill();
    other.waitForFinished();
}

void LumetraWatchTest::uninstallEndsTheListener()
{
    Desktop desktop;
    Product product;
    SetupTesting::runSetup(*settings_, QFileInfo(product.path(QStringLiteral("Lumetra"))).path() + u'/', false);
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                        + QStringLiteral("/autostart/tavo-LumetraWatch.desktop");
    QVERIFY(TestSupport::readFile(entry).contains("Exec=\"" + QFile::encodeName(product.path(QStringLiteral("LumetraWatch"))) + '"'));
    const auto listener = startListener(product, desktop);

    ScriptedMessageBoxes boxes;
    boxes.answer(Look::Answer::Ok);
    Klarex::Form1 window(*settings_, boxes);
    QVERIFY(window.load());
    window.show();
    QTest::mouseClick(TestSupport::find<QPushButton>(&window, QStringLiteral("Command2")), Qt::LeftButton);
    QCOMPARE(boxes.shown().size(), 1);

    QVERIFY(!QFileInfo::exists(entry));
    QVERIFY(listener->waitForFinished(10000));
    QCOMPARE(listener->exitStatus(), QProcess::NormalExit);
    QCOMPARE(listener->exitCode(), 0);
    QCOMPARE(product.starts(), 0);
}

// A benchmark, not run with the suite: the listener's cost while it waits for a
// minute, against an idle Qt program that runs beside it.
//   VELMORA_BENCHMARK=1 build/tests/reader_LumetraWatch idleCost
void LumetraWatchTest::idleCost()
{
    if (qEnvironmentVariableIsEmpty("VELMORA_BENCHMARK"))
        QSKIP("a benchmark: run it with VELMORA_BENCHMARK=1");
    Desktop desktop;
    Product product;
    QProcess floor;
    floor.start(QStringLiteral(IDLE_FLOOR_PROGRAM), {});
    QVERIFY(floor.waitForStarted());
    const auto listener = startListener(product, desktop);
    QCOMPARE(listener->state(), QProcess::Running);
    // Past its start: what it costs from here on is the waiting.
    QTest::qWait(2000);
    const Cost floorBefore = costOf(floor.processId());
    const Cost before = costOf(listener->processId());
    QTest::qWait(60000);
    const Cost floorAfter = costOf(floor.processId());
    const Cost after = costOf(listener->processId());

    const qint64 ticks = after.cpuTicks - before.cpuTicks;
    const qint64 wakeUps = after.wakeUps - before.wakeUps;
    const qint64 floorTicks = floorAfter.cpuTicks - floorBefore.cpuTicks;
    const qint64 floorWakeUps = floorAfter.wakeUps - floorBefore.wakeUps;
    qInfo("listener in one idle minute: %lld clock ticks of CPU, %lld wake-ups; memory %lld kB resident, "
          "%lld kB proportional, %lld kB its own",
          ticks, wakeUps, after.residentKb, after.proportionalKb, after.privateKb);
    qInfo("idle Qt program beside it: %lld clock ticks, %lld wake-ups; memory %lld kB resident, "
          "%lld kB proportional, %lld kB its own",
          floorTicks, floorWakeUps, floorAfter.residentKb, floorAfter.proportionalKb, floorAfter.privateKb);
    // Waiting costs it what waiting costs any Qt program: no timer, no polling.
    QVERIFY2(ticks <= floorTicks + 1, qPrintable(QString::number(ticks)));
    QVERIFY2(wakeUps <= floorWakeUps + 2, qPrintable(QString::number(wakeUps)));
    // Its memory of its own stays within a small multiple of the idle program's.
    QVERIFY2(after.privateKb <= 3 * floorAfter.privateKb,
             qPrintable(QStringLiteral("%1 kB against %2 kB").arg(after.privateKb).arg(floorAfter.privateKb)));
    endListener(*listener);
    floor.terminate();
    floor.waitForFinished();
}

VELMORA_TEST_MAIN(LumetraWatchTest)
#include "tst_LumetraWatch.moc"
