#pragma once

#include <QString>
#include <QStringList>

// What setup makes beside the shortcuts, and the uninstaller removes, each step
// returning what it could not make or remove, named for the user (a line each of
// the installer's and the uninstaller's failure messages); nothing when all went.
namespace Platform {

// The system's list of installed programs, where users uninstall from (on Windows
// 「設定」→「アプリ」, per user, without administrator rights): an entry for the
// product in `productFolder`, with its version, its publisher, the size of the
// folder and the day of setup, whose uninstall command starts klarex there, made or
// replaced by setup and removed by klarex whole. Elsewhere nothing: the menu group has
// its own "アンインストール". An entry that is not there is no failure to remove.
QStringList registerUninstaller(const QString &productFolder);
QStringList unregisterUninstaller();

}
