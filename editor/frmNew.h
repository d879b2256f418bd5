#pragma once

#include <QDialog>

class Module1;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// Pieces the editor's dialogs and windows share.

// The frame of the editor's dialogs: a fixed border with a title and a close box,
// no minimise or maximise button.
inline constexpr Qt::WindowFlags FixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
    | Qt::MSWindowsFixedSizeDialogHint;

// The line of two buttons below a window's controls, one at each edge.
QHBoxLayout *buttonLine(QPushButton *left, QPushButton *right);

// The width of a box or label that shows one schedule entry.
int entryWidth(const QWidget *widget);

// The line "西暦 [year] 年 [month] 月 [day] 日" that the date dialog and the
// deletion dialog share. A box that is full hands the focus on after every change
// of its text, typed, deleted, pasted or set by the program.
struct DateLine
{
    explicit DateLine(QWidget *dialog);
    // The day box hands the focus to `next`, which Tab reaches after it too.
    void passFocusTo(QWidget *next);

    QHBoxLayout *layout;
    QLineEdit *txtYear;
    QLineEdit *txtMonth;
    QLineEdit *txtDay;
};

// The date dialog "追加・変更": asks for a year, a month and a day and opens an
// editing window for that day, with its stored entries or, for a new day, empty.
// There is one at a time; it is modeless, so the main window stays usable.
class frmNew : public QDialog
{
    Q_OBJECT
public:
    // Shows a fresh dialog over the main window, or brings forward the open one.
    static frmNew *open(Module1 &module);

private:
    frmNew(Module1 &module, QWidget *parent);

    void Command1_Click();

    Module1 &module_;
    DateLine date_;
    QPushButton *Command1;
    QPushButton *Command2;
};
