#pragma once

#include <QMdiSubWindow>

#include <array>

struct DayRecord;
class QLineEdit;
class QPushButton;

namespace Velmo {

class Module1;

// The editing window of one day, a child window of the main window: four entry
// boxes, and an OK that writes the day into the book. Any number can be open at
// once, also two for the same day; each knows its day only by its title.
class frmAddSuke : public QMdiSubWindow
{
    Q_OBJECT
public:
    // Creates a new window inside the main window for the day CurrentKey, fills
    // it from the book unless PresetEntries says the caller fills it, and shows it.
    static frmAddSuke *open(Module1 &module);

    // Puts entries 1 to 4 of `day` into the four boxes.
    void showEntries(const DayRecord &day);

    // The size every editing window has in the main window, frame and title bar
    // included.
    static QSize windowSize(Module1 &module);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit frmAddSuke(Module1 &module);

    void Form_Load();
    void Command1_Click();
    // Opens the dialog that writes one of the entries on the dates of a rule.
    void cmdRepeat_Click();
    // Tells the user that an input method committed more than the box could take.
    void tellNotTaken(const QString &rest);
    // Entry n (1 to 4) as it is stored: as typed, but with what input methods outside
    // Windows type for 〜 and the like in the forms the data file holds.
    QString entryText(int n) const;

    Module1 &module_;
    std::array<QLineEdit *, 4> txtSuke;
    // The entry box in which the input method is composing, if any.
    QLineEdit *composing_ = nullptr;
    QPushButton *Command1;
    QPushButton *cmdRepeat;
    QPushButton *Command2;
};

}
