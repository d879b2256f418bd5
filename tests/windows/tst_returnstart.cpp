// The reader's return start on Windows: the task that Installer registers with the
// Task Scheduler, read back through the Task Scheduler's own interface, removed by
// klarex; and the reader started as that task starts it.
#include "platform/returnsetup.h"
#include "platform/settingslocation.h"
#include "platform/windows/returntask.h"
#include "settingsstore.h"
#include "setupruns.h"
#include "tavosettings.h"
#include "testmain.h"
#include "windowstesting.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>

#include <qt_windows.h>
#include <oleauto.h>
#include <taskschd.h>

using namespace Qt::StringLiterals;
using namespace WindowsTesting;

namespace {

// The section where failuresAreNamed() looks for the okng value: absent after a setup that failed,
// "1" while an installation stands.
const QString Settings = u"HKCU\\Software\\VB and VBA Program Settings\\tavo\\startupset"_s;

// Every element of a task definition that holds text, by its path below "Task"
// ("Triggers/EventTrigger/Subscription"), in document order.
QList<std::pair<QString, QString>> elements(const QString &xml)
{
    // Walks the XML once with a stack of open element names. The text gathered since the last tag
    // belongs to the element being closed, so an element that merely holds others gives no entry.
    QList<std::pair<QString, QString>> found;
    QXmlStreamReader reader(xml);
    QStringList path;
    QString text;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            path.append(reader.name().toString());
            // Drops the line breaks and indentation gathered in the parent before this child
            // began.
            text.clear();
            break;
        // The reader may hand over one text in several pieces, so they are joined.
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            // Whitespace alone does not count as text, but text that is kept stays untrimmed. The
            // mid(1) drops the root: a stack of Task, Settings, Priority becomes
            // "Settings/Priority".
            if (!text.trimmed().isEmpty())
                found.append({path.mid(1).join(u'/'), text});
            // Without this the parent's end tag would report the child's text a second time.
            text.clear();
            path.removeLast();
            break;
        default:
            break;
        }
    }
    // qFail() marks the running test as failed but does not leave this function; the caller still
    // gets what was read up to the error.
    if (reader.hasError())
        QTest::qFail(qPrintable(reader.errorString()), __FILE__, __LINE__);
    return found;
}

// Gives the first match in document order. A path that is not there gives a null string, which
// QCOMPARE tells apart from real text but not from an empty one.
QString value(const QList<std::pair<QString, QString>> &found, const QString &path)
{
    for (const auto &[at, text] : found) {
        if (at == path)
            return text;
    }
    return QString();
}

// What the Task Scheduler holds of the task, as its own interface gives it back.
struct RegisteredTask
{
    // Set once the task and its definition have both been fetched. The fields below may still be
    // empty then, because each is filled by a call of its own that can fail.
    bool found = false;
    QString stored; // the definition as the Task Scheduler keeps it
    QString xml;    // the definition as the Task Scheduler understood it
    QList<TASK_TRIGGER_TYPE2> triggers;
    QString command;
    QString arguments;
};

// Takes over the BSTR and frees it, so the caller must not use it again. Null is allowed: it gives
// a null string, and SysFreeString ignores it.
QString fromBstr(BSTR text)
{
    const QString result = text ? QString::fromWCharArray(text) : QString();
    SysFreeString(text);
    return result;
}

