/*
 * Asks the X server, mostly over Qt's own xcb connection, how a window was framed, titled and
 * focused, and sends keys and pointer moves by running xdotool. The small helpers each make one
 * request, wait for its answer and turn a failed one into an empty value, so callers need not
 * handle errors. Measuring rests on frameOf(), which climbs from the client window to the frame;
 * waitForFrame() has to succeed first, or the client itself is measured. OtherProgram opens a
 * second connection, and Busy stops the window manager's process with signals.
 */
#include "windowmanager.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace WindowManager {

namespace {

// xcb hands out replies allocated with malloc, which the caller must release with free(), not
// delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *answer)
{
    return Reply<T>(answer, &std::free);
}

// Null when Qt does not run on the xcb platform, which waitForFrame() reports as false.
xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t client(const QWidget &window)
{
    return xcb_window_t(window.winId());
}

// One step of the X window tree. A parent of XCB_NONE means either the root window itself or a
// query that failed.
struct Node
{
    xcb_window_t parent = XCB_NONE;
    xcb_window_t root = XCB_NONE;
    std::vector<xcb_window_t> children;
};

Node node(xcb_window_t window)
{
    Node result;
    auto tree = reply(xcb_query_tree_reply(connection(), xcb_query_tree(connection(), window), nullptr));
    if (!tree)
        return result;
    result.parent = tree->parent;
    result.root = tree->root;
    // This array lies inside the reply's memory, so it is copied before the reply is freed on
    // return.
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    result.children.assign(children, children + xcb_query_tree_children_length(tree.get()));
    return result;
}

// The outermost ancestor of `window` below the root: the window manager's frame
// once it has taken the window over, the window itself before.
xcb_window_t frameOf(xcb_window_t window)
{
    // With a client in a plate in a frame below the root, this climbs client, plate, frame and
    // returns the frame. A failed query also ends the climb, at the window reached so far.
    for (;;) {
        const Node n = node(window);
        if (n.parent == XCB_NONE || n.parent == n.root)
            return window;
        window = n.parent;
    }
}

// Position relative to the parent, size without the X border.
QRect geometry(xcb_window_t window)
{
    auto g = reply(xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), window), nullptr));
    return g ? QRect(g->x, g->y, g->width, g->height) : QRect();
}

bool mapped(xcb_window_t window)
{
    auto attributes = reply(xcb_get_window_attributes_reply(
        connection(), xcb_get_window_attributes(connection(), window), nullptr));
    // Viewable means that the window and its ancestors are all mapped; a mapped window inside a
    // hidden one does not count.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_atom_t atom(const char *name)
{
    // The true asks only for an atom that already exists, so an unknown name gives XCB_NONE
    // instead of being created on the server.
    auto answer = reply(xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), true, uint16_t(strlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_NONE);
}

// The length in bytes of the CARDINAL property `name` of `window`, read up to
// `longs` 32-bit values.
int propertyLength(xcb_window_t window, const char *name, uint32_t longs)
{
    auto property = reply(xcb_get_property_reply(
        connection(), xcb_get_property(connection(), false, window, atom(name), XCB_ATOM_CARDINAL, 0, longs),
        nullptr));
    return property ? xcb_get_property_value_length(property.get()) : 0;
}

bool hasFrameExtents(xcb_window_t window)
{
    // Four 32-bit values, one for each side of the frame, make 16 bytes; a property that is absent
    // or of another type has length 0.
    return propertyLength(window, "_NET_FRAME_EXTENTS", 4) == 16;
}

}

bool waitForFrame(const QWidget &window)
{
    if (!connection() || !QTest::qWaitForWindowExposed(window.windowHandle()))
        return false;
    const xcb_window_t id = client(window);
    // Being reparented is not enough: the frame must also be in view and its extents announced,
    // and these come at different moments. The wait goes on handling Qt's events meanwhile.
    return QTest::qWaitFor([id] {
        return frameOf(id) != id && mapped(frameOf(id)) && hasFrameExtents(id);
    });
}

QRect frameOnScreen(const QWidget &window)
{
    const xcb_window_t frame = frameOf(client(window));
    auto g = reply(xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), frame), nullptr));
    if (!g)
        return {};
    // The frame's X border, if it has one, is part of what the user sees.
    const int border = g->border_width;
    // X gives the position of the border's outer corner but a size without the border, so the
    // border counts twice: 200 wide with a border of 1 makes 202.
    return QRect(g->x, g->y, g->width + 2 * border, g->height + 2 * border);
}

bool hasIcon(const QWidget &window)
{
    // Width, height, then that many pixels: a picture of at least one pixel.
    return propertyLength(client(window), "_NET_WM_ICON", 3) == 12;
}

int titleRoom(const QWidget &window)
{
    const xcb_window_t id = client(window);
    const xcb_window_t frame = frameOf(id);
    // Where the client (or the plate holding it) starts inside the frame: the
    // title bar lies above it.
    auto translated = reply(xcb_translate_coordinates_reply(
        connection(), xcb_translate_coordinates(connection(), id, frame, 0, 0), nullptr));
    if (!translated)
        return 0;
    const int clientTop = translated->dst_y;
    for (const xcb_window_t part : node(frame).children) {
        const QRect bar = geometry(part);
        const std::vector<xcb_window_t> pieces = node(part).children;
        // The title bar is the mapped child of the frame that has windows of its own and ends
        // above the client. bottom() is the last row inside, so a bar of 20 rows from 0 ends at 19
        // and passes with the client at 20.
        if (!mapped(part) || pieces.empty() || bar.bottom() >= clientTop)
            continue;
        int widest = 0;
        for (const xcb_window_t piece : pieces) {
            if (mapped(piece))
                widest = std::max(widest, geometry(piece).width());
        }
        return widest;
    }
    return 0;
}

