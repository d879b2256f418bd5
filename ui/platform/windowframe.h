#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// What only the window system knows of the look: one implementation per system in
// the folders beside this header, chosen by the build.
namespace WindowSystem {

// The frame the window manager puts around `window`, a native window that may not
// be shown yet, as far as it must be asked for it; nothing where Qt's platform
// knows the frame from the window's style.
std::optional<QMargins> frameFromWindowManager(const QWidget &window);

}
