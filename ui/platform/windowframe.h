#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// What only the window system knows of the look: one implementation per system in
// the folders beside this header, chosen by the build.
namespace WindowSystem {

// Asks the window manager, where it must be asked, for the frame it will put around
// `window`, a native window that is not shown yet, and goes on: asked early, it
// answers while the program makes the rest of the window. Asking for another
// window drops the question.
void askForFrame(const QWidget &window);
// The frame the window manager puts around `window`, a native window that may not
// be shown yet, as far as it must be asked for it (waiting for the answer to
// askForFrame(), or asking now); nothing where Qt's platform knows the frame from
// the window's style.
std::optional<QMargins> frameFromWindowManager(const QWidget &window);

}
