#pragma once

#include <QDate>
#include <QMdiSubWindow>

class QLabel;
class QPushButton;
class QTableView;

namespace Velmo {

class Module1;
namespace CalendarParts {
class MonthModel;
}

// The month view "カレンダー": a child window of the main window's workspace with
// one month at a glance, weeks from Sunday as on a Japanese desk calendar, the
// holidays and each day's first entries in its cells. It shows the book as it is,
// following every change of it. Enter or a double click opens the selected day as
// the date list does, or a new day as the date dialog does; Del opens the deletion
// dialog for it. The months before today's cannot be reached.
class frmCalendar : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit frmCalendar(Module1 &module, QWidget *parent = nullptr);

    QDate selectedDate() const { return selected_; }
    // Selects `date` and shows its month; a date in a month before today's is
    // refused, and the selection stays.
    void selectDate(const QDate &date);

signals:
    // The user closed the window with its close box.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMonth();
    void openSelectedDay();
    void deleteSelectedDay();
    bool stepByKey(int key);

    Module1 &module_;
    QDate selected_;
    CalendarParts::MonthModel *model_;
    QPushButton *cmdPrevMonth;
    QLabel *lblMonth;
    QPushButton *cmdNextMonth;
    QPushButton *cmdToday;
    QTableView *grdMonth;
};

}
