/*
 * Shows a modal dialog that copies one entry of a day onto the dates of a repeating rule and
 * stores the resulting book when OK is pressed. Each change of a control runs showPreview(), which
 * reads the controls into a rule, has Repetition::plan() work out the dates and keeps the result
 * in plan_. The preview model, problem() and OK read that one plan, so the user gets what the list
 * showed. The module's book is replaced only in Command1_Click(), with the book that the plan
 * carries.
 */
#include "frmRepeat.h"

#include "Module1.h"
#include "clock.h"
#include "dates.h"
#include "frmMain.h"
#include "holidays.h"
#include "look.h"
#include "messageboxes.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace Velmo {

using Repetition::Frequency;
using Repetition::Outcome;

namespace {

// Monday comes first, as in QDate::dayOfWeek(), which counts Monday as 1 and Sunday as 7. The
// check boxes and Rule::weekdays keep the same order, so position 0 means Monday in all three.
const QString Weekdays = QStringLiteral("月火水木金土日");

QString slashDate(const QDate &date)
{
    return Dates::keyToSlashDate(Dates::dateKey(date));
}

// Needs a valid date: dayOfWeek() is 0 for an invalid one, which would index position -1.
QChar weekday(const QDate &date)
{
    return Weekdays[date.dayOfWeek() - 1];
}

// The day of the week and the holiday, where there is one: "月", "水・憲法記念日".
QString dayName(const QDate &date)
{
    QString name(weekday(date));
    if (const std::optional<Holidays::Holiday> holiday = Holidays::holiday(date))
        name += u'・' + holiday->shownName().toString();
    return name;
}

// The switch has no default, so a compiler can warn when an Outcome is added without a text. Such
// a line would show an empty reason.
QString outcomeText(const Repetition::Line &line)
{
    QString text;
    switch (line.outcome) {
    case Outcome::Written:
        text = QStringLiteral("書き込みます");
        break;
    case Outcome::Skipped:
        text = QStringLiteral("祝日・土日のため書き込みません");
        break;
    case Outcome::Dropped:
        text = QStringLiteral("前の営業日が過去になるため書き込みません");
        break;
    case Outcome::DayFull:
        text = QStringLiteral("4件とも埋まっているため書き込めません");
        break;
    case Outcome::AlreadyThere:
        text = QStringLiteral("同じ予定があるため書き込みません");
        break;
    case Outcome::BookFull:
        text = QStringLiteral("100日を超えるため書き込めません");
        break;
    }
    const Repetition::Occurrence &occurrence = line.occurrence;
    // The date column shows the day after the move, so the day the rule had chosen is named here,
    // whatever the outcome. One scheduled on 3 May ends in "（5/3から移動）".
    if (occurrence.kind == Repetition::Occurrence::Kind::Moved)
        text += QStringLiteral("（%1/%2から移動）").arg(occurrence.scheduled.month()).arg(occurrence.scheduled.day());
    return text;
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Makes a control owned by `parent` and gives it both names. The type cannot be deduced from the
// arguments, so callers have to write it, as in control<QSpinBox>(...).
template <typename Control>
Control *control(QWidget *parent, const QString &name, const QString &accessibleName)
{
    auto *control = new Control(parent);
    control->setObjectName(name);
    control->setAccessibleName(accessibleName);
    return control;
}

// The accessible name is passed separately because `text` carries the shortcut, as in "毎日(&D)".
// Radio buttons with the same parent exclude one another, so the parent also decides the group:
// the buttons in fraRule and those in fraEnd are chosen independently.
QRadioButton *option(QWidget *parent, const char *name, const QString &text, const QString &accessibleName)
{
    auto *option = control<QRadioButton>(parent, QLatin1String(name), accessibleName);
    option->setText(text);
    return option;
}

}

// The preview's rows, one a date of the plan, in its order. Its texts are made only
// for the rows on screen, so that a thousand dates cost no more than a few.
class PreviewModel final : public QAbstractTableModel
{
public:
    // Keeps a reference to the dialog's plan, not a copy. The owner assigns new plans to that same
    // object and calls refresh() after each one.
    PreviewModel(const Repetition::Plan &plan, QObject *parent) : QAbstractTableModel(parent), plan_(plan) {}

