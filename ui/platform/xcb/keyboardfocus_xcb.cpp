#include "platform/keyboardfocus.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace WindowSystem {

void giveKeyboardNow(QWidget &window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window.isVisible() || window.isMinimized())
        return;
    // A window the server does not show (on another desktop) cannot take it: the
    // error is answered here, not passed on as Qt's. The answer also means that the
    // server has given the keyboard before it takes the next key.
    std::free(xcb_request_check(connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                                       xcb_window_t(window.winId()),
                                                                       XCB_CURRENT_TIME)));
}

}
