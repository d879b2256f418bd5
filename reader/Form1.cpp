#include "Form1.h"

#include "calendarday.h"
#include "clock.h"
#include "dates.h"
#include "daytone.h"
#include "look.h"
#include "messageboxes.h"
#include "platform/paths.h"
#include "settingnames.h"
#include "settingsstore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <algorithm>

// The arrow pictures live in this static library; registering them here keeps the
// linker from dropping them.
static void registerArrowPictures()
{
    Q_INIT_RESOURCE(arrows);
}

namespace Lumetra {

namespace {

const QString ProgramName = QStringLiteral("Lumetra");
const QString NoSchedule = QStringLiteral("スケジュールなし");
const QString EndingProgram = QStringLiteral("\r\nプログラムを終了します。");

// Entry labels hold this many full-width characters; longer entries end in "…" on
// screen and are shown in the label's tooltip, which Tab reaches too.
constexpr int EntryWidthInCharacters = 20;
// The weekday and the longest holiday name of the law as it stands (勤労感謝の日).
constexpr int NoteWidthInCharacters = 9;
// What a label is given to elide: far more than it can show in any font, and little
// enough to lay out at once whatever the file holds.
constexpr int LabelLimit = 1000;
// The tooltip shows this much of an entry, in lines of so many characters.
constexpr int ToolTipLineLength = 40;
constexpr int ToolTipLimit = 10 * ToolTipLineLength;

QString toolTipText(const QString &entry)
{
    QStringList lines;
    for (qsizetype i = 0; i < std::min(entry.size(), qsizetype(ToolTipLimit)); i += ToolTipLineLength)
        lines += entry.mid(i, ToolTipLineLength);
    return lines.join(u'\n') + (entry.size() > ToolTipLimit ? QStringLiteral("…") : QString());
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QFont &font,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

// A right-aligned number of the heading, wide enough for `widest` so that the
// heading does not shift as the numbers change.
QLabel *makeNumberLabel(QWidget *parent, const QString &name, const QFont &font, const QString &widest)
{
    QLabel *label = makeLabel(parent, name, QString(), font, Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(QFontMetrics(font).horizontalAdvance(widest));
    return label;
}

QPushButton *makePictureButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setToolTip(caption);
    button->setIconSize(QSize(16, 16));
    return button;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

}

bool Form1::startupGate(const SettingsStore &settings)
{
    return settings.ReadSetting(SettingNames::Startup)
        != SettingNames::StartupOff;
}

bool Form1::returnGate(const SettingsStore &settings, const Clock &clock)
{
    return settings.ReadSetting(SettingNames::LastShown)
        != Dates::dateKey(clock.today());
}

Form1::Form1(const Clock &clock, Look::MessageBoxes &messageBoxes, SettingsStore &settings,
             QString productFolder, QWidget *parent)
    : Look::FrameWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowCloseButtonHint)
    , clock_(clock)
    , messageBoxes_(messageBoxes)
    , settings_(settings)
    , productFolder_(std::move(productFolder))
{
    registerArrowPictures();
    setObjectName(QStringLiteral("Form1"));
    // The window system makes the native window before the contents need their
    // fonts, which may still be being looked up (Look::FontLookUp), and the window
    // manager is asked for its frame, which it tells meanwhile.
    Look::askForFrame(*this);
    Look::onceOnScreen(*this, [this] {
        noteTodayShown();
        emit onScreen();
    });

    const QFont headingFont = Look::japaneseFont(14.25, true);
    const QFont entryFont = Look::japaneseFont(15.75);

    // The labels of the heading on screen, read as one: "2000年5月7日のスケジュール 日曜日 こどもの日".
    heading_ = new Look::LabelLine(this);
    heading_->setObjectName(QStringLiteral("Heading"));
    lblYear = makeNumberLabel(heading_, QStringLiteral("lblYear"), headingFont, QStringLiteral("0000"));
    auto *headingLayout = new QHBoxLayout(heading_);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    headingLayout->setSpacing(0);
    headingLayout->addWidget(lblYear);
    headingLayout->addWidget(makeLabel(heading_, QStringLiteral("Label3"), QStringLiteral("年"), headingFont));
    lblMonth = makeNumberLabel(heading_, QStringLiteral("lblMonth"), headingFont, QStringLiteral("00"));
    headingLayout->addWidget(lblMonth);
    headingLayout->addWidget(makeLabel(heading_, QStringLiteral("Label5"), QStringLiteral("月"), headingFont));
    lblDay = makeNumberLabel(heading_, QStringLiteral("lblDay"), headingFont, QStringLiteral("00"));
    headingLayout->addWidget(lblDay);
    headingLayout->addWidget(makeLabel(heading_, QStringLiteral("Label7"), QStringLiteral("日"), headingFont));
    headingLayout->addWidget(
        makeLabel(heading_, QStringLiteral("Label1"), QStringLiteral("のスケジュール"), headingFont));
    // Beside the heading, the shown day's weekday and holiday.
    lblWeekday = makeLabel(heading_, QStringLiteral("lblWeekday"), QString(), headingFont);
    lblWeekday->setFixedWidth(QFontMetrics(headingFont).horizontalAdvance(QString(NoteWidthInCharacters, u'あ')));
    headingLayout->addSpacing(QFontMetrics(headingFont).horizontalAdvance(u'あ') / 2);
    headingLayout->addWidget(lblWeekday);
    headingLayout->addStretch();

    auto *layout = new QVBoxLayout(this);
    // The window keeps the size its contents need; it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(heading_);

    const QStringList frameTitles = {QStringLiteral("スケジュール１"), QStringLiteral("スケジュール２"),
                                     QStringLiteral("スケジュール３"), QStringLiteral("スケジュール４")};
    const QFontMetrics entryMetrics(entryFont);
    const QSize entrySize(entryMetrics.horizontalAdvance(QString(EntryWidthInCharacters, u'あ')),
                          entryMetrics.height());
    for (int n = 1; n <= 4; ++n) {
        auto *frame = new QGroupBox(frameTitles[n - 1], this);
        frame->setObjectName(QStringLiteral("Frame%1").arg(n));
        QLabel *entry = makeLabel(frame, QStringLiteral("lblSuke%1").arg(n), QString(), entryFont);
        // A fixed size, so that no entry can change the window's size.
        entry->setFixedSize(entrySize);
        entry->installEventFilter(this);
        (new QVBoxLayout(frame))->addWidget(entry);
        lblSuke_[n - 1] = entry;
        layout->addWidget(frame);
    }

    cmdRR = makePictureButton(this, QStringLiteral("cmdRR"), QStringLiteral("前月"));
    cmdR = makePictureButton(this, QStringLiteral("cmdR"), QStringLiteral("前日"));
    Command1 = makeButton(this, QStringLiteral("Command1"), QStringLiteral("終了"));
    Command2 = makeButton(this, QStringLiteral("Command2"), QStringLiteral("最小化"));
    cmdF = makePictureButton(this, QStringLiteral("cmdF"), QStringLiteral("翌日"));
    cmdFF = makePictureButton(this, QStringLiteral("cmdFF"), QStringLiteral("翌月"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdRR, cmdR, Command1, Command2, cmdF, cmdFF}) {
        // Enter presses the button that has the focus, as Space does.
        button->setAutoDefault(true);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    Check1 = new QCheckBox(QStringLiteral("起動時に自動的に表示する"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    auto *checkRow = new QHBoxLayout;
    checkRow->addStretch();
    checkRow->addWidget(Check1);
    layout->addLayout(checkRow);

    // Tab order follows the screen: the entries that are cut off, the buttons left to
    // right, then the check box.
    for (int j = 1; j < 4; ++j)
        QWidget::setTabOrder(lblSuke_[j - 1], lblSuke_[j]);
    QWidget::setTabOrder(lblSuke_[3], cmdRR);
    QWidget::setTabOrder(cmdRR, cmdR);
    QWidget::setTabOrder(cmdR, Command1);
    QWidget::setTabOrder(Command1, Command2);
    QWidget::setTabOrder(Command2, cmdF);
    QWidget::setTabOrder(cmdF, cmdFF);
    QWidget::setTabOrder(cmdFF, Check1);

    connect(cmdF, &QPushButton::clicked, this, [this] { step(1, 0); });
    connect(cmdFF, &QPushButton::clicked, this, [this] { step(0, 1); });
    connect(cmdR, &QPushButton::clicked, this, [this] { step(-1, 0); });
    connect(cmdRR, &QPushButton::clicked, this, [this] { step(0, -1); });
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // Escape ends the reader as "終了" does.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    connect(Command2, &QPushButton::clicked, this, &QWidget::showMinimized);
}

bool Form1::load()
{
    QGuiApplication::setApplicationDisplayName(ProgramName);

    cmdFF->setIcon(Look::drawnPicture(QStringLiteral(":/bitmaps/102")));
    cmdRR->setIcon(Look::drawnPicture(QStringLiteral(":/bitmaps/104")));
    cmdF->setIcon(Look::drawnPicture(QStringLiteral(":/bitmaps/101")));
    cmdR->setIcon(Look::drawnPicture(QStringLiteral(":/bitmaps/103")));

    setWindowTitle(QGuiApplication::applicationDisplayName());
    Look::placeInTopRightCorner(*this);

    // Without its folder's name the reader would look for the file somewhere else.
    if (productFolder_.isEmpty()) {
        tellCannotStart(QStringLiteral("このフォルダの名前は読み取れません。\r\n"
                                       "フォルダの名前を変えてから、もう一度実行してください。"));
        return false;
    }
    const DataFile::ReadResult file =
        DataFile::readFile(Platform::fileInFolder(productFolder_, DataFile::FileName));
    switch (file.status) {
    case DataFile::ReadResult::Status::NoFile:
        tellCannotStart(QStringLiteral("スケジュールファイルが見つかりません。"));
        return false;
    case DataFile::ReadResult::Status::ReadFailed:
        // A file that is there but cannot be read ends the reader just as a missing
        // one does, with a message that says so.
        tellCannotStart(QStringLiteral("スケジュールファイルを読み込めません。"));
        return false;
    case DataFile::ReadResult::Status::Read:
        break;
    }
    book_ = file.contents.records;
    // What could be read is shown, but not as if it were all that is planned.
    if (!file.contents.whole) {
        messageBoxes_.tell(nullptr, QGuiApplication::applicationDisplayName(),
                           QStringLiteral("スケジュールファイル「%1」を完全には読み込めませんでした。\r\n"
                                          "表示されない予定があるかもしれません。Velmoraで確かめてください。")
                               .arg(DataFile::FileName),
                           Look::Icon::Exclamation);
    }

    showToday();
    cmdF->setFocus();

    showing_ = true;
    // The desktop session ending closes the window like its close box, and a quit
    // that comes without a close still runs the closing.
#if QT_CONFIG(sessionmanager)
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { close(); });
#endif
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Form1::runClosing);
    return true;
}

void Form1::tellCannotStart(const QString &reason)
{
    // The window is never shown, so the box stands on its own.
    messageBoxes_.tell(nullptr, QGuiApplication::applicationDisplayName(), reason + EndingProgram,
                       Look::Icon::Exclamation);
}

void Form1::ShowSc(const QString &key)
{
    std::array<QString, 4> entries;
    // Every record is looked at: should several carry the key, the last one counts.
    for (const DayRecord &record : book_) {
        if (!record.isFree() && record.key() == key) {
            for (int j = 1; j <= 4; ++j)
                entries[j - 1] = record.entry(j);
        }
    }
    if (std::all_of(entries.begin(), entries.end(), [](const QString &e) { return e.isEmpty(); }))
        entries.fill(NoSchedule);

    for (int j = 0; j < 4; ++j) {
        QLabel *label = lblSuke_[j];
        const QString shown = label->fontMetrics().elidedText(entries[j].left(LabelLimit), Qt::ElideRight,
                                                              label->contentsRect().width());
        const bool cutOff = shown != entries[j];
        label->setText(shown);
        label->setToolTip(cutOff ? toolTipText(entries[j]) : QString());
        // Spoken as the whole entry, within its frame, which says which entry it is.
        Look::nameByText(label, entries[j].left(LabelLimit));
        // Only an entry that is cut off has more to show when it gets the focus.
        label->setFocusPolicy(cutOff ? Qt::TabFocus : Qt::NoFocus);
    }
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // The tooltip of an entry, without a mouse: shown below it while it has the focus.
    // A key going up hides any tooltip, the Tab that brought the focus here too, so
    // it is shown again then.
    auto *label = static_cast<QLabel *>(watched);
    if (event->type() == QEvent::FocusIn || (event->type() == QEvent::KeyRelease && label->hasFocus())) {
        QToolTip::showText(label->mapToGlobal(QPoint(0, label->height())), label->toolTip(), label);
    } else if (event->type() == QEvent::FocusOut) {
        QToolTip::hideText();
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::returnToToday()
{
    if (!showing_)
        return;
    showToday();
    noteTodayShown();
    Look::placeInTopRightCorner(*this);
    Look::bringForward(*this);
}

void Form1::showToday()
{
    const QDate today = clock_.today();
    shownDate_ = today;
    ShowSc(Dates::dateKey(today));
    showHeading();
    setBackwardEnabled(false);
}

void Form1::noteTodayShown()
{
    // Whatever brought the reader up, today has been shown. Written only when it
    // changes: a write takes the settings' lock and flushes files and their folder.
    const QString today = Dates::dateKey(clock_.today());
    if (settings_.ReadSetting(SettingNames::LastShown) != today)
        settings_.WriteSetting(SettingNames::LastShown, today);
}

void Form1::showHeading()
{
    lblYear->setText(QString::number(shownDate_.year()));
    lblMonth->setText(QString::number(shownDate_.month()));
    lblDay->setText(QString::number(shownDate_.day()));
    // The weekday and a holiday's name, and the day and weekday in the colours of
    // a desk calendar; a screen reader hears them in words.
    lblWeekday->setText(lblWeekday->fontMetrics().elidedText(CalendarDay::note(shownDate_), Qt::ElideRight,
                                                             lblWeekday->width()));
    lblWeekday->setAccessibleName(CalendarDay::spokenNote(shownDate_));
    Look::showDayTone(*lblDay, shownDate_);
    Look::showDayTone(*lblWeekday, shownDate_);
    heading_->textsChanged();
}

void Form1::step(int days, int months)
{
    const bool backward = days < 0 || months < 0;
    // addMonths gives the last day of a shorter target month (31 January + 1 month
    // is the end of February).
    shownDate_ = shownDate_.addDays(days).addMonths(months);
    if (backward) {
        // Today as it is now: the reader may have been open since yesterday.
        const QDate today = clock_.today();
        if (shownDate_ <= today) {
            shownDate_ = today;
            setBackwardEnabled(false);
        }
    }
    showHeading();
    ShowSc(Dates::dateKey(shownDate_));
    if (!backward)
        setBackwardEnabled(true);
}

void Form1::setBackwardEnabled(bool enabled)
{
    // Left to Qt, the focus would pass on to "終了", where the next key press meant
    // for stepping back would end the reader.
    if (!enabled && (focusWidget() == cmdR || focusWidget() == cmdRR))
        cmdF->setFocus();
    cmdR->setEnabled(enabled);
    cmdRR->setEnabled(enabled);
}

void Form1::closeEvent(QCloseEvent *event)
{
    runClosing();
    event->accept();
}

void Form1::runClosing()
{
    if (!showing_)
        return;
    showing_ = false;
    if (!Check1->isChecked()
        && !settings_.WriteSetting(SettingNames::Startup, SettingNames::StartupOff))
        messageBoxes_.tell(this, QGuiApplication::applicationDisplayName(),
                           QStringLiteral("設定を書き込めなかったため、次の起動時にもLumetraが表示されます。"),
                           Look::Icon::Exclamation);
}

}
