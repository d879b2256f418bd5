#pragma once

#include <QString>

class QTextDocument;

// The users' guide, README.ja.md beside the programs: one text for the help
// window and for the page shipped beside it.
namespace Ui {

inline const QString GuideFileName = QStringLiteral("README.ja.md");

// The anchor that a link to a heading names ("#velmo-で予定を登録する"), made from
// the heading's text the way the guide's own links are written: small letters,
// spaces as "-", punctuation left out.
QString headingAnchor(const QString &heading);

// Gives each heading of `document` (read from Markdown) its anchor, so that the
// links of the contents lead to it; a second heading of the same text gets "-1".
void addHeadingAnchors(QTextDocument &document);

}
