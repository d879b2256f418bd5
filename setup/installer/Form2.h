#pragma once

#include "accessibility.h"

class QCheckBox;
class QKeyEvent;
class QPushButton;
class SettingsStore;

namespace Look {
class MessageBoxes;
}

namespace Installer {

// The finish window: "完了" makes the program group, the shortcuts and the
// settings, then the window closes and with it the installer. Closing it by its
// close box makes and writes nothing. It goes when closed.
class Form2 : public Look::FrameWindow
{
    Q_OBJECT
public:
    Form2(SettingsStore &settings, Look::MessageBoxes &messageBoxes, QString productFolder,
          QWidget *parent = nullptr);

    // Makes one shortcut, with no arguments; false when it could not be made.
    bool Cut(const QString &basyo, const QString &namae, const QString &linksaki);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Command1_Click();
    // Writes an empty data file beside the editor where there is none; what could
    // not be made, named for the user.
    QStringList makeDataFile() const;

    QCheckBox *chkDesk;
    QPushButton *Command1; // 完了

    SettingsStore &settings_;
    Look::MessageBoxes &messageBoxes_;
    QString productFolder_;
};

}
