#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace Look {

namespace {

// One label, whose pieces are not offered on their own.
class AccessibleLabelLine : public QAccessibleWidget
{
public:
    explicit AccessibleLabelLine(LabelLine *line) : QAccessibleWidget(line, QAccessible::StaticText) {}

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<LabelLine *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *ownInterface(const QString &className, QObject *object)
{
    // Asked once per class of the object, most derived first: answer only then, so
    // that a class of our own that derives from these is answered too.
    if (!object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto *line = qobject_cast<LabelLine *>(object))
        return new AccessibleLabelLine(line);
    auto *window = qobject_cast<FrameWindow *>(object);
    if (window && window->isWindow())
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

}

QString LabelLine::text() const
{
    // A piece named for a screen reader (a weekday shown as a sign, say) is read by
    // its name, set apart; the others as they show.
    QString text;
    for (const QLabel *label : findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->accessibleName().isEmpty())
            text += label->text();
        else
            text += u' ' + label->accessibleName();
    }
    return text.trimmed();
}

void LabelLine::textsChanged()
{
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void nameByText(QWidget *label, const QString &whole)
{
    label->setAccessibleName(whole.isEmpty() ? QStringLiteral("空欄") : whole);
}

void installAccessibleInterfaces()
{
    QAccessible::installFactory(ownInterface);
}

}
