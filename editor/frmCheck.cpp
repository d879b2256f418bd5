#include "frmCheck.h"

#include "Module1.h"
#include "accessibility.h"
#include "dialogparts.h"
#include "look.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Velmo {

frmCheck::frmCheck(Module1 &module, QWidget *parent)
    : QDialog(parent, FixedDialogFlags),
      module_(module),
      btnCheck(new QPushButton(QStringLiteral("削除"), this)),
      Command2(new QPushButton(QStringLiteral("キャンセル"), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmCheck"));
    btnCheck->setObjectName(QStringLiteral("btnCheck"));
    Command2->setObjectName(QStringLiteral("Command2"));

    auto *layout = new QVBoxLayout(this);
    addEntryFrames(this, layout, [this](QWidget *frame, int n, const QString &) {
        auto *label = new QLabel(frame);
        label->setObjectName(QStringLiteral("lblSuke%1").arg(n));
        // Shown as stored: no markup, long entries wrapped within the frame.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFixedWidth(entryWidth(label));
        lblSuke[n - 1] = label;
        return label;
    });
    layout->addLayout(buttonLine(btnCheck, Command2));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(btnCheck, Command2);
    btnCheck->setFocus();

    // Load.
    module_.KeyToSlashDate(module_.CurrentKey);
    setWindowTitle(QStringLiteral("削除処理 - ") + module_.CurrentSlashDate
                   + QStringLiteral(" のスケジュール -"));
    // The title is the one place that names the day: it must show whole.
    Look::makeRoomForTitle(*this);
    const DayRecord &day = module_.ScheduleBook.row(module_.CurrentRow);
    for (int n = 1; n <= 4; ++n) {
        lblSuke[n - 1]->setText(day.entry(n));
        Look::nameByText(lblSuke[n - 1], day.entry(n));
    }

    connect(btnCheck, &QPushButton::clicked, this, &frmCheck::btnCheck_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCheck::btnCheck_Click()
{
    module_.ClearDay(module_.CurrentRow);
    module_.SortBook();
    module_.BookEdited();
    accept();
}

}
