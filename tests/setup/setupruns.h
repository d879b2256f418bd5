#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

namespace Installer {
class Form2;
}

namespace SetupTesting {

// The installer's finish window, once "次へ" has opened it.
Installer::Form2 *finishWindow();

// A whole setup as a user makes it: "次へ", the desktop check box as asked, "完了"
// and OK on the message, which is `told`. Fails the running test when anything
// differs.
void runSetup(SettingsStore &settings, const QString &productFolder, bool desktop,
              const QString &told = QStringLiteral("インストールが完了しました。"));

// "実行" in the uninstaller's window; what it told (nothing when it did not load).
QStringList runUninstall(SettingsStore &settings);

}
