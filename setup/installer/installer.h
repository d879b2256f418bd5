#pragma once

#include <QString>

namespace Installer {

// The program's title: the caption of both windows and the title of every box.
inline const QString ApplicationTitle = QStringLiteral("Velmoraセットアップ");

}
