// guidehtml GUIDE.md PAGE.html: writes the guide as one HTML page beside it, with
// its pictures where the guide names them and its contents' links leading to the
// headings.
#include "guide.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: guidehtml GUIDE.md PAGE.html\n");
        return 2;
    }
    QFile guide(arguments[1]);
    if (!guide.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "guidehtml: %s: %s\n", qPrintable(arguments[1]), qPrintable(guide.errorString()));
        return 1;
    }
    QTextDocument document;
    // Fonts that every Japanese Windows has, rather than the build machine's own.
    QFont font;
    font.setFamilies({QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic"), QStringLiteral("MS PGothic")});
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setMarkdown(QString::fromUtf8(guide.readAll()));
    Ui::addHeadingAnchors(document);
    document.setMetaInformation(QTextDocument::DocumentTitle, document.begin().text());

    QSaveFile page(arguments[2]);
    if (!page.open(QIODevice::WriteOnly) || page.write(document.toHtml().toUtf8()) < 0 || !page.commit()) {
        std::fprintf(stderr, "guidehtml: %s: %s\n", qPrintable(arguments[2]), qPrintable(page.errorString()));
        return 1;
    }
    return 0;
}
