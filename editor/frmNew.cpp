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

namespace {

// A box's text as a whole number of decimal digits; false for anything else
// (letters, blanks, signs), which no date is made of.
bool readNumber(const QString &text, int &value)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}

frmNew *frmNew::open(Module1 &module)
{
    const auto open = module.MainWindow->findChildren<frmNew *>(QString(), Qt::FindDirectChildrenOnly);
    for (frmNew *dialog : open) {
        if (dialog->isVisible()) {
            dialog->raise();
            dialog->activateWindow();
            return dialog;
        }
    }
    auto *dialog = new frmNew(module, module.MainWindow);
    dialog->show();
    // The keyboard goes to the new dialog's year box at once, whatever the desktop's
    // focus rules for new windows.
    dialog->activateWindow();
    return dialog;
}

frmNew::frmNew(Module1 &module, QWidget *parent)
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
    layout->addLayout(date_.layout);
    layout->addLayout(buttonLine(Command1, Command2));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    date_.passFocusTo(Command1);
    setTabOrder(Command1, Command2);
    date_.txtYear->setFocus();

    connect(Command1, &QPushButton::clicked, this, &frmNew::Command1_Click);
    // "キャンセル", Escape and the close box all just discard the dialog.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void frmNew::Command1_Click()
{
    if (date_.txtYear->text().isEmpty() || date_.txtMonth->text().isEmpty()
        || date_.txtDay->text().isEmpty()) {
        module_.boxes().tell(this, Module1::AppTitle, QStringLiteral("日付が入力されていません"),
                             Ui::Icon::Exclamation);
        return;
    }

    int year = 0;
    int month = 0;
    int day = 0;
    const bool numbers = readNumber(date_.txtYear->text(), year)
                         && readNumber(date_.txtMonth->text(), month)
                         && readNumber(date_.txtDay->text(), day);
    if (numbers) {
        module_.YearText = QString::number(year);
        module_.MonthText = QString::number(month);
        module_.DayText = QString::number(day);
        // A year of fewer than four digits gets leading zeros, so the key always
        // has eight characters and reads back as the date typed.
        module_.CurrentKey = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'))
                             + twoDigits(month) + twoDigits(day);
        module_.CurrentRow = qint16(module_.ScheduleBook.findDay(module_.CurrentKey));
        module_.KeyToSlashDate(module_.CurrentKey);

        const int row = module_.CurrentRow;
        const bool stored = row != ScheduleBook::EndRow;
        if (stored
            || (Dates::isRealDate(year, month, day)
                && QDate(year, month, day) >= module_.clock().today())) {
            module_.PresetEntries = true;
            frmAddSuke *window = frmAddSuke::open(module_);
            if (stored)
                window->showEntries(module_.ScheduleBook.row(row));
            accept();
            return;
        }
    }
    module_.boxes().tell(this, Module1::AppTitle, QStringLiteral("日付が間違っています"), Ui::Icon::Exclamation);
}
