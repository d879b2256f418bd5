#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace Velmo {

// The version window: a modeless window with the program's name and version.
class frmVer : public QDialog
{
    Q_OBJECT
public:
    // Shows the single version window over `owner`, making it if needed, and
    // brings it forward.
    static frmVer *open(QWidget *owner);

private:
    explicit frmVer(QWidget *owner);

    QLabel *const Label1;
    QPushButton *const Command1;
};

}
