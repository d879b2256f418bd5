#pragma once

#include <QFont>

class QApplication;
class QWidget;

namespace Ui {

// The face the windows name; where it is missing a metric-compatible Japanese
// face stands in, so Japanese text never shows as empty boxes.
inline const QString JapaneseFontFamily = QStringLiteral("ＭＳ Ｐゴシック");

// Japanese locale and Qt's own Japanese texts (context menus, standard dialogs)
// whatever the user's locale, and the font substitutions. Call once, right after
// the QApplication is made.
void setUpApplication(QApplication &app);

QFont japaneseFont(qreal pointSize, bool bold = false);

// Moves `window`, frame included, to the middle of the screen it is on.
void centreOnScreen(QWidget &window);

}
