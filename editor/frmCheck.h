#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace Velmo {

class Module1;

// The confirmation window over the deletion dialog: shows the four entries of the
// day found (CurrentKey in row CurrentRow), and "削除" removes the day from the book.
class frmCheck : public QDialog
{
    Q_OBJECT
public:
    frmCheck(Module1 &module, QWidget *parent);

private:
    void btnCheck_Click();

    Module1 &module_;
    std::array<QLabel *, 4> lblSuke;
    QPushButton *btnCheck;
    QPushButton *Command2;
};

}
