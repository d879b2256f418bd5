#pragma once

#include "accessibility.h"

class QLabel;
class QPushButton;
class SettingsStore;

namespace Look {
class MessageBoxes;
}

namespace Installer {

// The start window: announces the installation and leads on to the finish window.
// It goes when closed.
class Form1 : public Look::FrameWindow
{
    Q_OBJECT
public:
    // `productFolder` holds the four programs; the shortcuts point there.
    Form1(SettingsStore &settings, Look::MessageBoxes &messageBoxes, QString productFolder,
          QWidget *parent = nullptr);

    // Runs before the window is shown. False when setup has been done already or the
    // product folder is "" (its path cannot be named): the user has been told, and
    // the program is to end at once without showing it.
    bool load();

private:
    void Command1_Click();

    QLabel *Label1;
    QPushButton *Command1; // 次へ
    QPushButton *Command2; // キャンセル

    SettingsStore &settings_;
    Look::MessageBoxes &messageBoxes_;
    QString productFolder_;
};

}
