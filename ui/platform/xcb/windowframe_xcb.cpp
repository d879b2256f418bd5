#include "platform/windowframe.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>

namespace WindowSystem {

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool windowManagerSupports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t feature)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024),
        nullptr);
    bool supported = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        supported = std::find(atoms, atoms + reply->value_len, feature) != atoms + reply->value_len;
    }
    std::free(reply);
    return supported;
}

// The frame's sides as the window manager put them on `window`, if it has.
std::optional<QMargins> frameExtents(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents,
                                     qreal ratio)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> frame;
    if (reply && reply->format == 32 && reply->value_len == 4) {
        const auto *sides = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // Left, right, top, bottom, in the server's pixels.
        frame = QMargins(qRound(sides[0] / ratio), qRound(sides[2] / ratio), qRound(sides[1] / ratio),
                         qRound(sides[3] / ratio));
    }
    std::free(reply);
    return frame;
}

// Waits for the property `extents` of `window` to change, for at most `deadline`.
bool waitForChange(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents,
                   const QDeadlineTimer &deadline)
{
    pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            const bool answer = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && change->window == window
                && change->atom == extents;
            std::free(event);
            if (answer)
                return true;
        }
        if (xcb_connection_has_error(connection) || deadline.hasExpired()
            || poll(&socket, 1, int(deadline.remainingTime())) <= 0)
            return false;
    }
}

// An X window manager adds its frame only when it maps the window, and Qt learns
// the frame's size only then. A window manager that supports it tells a window
// the frame it will get beforehand, when asked (_NET_REQUEST_FRAME_EXTENTS), by
// setting a property of the window. Its change comes as an event, on a connection
// of our own: Qt's connection hands its events to Qt's event loop, which must not
// run here. One question is open at a time, for the window that asked last; its
// answer is kept, so that measuring the frame again costs no second question.
struct Question
{
    enum class Asked {
        Nobody,        // no X server, or no connection of our own: Qt's platform knows
        NoFrame,       // no window manager that can say: no frame
        WindowManager, // asked: the answer is awaited on the connection
        Answered       // the window manager's answer is `frame`
    };
    xcb_window_t window = XCB_WINDOW_NONE;
    Asked asked = Asked::Nobody;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection{nullptr, &xcb_disconnect};
    xcb_atom_t extents = XCB_ATOM_NONE;
    QMargins frame;
};

Question &openQuestion()
{
    static Question question;
    return question;
}

}

void askForFrame(const QWidget &window)
{
    Question &question = openQuestion();
    question = Question();
    // On another platform of Qt (offscreen, Wayland) there is no X server to ask.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *qtConnection = x11 ? x11->connection() : nullptr;
    if (!qtConnection)
        return;
    question.window = xcb_window_t(window.winId());
    // Qt made the window on its connection: one answer there and the server knows it.
    std::free(xcb_get_input_focus_reply(qtConnection, xcb_get_input_focus(qtConnection), nullptr));

    question.connection.reset(xcb_connect(nullptr, nullptr));
    xcb_connection_t *connection = question.connection.get();
    if (xcb_connection_has_error(connection))
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    // Without a window manager there is no frame; one that cannot say is not asked.
    if (!windowManagerSupports(connection, root, request)) {
        question.asked = Question::Asked::NoFrame;
        return;
    }
    question.extents = atom(connection, "_NET_FRAME_EXTENTS");

    // Changes of the window's properties reach this connection before it asks.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, question.window, XCB_CW_EVENT_MASK, &events);
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = question.window;
    message.type = request;
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    question.asked = Question::Asked::WindowManager;
}

std::optional<QMargins> frameFromWindowManager(const QWidget &window)
{
    if (openQuestion().window != xcb_window_t(window.winId()))
        askForFrame(window);
    Question &question = openQuestion();
    switch (question.asked) {
    case Question::Asked::Nobody: return std::nullopt;
    case Question::Asked::NoFrame: return QMargins();
    case Question::Asked::Answered: return question.frame;
    case Question::Asked::WindowManager: break;
    }
    // A window manager answers at once; a silent one costs no more than this wait.
    xcb_connection_t *connection = question.connection.get();
    const qreal ratio = window.devicePixelRatio();
    const QDeadlineTimer deadline(500);
    std::optional<QMargins> frame;
    do {
        frame = frameExtents(connection, question.window, question.extents, ratio);
    } while (!frame && waitForChange(connection, question.window, question.extents, deadline));
    const xcb_window_t asker = question.window;
    question = Question();
    if (frame) {
        question.window = asker;
        question.asked = Question::Asked::Answered;
        question.frame = *frame;
    }
    return frame;
}

}
