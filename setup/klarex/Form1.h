#pragma once

#include "accessibility.h"

class QLabel;
class QPushButton;
class SettingsStore;

namespace Look {
class MessageBoxes;
}

namespace Klarex {

// The uninstaller's window: "実行" deletes the shortcuts, the settings and the
// program group; "キャンセル" changes nothing. Either ends the program at once,
// which the window leaves to its owner through endProgram().
class Form1 : public Look::FrameWindow
{
    Q_OBJECT
public:
    Form1(SettingsStore &settings, Look::MessageBoxes &messageBoxes, QWidget *parent = nullptr);

    // Runs before the window is shown. False when nothing is installed: the user has
    // been told, and the program is to end at once without showing it.
    bool load();

signals:
    // The program is to end now, without closing the window first.
    void endProgram();

private:
    void Command2_Click();

    QLabel *Label1;
    QPushButton *Command1; // キャンセル
    QPushButton *Command2; // 実行

    SettingsStore &settings_;
    Look::MessageBoxes &messageBoxes_;
};

}
