/*
 * Turns the marked-up guide into one system's text and makes its headings linkable. guideFor
 * filters the raw Markdown line by line, and readableGuide then prepares that result for Qt's
 * parser. addHeadingAnchors works on the parsed document, so it comes last, and takes its names
 * from headingAnchor.
 */
#include "guide.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace Look {

QString headingAnchor(const QString &heading)
{
    QString anchor;
    // Neighbouring hyphens are not merged: "Q & A" becomes "q--a", since the sign goes but both
    // spaces stay.
    for (const QChar c : heading.trimmed().toLower()) {
        if (c == u' ')
            anchor += u'-';
        else if (c.isLetterOrNumber() || c.isMark() || c == u'-' || c == u'_')
            anchor += c;
    }
    return anchor;
}

QString guideFor(const QString &markdown, const QString &system)
{
    static const QRegularExpression mark(QStringLiteral("\\s*<!-- (/?)(windows|linux) -->\\s*$"));
    QStringList kept;
    QString block; // the system whose block the lines are in, if any
    for (const QString &line : markdown.split(u'\n')) {
        const QRegularExpressionMatch found = mark.match(line);
        if (!found.hasMatch()) {
            if (block.isEmpty() || block == system)
                kept.append(line);
            continue;
        }
        const QString before = line.left(found.capturedStart());
        if (!before.trimmed().isEmpty()) {
            // A line of its own system.
            if (found.captured(2) == system && (block.isEmpty() || block == system))
                kept.append(before);
        } else {
            // A closing mark ends the block whichever system it names, and an opening one replaces
            // the block before it, so blocks cannot nest.
            block = found.captured(1).isEmpty() ? found.captured(2) : QString();
        }
    }
    return kept.join(u'\n');
}

QString readableGuide(QString markdown)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"),
                                              QRegularExpression::CaseInsensitiveOption);
    // A plain newline here would end the table row.
    return markdown.replace(lineBreak, QString(QChar::LineSeparator));
}

void addHeadingAnchors(QTextDocument &document)
{
    QHash<QString, int> seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.length() <= 1)
            continue;
        QString anchor = headingAnchor(block.text());
        // Counts by the plain anchor, starting from 0: three equal headings get "x", "x-1" and
        // "x-2".
        const int earlier = seen[anchor]++;
        if (earlier > 0)
            anchor += u'-' + QString::number(earlier);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorNames({anchor});
        cursor.mergeCharFormat(format);
    }
}

}
