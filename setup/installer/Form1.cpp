/*
 * Shows the first setup window and hands over to Form2, which does the installing. load() must run
 * before show(), and after a false the caller deletes the window itself. The settings store and
 * message boxes are held by reference and passed on, so both must outlive the two windows.
 */
#include "installer/Form1.h"

#include "installer/Form2.h"
#include "installer/installer.h"

#include "look.h"
#include "messageboxes.h"
#include "settingnames.h"
#include "settingsstore.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace Installer {

Form1::Form1(SettingsStore &settings, Look::MessageBoxes &messageBoxes, QString productFolder,
             QWidget *parent)
    : Look::FrameWindow(parent), settings_(settings), messageBoxes_(messageBoxes),
      productFolder_(std::move(productFolder))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationTitle);

    Label1 = new QLabel(QStringLiteral("Velmoraのインストールを開始します"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("次へ"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Look::labelAboveButtons(*this, Label1, {Command2, Command1});

    // Command2 was created first and would otherwise precede Command1 in the tab order.
    setTabOrder(Command1, Command2);
    Command1->setFocus();
    Look::makeRoomForTitle(*this);
    Look::centreOnScreen(*this);

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

bool Form1::load()
{
    QGuiApplication::setApplicationDisplayName(ApplicationTitle);
    // Form2 writes the marker only when nothing failed, so a setup that ended with failures can be
    // run again.
    if (!settings_.ReadSetting(SettingNames::InstallMarker)
             .isEmpty()) {
        messageBoxes_.tell(this, ApplicationTitle, QStringLiteral("すでにセットアップは完了しています。"));
        return false;
    }
    // Shortcuts to a folder that cannot be named would start nothing, or something else.
    if (productFolder_.isEmpty()) {
        messageBoxes_.tell(this, ApplicationTitle,
                           QStringLiteral("このフォルダの名前は読み取れないため、セットアップできません。\r\n"
                                          "フォルダの名前を変えてから、もう一度実行してください。"),
                           Look::Icon::Exclamation);
        return false;
    }
    return true;
}

void Form1::Command1_Click()
{
    // Form2 gets no parent, or it would be deleted along with this window, and is shown before
    // close(), since the application quits once its last visible window closes.
    auto *finish = new Form2(settings_, messageBoxes_, productFolder_);
    finish->show();
    close();
}

}
