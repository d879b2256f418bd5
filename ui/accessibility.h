#pragma once

namespace Ui {

// Screen readers tell windows from panels by their role. Qt gives a top-level
// window made straight from QWidget the role of a client area; the programs'
// own windows of that kind are offered as frames instead, named by their
// caption. Called by setUpApplication.
void exposeWindowsAsFrames();

}
