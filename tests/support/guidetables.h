#pragma once

// The rows of the guide's tables, as written in its Markdown and as a document
// shows them, to find that every row is shown whole: each row as its first cell,
// the message or the name that the row is about, with its line breaks as "\n".

#include <QRegularExpression>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace TestSupport {

// One list per table, of the first cells of its rows, the heading row included.
using TableRows = QList<QStringList>;

inline TableRows markdownTables(const QString &markdown)
{
    TableRows tables;
    bool inTable = false;
    for (const QString &line : markdown.split(u'\n')) {
        if (!line.startsWith(u'|')) {
            inTable = false;
            continue;
        }
        // The line below the heading row.
        if (line.startsWith(QLatin1String("|---")))
            continue;
        if (!inTable)
            tables.append(QStringList());
        inTable = true;
        QString cell = line.section(u'|', 1, 1).trimmed();
        cell.replace(QRegularExpression(QStringLiteral("<br\\s*/?>")), QStringLiteral("\n"));
        cell.remove(u'`');
        tables.last().append(cell);
    }
    return tables;
}

inline TableRows documentTables(const QTextDocument &document)
{
    TableRows tables;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QStringList rows;
        for (int row = 0; row < table->rows(); ++row) {
            const QTextTableCell cell = table->cellAt(row, 0);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            QString text = cursor.selectedText();
            text.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
            rows.append(text);
        }
        tables.append(rows);
    }
    return tables;
}

}
