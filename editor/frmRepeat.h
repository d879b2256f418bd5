#pragma once

#include "dialogparts.h"
#include "repetition.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeView;

namespace Velmo {

class Module1;
class PreviewModel;

// The dialog "繰り返しの登録": one entry of an editing window written on the dates
// of a rule, as ordinary days. It shows every date first, with what writing does
// there; its OK writes them into the book, and no rule stays behind.
class frmRepeat : public QDialog
{
    Q_OBJECT
public:
    // Runs a fresh dialog modally over the main window for the editing window of
    // the day `start`, whose four entries (as they are stored) are `entries`; entry
    // `chosen` (1 to 4, not empty) is offered first. Returns when it has closed,
    // with the keyboard back in the main window.
    static void open(Module1 &module, const QDate &start, const QStringList &entries, int chosen);

private:
    frmRepeat(Module1 &module, QWidget *parent, const QDate &start, const QStringList &entries, int chosen);

    // Works the dates out again from the controls and shows them.
    void showPreview();
    // Why nothing can be written now, as the user is told; empty when it can.
    QString problem() const;
    void Command1_Click();

    Module1 &module_;
    const QDate start_;
    const QStringList entries_;
    // The first character each entry may not hold, looked for once.
    const QStringList refused_;
    Repetition::Plan plan_;
    // Set while the end date is missing or no real date.
    QString dateProblem_;

    QComboBox *cboSuke;
    QRadioButton *optDaily;
    QRadioButton *optWeekly;
    QRadioButton *optMonthly;
    QRadioButton *optYearly;
    std::array<QCheckBox *, 7> chkWeekday;
    QComboBox *cboMonthly;
    QRadioButton *optTimes;
    QSpinBox *txtTimes;
    QRadioButton *optUntil;
    DateLine until_;
    QComboBox *cboDayOff;
    PreviewModel *preview_;
    QTreeView *lstPreview;
    QLabel *lblSummary;
    QPushButton *Command1;
    QPushButton *Command2;
};

}
