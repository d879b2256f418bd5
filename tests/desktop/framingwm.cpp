// A stand-in X window manager for placement tests: it frames every window it maps
// with sides of the widths given on its command line (left, right, top, bottom),
// all different if need be, which no stock theme of a real window manager has. It
// tells a window its frame beforehand when asked (_NET_REQUEST_FRAME_EXTENTS) and
// afterwards in _NET_FRAME_EXTENTS, places windows as they ask (static gravity: the
// window itself where it asked to be; otherwise its frame) and gives a mapped
// window the focus. Nothing else: no title bars, no work area, no stacking.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Set once in main before the first event is read, x first because every other call goes through
// it; the functions below use all of these without checks.
xcb_connection_t *x;
xcb_window_t root;
// The order is that of the four values of _NET_FRAME_EXTENTS, so setExtents sends the array as it
// stands; sides[0] and sides[2] are also the window's offset inside its frame.
uint32_t sides[4]; // left, right, top, bottom
xcb_atom_t frameExtents;
xcb_atom_t requestFrameExtents;

// Waits for the server's answer. Passing false creates a name not yet known, so XCB_ATOM_NONE
// comes back only when the request itself fails.
xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

void setExtents(xcb_window_t window)
{
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, frameExtents, XCB_ATOM_CARDINAL, 32, 4, sides);
}

// A managed window: its frame, and where the window itself lies on the screen.
struct Client
{
    xcb_window_t frame = XCB_NONE;
    // The position last asked for: the window's own corner under static gravity, the frame's
    // corner otherwise. place() works out the other one.
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    bool staticGravity = false;
};
// Keyed by the program's window, not the frame. An entry is made at the first map request,
// outlives unmapping and goes when the window is destroyed.
std::map<xcb_window_t, Client> clients;

bool hasStaticGravity(xcb_window_t window)
{
    // WM_NORMAL_HINTS: flags first, the window gravity 18th, present with flag 1 << 9.
    xcb_get_property_reply_t *hints = xcb_get_property_reply(
        x, xcb_get_property(x, false, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
    bool result = false;
    // A missing, short or oddly formatted property counts as no static gravity; the length check
    // also keeps values[17] inside the reply.
    if (hints && hints->format == 32 && hints->value_len >= 18) {
        const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(hints));
        result = (values[0] & (1u << 9)) && values[17] == XCB_GRAVITY_STATIC;
    }
    std::free(hints);
    return result;
}

// Puts the frame around the window where the window asked to be.
void place(xcb_window_t window, const Client &client)
{
    // With sides 3, 5, 20, 7 and a 320x240 window asked for at 100,100, the frame is 328x267.
    // Under static gravity it goes to 97,80 and the window stays at 100,100; otherwise the frame
    // goes to 100,100 and the window lands at 103,120.
    const int left = client.staticGravity ? client.x - int(sides[0]) : client.x;
    const int top = client.staticGravity ? client.y - int(sides[2]) : client.y;
    const uint32_t frame[] = {uint32_t(left), uint32_t(top), uint32_t(client.width) + sides[0] + sides[1],
                              uint32_t(client.height) + sides[2] + sides[3]};
    xcb_configure_window(x, client.frame,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                             | XCB_CONFIG_WINDOW_HEIGHT,
                         frame);
    // Relative to the frame, the window's parent by now, and so the same wherever the frame lies.
    const uint32_t inside[] = {sides[0], sides[2], uint32_t(client.width), uint32_t(client.height)};
    xcb_configure_window(x, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                             | XCB_CONFIG_WINDOW_HEIGHT,
                         inside);
    // Where the window now lies on the screen, as a window manager tells it.
    xcb_configure_notify_event_t notify = {};
    // Moving the frame leaves the window's place in its parent unchanged, so the server itself
    // would not report the move to the window. This event does, in root coordinates.
    notify.response_type = XCB_CONFIGURE_NOTIFY;
    notify.event = window;
    notify.window = window;
    notify.x = int16_t(left + int(sides[0]));
    notify.y = int16_t(top + int(sides[2]));
    notify.width = uint16_t(client.width);
    notify.height = uint16_t(client.height);
    xcb_send_event(x, false, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&notify));
}