    // A new plan may differ in every row, so nothing is matched with the old rows: the reset makes
    // the view ask for the row count and the texts again.
    void refresh()
    {
        beginResetModel();
        endResetModel();
    }

    // The list is flat. A valid parent is a row, and rows have no children, so the count below one
    // is 0.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(plan_.lines.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The tooltip repeats the cell's text, so a reason wider than its column can still be read
        // in full.
        if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || index.row() >= plan_.lines.size())
            return {};
        const Repetition::Line &line = plan_.lines[index.row()];
        // A date skipped or dropped shows where the rule put it.
        const QDate date = line.occurrence.date.isValid() ? line.occurrence.date : line.occurrence.scheduled;
        switch (index.column()) {
        case 0:
            return slashDate(date);
        case 1:
            return dayName(date);
        default:
            return outcomeText(line);
        }
    }

    // The columns' names, for screen readers: the header itself is not shown.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        // value() gives an empty text for a section outside 0 to 2.
        return QStringList{QStringLiteral("日付"), QStringLiteral("曜日・祝日"), QStringLiteral("書き込み")}.value(section);
    }

private:
    // Refers to frmRepeat::plan_, which must stay the same object for as long as the model is
    // read.
    const Repetition::Plan &plan_;
};

void frmRepeat::open(Module1 &module, const QDate &start, const QStringList &entries, int chosen)
{
    // On the heap and discarded on closing: should the main window go while the
    // dialog runs, it takes the dialog with it.
    auto *dialog = new frmRepeat(module, module.MainWindow, start, entries, chosen);
    // Blocks until the dialog closes. With WA_DeleteOnClose set, the dialog is gone when exec()
    // returns, so `dialog` must not be used after this line.
    dialog->exec();
    // The keyboard came back to the editing window as the dialog went; the main
    // window is made the active one again, whatever the desktop does.
    if (module.MainWindow)
        Look::takeBackKeyboard(*module.MainWindow);
}

