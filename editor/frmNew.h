#pragma once

#include "dialogparts.h"

#include <QDialog>

class QPushButton;

namespace Velmo {

class Module1;

// The date dialog "追加・変更": asks for a year, a month and a day and opens an
// editing window for that day, with its stored entries or, for a new day, empty.
// There is one at a time; it is modeless, so the main window stays usable.
class frmNew : public QDialog
{
    Q_OBJECT
public:
    // Shows a fresh dialog over the main window, its boxes holding the day `key` (a
    // DateKey, or "" for empty boxes), or brings forward the open one.
    static frmNew *open(Module1 &module, const QString &key = QString());

    // What OK does with the date it reads: opens an editing window for the day, with
    // its stored entries when the book holds it, empty for a new real day from today
    // on; otherwise tells the user, over `parent`, that the date is wrong. True when
    // a window opened. The month view opens its days through it too.
    static bool openDay(Module1 &module, QWidget *parent, int year, int month, int day);

private:
    frmNew(Module1 &module, const QString &key, QWidget *parent);

    void Command1_Click();

    Module1 &module_;
    DateLine date_;
    QPushButton *Command1;
    QPushButton *Command2;
};

}
