/*
 * Registers and deletes a per-user scheduled task that starts the reader in the product folder
 * when the session is unlocked or the system resumes. makeReturnStart describes the task as XML
 * built around the user's SID and hands it to the Task Scheduler's root folder; removeReturnStart
 * deletes it from there. Both work out the task's name afresh, so it must come out the same both
 * times for removal to find the task. Failure comes back as one line naming the task, success as
 * an empty list.
 */
#include "platform/paths.h"
#include "platform/returnsetup.h"

#include "platform/windows/com.h"
#include "platform/windows/returntask.h"
#include "returnstart.h"

#include <QXmlStreamWriter>

#include <qt_windows.h>
#include <oleauto.h>
#include <sddl.h>
#include <taskschd.h>

#include <iterator>
#include <memory>
#include <vector>

namespace Platform {

namespace {

// The system's return from sleep or hibernation, as the power troubleshooter logs it.
const QString ResumeQuery = QStringLiteral(
    "<QueryList><Query Id=\"0\" Path=\"System\"><Select Path=\"System\">"
    "*[System[Provider[@Name='Microsoft-Windows-Power-Troubleshooter'] and EventID=1]]"
    "</Select></Query></QueryList>");

struct Bstr
{
    // SysAllocString copies the text, so the QString need not outlive the constructor. The copy
    // belongs to this object, which is why copying it is deleted: two owners would free the string
    // twice.
    explicit Bstr(const QString &text) : value(SysAllocString(reinterpret_cast<const OLECHAR *>(text.utf16()))) {}
    ~Bstr() { SysFreeString(value); }
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    BSTR value;
};

template <typename T>
struct Released
{
    // unique_ptr calls its deleter only for a non-null pointer, so Release needs no check here.
    void operator()(T *object) const { object->Release(); }
};
template <typename T>
using ComPointer = std::unique_ptr<T, Released<T>>;

// The Task Scheduler's root folder, connected as the running user; nothing when
// the service cannot be reached.
ComPointer<ITaskFolder> rootFolder()
{
    ITaskService *service = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                reinterpret_cast<void **>(&service))))
        return nullptr;
    // Owned from here on, so that each return below releases the service.
    const ComPointer<ITaskService> owned(service);
    VARIANT none;
    VariantInit(&none);
    ITaskFolder *folder = nullptr;
    const Bstr root(QStringLiteral("\\"));
    // GetFolder works only on a connected service, hence the order. The four empty variants stand
    // for the local computer and the caller's own account.
    if (FAILED(service->Connect(none, none, none, none)) || FAILED(service->GetFolder(root.value, &folder)))
        return nullptr;
    return ComPointer<ITaskFolder>(folder);
}

void textElement(QXmlStreamWriter &xml, const char *name, const QString &text)
{
    xml.writeTextElement(QLatin1String(name), text);
}

}

namespace ReturnTask {

// The user's name is part of the task's name because all users share the root folder; without it,
// one user's setup would replace another's task. The SID stands in when the name cannot be read.
QString name()
{
    wchar_t user[256 + 1];
    DWORD length = DWORD(std::size(user));
    // On success the length includes the terminating null: "abc" gives 4, of which 3 characters
    // are kept.
    const QString who = GetUserNameW(user, &length) ? QString::fromWCharArray(user, int(length) - 1) : QString();
    return QStringLiteral("Velmora Lumetra - ") + (who.isEmpty() ? userSid() : who);
}

QString userSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return QString();
    DWORD size = 0;
    // This first call is expected to fail and only reports the size needed. If it reports none,
    // size stays 0 and the result is an empty string.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    QString sid;
    LPWSTR text = nullptr;
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)
        && ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text)) {
        sid = QString::fromWCharArray(text);
        // ConvertSidToStringSidW allocates the text, and the caller must free it with LocalFree.
        LocalFree(text);
    }
    CloseHandle(token);
    return sid;
}

