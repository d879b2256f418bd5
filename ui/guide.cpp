/*
 * Turns heading text into link anchors and stores them in the headings' character formats, walking
 * the document once from first block to last.
 */
#include "guide.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace Ui {

QString headingAnchor(const QString &heading)
{
    QString anchor;
    for (const QChar c : heading.trimmed().toLower()) {
        // Neighbouring spaces are not merged: "A & B" becomes "a--b".
        if (c == u' ')
            anchor += u'-';
        else if (c.isLetterOrNumber() || c.isMark() || c == u'-' || c == u'_')
            anchor += c;
    }
    return anchor;
}

void addHeadingAnchors(QTextDocument &document)
{
    QHash<QString, int> seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.length() <= 1)
            continue;
        QString anchor = headingAnchor(block.text());
        // How many earlier headings gave this anchor: three headings "Setup" get "setup",
        // "setup-1" and "setup-2".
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