void map(xcb_window_t window)
{
    // Only the first map builds a frame; a window mapped again after an unmap gets its old frame
    // and position back.
    auto found = clients.find(window);
    if (found == clients.end()) {
        Client client;
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
        // The window can be gone before its request is handled; then nothing is recorded and no
        // frame is made.
        if (!geometry)
            return;
        client.x = geometry->x;
        client.y = geometry->y;
        client.width = geometry->width;
        client.height = geometry->height;
        std::free(geometry);
        client.staticGravity = hasStaticGravity(window);
        client.frame = xcb_generate_id(x);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        // Once reparented, the window is no child of the root any more, so its later requests,
        // unmaps and destruction arrive through this mask on the frame. The values must stand in
        // the order of the mask bits, the pixel before the events.
        const uint32_t attributes[] = {screen->black_pixel,
                                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_create_window(x, XCB_COPY_FROM_PARENT, client.frame, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, attributes);
        // Should this process end, the server hands the window back to the root instead of
        // destroying it along with the frame.
        xcb_change_save_set(x, XCB_SET_MODE_INSERT, window);
        xcb_reparent_window(x, window, client.frame, int16_t(sides[0]), int16_t(sides[2]));
        found = clients.emplace(window, client).first;
        place(window, client);
    }
    // Before mapping, so that the widths are there to read once the window shows.
    setExtents(window);
    xcb_map_window(x, window);
    // The frame comes second, so both appear together. The focus has to wait for both, since the
    // server refuses it to a window that is not viewable.
    xcb_map_window(x, found->second.frame);
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
}

void configure(const xcb_configure_request_event_t &request)
{
    auto found = clients.find(request.window);
    if (found == clients.end()) {
        // Not mapped yet: as asked.
        uint32_t values[7];
        int count = 0;
        // Stacking and sibling requests are dropped here. The server reads one value per set bit,
        // lowest bit first, hence the fixed order below: a request for width and height alone puts
        // them in values[0] and values[1].
        const uint16_t mask = request.value_mask
            & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT
               | XCB_CONFIG_WINDOW_BORDER_WIDTH);
        if (mask & XCB_CONFIG_WINDOW_X)
            values[count++] = uint32_t(request.x);
        if (mask & XCB_CONFIG_WINDOW_Y)
            values[count++] = uint32_t(request.y);
        if (mask & XCB_CONFIG_WINDOW_WIDTH)
            values[count++] = request.width;
        if (mask & XCB_CONFIG_WINDOW_HEIGHT)
            values[count++] = request.height;
        if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
            values[count++] = request.border_width;
        xcb_configure_window(x, request.window, mask, values);
        return;
    }
    Client &client = found->second;
    // Fields outside the mask hold the current geometry, where x and y are relative to the frame;
    // taking them unasked would lose the position on the screen.
    if (request.value_mask & XCB_CONFIG_WINDOW_X)
        client.x = request.x;
    if (request.value_mask & XCB_CONFIG_WINDOW_Y)
        client.y = request.y;
    if (request.value_mask & XCB_CONFIG_WINDOW_WIDTH)
        client.width = request.width;
    if (request.value_mask & XCB_CONFIG_WINDOW_HEIGHT)
        client.height = request.height;
    // Read afresh each time, as a program may change its hints between requests.
    client.staticGravity = hasStaticGravity(request.window);
    place(request.window, client);
}

}

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s left right top bottom\n", argv[0]);
        return 2;
    }
    for (int i = 0; i < 4; ++i)
        sides[i] = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
    x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    root = screen->root;
    const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The server grants this redirect on the root to one client at a time, so an error here means
    // another holds it. The checked request waits for that answer.
    if (xcb_generic_error_t *error =
            xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &redirect))) {
        std::free(error);
        std::fprintf(stderr, "another window manager runs\n");
        return 1;
    }
    frameExtents = atom("_NET_FRAME_EXTENTS");
    requestFrameExtents = atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t supported[] = {requestFrameExtents, frameExtents};
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 2, supported);
    // Named last: whoever waits for a window manager finds it ready.
    const xcb_window_t check = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, check, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t checkAtom = atom("_NET_SUPPORTING_WM_CHECK");
    // The window names itself as well as being named by the root, which lets a program tell a live
    // window manager from a property left behind.
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, check, checkAtom, XCB_ATOM_WINDOW, 32, 1, &check);
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, checkAtom, XCB_ATOM_WINDOW, 32, 1, &check);
    xcb_flush(x);

    // Ends with a null event when the connection breaks, for instance when the server shuts down.
    while (xcb_generic_event_t *event = xcb_wait_for_event(x)) {
        // The top bit marks events sent by other clients, as client messages are. Errors of
        // unchecked requests arrive as type 0, match no case and are just freed.
        switch (event->response_type & 0x7F) {
        case XCB_MAP_REQUEST:
            map(reinterpret_cast<xcb_map_request_event_t *>(event)->window);
            break;
        case XCB_CONFIGURE_REQUEST:
            configure(*reinterpret_cast<xcb_configure_request_event_t *>(event));
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            // Asked before mapping, so the window need not be in clients; the answer is the same
            // for every window.
            if (message->type == requestFrameExtents)
                setExtents(message->window);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto *unmap = reinterpret_cast<xcb_unmap_notify_event_t *>(event);
            const auto found = clients.find(unmap->window);
            // Unmaps reported through the root are passed over. The entry stays for the next map.
            if (found != clients.end() && unmap->event == found->second.frame)
                xcb_unmap_window(x, found->second.frame);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto found = clients.find(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
            if (found != clients.end()) {
                // The frame's own destruction is then reported too, but it is no key in clients
                // and so changes nothing.
                xcb_destroy_window(x, found->second.frame);
                clients.erase(found);
            }
            break;
        }
        }
        std::free(event);
        // Requests are only buffered until here; without this they could sit unsent while the loop
        // waits for the next event.
        xcb_flush(x);
    }
    return 0;
}
