#include "installer/Form2.h"

#include "installer/installer.h"

#include "datafile.h"
#include "look.h"
#include "messageboxes.h"
#include "platform/paths.h"
#include "platform/returnsetup.h"
#include "platform/shellfolders.h"
#include "platform/uninstallentry.h"
#include "settingnames.h"
#include "settingsstore.h"
#include "shortcuttable.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace Installer {

Form2::Form2(SettingsStore &settings, Look::MessageBoxes &messageBoxes, QString productFolder,
             QWidget *parent)
    : Look::FrameWindow(parent), settings_(settings), messageBoxes_(messageBoxes),
      productFolder_(std::move(productFolder))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(ApplicationTitle);

    chkDesk = new QCheckBox(QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟにショートカットを置く。"), this);
    chkDesk->setObjectName(QStringLiteral("chkDesk"));
    Command1 = new QPushButton(QStringLiteral("完了"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // "完了" answers Enter wherever the focus is, and is drawn as the button that does.
    Command1->setAutoDefault(true);
    Command1->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkDesk);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    chkDesk->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    Look::makeRoomForTitle(*this);
    Look::centreOnScreen(*this);
}

void Form2::keyPressEvent(QKeyEvent *event)
{
    // A window that is no dialog has no default button of its own; the check box
    // passes Enter on to here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Command1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Form2::Cut(const QString &basyo, const QString &namae, const QString &linksaki)
{
    return Platform::fCreateShellLink(Platform::LinkFolder(basyo), Platform::LinkName(namae),
                                      Platform::LinkTarget(linksaki), Platform::LinkArguments());
}

// The reader's first start at logon finds a data file with no days in it, so it
// shows "スケジュールなし" rather than that the file is missing. A file of that name
// that is there, or a link, is the user's and stays as it is; nothing is made
// where the editor does not lie, which is no product folder.
QStringList Form2::makeDataFile() const
{
    const QString path = Platform::fileInFolder(productFolder_, DataFile::FileName);
    const auto there = [&path] {
        const QFileInfo file(path);
        return file.exists() || file.isSymLink();
    };
    if (there() || !QFileInfo(Platform::fileInFolder(productFolder_, Platform::programFileName(QStringLiteral("Velmo"))))
                         .isFile())
        return {};
    QByteArray bytes;
    DataFile::encode(DataFile::Records{}, bytes);
    // Made new, never opened over something that came meanwhile.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (written && file.error() == QFileDevice::NoError)
            return {};
        file.remove();
    } else if (there()) {
        return {};
    }
    return {QStringLiteral("スケジュールファイル「%1」").arg(QDir::toNativeSeparators(path))};
}

// What could not be made is named and no install marker is written, so that the
// user can put it right and run setup again.
void Form2::Command1_Click()
{
    using namespace SettingNames;
    using ShortcutTable::pathBelowWindows;
    const auto target = [this](const QString &program) {
        return Platform::fileInFolder(productFolder_, Platform::programFileName(program));
    };

    QStringList failed;
    const QString group = u'\\' + ShortcutTable::Group;
    if (!Platform::fCreateShellFolder(ShortcutTable::Group))
        failed += pathBelowWindows(group).mid(1).chopped(1);
    for (const ShortcutTable::Shortcut &shortcut : ShortcutTable::Shortcuts) {
        if (shortcut.desktopOnly && !chkDesk->isChecked())
            continue;
        if (!Cut(shortcut.folder, shortcut.name, target(shortcut.program)))
            failed += ShortcutTable::fileBelowWindows(shortcut).mid(1);
        else if (shortcut.desktopOnly && !settings_.WriteSetting(Desktop, Set))
            failed += QStringLiteral("設定「%1」").arg(Desktop.name());
    }
    failed += Platform::registerUninstaller(productFolder_);
    // Beside the Startup folder's shortcut: the reader also comes up on the first
    // return to the desktop of a day.
    failed += Platform::makeReturnStart(productFolder_);
    failed += makeDataFile();
    if (!failed.isEmpty()) {
        messageBoxes_.tell(this, ApplicationTitle,
                           QStringLiteral("次のものを作成できませんでした。\r\n%1\r\n"
                                          "原因を取り除いてから、もう一度セットアップを実行してください。")
                               .arg(failed.join(QStringLiteral("\r\n"))),
                           Look::Icon::Exclamation);
    } else {
        messageBoxes_.tell(this, ApplicationTitle, QStringLiteral("インストールが完了しました。"));
        if (!settings_.WriteSetting(InstallMarker, Set))
            messageBoxes_.tell(this, ApplicationTitle,
                               QStringLiteral("セットアップが済んだことを設定に書き込めませんでした。\r\n"
                                              "アンインストールするときは、もう一度セットアップを実行してください。"),
                               Look::Icon::Exclamation);
    }
    close();
}

}