// Builds the controls, sets their first values, then connects them and makes the first preview.
// `start` must be a real date, because its weekday picks a check box by index and its day and
// month go into the texts.
frmRepeat::frmRepeat(Module1 &module, QWidget *parent, const QDate &start, const QStringList &entries, int chosen)
    : QDialog(parent, FixedDialogFlags),
      module_(module),
      start_(start),
      entries_(entries),
      refused_([&entries] {
          // One element is added for every entry, empty ones included, so that a position here
          // means the same entry as in entries_. problem() relies on this.
          QStringList refused;
          for (const QString &entry : entries)
              refused.append(firstRefusedCharacter({entry}));
          return refused;
      }()),
      until_(this, {"Label1", "Label2", "Label3", "Label4"})
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmRepeat"));
    setWindowTitle(QStringLiteral("繰り返しの登録"));

    // The entry: one of the window's that is not empty, shortened to the box.
    QLabel *lblSuke = label(this, "lblSuke", QStringLiteral("繰り返す予定(&E)"));
    cboSuke = control<QComboBox>(this, QStringLiteral("cboSuke"), QStringLiteral("繰り返す予定"));
    cboSuke->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboSuke->setMinimumContentsLength(24);
    for (int n = 1; n <= 4; ++n) {
        const QString &entry = entries_.value(n - 1);
        if (entry.isEmpty())
            continue;
        // The entry's text is filled in last, so a "%1" typed in it is not taken for a
        // placeholder. The number n is kept as the item's data because empty entries are left out:
        // with only entries 1 and 3 filled, the items at 0 and 1 carry 1 and 3.
        cboSuke->addItem(QStringLiteral("スケジュール%1：%2")
                             .arg(n)
                             .arg(cboSuke->fontMetrics().elidedText(entry, Qt::ElideRight, entryWidth(cboSuke))),
                         n);
        cboSuke->setItemData(cboSuke->count() - 1, entry, Qt::ToolTipRole);
    }
    // findData() gives -1 when `chosen` is not among the items; the first item is taken then.
    cboSuke->setCurrentIndex(std::max(0, cboSuke->findData(chosen)));
    lblSuke->setBuddy(cboSuke);

    // How it repeats, with what each way takes from the start.
    auto *fraRule = new QGroupBox(QStringLiteral("繰り返し方"), this);
    fraRule->setObjectName(QStringLiteral("fraRule"));
    optDaily = option(fraRule, "optDaily", QStringLiteral("毎日(&D)"), QStringLiteral("毎日"));
    optWeekly = option(fraRule, "optWeekly", QStringLiteral("毎週(&W)"), QStringLiteral("毎週"));
    optMonthly = option(fraRule, "optMonthly", QStringLiteral("毎月(&M)"), QStringLiteral("毎月"));
    optYearly = option(fraRule, "optYearly", QStringLiteral("毎年(&Y)"), QStringLiteral("毎年"));
    auto *weekdays = new QHBoxLayout;
    for (int day = 1; day <= 7; ++day) {
        auto *check = control<QCheckBox>(fraRule, QStringLiteral("chkWeekday%1").arg(day),
                                         QStringLiteral("%1曜日").arg(Weekdays[day - 1]));
        check->setText(Weekdays[day - 1]);
        weekdays->addWidget(check);
        chkWeekday[day - 1] = check;
    }
    // The start's own weekday is ticked, so the weekly rule, which is the one chosen at first, has
    // a day from the beginning.
    chkWeekday[start_.dayOfWeek() - 1]->setChecked(true);
    cboMonthly = control<QComboBox>(fraRule, QStringLiteral("cboMonthly"), QStringLiteral("毎月の日"));
    cboMonthly->addItem(QStringLiteral("%1日").arg(start_.day()), int(Frequency::MonthlyOnDay));
    // Days 1 to 7 are the first of their weekday in the month, 8 to 14 the second, and so on. For
    // the 15th, (15 - 1) / 7 + 1 = 3, the third.
    cboMonthly->addItem(QStringLiteral("第%1%2曜日").arg((start_.day() - 1) / 7 + 1).arg(weekday(start_)),
                        int(Frequency::MonthlyOnWeekday));
    cboMonthly->addItem(QStringLiteral("末日"), int(Frequency::MonthlyOnLastDay));
    QLabel *lblYearly = label(fraRule, "lblYearly", QStringLiteral("%1月%2日").arg(start_.month()).arg(start_.day()));
    auto *ruleLayout = new QGridLayout(fraRule);
    ruleLayout->addWidget(optDaily, 0, 0);
    ruleLayout->addWidget(optWeekly, 1, 0);
    ruleLayout->addLayout(weekdays, 1, 1);
    ruleLayout->addWidget(optMonthly, 2, 0);
    ruleLayout->addWidget(cboMonthly, 2, 1, Qt::AlignLeft);
    ruleLayout->addWidget(optYearly, 3, 0);
    ruleLayout->addWidget(lblYearly, 3, 1);
    optWeekly->setChecked(true);

    // Until when: a number of times, or a date.
    auto *fraEnd = new QGroupBox(QStringLiteral("終わり"), this);
    fraEnd->setObjectName(QStringLiteral("fraEnd"));
    optTimes = option(fraEnd, "optTimes", QStringLiteral("回数(&N)"), QStringLiteral("回数で終わる"));
    txtTimes = control<QSpinBox>(fraEnd, QStringLiteral("txtTimes"), QStringLiteral("回数"));
    // The box itself keeps the number from 1 to MostTimes; showPreview() passes it on without
    // checking it again.
    txtTimes->setRange(1, Repetition::MostTimes);
    txtTimes->setValue(10);
    auto *times = new QHBoxLayout;
    times->addWidget(txtTimes);
    times->addWidget(label(fraEnd, "lblTimes", QStringLiteral("回")));
    times->addStretch();
    optUntil = option(fraEnd, "optUntil", QStringLiteral("日付(&T)"), QStringLiteral("日付で終わる"));
    until_.layout->addWidget(label(fraEnd, "lblUntil", QStringLiteral("まで")));
    auto *endLayout = new QGridLayout(fraEnd);
    endLayout->addWidget(optTimes, 0, 0);
    endLayout->addLayout(times, 0, 1);
    endLayout->addWidget(optUntil, 1, 0);
    endLayout->addLayout(until_.layout, 1, 1);
    optTimes->setChecked(true);

    QLabel *lblDayOff = label(this, "lblDayOff", QStringLiteral("祝日・土日(&H)"));
    cboDayOff = control<QComboBox>(this, QStringLiteral("cboDayOff"), QStringLiteral("祝日・土日"));
    // Each item carries its enum value, which showPreview() casts back, so the items can be
    // reordered without changing the rule. The first one added is the one selected at the start.
    cboDayOff->addItem(QStringLiteral("そのまま書き込む"), int(Repetition::DayOff::Keep));
    cboDayOff->addItem(QStringLiteral("書き込まない"), int(Repetition::DayOff::Skip));
    cboDayOff->addItem(QStringLiteral("前の営業日に移す"), int(Repetition::DayOff::MoveBefore));
    cboDayOff->addItem(QStringLiteral("次の営業日に移す"), int(Repetition::DayOff::MoveAfter));
    lblDayOff->setBuddy(cboDayOff);
    auto *dayOff = new QHBoxLayout;
    dayOff->addWidget(lblDayOff);
    dayOff->addWidget(cboDayOff);
    dayOff->addStretch();

    // Every date, with what writing does there.
    QLabel *lblPreview = label(this, "lblPreview", QStringLiteral("書き込む日(&P)"));
    lstPreview = control<QTreeView>(this, QStringLiteral("lstPreview"), QStringLiteral("書き込む日"));
    // The dates, weekdays and reasons speak for themselves; a header would be
    // measured again at every change and as the dialog closes.
    lstPreview->setHeaderHidden(true);
    // The view does not own its model; the dialog does, as its parent. The plan is still empty
    // here and is filled by the first showPreview().
    preview_ = new PreviewModel(plan_, this);
    lstPreview->setModel(preview_);
    lstPreview->setRootIsDecorated(false);
    lstPreview->setItemsExpandable(false);
    // With equal heights the view need not measure every row, which would make it ask the model
    // for the texts of rows that are off screen.
    lstPreview->setUniformRowHeights(true);
    lstPreview->setAllColumnsShowFocus(true);
    lstPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QFontMetrics metrics = lstPreview->fontMetrics();
    const int padding = metrics.horizontalAdvance(QStringLiteral("00"));
    // The header is hidden but still sets the column widths, so they are measured here from sample
    // texts in the list's own font.
    lstPreview->header()->resizeSection(0, metrics.horizontalAdvance(QStringLiteral("0000/00/00")) + padding);
    lstPreview->header()->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("月・スポーツの日")) + padding);
    // The third column gets room for the longest reason in outcomeText()'s switch. If a longer one
    // is added there, this sample has to change with it.
    lstPreview->setMinimumSize(lstPreview->header()->sectionSize(0) + lstPreview->header()->sectionSize(1)
                                   + metrics.horizontalAdvance(QStringLiteral("前の営業日が過去になるため書き込みません"))
                                   + 3 * padding,
                               metrics.height() * 14);
    lblPreview->setBuddy(lstPreview);
    lblSummary = label(this, "lblSummary", QString());
    lblSummary->setWordWrap(true);
    lblSummary->setFixedWidth(lstPreview->minimumWidth());
    // Two lines are reserved, so a message that wraps once does not change the height of the
    // dialog, which follows its contents.
    lblSummary->setMinimumHeight(2 * lblSummary->fontMetrics().lineSpacing());
    lblSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto *entryLine = new QHBoxLayout;
    entryLine->addWidget(lblSuke);
    entryLine->addWidget(cboSuke, 1);
    auto *rule = new QVBoxLayout;
    rule->addWidget(fraRule);
    rule->addWidget(fraEnd);
    rule->addLayout(dayOff);
    rule->addStretch();
    auto *dates = new QVBoxLayout;
    dates->addWidget(lblPreview);
    dates->addWidget(lstPreview, 1);
    dates->addWidget(lblSummary);
    auto *columns = new QHBoxLayout;
    columns->addLayout(rule);
    columns->addLayout(dates, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entryLine);
    layout->addLayout(columns);
    layout->addWidget(label(this, "lblNoRule",
                            QStringLiteral("OKの後は繰り返しの設定は残らず、書き込んだ日は1日ずつ変更・削除します。")));
    layout->addLayout(buttonLine(Command1, Command2));
    // The dialog takes exactly the size its layout asks for and cannot be resized, so the minimum
    // sizes set above decide how large it is.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The keyboard order follows the layout, each choice before the controls that belong to it.
    // Creation order would differ: the weekday boxes, for one, are made after all four ways. A new
    // control needs its place in this array.
    QWidget *order[] = {cboSuke,       optDaily,           optWeekly,         chkWeekday[0],   chkWeekday[1],
                        chkWeekday[2], chkWeekday[3],      chkWeekday[4],     chkWeekday[5],   chkWeekday[6],
                        optMonthly,    cboMonthly,         optYearly,         optTimes,        txtTimes,
                        optUntil,      until_.txtYear,     until_.txtMonth,   until_.txtDay,   cboDayOff,
                        lstPreview,    Command1,           Command2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    cboSuke->setFocus();

    // Any change of a control shows the dates anew.
    const auto changed = [this] { showPreview(); };
    // The connections come after all first values are set. Made earlier, they would run
    // showPreview() while controls and the model it uses do not exist yet; the call at the end
    // makes the first preview instead.
    connect(cboSuke, &QComboBox::currentIndexChanged, this, changed);
    // Choosing another button toggles two of them, the old one off and the new one on, so the
    // preview is made twice. Each run reads all controls anew, so the last one stands.
    for (QRadioButton *button : {optDaily, optWeekly, optMonthly, optYearly, optTimes, optUntil})
        connect(button, &QRadioButton::toggled, this, changed);
    for (QCheckBox *check : chkWeekday)
        connect(check, &QCheckBox::toggled, this, changed);
    connect(cboMonthly, &QComboBox::currentIndexChanged, this, changed);
    connect(txtTimes, &QSpinBox::valueChanged, this, changed);
    for (QLineEdit *box : {until_.txtYear, until_.txtMonth, until_.txtDay})
        connect(box, &QLineEdit::textChanged, this, changed);
    connect(cboDayOff, &QComboBox::currentIndexChanged, this, changed);
    connect(Command1, &QPushButton::clicked, this, &frmRepeat::Command1_Click);
    // "キャンセル", Escape and the close box write nothing.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    showPreview();
}

