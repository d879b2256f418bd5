#pragma once

#include <QMdiSubWindow>

class QListWidget;

namespace Velmo {

class Module1;

// The date list pane: a frameless child of the main window's workspace at its
// right edge, listing the book's days, refilled whenever the book changes. It lives
// as long as the main window.
class frmDate : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit frmDate(Module1 &module, QWidget *parent = nullptr);

    // 1950 twips wide, 4545 twips high as designed (15 twips to a pixel).
    static constexpr int PaneWidth = 130;
    static constexpr int DesignedHeight = 303;

    // The DateKey of the date selected in the list; "" when none is.
    QString selectedKey() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Empties the list and fills it with the book's days, in book order.
    void RefreshDateList();
    void openSelectedDay();

    QListWidget *const lstDate;
    Module1 &module_;
};

}
