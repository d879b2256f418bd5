#include "messageboxes.h"

#include "look.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace Look {

namespace {

// A box that Escape and the close box cannot end: the user has to press one of
// its buttons. QMessageBox would otherwise take its "いいえ" for them.
class AnswerRequiredBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel))
            event->accept();
        else
            QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

}

MessageBoxes::~MessageBoxes() = default;

void MessageBoxes::tell(QWidget *parent, const QString &title, const QString &text, Icon icon)
{
    show(parent, {title, text, icon, Buttons::Ok});
}

Answer DesktopMessageBoxes::show(QWidget *parent, const Message &message)
{
    // Escape and the close box answer OK on an OK box and キャンセル on a Yes/No/Cancel
    // box; on a Yes/No box they do nothing, as on Windows.
    std::unique_ptr<QMessageBox> owned = message.buttons == Buttons::YesNo
        ? std::make_unique<AnswerRequiredBox>(parent)
        : std::make_unique<QMessageBox>(parent);
    QMessageBox &box = *owned;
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
    if (message.buttons != Buttons::YesNo)
        box.setEscapeButton(buttons.last());

    // A message box widens itself for its title only as far as the title's text;
    // it gets the room of the title bar's icon and buttons too, as windows do.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        grid->addItem(new QSpacerItem(Look::widthForTitle(box) - margins.left() - margins.right(), 0,
                                      QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    const int chosen = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    // No button pressed: the box was ended by the program, not by the user. The
    // last button is the one that changes least.
    return choices[chosen < 0 ? choices.size() - 1 : chosen].answer;
}

}
