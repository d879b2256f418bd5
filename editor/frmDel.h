#pragma once

#include "dialogparts.h"

#include <QDialog>

class QPushButton;

namespace Velmo {

class Module1;

// The deletion dialog "削除処理": asks for a year, a month and a day, finds the day
// in the book and lets the confirmation window delete it.
class frmDel : public QDialog
{
    Q_OBJECT
public:
    // Shows a fresh dialog modally over the main window, its boxes holding the day
    // `key` (a DateKey, or "" for empty boxes); returns when it has closed.
    static void open(Module1 &module, const QString &key = QString());

private:
    frmDel(Module1 &module, const QString &key, QWidget *parent);

    void Command1_Click();

    Module1 &module_;
    DateLine date_;
    QPushButton *Command1;
    QPushButton *Command2;
};

}
