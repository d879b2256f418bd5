#include "klarex/Form1.h"

#include "look.h"
#include "messageboxes.h"
#include "platform.h"
#include "settingnames.h"
#include "settingsstore.h"
#include "shortcuttable.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Klarex {

namespace {
const QString ApplicationTitle = QStringLiteral("アンインストール");
}

Form1::Form1(SettingsStore &settings, Ui::MessageBoxes &messageBoxes, QWidget *parent)
    : QWidget(parent), settings_(settings), messageBoxes_(messageBoxes)
{
    setWindowTitle(ApplicationTitle);

    Label1 = new QLabel(QStringLiteral("アンインストールを行います"), this);
    Label1->setFont(Ui::japaneseFont(14.25));
    Command1 = new QPushButton(QStringLiteral("キャンセル"), this);
    Command2 = new QPushButton(QStringLiteral("実行"), this);
    // Enter presses the button that has the focus; it starts on the harmless one.
    for (QPushButton *button : {Command1, Command2})
        button->setAutoDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Ui::makeRoomForTitle(*this);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form1::endProgram);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
}

bool Form1::load()
{
    QGuiApplication::setApplicationDisplayName(ApplicationTitle);
    if (settings_.ReadSetting(SettingNames::Application, SettingNames::Section, SettingNames::InstallMarker)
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

    // Every step below may fail (a shortcut deleted by hand, a group holding the
    // user's own files): each is passed over and the next one runs.
    for (const int row : RemovalOrder) {
        const Shortcut &shortcut = Shortcuts[row];
        if (shortcut.desktopOnly
            && settings_.ReadSetting(SettingNames::Application, SettingNames::Section, SettingNames::Desktop)
                != SettingNames::Set)
            continue;
        Platform::deleteFile(below(shortcut.folder) + shortcut.name + QStringLiteral(".lnk"));
    }
    Platform::unregisterUninstaller();
    settings_.DeleteSection(SettingNames::Application, SettingNames::Section);
    Platform::removeFolder(below(u'\\' + Group));
    messageBoxes_.tell(this, ApplicationTitle, QStringLiteral("アンインストールが完了しました。"));
    emit endProgram();
}

}
