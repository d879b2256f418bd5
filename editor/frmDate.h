#pragma once

#include <QMdiSubWindow>
#include <QStringList>

class Module1;
class QListWidget;

// The date list pane: a frameless child of the main window's workspace at its
// right edge, listing the book's days. It lives as long as the main window.
class frmDate : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit frmDate(Module1 &module, QWidget *parent = nullptr);

    // 1950 twips wide, 4545 twips high as designed (15 twips to a pixel).
    static constexpr int PaneWidth = 130;
    static constexpr int DesignedHeight = 303;

    // Shows `dates` in the list, in the order given, in place of what it listed.
    void showDates(const QStringList &dates);
    // The DateKey of the date selected in the list; "" when none is.
    QString selectedKey() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool leavePane(bool forward);
    void openSelectedDay();

    QListWidget *const lstDate;
    Module1 &module_;
};
