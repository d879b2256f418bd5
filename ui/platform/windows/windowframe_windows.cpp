#include "platform/windowframe.h"

namespace WindowSystem {

// Windows draws the frame itself, by the window's style, which Qt's platform reads
// as soon as the native window is made: there is nobody else to ask.
void askForFrame(const QWidget &) {}

std::optional<QMargins> frameFromWindowManager(const QWidget &)
{
    return std::nullopt;
}

}
