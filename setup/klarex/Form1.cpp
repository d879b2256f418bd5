#include "klarex/Form1.h"

#include "look.h"
#include "messageboxes.h"
#include "platform/shellfolders.h"
#include "platform/uninstallentry.h"
#include "platform/returnsetup.h"
#include "settingnames.h"
#include "settingsstore.h"
#include "shortcuttable.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace Klarex {

namespace {
const QString ApplicationTitle = QStringLiteral("アンインストール");
}

Form1::Form1(SettingsStore &settings, Look::MessageBoxes &messageBoxes, QWidget *parent)
    : Look::FrameWindow(parent), settings_(settings), messageBoxes_(messageBoxes)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationTitle);

    Label1 = new QLabel(QStringLiteral("アンインストールを行います"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(Look::japaneseFont(14.25));
    Command1 = new QPushButton(QStringLiteral("キャンセル"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("実行"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Look::labelAboveButtons(*this, Label1, {Command1, Command2});
    Look::makeRoomForTitle(*this);
    // Enter presses the button that has the focus: it starts on the harmless one.
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form1::endProgram);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
}

bool Form1::load()
{
    QGuiApplication::setApplicationDisplayName(ApplicationTitle);
    if (settings_.ReadSetting(SettingNames::InstallMarker)
            .isEmpty()) {
        messageBoxes_.tell(this, ApplicationTitle, QStringLiteral("インストールされていません。"));
        return false;
    }
    return true;
}

void Form1::Command2_Click()
{
    using namespace ShortcutTable;
    const QString windows = Platform::windowsFolder();
    const auto below = [&windows](const QString &folder) {
        return windows + Platform::nativeSeparators(pathBelowWindows(folder));
    };

    // A shortcut deleted by hand, or a group holding the user's own files, is passed
    // over and the next step runs. A shortcut that is there and cannot be deleted
    // is named, and the settings stay, so that the user can run this again.
    QStringList failed;
    for (const int row : RemovalOrder) {
        const Shortcut &shortcut = Shortcuts[row];
        if (shortcut.desktopOnly && settings_.ReadSetting(SettingNames::Desktop) != SettingNames::Set)
            continue;
        const QString link = windows + Platform::nativeSeparators(fileBelowWindows(shortcut));
        if (!Platform::deleteFile(link) && Platform::pathExists(link))
            failed += fileBelowWindows(shortcut).mid(1);
    }
    // The group's menu names the icon, which goes with the last entry that does.
    Platform::removeFolder(below(u'\\' + Group));
    // While a shortcut stays, so do the entry to uninstall from and the return start.
    if (failed.isEmpty()) {
        failed += Platform::unregisterUninstaller();
        failed += Platform::removeReturnStart();
    }
    if (failed.isEmpty() && !settings_.DeleteSection(SettingNames::Section))
        failed += QStringLiteral("設定「%1」").arg(SettingNames::Section.name());
    if (failed.isEmpty())
        messageBoxes_.tell(this, ApplicationTitle, QStringLiteral("アンインストールが完了しました。"));
    else
        messageBoxes_.tell(this, ApplicationTitle,
                           QStringLiteral("次のものを削除できませんでした。\r\n%1\r\n"
                                          "原因を取り除いてから、もう一度アンインストールを実行してください。")
                               .arg(failed.join(QStringLiteral("\r\n"))),
                           Look::Icon::Exclamation);
    emit endProgram();
}

}
