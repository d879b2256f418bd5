#pragma once

#include <QString>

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

}
