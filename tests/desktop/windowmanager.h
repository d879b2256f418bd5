#pragma once

// What the X window manager made of a window, read from the X server itself:
// the frame it put around the window and the room its title bar leaves for the
// title. For tests that run on the xcb platform under openbox.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <cstdint>

class QWidget;
struct xcb_connection_t;

namespace WindowManager {

// Waits until the window manager has framed the shown `window` and told it the
// frame's extents; false when it has not within a few seconds.
bool waitForFrame(const QWidget &window);

// The frame around `window` (its outermost X ancestor below the root), in
// screen coordinates.
QRect frameOnScreen(const QWidget &window);

// True when `window` gives the window manager a picture for its icon (_NET_WM_ICON).
bool hasIcon(const QWidget &window);

// The width openbox gives the title of `window`: its title bar holds the
// window icon, the label and the buttons as child windows, and the label is the
// widest of them. 0 when there is no title bar.
int titleRoom(const QWidget &window);

// Whether the X server's keyboard focus is on `window` (or inside it).
bool hasInputFocus(const QWidget &window);

// Presses `keys` (X key names, as xdotool takes them) one after another on the
// X server's own keyboard (XTest): they go where the window manager put the
// focus, as a user's keys do. False when they could not be sent.
bool pressKeys(const QStringList &keys);

// Types `text` on that keyboard the same way, one key per character.
bool typeText(const QString &text);

// Moves the X server's pointer to `place` on the screen.
bool movePointerTo(const QPoint &place);

// A panel along one edge of the screen that keeps `thickness` pixels for itself,
// as a desktop's task bar does, so that the window manager leaves that strip out
// of the available area. It goes with the object.
class Panel
{
public:
    Panel(Qt::Edge edge, int thickness);
    ~Panel();
    Panel(const Panel &) = delete;
    Panel &operator=(const Panel &) = delete;

private:
    uint32_t window_;
};

// A window of another program (a connection of its own to the X server) that
// takes the keyboard, as the user's switching to another program does. It goes
// with the object.
class OtherProgram
{
public:
    OtherProgram();
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;
    // Whether the X server's keyboard focus is on its window; it asks for it first.
    bool takeKeyboard();
    bool hasInputFocus() const;

private:
    xcb_connection_t *connection_;
    uint32_t window_;
};

// Keeps the window manager from doing anything while it lives, as a window
// manager busy elsewhere on a loaded machine does: the X server goes on, and what
// the window manager is asked for waits. The test command names the window
// manager's process (XSERVER_WM_PID); paused() is false without one.
class Busy
{
public:
    Busy();
    ~Busy();
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
    bool paused() const { return paused_; }

private:
    qint64 process_ = 0;
    bool paused_ = false;
};

// The font of openbox's stock configuration for window titles (sans, 8 points,
// bold), at the X server's resolution, which is what it draws titles with.
QFont titleFont();

}
