#include "frmAddSuke.h"

#include "Module1.h"
#include "datafile.h"
#include "dates.h"
#include "dialogparts.h"
#include "frmMain.h"
#include "frmRepeat.h"
#include "messageboxes.h"

#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace Velmo {

frmAddSuke *frmAddSuke::open(Module1 &module)
{
    auto *window = new frmAddSuke(module);
    module.MainWindow->addEditingWindow(window);
    window->Form_Load();
    window->show();
    // The new window gets the keyboard, also when the date dialog opened it.
    module.MainWindow->activateWindow();
    window->txtSuke[0]->setFocus();
    return window;
}

frmAddSuke::frmAddSuke(Module1 &module)
    : QMdiSubWindow(nullptr, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                 | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                 | Qt::MSWindowsFixedSizeDialogHint),
      module_(module)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmAddSuke"));

    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    int width = 0;
    addEntryFrames(content, layout, [this, &width](QWidget *frame, int n, const QString &caption) {
        auto *box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtSuke%1").arg(n));
        box->setAccessibleName(caption);
        // Measured once: the four boxes have one font, and measuring Japanese text
        // lays it out.
        if (width == 0)
            width = entryWidth(box);
        box->setMinimumWidth(width);
        // As long as a field of the data file reads back, so that an entry opened
        // and confirmed stays as it was.
        box->setMaxLength(DataFile::FieldLimit);
        whenCommitOverflows(box, [this](const QString &rest) { tellNotTaken(rest); });
        box->installEventFilter(this);
        txtSuke[n - 1] = box;
        return box;
    });
    Command1 = new QPushButton(QStringLiteral("OK"), content);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("キャンセル"), content);
    Command2->setObjectName(QStringLiteral("Command2"));
    cmdRepeat = new QPushButton(QStringLiteral("繰り返し(&R)..."), content);
    cmdRepeat->setObjectName(QStringLiteral("cmdRepeat"));
    // A click leaves the keyboard in the entry box, whose entry it repeats.
    cmdRepeat->setFocusPolicy(Qt::TabFocus);
    // Outside a dialog a button takes Enter only when told to.
    Command1->setAutoDefault(true);
    cmdRepeat->setAutoDefault(true);
    Command2->setAutoDefault(true);
    QHBoxLayout *buttons = buttonLine(Command1, Command2);
    buttons->insertWidget(1, cmdRepeat);
    layout->addLayout(buttons);
    setWidget(content);
    // Sized by the layout whenever the frame it gets changes: the frame around the
    // contents is known only once the window is inside the main window, in the style
    // it is shown in, and differs between styles and resolutions.
    QWidget::layout()->setSizeConstraint(QLayout::SetFixedSize);

    for (int n = 1; n < 4; ++n)
        setTabOrder(txtSuke[n - 1], txtSuke[n]);
    setTabOrder(txtSuke[3], Command1);
    setTabOrder(Command1, cmdRepeat);
    setTabOrder(cmdRepeat, Command2);

    connect(Command1, &QPushButton::clicked, this, &frmAddSuke::Command1_Click);
    connect(cmdRepeat, &QPushButton::clicked, this, &frmAddSuke::cmdRepeat_Click);
    // "キャンセル", Escape and the close box all discard the window unstored.
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
}

