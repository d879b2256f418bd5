#pragma once

#include "accessibility.h"
#include "datafile.h"

#include <QDate>

#include <array>

class Clock;
class QCheckBox;
class QCloseEvent;
class QLabel;
class QPushButton;
class SettingsStore;

namespace Look {
class MessageBoxes;
}

namespace Lumetra {

// The reader's own copy of the data file, read once while the window loads.
using ReaderBook = DataFile::Records;

// The reader's one window: the entries of one day, stepped by day or by month,
// never to a day before today.
class Form1 : public Look::FrameWindow
{
    Q_OBJECT
public:
    // The start-up gate, asked before the window (or even the application) exists:
    // false when "startup" holds exactly "no", and the reader ends at once.
    static bool startupGate(const SettingsStore &settings);
    // Asked as well when the start is a return to the desktop: false when the
    // reader has shown itself today already, and it ends at once.
    static bool returnGate(const SettingsStore &settings, const Clock &clock);

    // `productFolder` is where the data file is looked for; "" when its name cannot
    // be read, which load() refuses.
    Form1(const Clock &clock, Look::MessageBoxes &messageBoxes, SettingsStore &settings,
          QString productFolder, QWidget *parent = nullptr);

    // The load sequence. False when the data file cannot be had: the user has been
    // told, and the window must not be shown. A file that cannot be read whole is
    // told too, and what could be read is shown.
    bool load();

    // Puts the entries of the day `key` (a DateKey) into the four entry labels.
    void ShowSc(const QString &key);

    // The first return of a new day while this window is open: it moves to today,
    // as if just opened, and comes up in its corner.
    void returnToToday();

signals:
    // The window is on screen for the first time, drawn; today has been noted as
    // shown ("lastshown").
    void onScreen();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tellCannotStart(const QString &reason);
    void showToday();
    void noteTodayShown();
    void showHeading();
    void step(int days, int months);
    void setBackwardEnabled(bool enabled);
    void runClosing();

    const Clock &clock_;
    Look::MessageBoxes &messageBoxes_;
    SettingsStore &settings_;
    const QString productFolder_;

    ReaderBook book_;
    QDate shownDate_;
    // Between a successful load and the closing: the one stretch in which closing
    // may write the setting.
    bool showing_ = false;

    Look::LabelLine *heading_;
    QLabel *lblYear;
    QLabel *lblMonth;
    QLabel *lblDay;
    QLabel *lblWeekday;
    std::array<QLabel *, 4> lblSuke_;
    QPushButton *cmdRR;
    QPushButton *cmdR;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *cmdF;
    QPushButton *cmdFF;
    QCheckBox *Check1;
};

}
