#pragma once

#include "dialogparts.h"

#include <QDate>
#include <QDialog>

class Module1;
class QPushButton;

// The deletion dialog "削除処理": asks for a year, a month and a day, finds the day
// in the book and lets the confirmation window delete it.
class frmDel : public QDialog
{
    Q_OBJECT
public:
    // Shows a fresh dialog modally over the main window, its boxes holding `date`
    // when one is given (the focus then goes on to "確認"); returns when it has closed.
    static void open(Module1 &module, const QDate &date = QDate());

private:
    frmDel(Module1 &module, QWidget *parent);

    void Command1_Click();

    Module1 &module_;
    DateLine date_;
    QPushButton *Command1;
    QPushButton *Command2;
};
