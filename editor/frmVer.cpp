/*
 * Shows a small fixed-size version dialog, at most one visible per owner. open() looks among the
 * owner's direct children for a visible one and builds another only if there is none, so `owner`
 * must not be null.
 */
#include "frmVer.h"

#include "look.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Velmo {

frmVer *frmVer::open(QWidget *owner)
{
    // One version window at a time: choosing the command again brings it forward.
    // (A closed one is on its way out.)
    frmVer *window = owner->findChild<frmVer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window || !window->isVisible())
        window = new frmVer(owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

frmVer::frmVer(QWidget *owner)
    : QDialog(owner), Label1(new QLabel(QStringLiteral("VelmoraVer." VELMORA_VERSION))),
      Command1(new QPushButton(QStringLiteral("OK")))
{
    // Closing deletes the dialog through the event loop, not at once: until then it is still a
    // hidden child that findChild() can return, which is why open() also tests isVisible().
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmVer"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Command1->setObjectName(QStringLiteral("Command1"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    // 5430 x 2865 twips.
    setFixedSize(362, 191);

    Label1->setFont(Look::japaneseFont(15.75, true));
    Label1->setAlignment(Qt::AlignCenter);
    Command1->setAccessibleName(QStringLiteral("OK"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    Command1->setFocus();
}

}
