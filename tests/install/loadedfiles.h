#pragma once

#include <QProcess>
#include <QStringList>

namespace TestSupport {

// The files that the running `process` has loaded (its program, its libraries and
// plugins), each once, with "/" separators; empty while it cannot be asked yet.
QStringList loadedFiles(const QProcess &process);

// Asks `process` to end, as the system does when the session ends; false where the
// system has no such request for a program without a window of the system's own.
bool requestEnd(QProcess &process);

}