bool frmAddSuke::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves on from an entry to the next one and from the last to OK, as Tab
    // does; an Enter that an input method passes on while it composes only ends the
    // composition.
    // The window watches its contents and its menu too.
    const auto at = std::find(txtSuke.begin(), txtSuke.end(), watched);
    if (at == txtSuke.end())
        return QMdiSubWindow::eventFilter(watched, event);
    QLineEdit *box = *at;
    if (event->type() == QEvent::InputMethod) {
        const bool composes = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        if (composes)
            composing_ = box;
        else if (composing_ == box)
            composing_ = nullptr;
    } else if (event->type() == QEvent::KeyPress && composing_ != box) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & ~Qt::KeypadModifier)) {
            QWidget *next = at + 1 == txtSuke.end() ? static_cast<QWidget *>(Command1) : *(at + 1);
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void frmAddSuke::tellNotTaken(const QString &rest)
{
    const qsizetype characters = rest.toUcs4().size();
    // Once the input method is done with the box.
    QTimer::singleShot(0, this, [this, characters] {
        module_.boxes().tell(this, Module1::AppTitle,
                             QStringLiteral("1つのスケジュールに入るのは%1文字までです。\r\n"
                                            "入りきらなかった%2文字は入力されていません。")
                                 .arg(DataFile::FieldLimit)
                                 .arg(characters),
                             Look::Icon::Exclamation);
    });
}

QSize frmAddSuke::windowSize(Module1 &module)
{
    // Measured inside the main window, where it gets its frame.
    frmAddSuke window(module);
    module.MainWindow->workspace()->addSubWindow(&window);
    window.QWidget::layout()->activate();
    const QSize size = window.size();
    module.MainWindow->workspace()->removeSubWindow(&window);
    return size;
}

void frmAddSuke::showEntries(const DayRecord &day)
{
    for (int n = 1; n <= 4; ++n)
        txtSuke[n - 1]->setText(day.entry(n));
}

void frmAddSuke::Form_Load()
{
    if (module_.PresetEntries) {
        module_.PresetEntries = false;
    } else {
        module_.CurrentRow = qint16(module_.ScheduleBook.findDay(module_.CurrentKey));
        if (module_.CurrentRow != ScheduleBook::EndRow)
            showEntries(module_.ScheduleBook.row(module_.CurrentRow));
    }
    module_.KeyToSlashDate(module_.CurrentKey);
    setWindowTitle(module_.CurrentSlashDate + QStringLiteral("のスケジュール"));
}

QString frmAddSuke::entryText(int n) const
{
    return DataFile::withCodePageForms(txtSuke[n - 1]->text());
}

void frmAddSuke::Command1_Click()
{
    // The window's day is the SlashDate at the start of its title.
    module_.CurrentKey = Dates::slashDateToKey(windowTitle().left(10));

    const int row = module_.ScheduleBook.findRowFor(module_.CurrentKey);
    if (row == ScheduleBook::EndRow) {
        module_.boxes().tell(this, Module1::AppTitle, QStringLiteral("スケジュールがいっぱいで登録できません"));
        return;
    }
    const QString refused = firstRefusedCharacter({entryText(1), entryText(2), entryText(3), entryText(4)});
    if (!refused.isEmpty()) {
        module_.boxes().tell(this, Module1::AppTitle, refusedCharacterMessage(refused), Look::Icon::Exclamation);
        return;
    }

    DayRecord &day = module_.ScheduleBook.row(row);
    day.key() = module_.CurrentKey;
    for (int n = 1; n <= 4; ++n)
        day.entry(n) = entryText(n);
    module_.SortBook();
    module_.BookEdited();
    close();
}

void frmAddSuke::cmdRepeat_Click()
{
    const QStringList entries{entryText(1), entryText(2), entryText(3), entryText(4)};
    // The entry whose box has the keyboard, or else the first there is.
    qsizetype chosen = std::find(txtSuke.begin(), txtSuke.end(), focusWidget()) - txtSuke.begin();
    if (chosen == 4 || entries[chosen].isEmpty())
        chosen = std::find_if(entries.begin(), entries.end(), [](const QString &entry) { return !entry.isEmpty(); })
                 - entries.begin();
    if (chosen == 4) {
        module_.boxes().tell(this, Module1::AppTitle, QStringLiteral("繰り返すスケジュールを入力してください。"),
                             Look::Icon::Exclamation);
        return;
    }
    // The window's day is the SlashDate at the start of its title.
    const QDate day = QDate::fromString(windowTitle().left(10), QStringLiteral("yyyy/MM/dd"));
    frmRepeat::open(module_, day, entries, int(chosen) + 1);
}

}
