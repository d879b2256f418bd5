#include "installer/Form2.h"

#include "installer/installer.h"

#include "look.h"
#include "messageboxes.h"
#include "platform.h"
#include "settingnames.h"
#include "settingsstore.h"
#include "shortcuttable.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Installer {

Form2::Form2(SettingsStore &settings, Ui::MessageBoxes &messageBoxes, QString productFolder,
             QWidget *parent)
    : QWidget(parent), settings_(settings), messageBoxes_(messageBoxes),
      productFolder_(std::move(productFolder))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ApplicationTitle);

    chkDesk = new QCheckBox(QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟにショートカットを置く。"), this);
    Command1 = new QPushButton(QStringLiteral("完了"), this);
    Command1->setAutoDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkDesk);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    chkDesk->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    Ui::makeRoomForTitle(*this);
    Ui::centreOnScreen(*this);
}

void Form2::Cut(const QString &basyo, const QString &namae, const QString &linksaki)
{
    Platform::fCreateShellLink(basyo, namae, linksaki, QString());
}

void Form2::Command1_Click()
{
    using namespace SettingNames;
    const auto target = [this](const QString &program) {
        return Platform::fileInFolder(productFolder_, Platform::programFileName(program));
    };

    Platform::fCreateShellFolder(ShortcutTable::Group);
    for (const ShortcutTable::Shortcut &shortcut : ShortcutTable::Shortcuts) {
        if (shortcut.desktopOnly && !chkDesk->isChecked())
            continue;
        Cut(shortcut.folder, shortcut.name, target(shortcut.program));
        if (shortcut.desktopOnly)
            settings_.WriteSetting(Application, Section, Desktop, Set);
    }
    Platform::registerUninstaller(productFolder_);
    messageBoxes_.tell(this, ApplicationTitle, QStringLiteral("インストールが完了しました。"));
    settings_.WriteSetting(Application, Section, InstallMarker, Set);
    close();
}

}
