#pragma once

// What the tests of the editor's dialogs and windows share: finding their controls,
// typing as a user does, and checking what every window of the editor keeps to.

#include "editorfixture.h"
#include "frmAddSuke.h"
#include "frmRepeat.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QMap>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

#include <functional>

// The keyboard is at `widget`, or gets there soon.
#define FOCUS_IS(widget) QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(widget))

namespace EditorTest {

using TestSupport::find;

const QString ClosingQuestion = QStringLiteral("スケジュールデータに変更があります\r\n保存しますか？");

// The message that refuses `character` in an entry.
inline QString refused(const QString &character)
{
    return character + QStringLiteral("　は、スケジュールデータには使えません。");
}

inline QLineEdit *box(const QWidget *window, const char *name)
{
    return find<QLineEdit>(window, QLatin1String(name));
}
inline QPushButton *button(const QWidget *window, const char *name)
{
    return find<QPushButton>(window, QLatin1String(name));
}
inline QLineEdit *entryBox(const QWidget *window, int n)
{
    return find<QLineEdit>(window, QStringLiteral("txtSuke%1").arg(n));
}

inline QStringList entriesOf(const QWidget *window)
{
    QStringList entries;
    for (int n = 1; n <= 4; ++n)
        entries.append(entryBox(window, n)->text());
    return entries;
}

inline QStringList entriesOf(const DayRecord &day)
{
    return {day.entry(1), day.entry(2), day.entry(3), day.entry(4)};
}

// What an input method hands over once the user has composed it.
inline void commitText(QWidget *widget, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

// Types as a user does: digits and Latin letters key by key, anything else
// committed by the input method, as Japanese text arrives.
inline void typeInto(QWidget *widget, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        const int length = c.isHighSurrogate() ? 2 : 1;
        commitText(widget, text.mid(i, length));
        i += length - 1;
    }
}

inline void checkBox(const ScriptedMessageBoxes &boxes, int index, const QString &text, Look::Icon icon)
{
    QVERIFY(boxes.shown().size() > index);
    const Look::Message &message = boxes.shown()[index].message;
    QCOMPARE(message.title, QStringLiteral("Velmora"));
    QCOMPARE(message.text, text);
    QCOMPARE(message.icon, icon);
    QCOMPARE(message.buttons, Look::Buttons::Ok);
}

// A fixed border with a title and a close box, and nothing to minimise or maximise with.
inline void checkFixedFrame(const QWidget *window)
{
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
}

// Tab goes round the controls in this order, starting from the first.
inline void checkTabOrder(const QList<QWidget *> &order)
{
    FOCUS_IS(order.first());
    for (int i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        FOCUS_IS(order[i % order.size()]);
    }
}

inline frmAddSuke *openEditingWindow(Module1 &module, const QString &key)
{
    module.CurrentKey = key;
    return frmAddSuke::open(module);
}

// Presses `keys`, separated by blanks, where the keyboard is: "alt+X", "ctrl+a",
// "tab", "backtab", "space", "down", "return"; anything else is typed.
inline void press(const QString &keys)
{
    static const QMap<QString, Qt::Key> named{{"tab", Qt::Key_Tab},       {"backtab", Qt::Key_Backtab},
                                              {"space", Qt::Key_Space},   {"down", Qt::Key_Down},
                                              {"return", Qt::Key_Return}, {"escape", Qt::Key_Escape}};
    for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts)) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, qPrintable(key));
        if (named.contains(key))
            QTest::keyClick(focus, named[key]);
        else if (key.startsWith(QLatin1String("alt+")))
            QTest::keyClick(focus, Qt::Key(Qt::Key_A + key.back().unicode() - u'A'), Qt::AltModifier);
        else if (key == QLatin1String("ctrl+a"))
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        else
            typeInto(focus, key);
        // An access key presses its button a moment later, as a click shows.
        auto *pressed = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (pressed && key.startsWith(QLatin1String("alt+")))
            QTRY_VERIFY(!pressed->isDown());
    }
}

// Alt+R in `editing`, where the keyboard is, with `inDialog` run on the dialog it
// opens; returns once the dialog has closed.
inline void repeat(frmAddSuke *editing, std::function<void(frmRepeat *)> inDialog)
{
    bool ran = false;
    onModal<frmRepeat>([&](frmRepeat *dialog) {
        ran = true;
        // A dialog counts as active while its main window is; the keys go to it only
        // once it is the active window itself.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(dialog));
        inDialog(dialog);
    });
    QVERIFY(editing->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    // The access key presses the button a moment later, as a click shows.
    QTRY_VERIFY(ran);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

}
