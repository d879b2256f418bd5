#pragma once

#include <QString>

class QWidget;

namespace Installer {

// The program's title: the caption of both windows and the title of every box.
inline const QString ApplicationTitle = QStringLiteral("Velmoraセットアップ");

// Both windows open in the middle of the screen they are on.
void centreOnScreen(QWidget &window);

}