// Goes from the service to the root folder, the task and its definition. A failure at one of these
// steps gives a result with found false, whatever the reason was. COM must already be running on
// this thread, which initTestCase() sees to.
RegisteredTask readTask(const QString &name)
{
    RegisteredTask task;
    ITaskService *service = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                reinterpret_cast<void **>(&service))))
        return task;
    // Empty variants make Connect() use the local computer and the current user.
    VARIANT none;
    VariantInit(&none);
    ITaskFolder *folder = nullptr;
    IRegisteredTask *registered = nullptr;
    ITaskDefinition *definition = nullptr;
    // The interface takes BSTRs, which carry their length in front of the text, so plain literals
    // will not do. Both are freed at the end, whether or not the task was found.
    BSTR root = SysAllocString(L"\\");
    BSTR taskName = SysAllocString(reinterpret_cast<const OLECHAR *>(name.utf16()));
    // The order matters: each call needs the pointer that the one before it filled in, and &&
    // stops at the first failure, leaving the later pointers null for the release loop.
    if (SUCCEEDED(service->Connect(none, none, none, none)) && SUCCEEDED(service->GetFolder(root, &folder))
        && SUCCEEDED(folder->GetTask(taskName, &registered)) && SUCCEEDED(registered->get_Definition(&definition))) {
        task.found = true;
        BSTR xml = nullptr;
        if (SUCCEEDED(registered->get_Xml(&xml)))
            task.stored = fromBstr(xml);
        // The same variable can be used again because fromBstr() has already freed the first text.
        if (SUCCEEDED(definition->get_XmlText(&xml)))
            task.xml = fromBstr(xml);
        ITriggerCollection *triggers = nullptr;
        LONG count = 0;
        if (SUCCEEDED(definition->get_Triggers(&triggers)) && SUCCEEDED(triggers->get_Count(&count))) {
            // Task Scheduler collections count from 1, so two triggers are items 1 and 2.
            for (LONG i = 1; i <= count; ++i) {
                ITrigger *trigger = nullptr;
                TASK_TRIGGER_TYPE2 type{};
                if (SUCCEEDED(triggers->get_Item(i, &trigger)) && SUCCEEDED(trigger->get_Type(&type)))
                    task.triggers.append(type);
                // Released outside the check above, since get_Item() may have succeeded where
                // get_Type() failed.
                if (trigger)
                    trigger->Release();
            }
        }
        if (triggers)
            triggers->Release();
        IActionCollection *actions = nullptr;
        IAction *action = nullptr;
        IExecAction *exec = nullptr;
        // Reads the first action alone. Path and arguments belong to IExecAction, so an action of
        // another kind fails at QueryInterface and leaves both strings empty.
        if (SUCCEEDED(definition->get_Actions(&actions)) && SUCCEEDED(actions->get_Item(1, &action))
            && SUCCEEDED(action->QueryInterface(IID_IExecAction, reinterpret_cast<void **>(&exec)))) {
            BSTR text = nullptr;
            if (SUCCEEDED(exec->get_Path(&text)))
                task.command = fromBstr(text);
            if (SUCCEEDED(exec->get_Arguments(&text)))
                task.arguments = fromBstr(text);
        }
        // The exec and action pointers may be the same object, but QueryInterface added a
        // reference, so both have to be released. The list names IUnknown because the pointers
        // differ in type.
        for (IUnknown *object : std::initializer_list<IUnknown *>{exec, action, actions})
            if (object)
                object->Release();
    }
    SysFreeString(root);
    SysFreeString(taskName);
    for (IUnknown *object : std::initializer_list<IUnknown *>{definition, registered, folder, service})
        if (object)
            object->Release();
    return task;
}

}

