#pragma once

#include <QString>

// Where each lock of who runs lies (reachablelock.h tells how they are used). A
// lock that other users meet at lies beside what it guards; every other lock, and
// every doorbell, lies in the user's own runtime folder, which no other user can
// enter: nobody else can put anything in its place, read it or ring it.
namespace LockPlaces {

// The user's own runtime folder: the session's (XDG_RUNTIME_DIR) where it is a
// folder of this user's that nobody else may enter, else one that the program
// makes for itself (ownRuntimeFolder()); "" when neither can be had. Implemented
// per system.
QString runtimeFolder();
// The folder the program makes where the session gives none: in the user's cache,
// one per machine (a home shared between machines shares no runtime folder),
// made with room for its owner alone, never a link. On Windows the user's own
// runtime location serves.
QString ownRuntimeFolder();

// One editor per data file, whoever starts it: beside the data file, where every
// user and session of the product folder meets it.
QString editor(const QString &productFolder);
// Where no lock can be made beside the data file (a product folder this user may
// not write): one editor of this user's per data file.
QString editorOfReadOnlyFolder(const QString &productFolder);
// The reader that a return start hands over to, per product folder.
QString reader(const QString &productFolder);
// The listener (LumetraWatch) that runs: one per user.
QString listener();

}
