#include "dialogparts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>

namespace {

// An input method in full-width mode types ０ to ９. They are taken for the
// digits they are as they arrive, so the box shows, and the dialog reads, only
// half-width digits. Everything else stays as typed, for the dialog to refuse.
class HalfWidthDigits final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        for (QChar &c : input) {
            if (c >= u'\uFF10' && c <= u'\uFF19')
                c = QChar(c.unicode() - 0xFF10 + u'0');
        }
        return Acceptable;
    }
};

QLineEdit *dateBox(QWidget *dialog, const char *name, const QString &accessibleName, int length)
{
    auto *box = new QLineEdit(dialog);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(accessibleName);
    box->setMaxLength(length);
    box->setInputMethodHints(Qt::ImhDigitsOnly);
    box->setValidator(new HalfWidthDigits(box));
    // Room for the digits and a little more, never the width of a sentence.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(length + 2, u'0'))
                       + 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    return box;
}

}

QHBoxLayout *buttonLine(QPushButton *left, QPushButton *right)
{
    auto *line = new QHBoxLayout;
    line->addWidget(left);
    line->addStretch();
    line->addWidget(right);
    return line;
}

int entryWidth(const QWidget *widget)
{
    // Two dozen kana.
    return widget->fontMetrics().horizontalAdvance(QString(24, QChar(0x3042)));
}

DateLine::DateLine(QWidget *dialog)
    : layout(new QHBoxLayout),
      txtYear(dateBox(dialog, "txtYear", QStringLiteral("西暦の年"), 4)),
      txtMonth(dateBox(dialog, "txtMonth", QStringLiteral("月"), 2)),
      txtDay(dateBox(dialog, "txtDay", QStringLiteral("日"), 2))
{
    layout->addWidget(new QLabel(QStringLiteral("西暦"), dialog));
    layout->addWidget(txtYear);
    layout->addWidget(new QLabel(QStringLiteral("年"), dialog));
    layout->addWidget(txtMonth);
    layout->addWidget(new QLabel(QStringLiteral("月"), dialog));
    layout->addWidget(txtDay);
    layout->addWidget(new QLabel(QStringLiteral("日"), dialog));

    QObject::connect(txtYear, &QLineEdit::textChanged, txtMonth, [this](const QString &text) {
        if (text.size() == 4)
            txtMonth->setFocus();
    });
    QObject::connect(txtMonth, &QLineEdit::textChanged, txtDay, [this](const QString &text) {
        if (text.size() == 2)
            txtDay->setFocus();
    });
}

void DateLine::passFocusTo(QWidget *next)
{
    QWidget::setTabOrder(txtYear, txtMonth);
    QWidget::setTabOrder(txtMonth, txtDay);
    QWidget::setTabOrder(txtDay, next);
    QObject::connect(txtDay, &QLineEdit::textChanged, next, [next](const QString &text) {
        if (text.size() == 2)
            next->setFocus();
    });
}

