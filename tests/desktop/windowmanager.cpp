#include "windowmanager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace WindowManager {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *answer)
{
    return Reply<T>(answer, &std::free);
}

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t client(const QWidget &window)
{
    return xcb_window_t(window.winId());
}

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
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    result.children.assign(children, children + xcb_query_tree_children_length(tree.get()));
    return result;
}

// The outermost ancestor of `window` below the root: the window manager's frame
// once it has taken the window over, the window itself before.
xcb_window_t frameOf(xcb_window_t window)
{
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
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_atom_t atom(const char *name)
{
    auto answer = reply(xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), true, uint16_t(strlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_NONE);
}

bool hasFrameExtents(xcb_window_t window)
{
    auto property = reply(xcb_get_property_reply(
        connection(),
        xcb_get_property(connection(), false, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    return property && xcb_get_property_value_length(property.get()) == 16;
}

}

bool waitForFrame(const QWidget &window)
{
    if (!connection() || !QTest::qWaitForWindowExposed(window.windowHandle()))
        return false;
    const xcb_window_t id = client(window);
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
    return QRect(g->x, g->y, g->width + 2 * border, g->height + 2 * border);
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

QFont titleFont()
{
    // The server's resolution from its size in pixels and millimetres, as Xft
    // takes it when no Xft.dpi is set.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection())).data;
    const qreal serverDpi = 25.4 * screen->height_in_pixels / screen->height_in_millimeters;
    QFont font(QStringLiteral("sans"));
    font.setBold(true);
    font.setPointSizeF(8.0 * serverDpi / QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    return font;
}

}
