#include "doorbell.h"

#include <QRandomGenerator>
#include <QWinEventNotifier>

#include <windows.h>

// A named event in the namespace of this session, made with the default security
// of this user's objects, so that no other user may set it. It resets itself as it
// wakes the holder. Qt Network, with the system libraries it brings, stays out of
// the programs' start.
struct Doorbell::Bell
{
    explicit Bell(HANDLE event)
        : event(event), notifier(event)
    {
    }
    ~Bell()
    {
        notifier.setEnabled(false);
        CloseHandle(event);
    }

    HANDLE event;
    QWinEventNotifier notifier;
};

namespace {

const wchar_t *wide(const QString &name)
{
    return reinterpret_cast<const wchar_t *>(name.utf16());
}

}

Doorbell::Doorbell(QObject *parent)
    : QObject(parent)
{
}

Doorbell::~Doorbell() = default;

QString Doorbell::listen(const QString &prefix)
{
    const QString name =
        QStringLiteral("Local\\") + prefix + QString::number(QRandomGenerator::system()->generate64(), 16);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, wide(name));
    if (!event)
        return {};
    // An event of that name that someone made first is not this bell.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(event);
        return {};
    }
    bell_ = std::make_unique<Bell>(event);
    connect(&bell_->notifier, &QWinEventNotifier::activated, this, &Doorbell::rung);
    return name;
}

// Setting the event is the answer: the holder wakes as soon as its loop runs.
bool Doorbell::ring(const QString &name, int)
{
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, wide(name));
    if (!event)
        return false;
    const bool rung = SetEvent(event);
    CloseHandle(event);
    return rung;
}
