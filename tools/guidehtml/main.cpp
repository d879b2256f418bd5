// guidehtml SYSTEM GUIDE.md OUT.md [PAGE.html]: writes the guide for the users of
// SYSTEM ("windows" or "linux") as OUT.md and, when asked, as one HTML page, with
// its pictures where the guide names them and its contents' links leading to the
// headings.
#include "guide.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>

static bool write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    std::fprintf(stderr, "guidehtml: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4 || arguments.size() > 5
        || (arguments[1] != QLatin1String("windows") && arguments[1] != QLatin1String("linux"))) {
        std::fprintf(stderr, "usage: guidehtml windows|linux GUIDE.md OUT.md [PAGE.html]\n");
        return 2;
    }
    QFile guide(arguments[2]);
    if (!guide.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "guidehtml: %s: %s\n", qPrintable(arguments[2]), qPrintable(guide.errorString()));
        return 1;
    }
    const QString markdown = Look::guideFor(QString::fromUtf8(guide.readAll()), arguments[1]);
    if (!write(arguments[3], markdown.toUtf8()))
        return 1;
    if (arguments.size() == 4)
        return 0;

    QTextDocument document;
    // Fonts that every Japanese Windows has, rather than the build machine's own.
    QFont font;
    font.setFamilies({QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic"), QStringLiteral("MS PGothic")});
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setMarkdown(Look::readableGuide(markdown));
    Look::addHeadingAnchors(document);
    document.setMetaInformation(QTextDocument::DocumentTitle, document.begin().text());

    return write(arguments[4], document.toHtml().toUtf8()) ? 0 : 1;
}
