#include "messageboxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace Ui {

MessageBoxes::~MessageBoxes() = default;

void MessageBoxes::tell(QWidget *parent, const QString &title, const QString &text, Icon icon)
{
    show(parent, {title, text, icon, Buttons::Ok});
}

Answer DesktopMessageBoxes::show(QWidget *parent, const Message &message)
{
    QMessageBox box(parent);
    box.setWindowTitle(message.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(message.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box.setIcon(message.icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);

    struct Choice { QString caption; QMessageBox::ButtonRole role; Answer answer; };
    QList<Choice> choices;
    switch (message.buttons) {
    case Buttons::Ok:
        choices = {{QStringLiteral("OK"), QMessageBox::AcceptRole, Answer::Ok}};
        break;
    case Buttons::YesNo:
        choices = {{QStringLiteral("はい(&Y)"), QMessageBox::YesRole, Answer::Yes},
                   {QStringLiteral("いいえ(&N)"), QMessageBox::NoRole, Answer::No}};
        break;
    case Buttons::YesNoCancel:
        choices = {{QStringLiteral("はい(&Y)"), QMessageBox::YesRole, Answer::Yes},
                   {QStringLiteral("いいえ(&N)"), QMessageBox::NoRole, Answer::No},
                   {QStringLiteral("キャンセル"), QMessageBox::RejectRole, Answer::Cancel}};
        break;
    }
    QList<QPushButton *> buttons;
    for (const Choice &choice : choices)
        buttons.append(box.addButton(choice.caption, choice.role));
    box.setDefaultButton(buttons.first());
    // Escape and the close box mean OK on an OK box and Cancel on a box that has
    // one; a Yes/No box has to be answered.
    if (message.buttons == Buttons::Ok)
        box.setEscapeButton(buttons.first());
    else if (message.buttons == Buttons::YesNoCancel)
        box.setEscapeButton(buttons.last());

    box.exec();
    const int chosen = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    if (chosen < 0)
        return message.buttons == Buttons::YesNo ? Answer::No : choices.last().answer;
    return choices[chosen].answer;
}

}
