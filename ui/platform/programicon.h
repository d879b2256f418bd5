#pragma once

#include <QIcon>

// The program's own icon, as the window system shows it: one implementation per
// system in the folders beside this header, chosen by the build.
namespace WindowSystem {

// The running program's icon, at the sizes of a title bar's icon at 100 to 200 %:
// on Windows the one in its program file, elsewhere the pictures built into it
// (cmake/Pictures.cmake). Null in a program that has none (the tests).
QIcon programIcon();

// Gives every window of the program its icon where the window system takes it
// from each window (X11). Windows takes it from the program file at no cost; a
// window given one there would pay to make it again (a fifth of the reader's start
// under Wine).
void showProgramIcon();

}
