#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace Ui {

namespace {

QAccessibleInterface *windowAsFrame(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Asked once per class of the object, most derived first: answer only then,
    // and only for a window whose class comes straight from QWidget. Dialogs,
    // main windows and message boxes keep what Qt gives them.
    const QMetaObject *meta = widget->metaObject();
    if (!widget->isWindow() || className != QLatin1String(meta->className())
        || (meta != &QWidget::staticMetaObject && meta->superClass() != &QWidget::staticMetaObject))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}

void exposeWindowsAsFrames()
{
    QAccessible::installFactory(windowAsFrame);
}

}
