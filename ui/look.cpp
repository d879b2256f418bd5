#include "look.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

namespace Ui {

void setUpApplication(QApplication &app)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&app);
    if (translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        QApplication::installTranslator(translator);

    // Where it is missing: Windows' newer Japanese fonts, then those of free systems.
    QFont::insertSubstitutions(JapaneseFontFamily,
                               {QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI"),
                                QStringLiteral("MS UI Gothic"),
                                QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
    QApplication::setFont(japaneseFont(9));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/look/velmora")));
}

QFont japaneseFont(qreal pointSize, bool bold)
{
    QFont font(JapaneseFontFamily);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void centreOnScreen(QWidget &window)
{
    QRect frame = window.frameGeometry();
    frame.moveCenter(window.screen()->availableGeometry().center());
    window.move(frame.topLeft());
}

}
