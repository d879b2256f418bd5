/*
 * Shows a month as a grid of days in a child window and lets mouse and keyboard choose one. The
 * window's selected_ is the one truth about the chosen day: buttons, clicks and keys go through
 * selectDate, which refuses months before today's, and then showMonth brings model, month label,
 * buttons and the grid's current cell into line with it. The model only turns cells into dates and
 * looks entries up in the book; the delegate asks it for both and draws the cell itself. Opening
 * and deleting the chosen day are left to frmNew and frmDel.
 */
#include "frmCalendar.h"

#include "Module1.h"
#include "calendarday.h"
#include "clock.h"
#include "dates.h"
#include "daytone.h"
#include "dialogparts.h"
#include "frmDel.h"
#include "frmNew.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace Velmo {

namespace CalendarParts {

// Six rows hold every month: one of 31 days that starts on a Saturday has 6 days before it and
// needs 37 cells, more than the 35 of five rows.
constexpr int Weeks = 6;
// Used both for drawing a cell and for the smallest section sizes, so a change here moves both
// together.
constexpr int Padding = 3;

// The entries of a day in the book, and whether the book holds it.
struct DayEntries
{
    // Kept apart from the list because a day can be in the book with four empty entries; it then
    // shows a count of 0, while a day not in the book shows no count.
    bool stored = false;
    QStringList entries;
};

// Six weeks from the Sunday on or before the first of the shown month, one cell a
// day, read from the book whenever they are drawn.
class MonthModel final : public QAbstractTableModel
{
public:
    MonthModel(Module1 &module, QObject *parent) : QAbstractTableModel(parent), module_(module)
    {
        // The book changed: every cell may read differently.
        connect(&module, &Module1::bookChanged, this, [this] {
            // A change of data rather than a reset, so that the grid keeps its current cell while
            // it redraws.
            emit dataChanged(index(0, 0), index(Weeks - 1, 6));
        });
    }

    void showMonth(const QDate &month)
    {
        // The reset makes the view forget its current cell and selection; the window's showMonth
        // therefore sets the current index again after this call.
        beginResetModel();
        month_ = QDate(month.year(), month.month(), 1);
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, and the remainder turns Sunday into 0.
        // A month that starts on a Wednesday steps back 3 days, one that starts on a Sunday none.
        first_ = month_.addDays(-(month_.dayOfWeek() % 7));
        endResetModel();
    }

    QDate month() const { return month_; }
    // Row 2, column 3 is 17 days after first_. The index must be valid: an invalid one has -1 for
    // both and would give the date 8 days before the grid.
    QDate dateAt(const QModelIndex &index) const { return first_.addDays(index.row() * 7 + index.column()); }
    QModelIndex indexOf(const QDate &date) const
    {
        // The reverse of dateAt: offset 17 gives row 2, column 3. Offsets below 0 or from 42 on
        // lie outside the sheet and give an invalid index.
        const qint64 offset = first_.daysTo(date);
        return offset >= 0 && offset < Weeks * 7 ? index(int(offset / 7), int(offset % 7)) : QModelIndex();
    }
    // Asked of the clock at every call, not kept, so that the frame around today and the choosable
    // days follow when the date changes.
    QDate today() const { return module_.clock().today(); }

    DayEntries entriesOn(const QDate &date) const
    {
        const int row = module_.ScheduleBook.findDay(Dates::dateKey(date));
        if (row == ScheduleBook::EndRow)
            return {};
        DayEntries day{true, {}};
        // Empty entries are left out, so a position in the list is not the entry's number: a day
        // with only entries 1 and 3 gives a list of two.
        for (int n = 1; n <= 4; ++n) {
            if (!module_.ScheduleBook.row(row).entry(n).isEmpty())
                day.entries.append(module_.ScheduleBook.row(row).entry(n));
        }
        return day;
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Weeks; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 7; }