// Turns the controls into a Rule, plans it against the current book and today's date, and shows
// the result. The order matters: plan_ and dateProblem_ must be set before refresh() and
// problem(), which read them.
void frmRepeat::showPreview()
{
    // What the chosen way takes, and nothing else, is open to the keyboard.
    for (QCheckBox *check : chkWeekday)
        check->setEnabled(optWeekly->isChecked());
    cboMonthly->setEnabled(optMonthly->isChecked());
    txtTimes->setEnabled(optTimes->isChecked());
    for (QLineEdit *box : {until_.txtYear, until_.txtMonth, until_.txtDay})
        box->setEnabled(optUntil->isChecked());

    Repetition::Rule rule;
    rule.start = start_;
    // The monthly way stands for three frequencies, and cboMonthly's data says which. Yearly needs
    // no test, being the only way left.
    rule.frequency = optDaily->isChecked()     ? Frequency::Daily
                     : optWeekly->isChecked()  ? Frequency::Weekly
                     : optMonthly->isChecked() ? Frequency(cboMonthly->currentData().toInt())
                                               : Frequency::Yearly;
    // The ticks are passed on for every frequency. Disabled boxes keep theirs, so coming back to
    // the weekly way finds the same days.
    for (int day = 0; day < 7; ++day)
        rule.weekdays[day] = chkWeekday[day]->isChecked();
    rule.dayOff = Repetition::DayOff(cboDayOff->currentData().toInt());
    // Cleared on every run, or an earlier wrong date would go on blocking OK after it was
    // corrected.
    dateProblem_.clear();
    // Sets either the number of times or the end date and leaves the other as Rule makes it. With
    // a date problem neither is set, and no plan is worked out.
    if (optTimes->isChecked()) {
        rule.times = txtTimes->value();
    } else if (!until_.filled()) {
        dateProblem_ = QStringLiteral("日付が入力されていません");
    } else if (const std::optional<DateLine::Numbers> date = until_.numbers();
               date && Dates::isRealDate(date->year, date->month, date->day)) {
        rule.until = QDate(date->year, date->month, date->day);
    } else {
        // Reached by text that makes no numbers and also by numbers that make no day, such as
        // month 2 with day 30.
        dateProblem_ = QStringLiteral("日付が間違っています");
    }
    // The item's data counts from 1 and the list from 0, so entry 3 is read at position 2. With no
    // item selected the data reads as 0, and value(-1) gives an empty text.
    const QString text = entries_.value(cboSuke->currentData().toInt() - 1);
    // A date problem replaces the plan with an empty one, so the list does not go on showing dates
    // of the previous rule.
    plan_ = dateProblem_.isEmpty() ? Repetition::plan(module_.ScheduleBook, text, rule, module_.clock().today())
                                   : Repetition::Plan();
    preview_->refresh();

    const QString problem = this->problem();
    // The first number counts every line of the plan, the second only those written: 10 lines with
    // 8 written read "10回のうち8日に書き込みます。".
    lblSummary->setText(problem.isEmpty() ? QStringLiteral("%1回のうち%2日に書き込みます。")
                                                .arg(plan_.lines.size())
                                                .arg(plan_.written)
                                          : problem);
}