QString definition(const QString &productFolder, const QString &sid)
{
    QString text;
    QXmlStreamWriter xml(&text);
    // No declaration (the text goes to the Task Scheduler as UTF-16, whatever one
    // would claim) and no formatting, which would put a line break before the
    // root element, where Wine's Task Scheduler takes the text for malformed.
    xml.writeDefaultNamespace(QStringLiteral("http://schemas.microsoft.com/windows/2004/02/mit/task"));
    xml.writeStartElement(QStringLiteral("Task"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));

    xml.writeStartElement(QStringLiteral("RegistrationInfo"));
    textElement(xml, "Description",
                QStringLiteral("画面のロックを解除したときやスリープから戻ったときに、その日の最初の一回だけ今日のスケジュールを表示します"));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Triggers"));
    xml.writeStartElement(QStringLiteral("SessionStateChangeTrigger"));
    textElement(xml, "Enabled", QStringLiteral("true"));
    textElement(xml, "StateChange", QStringLiteral("SessionUnlock"));
    // Limits the trigger to this user's sessions; without it, anyone's unlocking would fire the
    // task.
    textElement(xml, "UserId", sid);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("EventTrigger"));
    textElement(xml, "Enabled", QStringLiteral("true"));
    textElement(xml, "Subscription", ResumeQuery);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Principals"));
    xml.writeStartElement(QStringLiteral("Principal"));
    // The Context of Actions below must repeat this id, for it ties the action to the account it
    // runs under.
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("Author"));
    textElement(xml, "UserId", sid);
    // Runs in the user's own logged-on session, so that a window can be seen and no password has
    // to be stored. The logon type given to RegisterTask says the same.
    textElement(xml, "LogonType", QStringLiteral("InteractiveToken"));
    textElement(xml, "RunLevel", QStringLiteral("LeastPrivilege"));
    xml.writeEndElement();
    xml.writeEndElement();

    // The defaults would skip a laptop on battery, end an open reader after three
    // days, start no reader while one that the task started is open, and run it
    // below normal priority.
    xml.writeStartElement(QStringLiteral("Settings"));
    textElement(xml, "MultipleInstancesPolicy", QStringLiteral("Parallel"));
    textElement(xml, "DisallowStartIfOnBatteries", QStringLiteral("false"));
    textElement(xml, "StopIfGoingOnBatteries", QStringLiteral("false"));
    // A duration of zero means no time limit.
    textElement(xml, "ExecutionTimeLimit", QStringLiteral("PT0S"));
    textElement(xml, "Priority", QStringLiteral("5"));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Actions"));
    xml.writeAttribute(QStringLiteral("Context"), QStringLiteral("Author"));
    xml.writeStartElement(QStringLiteral("Exec"));
    textElement(xml, "Command",
                QDir::toNativeSeparators(fileInFolder(productFolder, programFileName(ReturnStart::Reader))));
    textElement(xml, "Arguments", ReturnStart::Argument);
    textElement(xml, "WorkingDirectory", QDir::toNativeSeparators(productFolder));
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

}

namespace {

QString taskDescription()
{
    return QStringLiteral("タスク スケジューラのタスク「%1」").arg(ReturnTask::name());
}

// Tells a task that stayed from one that was never there, after a failed deletion.
bool hasTask(ITaskFolder &folder, const Bstr &name)
{
    IRegisteredTask *task = nullptr;
    const bool found = SUCCEEDED(folder.GetTask(name.value, &task));
    if (task)
        task->Release();
    return found;
}

}

QStringList makeReturnStart(const QString &productFolder)
{
    // Declared first and so destroyed last: the COM pointers below are released before it goes.
    ComScope com;
    const QString sid = ReturnTask::userSid();
    const ComPointer<ITaskFolder> folder = rootFolder();
    // Without a SID, the definition would name no user for its trigger and principal, so nothing
    // is registered.
    if (!folder || sid.isEmpty())
        return {taskDescription()};
    const Bstr name(ReturnTask::name());
    const Bstr xml(ReturnTask::definition(productFolder, sid));
    VARIANT none;
    VariantInit(&none);
    IRegisteredTask *task = nullptr;
    // Create-or-update lets setup run again over an existing task, which takes on the new
    // definition and product folder.
    const HRESULT result = folder->RegisterTask(name.value, xml.value, TASK_CREATE_OR_UPDATE, none, none,
                                                TASK_LOGON_INTERACTIVE_TOKEN, none, &task);
    if (task)
        task->Release();
    if (SUCCEEDED(result))
        return {};
    return {taskDescription()};
}

QStringList removeReturnStart()
{
    ComScope com;
    const ComPointer<ITaskFolder> folder = rootFolder();
    // A Task Scheduler that cannot be reached may still hold the task.
    if (!folder)
        return {taskDescription()};
    const Bstr name(ReturnTask::name());
    // Deleting also fails when there is no such task, which is no failure here. Only a task that
    // can still be found after the failed call is reported.
    if (FAILED(folder->DeleteTask(name.value, 0)) && hasTask(*folder, name))
        return {taskDescription()};
    return {};
}

}
