#include "frmNew.h"

#include "Module1.h"
#include "clock.h"
#include "dates.h"
#include "frmAddSuke.h"
#include "frmMain.h"
#include "messageboxes.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Velmo {

frmNew *frmNew::open(Module1 &module, const QString &key)
{
    const auto open = module.MainWindow->findChildren<frmNew *>(QString(), Qt::FindDirectChildrenOnly);
    for (frmNew *dialog : open) {
        if (dialog->isVisible()) {
            dialog->raise();
            dialog->activateWindow();
            return dialog;
        }
    }
    auto *dialog = new frmNew(module, key, module.MainWindow);
    dialog->show();
    // The keyboard goes to the new dialog's year box at once, whatever the desktop's
    // focus rules for new windows.
    dialog->activateWindow();
    return dialog;
}

frmNew::frmNew(Module1 &module, const QString &key, QWidget *parent)
    : QDialog(parent, FixedDialogFlags),
      module_(module),
      date_(this, {"Label4", "Label1", "Label2", "Label3"}),
      Command1(new QPushButton(QStringLiteral("OK"), this)),
      Command2(new QPushButton(QStringLiteral("キャンセル"), this))
{
    // Closing discards the dialog, so every opening starts with empty boxes.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QStringLiteral("追加・変更"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));

    auto *layout = new QVBoxLayout(this);
    date_.layOut(layout, Command1, Command2);
    date_.showDate(key);

    connect(Command1, &QPushButton::clicked, this, &frmNew::Command1_Click);
    // "キャンセル", Escape and the close box all just discard the dialog.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void frmNew::Command1_Click()
{
    if (!date_.filled()) {
        module_.boxes().tell(this, Module1::AppTitle, QStringLiteral("日付が入力されていません"),
                             Look::Icon::Exclamation);
        return;
    }

    // Letters, blanks or signs make no date.
    const std::optional<DateLine::Numbers> date = date_.numbers();
    if (!date) {
        module_.boxes().tell(this, Module1::AppTitle, QStringLiteral("日付が間違っています"), Look::Icon::Exclamation);
        return;
    }
    if (openDay(module_, this, date->year, date->month, date->day))
        accept();
}

bool frmNew::openDay(Module1 &module, QWidget *parent, int year, int month, int day)
{
    module.YearText = QString::number(year);
    module.MonthText = QString::number(month);
    module.DayText = QString::number(day);
    // A year of fewer than four digits gets leading zeros, so the key always has
    // eight characters and reads back as the date typed.
    module.CurrentKey = Dates::dateKey(year, month, day);
    module.CurrentRow = qint16(module.ScheduleBook.findDay(module.CurrentKey));
    module.KeyToSlashDate(module.CurrentKey);

    const int row = module.CurrentRow;
    const bool stored = row != ScheduleBook::EndRow;
    const bool newDay = !stored && Dates::isRealDate(year, month, day)
        && QDate(year, month, day) >= module.clock().today();
    // A new day that the book has no room for is refused before its entries are
    // typed, with the message the editing window's OK gives.
    if (newDay && module.ScheduleBook.findRowFor(module.CurrentKey) == ScheduleBook::EndRow) {
        module.boxes().tell(parent, Module1::AppTitle, QStringLiteral("スケジュールがいっぱいで登録できません"));
        return false;
    }
    if (stored || newDay) {
        module.PresetEntries = true;
        frmAddSuke *window = frmAddSuke::open(module);
        if (stored)
            window->showEntries(module.ScheduleBook.row(row));
        return true;
    }
    module.boxes().tell(parent, Module1::AppTitle, QStringLiteral("日付が間違っています"), Look::Icon::Exclamation);
    return false;
}

}
