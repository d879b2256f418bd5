#pragma once

class QWidget;

// Where the window system sends the keys: one implementation per system in the
// folders beside this header, chosen by the build.
namespace WindowSystem {

// Gives `window`, shown and one of the program's own, the keyboard at once, before
// the next key pressed reaches the window system: as a dialog of the program goes,
// an X window manager gives the keyboard back in its own time, and a key pressed
// meanwhile goes nowhere. Windows gives it to the dialog's owner as the dialog
// goes, and this does nothing there.
void giveKeyboardNow(QWidget &window);

}