Panel::Panel(Qt::Edge edge, int thickness)
    : window_(xcb_generate_id(connection()))
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    // Any edge other than the top one is taken as the right one, here and in the strut below.
    const QRect place = edge == Qt::TopEdge ? QRect(0, 0, width, thickness)
                                            : QRect(width - thickness, 0, thickness, height);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, int16_t(place.x()), int16_t(place.y()),
                      uint16_t(place.width()), uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    // Left, right, top, bottom, then where along its edge each strip runs.
    uint32_t strut[12] = {};
    // Starts stay 0 and ends are inclusive: a top panel of 40 on a screen 1280 wide sets strut[2]
    // to 40 and strut[9] to 1279.
    if (edge == Qt::TopEdge) {
        strut[2] = uint32_t(thickness);
        strut[9] = uint32_t(width - 1);
    } else {
        strut[1] = uint32_t(thickness);
        strut[7] = uint32_t(height - 1);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                        12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                        strut);
    // Mapped last, so that the window manager finds the type and struts already set when it takes
    // the window over. The flush is needed because xcb buffers requests and nothing here waits for
    // an answer.
    xcb_map_window(c, window_);
    xcb_flush(c);
}

Panel::~Panel()
{
    xcb_destroy_window(connection(), window_);
    xcb_flush(connection());
}

bool hasInputFocus(const QWidget &window)
{
    auto focus = reply(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
    if (!focus)
        return false;
    // The focus may be on a window inside the client, so the search climbs from the focused
    // window. No focus and pointer-root focus are special values, not windows to climb from.
    for (xcb_window_t at = focus->focus; at != XCB_NONE && at != XCB_INPUT_FOCUS_POINTER_ROOT;) {
        if (at == client(window))
            return true;
        const Node here = node(at);
        if (at == here.root)
            break;
        at = here.parent;
    }
    return false;
}

namespace {

bool xdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.setProcessChannelMode(QProcess::ForwardedChannels);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // Also false when xdotool could not be started. The wait does not run Qt's event loop, so
    // callers must let events be handled before they look for the keys' effect.
    if (!xdotool.waitForFinished(10000)) {
        xdotool.kill();
        xdotool.waitForFinished(1000);
        return false;
    }
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

}

// The window's id comes from the new connection, so connection_ must stay declared before window_.
OtherProgram::OtherProgram() : connection_(xcb_connect(nullptr, nullptr)), window_(xcb_generate_id(connection_))
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
}

OtherProgram::~OtherProgram()
{
    xcb_destroy_window(connection_, window_);
    xcb_disconnect(connection_);
}

bool OtherProgram::takeKeyboard()
{
    // Once the window manager has shown it: the focus goes only to a window in view.
    return QTest::qWaitFor([&] {
        // The server refuses the focus to a window not yet in view. The checked request waits for
        // that error, which is freed here, and the next round tries again.
        std::free(xcb_request_check(connection_, xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_PARENT,
                                                                             window_, XCB_CURRENT_TIME)));
        return hasInputFocus();
    }, 5000);
}

bool OtherProgram::hasInputFocus() const
{
    auto focus = reply(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return focus && focus->focus == window_;
}

Busy::Busy() : process_(qEnvironmentVariableIntValue("XSERVER_WM_PID"))
{
    // An unset variable gives 0, and kill() with 0 would stop the test's own process group.
    if (process_ <= 0 || ::kill(pid_t(process_), SIGSTOP) != 0)
        return;
    // Stopped once the system says so, not when the signal is sent.
    QFile status(QStringLiteral("/proc/%1/stat").arg(process_));
    paused_ = QTest::qWaitFor([&] {
        if (!status.open(QIODevice::ReadOnly))
            return false;
        // In "123 (name) T 1", the state is two characters after the last closing parenthesis; the
        // last, because the name may contain one itself.
        const QByteArray line = status.readAll();
        status.close();
        // The state follows the program's name, which is in parentheses.
        return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
    }, 5000);
}

Busy::~Busy()
{
    // Sent even if the stop was never confirmed, since it may still have taken effect; a running
    // process just carries on.
    if (process_ > 0)
        ::kill(pid_t(process_), SIGCONT);
}

bool pressKeys(const QStringList &keys)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

bool typeText(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

bool movePointerTo(const QPoint &place)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(place.x()), QString::number(place.y())});
}

QFont titleFont()
{
    // The server's resolution from its size in pixels and millimetres, as Xft
    // takes it when no Xft.dpi is set.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection())).data;
    const qreal serverDpi = 25.4 * screen->height_in_pixels / screen->height_in_millimeters;
    QFont font(QStringLiteral("sans"));
    font.setBold(true);
    // Qt turns points into pixels with its own resolution, so the ratio cancels that out: with the
    // server at 96 and Qt at 72, 8 points become 10.67, which is 10.67 pixels.
    font.setPointSizeF(8.0 * serverDpi / QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    return font;
}

}
