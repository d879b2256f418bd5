#pragma once

#include <functional>

class QObject;

// The platform layer: each system's implementation lies in platform/<system>/.
namespace Platform {

// Runs `close` from the event loop when the system asks the program to end (a
// desktop session that ends without asking the program through Qt's session
// management sends SIGTERM), so that the program closes its window as it would for
// its close box. Once per program; `context` ends the connection when it goes.
void whenEndRequested(QObject *context, std::function<void()> close);

}