    // DayDelegate does not draw from these roles but from dateAt and entriesOn, so a change to the
    // text here leaves the look of the cells as it is.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QDate date = dateAt(index);
        switch (role) {
        case Qt::DisplayRole:
            return QString::number(date.day());
        case Qt::AccessibleTextRole: {
            const DayEntries day = entriesOn(date);
            return CalendarDay::spoken(date)
                + (day.stored ? QStringLiteral(" 予定%1件").arg(day.entries.size()) : QString());
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        // Sunday first; a week from 2000-01-02, a Sunday, gives the names.
        const QDate day = QDate(2000, 1, 2).addDays(section);
        switch (role) {
        case Qt::DisplayRole:
            return CalendarDay::weekday(day);
        case Qt::AccessibleTextRole:
            return CalendarDay::weekdayName(day);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Days before today's month are shown, but cannot be chosen.
        const QDate date = dateAt(index);
        const QDate today = this->today();
        // Whole months are compared, so with today the 15th the 1st of the same month can still be
        // chosen. selectDate applies the same rule, and the two must stay alike.
        if (QDate(date.year(), date.month(), 1) < QDate(today.year(), today.month(), 1))
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    Module1 &module_;
    QDate month_;
    // Set together with month_ and derived from it: the Sunday in the top left cell, from which
    // dateAt and indexOf count. Both are invalid until the first showMonth.
    QDate first_;
};

// A day's cell: its number in the colours of a desk calendar, the holiday's name,
// how many entries the day has, and as many of its first entries as fit, each cut
// to the cell's width. The number and the count are never cut; the rest goes
// first when room is short.
class DayDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The delegate works only on a view that holds a MonthModel directly; a proxy model in
        // between would make this cast wrong.
        const auto *model = static_cast<const MonthModel *>(index.model());
        const QDate date = model->dateAt(index);
        // The month number alone is enough, as 42 days in a row cannot reach the same month of
        // another year.
        const bool inMonth = date.month() == model->month().month();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;

        QColor background = palette.color(QPalette::Base);
        if (selected)
            background = palette.color(option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive,
                                       QPalette::Highlight);
        else if (!inMonth)
            background = palette.color(QPalette::Window);
        const QColor text = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
        // The view draws the following cells with the same painter, so font, pen and brush have to
        // be put back; a return added before the restore would leak them.
        painter->save();
        painter->fillRect(option.rect, background);

        const QRect area = option.rect.adjusted(Padding, Padding, -Padding, -Padding);
        QFont numberFont = option.font;
        numberFont.setBold(true);
        const QFontMetrics numberMetrics(numberFont);
        const QFontMetrics metrics(option.font);
        const QColor tone = Look::dayColour(CalendarDay::tone(date), background, text);

        painter->setFont(numberFont);
        painter->setPen(tone);
        const QString number = QString::number(date.day());
        // drawText at a point takes the baseline. The count and the holiday use the bold number's
        // ascent too, so that all three stand on one line.
        painter->drawText(area.topLeft() + QPoint(0, numberMetrics.ascent()), number);
        // left and right bound the room for the holiday's name. With an area from 3 to 96, a
        // number 14 wide and a count 20 wide, left is 20, right is 73 and the name gets 53.
        int left = area.left() + numberMetrics.horizontalAdvance(number) + Padding;

        const DayEntries day = model->entriesOn(date);
        painter->setFont(option.font);
        int right = area.right();
        if (day.stored) {
            const QString count = QStringLiteral("%1件").arg(day.entries.size());
            painter->setPen(text);
            const int width = metrics.horizontalAdvance(count);
            painter->drawText(QPoint(right - width, area.top() + numberMetrics.ascent()), count);
            right -= width + Padding;
        }
        const QString holiday = CalendarDay::holidayName(date);
        // In a narrow cell number and count can use up the line; the name is then left out
        // altogether.
        if (!holiday.isEmpty() && right > left) {
            painter->setPen(tone);
            painter->drawText(QPoint(left, area.top() + numberMetrics.ascent()),
                              metrics.elidedText(holiday, Qt::ElideRight, right - left));
        }

        painter->setPen(text);
        int y = area.top() + numberMetrics.height();
        for (const QString &entry : day.entries) {
            if (y + metrics.height() > area.bottom() + 1)
                break;
            painter->drawText(QPoint(area.left(), y + metrics.ascent()),
                              metrics.elidedText(entry, Qt::ElideRight, area.width()));
            y += metrics.height();
        }

        if (date == model->today()) {
            // Today in a frame of the selection's colour, inside the cell.
            QPen pen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Highlight));
            pen.setWidth(2);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            // The pen is centred on the rectangle's edge. In a cell 100 wide the edges lie at 1
            // and 98, so the strokes cover 0 to 2 and 97 to 99 and stay off the neighbouring
            // cells.
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }
};

// The header's weekday names: Sunday red, Saturday blue.
class WeekdayHeader final : public QHeaderView
{
public:
    explicit WeekdayHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    // The base class is not called, so whatever the header shows has to be drawn here.
    void paintSection(QPainter *painter, const QRect &rect, int section) const override
    {
        const QColor background = palette().color(QPalette::Button);
        painter->fillRect(rect, background);
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        // The same starting Sunday as in MonthModel::headerData, so that the drawn names and the
        // spoken ones agree.
        const QDate day = QDate(2000, 1, 2).addDays(section);
        painter->setPen(Look::dayColour(CalendarDay::tone(day), background, palette().color(QPalette::ButtonText)));
        painter->drawText(rect, Qt::AlignCenter, CalendarDay::weekday(day));
    }
};

}

