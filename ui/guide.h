#pragma once

#include <QString>

class QTextDocument;

// The users' guide, README.ja.md beside the programs: one text for the help
// window and for the page shipped beside it.
namespace Look {

inline const QString GuideFileName = QStringLiteral("README.ja.md");

// The anchor that a link to a heading names ("#velmo-で予定を登録する"), made from
// the heading's text the way the guide's own links are written: small letters,
// spaces as "-", punctuation left out.
QString headingAnchor(const QString &heading);

// The guide for the users of one system, "windows" or "linux": what is marked for
// the other one left out, and the marks themselves. A line that ends in
// "<!-- windows -->" is Windows' (a table's row, say), and so are the lines between
// "<!-- windows -->" and "<!-- /windows -->", each alone on its line.
QString guideFor(const QString &markdown, const QString &system);

// The guide as Qt's Markdown reader is to be given it: a line break written <br>
// (in a table's cell), which the reader loses along with every row after it, is
// made a line break of the text.
QString readableGuide(QString markdown);

// Gives each heading of `document` (read from Markdown) its anchor, so that the
// links of the contents lead to it; a second heading of the same text gets "-1".
void addHeadingAnchors(QTextDocument &document);

}
