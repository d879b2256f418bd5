/*
 * Turns SIGTERM into a plain call from the event loop: the handler writes a byte to one end of a
 * socket pair, and a notifier on the other runs the callback.
 */
#include "platform/endrequest.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {

// A signal handler may do next to nothing; it only wakes the event loop.
int wakeUp[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[0], &byte, 1);
}

}

void whenEndRequested(QObject *context, std::function<void()> close)
{
    // Without a pair, SIGTERM keeps its earlier action.
    if (wakeUp[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, wakeUp) != 0)
        return;
    auto *notifier = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [close = std::move(close)] {
        char byte;
        // Takes one byte per activation, so two signals call close twice.
        [[maybe_unused]] const ssize_t read = ::read(wakeUp[1], &byte, 1);
        close();
    });

    // Installed last, so the handler finds the pair open.
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

}