using namespace CalendarParts;

namespace {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // The keyboard stays with the days; the buttons are for the mouse.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}

frmCalendar::frmCalendar(Module1 &module, QWidget *parent)
    : QMdiSubWindow(parent, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      module_(module),
      model_(new MonthModel(module, this))
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("カレンダー"));

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("calendarContent"));
    cmdPrevMonth = makeButton(content, "cmdPrevMonth", QStringLiteral("◀ 前月"));
    lblMonth = new QLabel(content);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    lblMonth->setAlignment(Qt::AlignCenter);
    QFont monthFont = lblMonth->font();
    monthFont.setBold(true);
    lblMonth->setFont(monthFont);
    cmdNextMonth = makeButton(content, "cmdNextMonth", QStringLiteral("翌月 ▶"));
    cmdToday = makeButton(content, "cmdToday", QStringLiteral("今日"));
    cmdPrevMonth->setAccessibleName(QStringLiteral("前月"));
    cmdNextMonth->setAccessibleName(QStringLiteral("翌月"));

    grdMonth = new QTableView(content);
    grdMonth->setObjectName(QStringLiteral("grdMonth"));
    grdMonth->setModel(model_);
    grdMonth->setItemDelegate(new DayDelegate(grdMonth));
    // Put in before the header settings below, which apply to the header that is in place when
    // they are made.
    grdMonth->setHorizontalHeader(new WeekdayHeader(grdMonth));
    grdMonth->horizontalHeader()->setObjectName(QStringLiteral("hdrWeekdays"));
    grdMonth->horizontalHeader()->setAccessibleName(QStringLiteral("曜日"));
    grdMonth->verticalHeader()->hide();
    grdMonth->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdMonth->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdMonth->horizontalHeader()->setSectionsClickable(false);
    grdMonth->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMonth->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMonth->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdMonth->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Otherwise a Tab that eventFilter lets through would walk the grid's current cell from day to
    // day, past selected_.
    grdMonth->setTabKeyNavigation(false);
    grdMonth->installEventFilter(this);
    // Key events arrive at the table, mouse events at its viewport, so eventFilter has to watch
    // both.
    grdMonth->viewport()->installEventFilter(this);
    // The smallest cell shows a whole two-digit date, bold, and the count beside it.
    const QFontMetrics metrics(font());
    // One digit is enough for the count, as a day has four entries at most.
    grdMonth->horizontalHeader()->setMinimumSectionSize(metrics.horizontalAdvance(QStringLiteral("00 4件")) + 4 * Padding);
    grdMonth->verticalHeader()->setMinimumSectionSize(metrics.height() + 2 * Padding);

    auto *navigation = new QHBoxLayout;
    navigation->addWidget(cmdPrevMonth);
    navigation->addWidget(lblMonth, 1);
    navigation->addWidget(cmdToday);
    navigation->addWidget(cmdNextMonth);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(navigation);
    layout->addWidget(grdMonth, 1);
    // The smallest size shows the navigation line above a grid of the smallest cells,
    // in which every date shows whole.
    const int frame = 2 * grdMonth->frameWidth();
    const QSize navigationSize = navigation->minimumSize();
    const QMargins margins = layout->contentsMargins();
    // The wider of the seven columns and the navigation line decides the width. The scroll bars
    // are off, so cells in a smaller window could not be scrolled into view.
    content->setMinimumSize(
        std::max(7 * grdMonth->horizontalHeader()->minimumSectionSize() + frame, navigationSize.width())
            + margins.left() + margins.right(),
        navigationSize.height() + layout->spacing() + grdMonth->horizontalHeader()->sizeHint().height()
            + Weeks * grdMonth->verticalHeader()->minimumSectionSize() + frame + margins.top() + margins.bottom());
    setWidget(content);
    // Focus given to the window lands on the grid, where eventFilter reads the keys.
    setFocusProxy(grdMonth);

    // addMonths keeps the day of the month or takes the last one there is: 31 January goes to the
    // end of February, and from 28 February on to 28 March, since the 31 is not remembered.
    connect(cmdPrevMonth, &QPushButton::clicked, this, [this] { selectDate(selected_.addMonths(-1)); });
    connect(cmdNextMonth, &QPushButton::clicked, this, [this] { selectDate(selected_.addMonths(1)); });
    connect(cmdToday, &QPushButton::clicked, this, [this] { selectDate(module_.clock().today()); });
    connect(grdMonth, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        selectDate(model_->dateAt(index));
    });
    // Comes last because showMonth uses the label, the button and the grid made above. The model
    // has no month yet, so this call also gives it its first one.
    selectDate(module_.clock().today());
}

