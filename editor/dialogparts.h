#pragma once

#include <QStringList>
#include <Qt>

#include <array>
#include <functional>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

namespace Velmo {

// Pieces the editor's dialogs and windows share.

// The frame of the editor's dialogs: a fixed border with a title and a close box,
// no minimise or maximise button.
inline constexpr Qt::WindowFlags FixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
    | Qt::MSWindowsFixedSizeDialogHint;

// The line of two buttons below a window's controls, one at each edge.
QHBoxLayout *buttonLine(QPushButton *left, QPushButton *right);

// The four frames "スケジュール1" to "スケジュール4" ("Frame1" to "Frame4"), one
// below the other in `layout`, each around the one control that `make` makes in it
// for entry `n` (1 to 4), given the frame's caption.
void addEntryFrames(QWidget *parent, QBoxLayout *layout,
                    const std::function<QWidget *(QWidget *frame, int n, const QString &caption)> &make);

// A child window of the workspace keeps Tab to itself; its control `from` hands it
// on to the next control of the main window outside the workspace (forward, or
// backward for Shift+Tab), so that they stay reachable from it. False when there
// is none.
bool tabOutOfWorkspace(QWidget *from, bool forward);

// The width of a box or label that shows one schedule entry.
int entryWidth(const QWidget *widget);

// Lets `box` take of what an input method commits into it only what it has room
// for, in whole characters, and hands the rest to `rest`: on its own a QLineEdit
// keeps what fits of a commit and drops the rest without a word.
void whenCommitOverflows(QLineEdit *box, std::function<void(const QString &rest)> rest);

// The first character that no entry may hold, of the first of `entries` (as they
// are stored) that holds one, a double quote before any other; empty when all of
// them can be stored.
QString firstRefusedCharacter(const QStringList &entries);
// The message that refuses `character` in an entry.
QString refusedCharacterMessage(const QString &character);

// The line "西暦 [year] 年 [month] 月 [day] 日" that the date dialog and the
// deletion dialog share. Full-width digits turn into half-width ones as they come
// in. A box that is full hands the focus on after every change of its text, typed,
// deleted, pasted or set by the program; what an input method commits beyond a
// full box goes on to the next one, as typed keys would. Below the line, as soon as
// the boxes hold a whole real date, that date with its weekday and holiday, so that
// a mistyped date shows before the dialog's button is pressed.
struct DateLine
{
    // `labelNames` name the labels "西暦", "年", "月" and "日", which each dialog
    // numbers its own way.
    DateLine(QWidget *dialog, const std::array<const char *, 4> &labelNames);
    // Puts the line at the end of `layout`, the dialog's, with the dialog's two
    // buttons below it, and sizes the dialog to them. The year box has the focus;
    // the day box hands it on to `ok`, which Tab reaches after it too, then `cancel`.
    void layOut(QVBoxLayout *layout, QPushButton *ok, QPushButton *cancel);
    // Puts the day `key` (a DateKey) into the three boxes, the year box with the
    // focus: each box's text is selected when it gets the focus, so that typing
    // replaces it. An empty key leaves the boxes empty.
    void showDate(const QString &key);

    // Whether none of the three boxes is empty.
    bool filled() const;
    // The three boxes as whole numbers, when each holds decimal digits only;
    // nothing when one holds anything else (letters, blanks, signs) or nothing.
    // Both dialogs build their DateKey from these, so that the deletion dialog
    // finds every day the date dialog stored.
    struct Numbers
    {
        int year;
        int month;
        int day;
    };
    std::optional<Numbers> numbers() const;

    QHBoxLayout *layout;
    QLineEdit *txtYear;
    QLineEdit *txtMonth;
    QLineEdit *txtDay;
    QLabel *lblWeekday;

private:
    void showWeekday();
};

}
