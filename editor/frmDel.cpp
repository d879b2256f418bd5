#include "frmDel.h"

#include "Module1.h"
#include "dates.h"
#include "frmCheck.h"
#include "frmMain.h"
#include "look.h"
#include "messageboxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace Velmo {

void frmDel::open(Module1 &module, const QString &key)
{
    // On the heap and discarded on closing: should the main window go while the
    // dialog runs, it takes the dialog with it.
    auto *dialog = new frmDel(module, key, module.MainWindow);
    dialog->exec();
    // Both dialogs went at once: the keyboard came back to the main window as they
    // went, and the main window is made the active one again.
    if (module.MainWindow)
        Look::takeBackKeyboard(*module.MainWindow);
}

frmDel::frmDel(Module1 &module, const QString &key, QWidget *parent)
    : QDialog(parent, FixedDialogFlags),
      module_(module),
      date_(this, {"Label1", "Label2", "Label3", "Label4"}),
      Command1(new QPushButton(QStringLiteral("確認"), this)),
      Command2(new QPushButton(QStringLiteral("キャンセル"), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmDel"));
    setWindowTitle(QStringLiteral("削除処理"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));

    auto *layout = new QVBoxLayout(this);
    auto *prompt = new QLabel(QStringLiteral("削除する日付を入力してください"), this);
    prompt->setObjectName(QStringLiteral("Label5"));
    layout->addWidget(prompt);
    date_.layOut(layout, Command1, Command2);
    date_.showDate(key);

    connect(Command1, &QPushButton::clicked, this, &frmDel::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDel::Command1_Click()
{
    module_.YearText = date_.txtYear->text();
    module_.MonthText = date_.txtMonth->text();
    module_.DayText = date_.txtDay->text();
    if (!date_.filled()) {
        module_.boxes().tell(this, Module1::AppTitle, QStringLiteral("日付が入力されていません。"),
                             Look::Icon::Exclamation);
        return;
    }
    // The key as the date dialog builds it, so that every day it stored is found; a
    // box that holds no number names no day.
    const std::optional<DateLine::Numbers> date = date_.numbers();
    module_.CurrentKey = date ? Dates::dateKey(date->year, date->month, date->day) : QString();
    module_.CurrentRow = qint16(date ? module_.ScheduleBook.findDay(module_.CurrentKey) : ScheduleBook::EndRow);
    if (module_.CurrentRow == ScheduleBook::EndRow) {
        module_.boxes().tell(this, Module1::AppTitle, QStringLiteral("スケジュールデータが見つかりません"),
                             Look::Icon::Exclamation);
        return;
    }
    // Whatever the confirmation window decides, the user is back in the main
    // window afterwards.
    QPointer<frmDel> self(this);
    auto *check = new frmCheck(module_, this);
    check->exec();
    if (self)
        accept();
}

}
