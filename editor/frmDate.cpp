#include "frmDate.h"

#include "Module1.h"
#include "dates.h"
#include "dialogparts.h"
#include "frmAddSuke.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace Velmo {

frmDate::frmDate(Module1 &module, QWidget *parent)
    : QMdiSubWindow(parent), lstDate(new QListWidget), module_(module)
{
    setObjectName(QStringLiteral("frmDate"));
    setWindowTitle(QStringLiteral("登録日付一覧"));
    setAccessibleName(QStringLiteral("登録日付一覧"));
    // No caption bar, no frame and no window menu: the user cannot move, size or
    // close the pane; the main window places it.
    setWindowFlags(Qt::FramelessWindowHint);
    setSystemMenu(nullptr);

    lstDate->setObjectName(QStringLiteral("lstDate"));
    lstDate->setAccessibleName(QStringLiteral("登録日付一覧"));
    lstDate->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDate->setSortingEnabled(false);
    lstDate->installEventFilter(this);
    lstDate->viewport()->installEventFilter(this);
    setWidget(lstDate);
    resize(PaneWidth, DesignedHeight);
    connect(&module_, &Module1::bookChanged, this, &frmDate::RefreshDateList);
}

void frmDate::RefreshDateList()
{
    QStringList dates;
    for (int r = 1; r <= ScheduleBook::DayRows && !module_.ScheduleBook.row(r).isFree(); ++r) {
        module_.KeyToSlashDate(module_.ScheduleBook.row(r).key());
        dates.append(module_.CurrentSlashDate);
    }
    lstDate->clear();
    lstDate->addItems(dates);
    // The first date is current and selected, so that Enter opens it and the arrow
    // keys move from it.
    if (lstDate->count())
        lstDate->setCurrentRow(0);
}

QString frmDate::selectedKey() const
{
    const QList<QListWidgetItem *> selected = lstDate->selectedItems();
    return selected.isEmpty() ? QString() : Dates::slashDateToKey(selected.first()->text());
}

void frmDate::closeEvent(QCloseEvent *event)
{
    // The pane lives as long as the main window.
    event->ignore();
}

bool frmDate::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click anywhere in the list opens the selected day; Enter does the
    // same from the keyboard.
    if (watched == lstDate->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openSelectedDay();
        return true;
    }
    if (watched == lstDate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openSelectedDay();
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return tabOutOfWorkspace(lstDate, key == Qt::Key_Tab);
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void frmDate::openSelectedDay()
{
    const QList<QListWidgetItem *> selected = lstDate->selectedItems();
    // With nothing selected there is no day to open.
    if (selected.isEmpty())
        return;
    module_.SlashDateToKey(selected.first()->text());
    module_.CurrentKey = module_.DateKeyResult;
    frmAddSuke::open(module_);
}

}
