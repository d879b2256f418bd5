#pragma once

#include <QString>

class QWidget;

// Message boxes as the programs use them: a title, a text (line breaks as CR LF),
// an icon and a fixed set of buttons. Windows are handed a MessageBoxes so that
// tests can answer the boxes themselves.
namespace Look {

enum class Icon { None, Exclamation };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct Message
{
    QString title;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

class MessageBoxes
{
public:
    virtual ~MessageBoxes();
    // Shows the box modally over `parent` and returns the button chosen.
    virtual Answer show(QWidget *parent, const Message &message) = 0;

    // An OK-only box; for the many places that ask nothing.
    void tell(QWidget *parent, const QString &title, const QString &text, Icon icon = Icon::None);
};

// Real message boxes, captioned as a Japanese desktop captions them.
class DesktopMessageBoxes final : public MessageBoxes
{
public:
    Answer show(QWidget *parent, const Message &message) override;
};

}
