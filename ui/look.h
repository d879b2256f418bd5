#pragma once

#include <QFont>
#include <QIcon>

#include <functional>
#include <initializer_list>
#include <thread>

class QApplication;
class QPushButton;
class QWidget;

namespace Look {

// The face the windows name; where it is missing a metric-compatible Japanese
// face stands in, so Japanese text never shows as empty boxes.
inline const QString JapaneseFontFamily = QStringLiteral("ＭＳ Ｐゴシック");

// Japanese locale and Qt's own Japanese texts (context menus, standard dialogs)
// whatever the user's locale, the font substitutions, the window icon, the
// windows' roles for screen readers, and the keyboard handed at once to the window
// below a window of the program that goes while it has it. Call once, right after
// the QApplication is made.
void setUpApplication(QApplication &app);

QFont japaneseFont(qreal pointSize, bool bold = false);

// A picture drawn at each size it is shown at (cmake/Pictures.cmake), from the
// resource folder that holds a file "SIZE.png" per size: a screen at 150 % shows
// the one drawn at 24 pixels, not the 16 enlarged. Each file is read only when
// its size is asked for.
QIcon drawnPicture(const QString &folder);

// Calls `then` once, after `window` has been drawn on screen for the first time:
// what is not needed to see it waits until then. Its native window must exist
// (askForFrame() makes it).
void onceOnScreen(QWidget &window, std::function<void()> then);

// Qt looks through every installed face once, the first time a font cannot be
// matched exactly: a face that is missing, or bold where the face has none, as
// ＭＳ Ｐゴシック has none. Under Wine that is a tenth of the reader's start. Where
// it pays (Windows: ui/platform/), this does it in a thread of its own while the
// window system makes the first window (fonts may be used in any thread), and
// waits for it when it goes; on X, where fontconfig answers at once, a thread costs
// more than it saves, and it does nothing. Made after setUpApplication, it must
// go before the application object does.
class FontLookUp
{
public:
    FontLookUp();
    ~FontLookUp();
    FontLookUp(const FontLookUp &) = delete;
    FontLookUp &operator=(const FontLookUp &) = delete;

private:
    std::thread thread_;
};

// Move `window`, frame and title bar included, to the middle or to the top right
// corner of the available area of the screen it is on, first making it fit there
// as far as its contents let it (smaller, or laid out more tightly). Called before
// the window is first shown, they measure the frame it will have, so it appears in
// its place; askForFrame() right after the native window is made lets the window
// system answer meanwhile.
void askForFrame(QWidget &window);
void centreOnScreen(QWidget &window);
void placeInTopRightCorner(QWidget &window);

// The largest size `window` can have with its frame inside the available area of
// its screen.
QSize roomOnScreen(QWidget &window);

// The width `window` needs for its title bar to show its whole title beside the
// window icon and the usual three buttons.
int widthForTitle(const QWidget &window);

// Shows `window` in front, restored when minimised, and gives it the focus; where
// the desktop keeps the focus from it, the window asks for attention instead.
void bringForward(QWidget &window);

// Makes `window` the active window again, in front, after dialogs over it closed.
// (The keyboard came back to it as they went: setUpApplication() sees to that.)
void takeBackKeyboard(QWidget &window);

// The setup programs' windows: `label` centred above a centred row of `buttons`,
// left to right, in a window that keeps the size they need. Enter presses the
// button that has the focus, as on any setup window.
void labelAboveButtons(QWidget &window, QWidget *label, std::initializer_list<QPushButton *> buttons);

// Widens `window`, whose layout is a box layout, so that the title bar shows its
// whole title beside the window icon and the usual three buttons. Call it once the
// title is set.
void makeRoomForTitle(QWidget &window);

}