// The tests share one product folder, and they work on the current user's own task and settings
// under one task name. They rely on cleanup() to take both away before the next test starts.
class TestReturnStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // COM, for reading the task back; Qt may have started it in another mode.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        QVERIFY(product.isValid());
        for (const QString &program : {u"Velmo.exe"_s, u"Lumetra.exe"_s, u"klarex.exe"_s})
            QVERIFY(placeStandIn(product.path(), program));
    }

    // Qt Test calls this after each test function, also after a failed one. The obstacles go
    // first, because a read-only file or a folder in the task file's place would stop the removal
    // below.
    void cleanup()
    {
        // What a failing check may have left in the place of the task's file.
        const QString file = taskFile(Platform::ReturnTask::name());
        // Fails without harm when there is no such file, so the result is not looked at.
        SetFileAttributesW(QDir::toNativeSeparators(file).toStdWString().c_str(), FILE_ATTRIBUTE_NORMAL);
        if (QFileInfo(file).isDir())
            QDir(file).removeRecursively();
        Platform::removeReturnStart();
        // Takes the whole tavo key, not just the section that Settings names.
        deleteRegistryKey(u"HKCU\\Software\\VB and VBA Program Settings\\tavo"_s);
    }

    // What the program hands the Task Scheduler.
    void definition()
    {
        const QString sid = Platform::ReturnTask::userSid();
        QVERIFY(sid.startsWith(u"S-1-5-"_s));
        // The space, the Japanese letters, the ampersand and the forward slashes are there to be
        // converted: the expected command below has backslashes, and its "&" must survive being
        // escaped in XML and read back.
        const QString folder = u"C:/Users/山田 太郎/Velmora & Co/"_s;
        const QList<std::pair<QString, QString>> found = elements(Platform::ReturnTask::definition(folder, sid));
        // In document order, as elements() gives it. The event subscription is XML stored as
        // escaped text, so it comes back as one string and not as further elements.
        const QList<std::pair<QString, QString>> expected = {
            {u"RegistrationInfo/Description"_s,
             u"画面のロックを解除したときやスリープから戻ったときに、その日の最初の一回だけ今日のスケジュールを表示します"_s},
            {u"Triggers/SessionStateChangeTrigger/Enabled"_s, u"true"_s},
            {u"Triggers/SessionStateChangeTrigger/StateChange"_s, u"SessionUnlock"_s},
            {u"Triggers/SessionStateChangeTrigger/UserId"_s, sid},
            {u"Triggers/EventTrigger/Enabled"_s, u"true"_s},
            {u"Triggers/EventTrigger/Subscription"_s,
             u"<QueryList><Query Id=\"0\" Path=\"System\"><Select Path=\"System\">"
             "*[System[Provider[@Name='Microsoft-Windows-Power-Troubleshooter'] and EventID=1]]"
             "</Select></Query></QueryList>"_s},
            {u"Principals/Principal/UserId"_s, sid},
            {u"Principals/Principal/LogonType"_s, u"InteractiveToken"_s},
            {u"Principals/Principal/RunLevel"_s, u"LeastPrivilege"_s},
            {u"Settings/MultipleInstancesPolicy"_s, u"Parallel"_s},
            {u"Settings/DisallowStartIfOnBatteries"_s, u"false"_s},
            {u"Settings/StopIfGoingOnBatteries"_s, u"false"_s},
            {u"Settings/ExecutionTimeLimit"_s, u"PT0S"_s},
            {u"Settings/Priority"_s, u"5"_s},
            {u"Actions/Exec/Command"_s, u"C:\\Users\\山田 太郎\\Velmora & Co\\Lumetra.exe"_s},
            {u"Actions/Exec/Arguments"_s, u"--return"_s},
            {u"Actions/Exec/WorkingDirectory"_s, u"C:\\Users\\山田 太郎\\Velmora & Co\\"_s},
        };
        // Comparing whole lists also catches an extra setting or a changed order, not just a wrong
        // value.
        QCOMPARE(found, expected);
        QVERIFY(Platform::ReturnTask::name().startsWith(u"Velmora Lumetra - "_s));
    }

    // Installer registers the task for this user, klarex deletes it.
    void registeredAndRemoved()
    {
        SettingsStore settings(Platform::settingsFolder());
        SetupTesting::runSetup(settings, product.path() + u'/', false);
        // A failed check inside runSetup() returns from that helper alone, so the test has to ask
        // and stop by itself.
        if (QTest::currentTestFailed())
            return;

        const RegisteredTask task = readTask(Platform::ReturnTask::name());
        QVERIFY(task.found);
        // Wine's Task Scheduler keeps only what it understands of the definition:
        // no triggers, no principal, an Exec action without its command, and
        // "IgnoreNew" for running beside an earlier reader. Windows keeps it whole.
        const QList<std::pair<QString, QString>> understood = elements(task.xml);
        // An empty trigger list is how the test recognises Wine's reduced copy; the checks inside
        // need the full definition.
        if (!task.triggers.isEmpty()) {
            QCOMPARE(elements(task.stored), elements(Platform::ReturnTask::definition(
                                                product.path() + u'/', Platform::ReturnTask::userSid())));
            // The extra parentheses keep the macro from splitting its arguments at the comma
            // inside the braces.
            QCOMPARE(task.triggers, (QList<TASK_TRIGGER_TYPE2>{TASK_TRIGGER_SESSION_STATE_CHANGE, TASK_TRIGGER_EVENT}));
            // Compared as files, so that a difference between slashes and backslashes does not
            // count.
            QCOMPARE(QFileInfo(task.command), QFileInfo(product.filePath(u"Lumetra.exe"_s)));
            QCOMPARE(task.arguments, u"--return"_s);
            QCOMPARE(value(understood, u"Settings/MultipleInstancesPolicy"_s), u"Parallel"_s);
        }
        // The description does not depend on the folder or the user, so an empty user will do
        // here.
        QCOMPARE(value(understood, u"RegistrationInfo/Description"_s),
                 value(elements(Platform::ReturnTask::definition(product.path(), QString())),
                       u"RegistrationInfo/Description"_s));
        QCOMPARE(value(understood, u"Settings/DisallowStartIfOnBatteries"_s), u"false"_s);
        QCOMPARE(value(understood, u"Settings/ExecutionTimeLimit"_s), u"PT0S"_s);
        QCOMPARE(value(understood, u"Settings/Priority"_s), u"5"_s);

        QCOMPARE(SetupTesting::runUninstall(settings), QStringList{u"アンインストールが完了しました。"_s});
        QVERIFY(!readTask(Platform::ReturnTask::name()).found);
    }

    // A folder in the place of the task's file: the installer names the task and
    // writes no marker. A task file that may not be deleted: the uninstaller names
    // the task and keeps the settings.
    void failuresAreNamed()
    {
        const QString name = Platform::ReturnTask::name();
        const QString named = u"タスク スケジューラのタスク「"_s + name + u"」"_s;
        const QString file = taskFile(name);
        SettingsStore settings(Platform::settingsFolder());
        // Makes a folder with the task file's own name, so that no file can be created there.
        QVERIFY(QDir().mkpath(file));
        TestSupport::writeFile(file + u"/inside"_s, "in the way");
        SetupTesting::runSetup(settings, product.path() + u'/', false,
                               u"次のものを作成できませんでした。\r\n"_s + named
                                   + u"\r\n原因を取り除いてから、もう一度セットアップを実行してください。"_s);
        // No value at all, as opposed to an empty one.
        QCOMPARE(registryValue(Settings, u"okng"_s), std::nullopt);

        // The way must be clear before the second setup, which has to succeed so that there is a
        // task to remove.
        QVERIFY(QDir(file).removeRecursively());
        SetupTesting::runSetup(settings, product.path() + u'/', false);
        QVERIFY(readTask(name).found);
        const std::wstring native = QDir::toNativeSeparators(file).toStdWString();
        // Windows refuses to delete a file marked read-only, which makes the removal fail while
        // the task stays readable.
        QVERIFY(SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_READONLY));
        QCOMPARE(SetupTesting::runUninstall(settings), QStringList{u"次のものを削除できませんでした。\r\n"_s + named
                                            + u"\r\n原因を取り除いてから、もう一度アンインストールを実行してください。"_s});
        QVERIFY(readTask(name).found);
        // The marker outlives the failed removal, and the same uninstall succeeds below once the
        // file can be deleted.
        QCOMPARE(registryValue(Settings, u"okng"_s), std::optional<QString>(u"1"_s));

        QVERIFY(SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_NORMAL));
        QCOMPARE(SetupTesting::runUninstall(settings), QStringList{u"アンインストールが完了しました。"_s});
        QVERIFY(!readTask(name).found);
    }

    // The reader as the task starts it: the first return of a day shows it, a later
    // one ends at once; an open reader takes the first return of a new day.
    void readerOnReturn()
    {
        QTemporaryDir folder(QDir::tempPath() + u"/Velmora 読み手-XXXXXX"_s);
        const QString bin = QFileInfo(QStringLiteral(LUMETRA_PROGRAM)).path();
        QVERIFY(QFile::copy(QStringLiteral(LUMETRA_PROGRAM), folder.filePath(u"Lumetra.exe"_s)));
        // Points the copied reader at the built program's folder, where Qt then looks for its
        // plugins.
        TestSupport::writeFile(folder.filePath(u"qt.conf"_s), "[Paths]\nPrefix = " + bin.toUtf8() + "\n");
        // A hundred lines of five empty quoted fields. One line is 10 quotes, 4 commas and a line
        // break of 2 bytes, 16 in all, so the file has 1600 bytes.
        TestSupport::writeFile(folder.filePath(u"velmo.dat"_s), QByteArray("\"\",\"\",\"\",\"\",\"\"\r\n").repeated(100));
        SettingsStore settings(Platform::settingsFolder());
        // Asks the store anew at each call, because the value is changed by the reader in another
        // process.
        const auto lastShown = [&] { return settings.ReadSetting(TestSupport::tavoKey(u"lastshown"_s)); };
        const QString today = QDate::currentDate().toString(u"yyyyMMdd"_s);
        const QString yesterday = QDate::currentDate().addDays(-1).toString(u"yyyyMMdd"_s);
        // The QProcess destructor kills a program that still runs, so a check that fails midway
        // leaves no reader open.
        const auto returning = [&] {
            auto reader = std::make_unique<QProcess>();
            reader->setProcessChannelMode(QProcess::ForwardedChannels);
            reader->start(folder.filePath(u"Lumetra.exe"_s), {u"--return"_s});
            return reader;
        };

        // With yesterday's date stored, the next start counts as the first return of today.
        settings.WriteSetting(TestSupport::tavoKey(u"lastshown"_s), yesterday);
        const auto shown = returning();
        // The stored date turning to today is the sign that the reader has shown itself; its
        // process must then still be running.
        QTRY_COMPARE_WITH_TIMEOUT(lastShown(), today, 20000);
        QCOMPARE(shown->state(), QProcess::Running);

        const auto later = returning();
        QVERIFY(later->waitForFinished(20000));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(shown->state(), QProcess::Running);

        // Midnight, as far as the open reader knows.
        settings.WriteSetting(TestSupport::tavoKey(u"lastshown"_s), yesterday);
        const auto nextDay = returning();
        // The new process ends although the day's first return is due: the open reader takes it
        // over, and the date may be written after this process has gone, hence the wait below.
        QVERIFY(nextDay->waitForFinished(20000));
        QCOMPARE(nextDay->exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(lastShown(), today, 20000);
        QCOMPARE(shown->state(), QProcess::Running);
        shown->kill();
        // Waits for the real end, since Windows does not delete a running program's file and the
        // folder is removed when this function returns.
        QVERIFY(shown->waitForFinished(20000));
    }

private:
    // Lives as long as the test object and is deleted with it. The space and the Japanese letters
    // in its name put such a path through setup and registration too.
    QTemporaryDir product{QDir::tempPath() + u"/Velmora 製品-XXXXXX"_s};
};

VELMORA_TEST_MAIN(TestReturnStart)
#include "tst_returnstart.moc"
