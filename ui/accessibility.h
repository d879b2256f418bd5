#pragma once

#include <QWidget>

namespace Look {

// Screen readers tell windows from panels by their role. Qt gives a top-level
// window made straight from QWidget the role of a client area; the programs' own
// windows of that kind derive from this and are offered as frames instead, named
// by their caption. Qt's own classes (menus, pop-ups, tool tips) keep the
// interfaces Qt gives them.
class FrameWindow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Labels that stand in one line and read as one text, such as a date put together
// from numbers and the words between them: a screen reader is offered one label
// named by the texts of the labels in it, in the order they were made, and not
// the pieces. Call textsChanged() after changing a label's text, so that a screen
// reader hears of it.
class LabelLine : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString text() const;
    void textsChanged();
};

// Names `label` for a screen reader by `whole`, the whole of the text that it shows
// (cut off or not), or says that it is blank: a label without a name would be
// read by the caption of its frame, as if it were another one.
void nameByText(QWidget *label, const QString &whole);

// Installs the interfaces of the two classes above. Called by setUpApplication.
void installAccessibleInterfaces();

}
