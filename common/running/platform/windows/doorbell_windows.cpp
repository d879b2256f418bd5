#include "doorbell.h"

#include <QRandomGenerator>
#include <QWinEventNotifier>

#include <windows.h>

// Two named events in the namespace of this session, made with the default
// security of this user's objects, so that no other user may set them: the ring,
// which resets itself as it wakes the holder, and the answer, which the holder sets
// from its event loop. Qt Network, with the system libraries it brings, stays out
// of the programs' start.
struct Doorbell::Wiring
{
    Wiring(HANDLE ring, HANDLE answer)
        : ring(ring), answer(answer), notifier(ring)
    {
    }
    ~Wiring()
    {
        notifier.setEnabled(false);
        CloseHandle(ring);
        CloseHandle(answer);
    }

    HANDLE ring;
    HANDLE answer;
    QWinEventNotifier notifier;
};

namespace {

std::wstring wide(const QString &name)
{
    return name.toStdWString();
}

std::wstring answerName(const QString &name)
{
    return wide(name + QStringLiteral("-answer"));
}

// A new event of that name; none when someone made one of that name first.
HANDLE newEvent(const std::wstring &name)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    if (event && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(event);
        return nullptr;
    }
    return event;
}

}

Doorbell::Doorbell(QObject *parent)
    : QObject(parent)
{
}

Doorbell::~Doorbell() = default;

// Named events go with their last handle: no doorbell outlives its holder.
QString Doorbell::listen(const QString &prefix)
{
    const QString name = QStringLiteral("Local\\") + prefix + u'-'
                       + QString::number(QRandomGenerator::system()->generate64(), 16);
    HANDLE ring = newEvent(wide(name));
    HANDLE answer = ring ? newEvent(answerName(name)) : nullptr;
    if (!answer) {
        if (ring)
            CloseHandle(ring);
        return {};
    }
    wiring_ = std::make_unique<Wiring>(ring, answer);
    connect(&wiring_->notifier, &QWinEventNotifier::activated, this, [this] {
        SetEvent(wiring_->answer);
        emit rung();
    });
    return name;
}

bool Doorbell::ring(const QString &name, int ms)
{
    HANDLE ring = OpenEventW(EVENT_MODIFY_STATE, FALSE, wide(name).c_str());
    HANDLE answer = OpenEventW(SYNCHRONIZE, FALSE, answerName(name).c_str());
    const bool answered = ring && answer && SetEvent(ring)
                       && WaitForSingleObject(answer, DWORD(qMax(ms, 0))) == WAIT_OBJECT_0;
    if (ring)
        CloseHandle(ring);
    if (answer)
        CloseHandle(answer);
    return answered;
}
