#pragma once

#include <QDialog>

class QTextBrowser;

namespace Velmo {

// The help window: the users' guide (README.ja.md with its pictures), owned by the
// main window and not blocking it. Its links lead within the guide; Escape closes it.
class frmHelp : public QDialog
{
    Q_OBJECT
public:
    // Shows the single help window over `owner` with the guide `guideFile`, making
    // it if needed, and brings it forward. Nothing when the guide cannot be read.
    static frmHelp *open(QWidget *owner, const QString &guideFile);

private:
    explicit frmHelp(QWidget *owner);

    QTextBrowser *const txtGuide;
};

}
