#include "klarex/Form1.h"

#include "look.h"
#include "messageboxes.h"
#include "platform.h"
#include "settingsstore.h"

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
    if (settings_.ReadSetting(QStringLiteral("tavo"), QStringLiteral("startupset"), QStringLiteral("okng"))
            .isEmpty()) {
        messageBoxes_.tell(this, ApplicationTitle, QStringLiteral("インストールされていません。"));
        return false;
    }
    return true;
}

void Form1::Command2_Click()
{
    const QString tavo = QStringLiteral("tavo");
    const QString section = QStringLiteral("startupset");
    const QString windows = Platform::windowsFolder();

    // Every step below may fail (a shortcut deleted by hand, a group holding the
    // user's own files): each is passed over and the next one runs.
    const QString group = windows + Platform::nativeSeparators(QStringLiteral("\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\Velmora\\"));
    Platform::deleteFile(group + QStringLiteral("Velmora.lnk"));
    Platform::deleteFile(group + QStringLiteral("Lumetra.lnk"));
    Platform::deleteFile(group + QStringLiteral("アンインストール.lnk"));
    Platform::deleteFile(windows + Platform::nativeSeparators(QStringLiteral("\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ\\Lumetra.lnk")));
    if (settings_.ReadSetting(tavo, section, QStringLiteral("desktop")) == QLatin1String("1"))
        Platform::deleteFile(windows + Platform::nativeSeparators(QStringLiteral("\\ﾃﾞｽｸﾄｯﾌﾟ\\Velmora.lnk")));
    settings_.DeleteSection(tavo, section);
    Platform::removeFolder(group);
    messageBoxes_.tell(this, ApplicationTitle, QStringLiteral("アンインストールが完了しました。"));
    emit endProgram();
}

}
