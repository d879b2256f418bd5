#include "dialogparts.h"

#include "calendarday.h"
#include "datafile.h"
#include "dates.h"
#include "daytone.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QValidator>

#include <algorithm>

namespace Velmo {

namespace {

// An input method in full-width mode types ０ to ９. They are taken for the
// digits they are as they arrive, so the box shows, and the dialog reads, only
// half-width digits. Everything else stays as typed, for the dialog to refuse.
class HalfWidthDigits final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        // QLineEdit takes over what a validator changes in its input. Each character is replaced
        // by exactly one, so length and cursor stay right: U+FF15 minus 0xFF10 is 5, which added
        // to "0" gives "5".
        for (QChar &c : input) {
            if (c >= u'\uFF10' && c <= u'\uFF19')
                c = QChar(c.unicode() - 0xFF10 + u'0');
        }
        return Acceptable;
    }
};

// A commit that fits passes through untouched. A longer one is swallowed and sent again cut to
// size; that second event comes through this same filter, fits, and reaches the box.
class CommitLimit final : public QObject
{
public:
    CommitLimit(QLineEdit *box, std::function<void(const QString &)> rest)
        : QObject(box), box_(box), rest_(std::move(rest))
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != box_ || event->type() != QEvent::InputMethod)
            return false;
        const auto *input = static_cast<QInputMethodEvent *>(event);
        const QString commit = input->commitString();
        // The commit takes the place of the selection and of what the event replaces.
        const qsizetype kept = box_->text().size() - box_->selectedText().size() - input->replacementLength();
        // If a box of 4 holds "20" and "2512" is committed, kept is 2 and room is 2: "25" goes in
        // and "12" is left over. Room must not turn negative, since left() with a negative count
        // returns the whole text.
        qsizetype room = std::max<qsizetype>(0, box_->maxLength() - kept);
        if (commit.size() <= room)
            return false;
        // A cut between the two halves of a surrogate pair would leave a broken character on both
        // sides, so the whole pair goes to the rest.
        if (room > 0 && commit[room - 1].isHighSurrogate())
            --room;
        QInputMethodEvent fitting(input->preeditString(), input->attributes());
        fitting.setCommitString(commit.left(room), input->replacementStart(), input->replacementLength());
        // This must come before rest_ is called: the focus moves during this delivery, and the
        // handler set in dateBox looks up where it landed.
        QCoreApplication::sendEvent(box_, &fitting);
        rest_(commit.mid(room));
        // Swallows the original event; otherwise the box would receive the commit a second time.
        return true;
    }

private:
    QLineEdit *box_;
    std::function<void(const QString &)> rest_;
};

// A box's text as a whole number of decimal digits; nothing for anything else.
// The focus moves on to `box` with its text selected, as Tab brings it there, so
// that what is typed next replaces it.
void handOn(QLineEdit *box)
{
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
}

// A box's text as a whole number of decimal digits; nothing for anything else.
std::optional<int> number(const QLineEdit *box)
{
    const QString text = box->text();
    // toInt alone would also accept a sign or surrounding blanks, such as "+5". An empty text
    // passes this loop and is turned down by toInt.
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The character as the message shows it: itself, or its code where it would show
// as nothing (a no-break space, a joiner, a combining mark on its own).
QString shownCharacter(const QString &character)
{
    const char32_t code = character.size() == 2
        ? QChar::surrogateToUcs4(character[0], character[1])
        : char32_t(character[0].unicode());
    switch (QChar::category(code)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    default:
        return character;
    }
}

QLineEdit *dateBox(QWidget *dialog, const char *name, const QString &accessibleName, int length)
{
    auto *box = new QLineEdit(dialog);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(accessibleName);
    box->setMaxLength(length);
    box->setInputMethodHints(Qt::ImhDigitsOnly);
    box->setValidator(new HalfWidthDigits(box));
    // Into the box that the full one handed the focus to; past the day box, to the
    // button, where typed digits do nothing either.
    whenCommitOverflows(box, [box](const QString &rest) {
        // If the focus has not moved, the rest is dropped: sent back to the same full box, it
        // would overflow again without end. The cast gives null for a button.
        auto *next = qobject_cast<QLineEdit *>(box->window()->focusWidget());
        if (!next || next == box)
            return;
        // The next box has a filter of its own, so a long commit runs on: "20251231" into an empty
        // year box leaves 2025 there, sends "1231" to the month, which keeps 12, and 31 reaches
        // the day.
        QInputMethodEvent more;
        more.setCommitString(rest);
        QCoreApplication::sendEvent(next, &more);
    });
    // Room for the digits and a little more, never the width of a sentence.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(length + 2, u'0'))
                       + 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    return box;
}

}

QString firstRefusedCharacter(const QStringList &entries)
{
    // The data file quotes every field and has no escape for a quote inside one.
    for (const QString &entry : entries) {
        if (entry.contains(u'"'))
            return QStringLiteral("\"");
    }
    // Nor can it hold what its code page has no character for: refused here, while
    // the user can still change it, rather than when the book is written.
    for (const QString &entry : entries) {
        const QString character = DataFile::firstUnstorableCharacter(entry);
        if (!character.isEmpty())
            return character;
    }
    return {};
}

QString refusedCharacterMessage(const QString &character)
{
    return shownCharacter(character) + QStringLiteral("　は、スケジュールデータには使えません。");
}

void whenCommitOverflows(QLineEdit *box, std::function<void(const QString &rest)> rest)
{
    // The box is the filter's parent and deletes it.
    new CommitLimit(box, std::move(rest));
}

QHBoxLayout *buttonLine(QPushButton *left, QPushButton *right)
{
    // Has no parent yet; the caller must add it to another layout, which then owns it, as layOut
    // does.
    auto *line = new QHBoxLayout;
    line->addWidget(left);
    line->addStretch();
    line->addWidget(right);
    return line;
}