// Reports the first obstacle found: a refused character in the chosen entry, then the end date,
// then the plan. The date has to come before the plan, because with a date problem plan_ is only
// an empty Plan and cannot tell the reason.
QString frmRepeat::problem() const
{
    if (const QString &refused = refused_.value(cboSuke->currentData().toInt() - 1); !refused.isEmpty())
        return refusedCharacterMessage(refused);
    if (!dateProblem_.isEmpty())
        return dateProblem_;
    switch (plan_.problem) {
    case Repetition::Problem::None:
        break;
    case Repetition::Problem::NoWeekday:
        return QStringLiteral("曜日が選ばれていません。");
    case Repetition::Problem::EndBeforeStart:
        return QStringLiteral("終わりの日付が%1より前です。").arg(slashDate(start_));
    case Repetition::Problem::NoDate:
        return QStringLiteral("この繰り返しに当てはまる日がありません。");
    case Repetition::Problem::TooMany:
        return QStringLiteral("繰り返しは%1回までです。終わりの日付を早めてください。").arg(Repetition::MostTimes);
    case Repetition::Problem::NothingToWrite:
        return QStringLiteral("書き込める日がありません。");
    }
    return {};
}

// Works nothing out again: it stores the book of the last plan, which is up to date because every
// change of a control made a new one.
void frmRepeat::Command1_Click()
{
    // The OK button is never disabled, so the reason shown in the summary is checked here too and
    // told in a message box. The dialog stays open for a correction.
    if (const QString problem = this->problem(); !problem.isEmpty()) {
        module_.boxes().tell(this, Module1::AppTitle, problem, Look::Icon::Exclamation);
        return;
    }
    // The dialog is modal: the book is still the one the dates were worked out on.
    module_.ScheduleBook = plan_.book;
    // Must follow the assignment, since it works on the module's book and not on the plan's.
    // BookEdited() comes after it, when the book has its final order.
    module_.SortBook();
    module_.BookEdited();
    // Closes the dialog, which ends the exec() in open().
    accept();
}

}