// A refused date leaves selection and display untouched, without a message: with today in May, a
// step left from 1 May would be 30 April and does nothing.
void frmCalendar::selectDate(const QDate &date)
{
    const QDate today = module_.clock().today();
    if (!date.isValid() || QDate(date.year(), date.month(), 1) < QDate(today.year(), today.month(), 1))
        return;
    selected_ = date;
    showMonth();
}

void frmCalendar::showMonth()
{
    const QDate today = module_.clock().today();
    // Today moves on while the editor is open: a selection in a month that is past
    // now goes to today.
    if (!selected_.isValid() || QDate(selected_.year(), selected_.month(), 1) < QDate(today.year(), today.month(), 1))
        selected_ = today;
    // Moving within one month skips the model's reset and only moves the current cell.
    if (model_->month() != QDate(selected_.year(), selected_.month(), 1))
        model_->showMonth(selected_);
    lblMonth->setText(QStringLiteral("%1年%2月").arg(selected_.year()).arg(selected_.month()));
    grdMonth->setAccessibleName(QStringLiteral("カレンダー %1年%2月").arg(selected_.year()).arg(selected_.month()));
    // Off in today's month, the earliest that selectDate accepts.
    cmdPrevMonth->setEnabled(QDate(selected_.year(), selected_.month(), 1) > QDate(today.year(), today.month(), 1));
    // Must follow the model's change of month: indexOf counts from the new first_, and a reset
    // would clear an index set earlier.
    grdMonth->setCurrentIndex(model_->indexOf(selected_));
}

// True means the key is used up, also when selectDate refused the step; otherwise the grid would
// move its own current cell away from selected_. Steps count days, so Right on a Saturday goes to
// the Sunday of the next row.
bool frmCalendar::stepByKey(int key)
{
    switch (key) {
    case Qt::Key_Left: selectDate(selected_.addDays(-1)); return true;
    case Qt::Key_Right: selectDate(selected_.addDays(1)); return true;
    case Qt::Key_Up: selectDate(selected_.addDays(-7)); return true;
    case Qt::Key_Down: selectDate(selected_.addDays(7)); return true;
    case Qt::Key_PageUp: selectDate(selected_.addMonths(-1)); return true;
    case Qt::Key_PageDown: selectDate(selected_.addMonths(1)); return true;
    case Qt::Key_Home: selectDate(module_.clock().today()); return true;
    default: return false;
    }
}

bool frmCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdMonth && event->type() == QEvent::ShortcutOverride) {
        // Del belongs to the selected day here, before the main window's menu.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            // Accepting the override makes Qt deliver Del as an ordinary key press instead of a
            // shortcut; the key press branch below then handles it.
            event->accept();
            return true;
        }
    }
    if (watched == grdMonth && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tested before the modifiers, because Shift+Tab arrives as Backtab with Shift held and
        // would be passed on there. When no control takes the focus, the result is false and the
        // grid gets the key.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return tabOutOfWorkspace(grdMonth, key->key() == Qt::Key_Tab);
        // The keypad flag does not count as a modifier, so Enter and the arrows of the numeric
        // keypad work like the others.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return QMdiSubWindow::eventFilter(watched, event);
        if (stepByKey(key->key()))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openSelectedDay();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            deleteSelectedDay();
            return true;
        }
    }

    if (watched == grdMonth->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = grdMonth->indexAt(mouse->position().toPoint());
        // Without the test for a selectable day, a double click on a day of a past month would be
        // refused by selectDate, and the day selected before would open instead.
        if (mouse->button() == Qt::LeftButton && index.isValid() && (model_->flags(index) & Qt::ItemIsSelectable)) {
            selectDate(model_->dateAt(index));
            openSelectedDay();
        }
        return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void frmCalendar::openSelectedDay()
{
    // As the date dialog opens a day: the stored one with its entries, a new one
    // only from today on, with the same message otherwise.
    frmNew::openDay(module_, this, selected_.year(), selected_.month(), selected_.day());
}

void frmCalendar::deleteSelectedDay()
{
    // A day that is not in the book has nothing to delete, so no dialog opens.
    if (module_.ScheduleBook.findDay(Dates::dateKey(selected_)) == ScheduleBook::EndRow)
        return;
    frmDel::open(module_, Dates::dateKey(selected_.year(), selected_.month(), selected_.day()));
}

void frmCalendar::closeEvent(QCloseEvent *event)
{
    // The base class goes first because it may leave the event unaccepted; the signal goes out
    // only for a close that takes place, including one that code asks for with close().
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        emit closedByUser();
}

}