void addEntryFrames(QWidget *parent, QBoxLayout *layout,
                    const std::function<QWidget *(QWidget *frame, int n, const QString &caption)> &make)
{
    for (int n = 1; n <= 4; ++n) {
        const QString caption = QStringLiteral("スケジュール%1").arg(n);
        auto *frame = new QGroupBox(caption, parent);
        frame->setObjectName(QStringLiteral("Frame%1").arg(n));
        auto *frameLayout = new QVBoxLayout(frame);
        frameLayout->addWidget(make(frame, n, caption));
        layout->addWidget(frame);
    }
}

bool tabOutOfWorkspace(QWidget *from, bool forward)
{
    QWidget *window = from->parentWidget();
    while (window && !qobject_cast<QMdiSubWindow *>(window))
        window = window->parentWidget();
    QMdiArea *workspace = window ? static_cast<QMdiSubWindow *>(window)->mdiArea() : nullptr;
    if (!workspace)
        return false;
    // From the workspace itself, which has its place among the main window's
    // controls: the child windows' own controls may keep a chain of their own.
    QWidget *next = workspace;
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    } while (next != workspace
             && (workspace->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isVisible()
                 || !next->isEnabled()));
    if (next == workspace)
        return false;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

int entryWidth(const QWidget *widget)
{
    // Two dozen kana.
    return widget->fontMetrics().horizontalAdvance(QString(24, QChar(0x3042)));
}

DateLine::DateLine(QWidget *dialog, const std::array<const char *, 4> &labelNames)
    : layout(new QHBoxLayout),
      txtYear(dateBox(dialog, "txtYear", QStringLiteral("西暦の年"), 4)),
      txtMonth(dateBox(dialog, "txtMonth", QStringLiteral("月"), 2)),
      txtDay(dateBox(dialog, "txtDay", QStringLiteral("日"), 2)),
      lblWeekday(new QLabel(dialog))
{
    const auto label = [&](int n, const QString &text) {
        auto *label = new QLabel(text, dialog);
        label->setObjectName(QLatin1String(labelNames[n]));
        layout->addWidget(label);
    };
    label(0, QStringLiteral("西暦"));
    layout->addWidget(txtYear);
    label(1, QStringLiteral("年"));
    layout->addWidget(txtMonth);
    label(2, QStringLiteral("月"));
    layout->addWidget(txtDay);
    label(3, QStringLiteral("日"));

    QObject::connect(txtYear, &QLineEdit::textChanged, txtMonth, [this](const QString &text) {
        if (text.size() == 4)
            handOn(txtMonth);
    });
    QObject::connect(txtMonth, &QLineEdit::textChanged, txtDay, [this](const QString &text) {
        if (text.size() == 2)
            handOn(txtDay);
    });

    lblWeekday->setObjectName(QStringLiteral("lblWeekday"));
    lblWeekday->setTextFormat(Qt::PlainText);
    for (QLineEdit *box : {txtYear, txtMonth, txtDay})
        QObject::connect(box, &QLineEdit::textChanged, lblWeekday, [this] { showWeekday(); });
    showWeekday();
}

void DateLine::showWeekday()
{
    // A year of four digits and a real day: anything less is still being typed.
    const std::optional<Numbers> date = numbers();
    if (!date || txtYear->text().size() != 4 || !Dates::isRealDate(date->year, date->month, date->day)) {
        lblWeekday->clear();
        lblWeekday->setAccessibleName(QStringLiteral("曜日"));
        return;
    }
    const QDate day(date->year, date->month, date->day);
    lblWeekday->setText(Dates::keyToSlashDate(Dates::dateKey(day)) + CalendarDay::note(day));
    lblWeekday->setAccessibleName(CalendarDay::spoken(day));
    Look::showDayTone(*lblWeekday, day);
}

bool DateLine::filled() const
{
    return !txtYear->text().isEmpty() && !txtMonth->text().isEmpty() && !txtDay->text().isEmpty();
}

std::optional<DateLine::Numbers> DateLine::numbers() const
{
    const std::optional<int> year = number(txtYear);
    const std::optional<int> month = number(txtMonth);
    const std::optional<int> day = number(txtDay);
    // Checks the form only: "13" in the month box comes back as 13, and judging the date is up to
    // the caller.
    if (!year || !month || !day)
        return std::nullopt;
    return Numbers{*year, *month, *day};
}

void DateLine::showDate(const QString &key)
{
    if (key.size() != 8)
        return;
    txtYear->setText(key.left(4));
    txtMonth->setText(key.mid(4, 2));
    txtDay->setText(key.right(2));
    handOn(txtYear);
}

void DateLine::layOut(QVBoxLayout *dialogLayout, QPushButton *ok, QPushButton *cancel)
{
    dialogLayout->addLayout(layout);
    // Room for a date, its weekday and the longest holiday name of the law as it
    // stands, so that the dialog keeps its size as the date is typed.
    lblWeekday->setMinimumWidth(lblWeekday->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00（月）勤労感謝の日")));
    lblWeekday->setMinimumHeight(lblWeekday->fontMetrics().height());
    dialogLayout->addWidget(lblWeekday);
    dialogLayout->addLayout(buttonLine(ok, cancel));
    dialogLayout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget::setTabOrder(txtYear, txtMonth);
    QWidget::setTabOrder(txtMonth, txtDay);
    QWidget::setTabOrder(txtDay, ok);
    QWidget::setTabOrder(ok, cancel);
    QObject::connect(txtDay, &QLineEdit::textChanged, ok, [ok](const QString &text) {
        if (text.size() == 2)
            ok->setFocus();
    });
    txtYear->setFocus();
}

}
