/*
 * Sizes a window to its contents, then centres its frame in the screen's available area.
 */
#include "installer.h"

#include <QScreen>
#include <QWidget>

namespace Installer {

void centreOnScreen(QWidget &window)
{
    window.adjustSize();
    QRect frame = window.frameGeometry();
    frame.moveCenter(window.screen()->availableGeometry().center());
    window.move(frame.topLeft());
}

}
