/*
 * Opens real message boxes, ends each in one of the ways a user or the program can, and checks the
 * answer that comes back. The test sets up an action first and then calls show(), which blocks;
 * the action runs inside that call, inspects and operates the box, and leaves what it saw in
 * locals that are compared once show() has returned.
 */
#include "messageboxes.h"
#include "testmain.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

using Look::Answer;
using Look::Buttons;

Q_DECLARE_METATYPE(Look::Answer)
Q_DECLARE_METATYPE(Look::Buttons)

namespace {

// Compares the whole caption, the ampersand of the mnemonic included. Gives null when no button
// matches or the match is no QPushButton.
QPushButton *buttonCaptioned(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == caption)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

}

class tst_messageboxes : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
};

void tst_messageboxes::answers_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("captions");
    // A box left open is then answered with "はい(&Y)".
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<Answer>("answer");

    const QStringList ok{"OK"};
    const QStringList yesNo{"はい(&Y)", "いいえ(&N)"};
    const QStringList yesNoCancel{"はい(&Y)", "いいえ(&N)", "キャンセル"};
    QTest::newRow("OK, Escape") << Buttons::Ok << "escape" << ok << false << Answer::Ok;
    QTest::newRow("OK, close box") << Buttons::Ok << "close box" << ok << false << Answer::Ok;
    QTest::newRow("OK, Enter") << Buttons::Ok << "enter" << ok << false << Answer::Ok;
    // Escape does nothing here, so the Yes comes from the click made after the wait; staysOpen
    // tells this apart from a box that Escape itself answered with Yes.
    QTest::newRow("Yes/No, Escape") << Buttons::YesNo << "escape" << yesNo << true << Answer::Yes;
    QTest::newRow("Yes/No, close box") << Buttons::YesNo << "close box" << yesNo << true << Answer::Yes;
    QTest::newRow("Yes/No, Enter") << Buttons::YesNo << "enter" << yesNo << false << Answer::Yes;
    // The "&N" in the caption makes Alt+N the shortcut of that button.
    QTest::newRow("Yes/No, Alt+N") << Buttons::YesNo << "alt+n" << yesNo << false << Answer::No;
    QTest::newRow("Yes/No/Cancel, Escape") << Buttons::YesNoCancel << "escape" << yesNoCancel << false << Answer::Cancel;
    QTest::newRow("Yes/No/Cancel, close box") << Buttons::YesNoCancel << "close box" << yesNoCancel << false << Answer::Cancel;
    // Ended by the program (as when the test support ends a box of a failed test):
    // the last button, also on a box that the user has to answer.
    QTest::newRow("Yes/No, ended") << Buttons::YesNo << "ended" << yesNo << false << Answer::No;
    QTest::newRow("Yes/No/Cancel, ended") << Buttons::YesNoCancel << "ended" << yesNoCancel << false << Answer::Cancel;
}

void tst_messageboxes::answers()
{
    QFETCH(Buttons, buttons);
    QFETCH(QString, how);
    QFETCH(QStringList, captions);
    QFETCH(bool, staysOpen);
    QFETCH(Answer, answer);

    Look::DesktopMessageBoxes boxes;
    bool shown = false;
    bool open = false;
    // Has to be set before show(), which returns only when the box has ended. The locals captured
    // by reference outlive the action, as it runs within that call.
    TestSupport::whenModalAppears([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // A failed check leaves just this lambda; the timer of endModalsOfFailedTests() then
        // rejects the box, so that show() can return.
        QVERIFY(box);
        shown = true;
        QStringList seen;
        for (QAbstractButton *button : box->buttons())
            seen.append(button->text());
        // Sorted on both sides, since only the captions count and not the order in which buttons()
        // lists them.
        seen.sort();
        QStringList expected = captions;
        expected.sort();
        QCOMPARE(seen, expected);
        // Keys go where the user's keys go: to the button that has the focus.
        QVERIFY(QTest::qWaitForWindowActive(box));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == box);
        if (how == QLatin1String("escape")) {
            QTest::keyClick(focus, Qt::Key_Escape);
        } else if (how == QLatin1String("enter")) {
            QTest::keyClick(focus, Qt::Key_Return);
        } else if (how == QLatin1String("alt+n")) {
            QTest::keyClick(focus, Qt::Key_N, Qt::AltModifier);
        } else if (how == QLatin1String("close box")) {
            // What the window system sends when its close box is clicked.
            QCloseEvent close;
            // Sent to the window and not to the widget, so that it reaches the box through Qt's
            // own handling of window events.
            QApplication::sendEvent(box->windowHandle(), &close);
        } else {
            box->reject();
        }
        // A button's shortcut presses it after a short delay, as it shows it pressed.
        open = !QTest::qWaitFor([box] { return !box->isVisible(); }, 500);
        // Rows that expect the box to stay wait out the full 500 ms first; without this click
        // show() would go on waiting.
        if (open) {
            QPushButton *yes = buttonCaptioned(box, QStringLiteral("はい(&Y)"));
            QVERIFY(yes);
            QTest::mouseClick(yes, Qt::LeftButton);
        }
    });
    const Answer given = boxes.show(nullptr, {QStringLiteral("Velmora"), QStringLiteral("よろしいですか？"),
                                              Look::Icon::None, buttons});
    QVERIFY(shown);
    QCOMPARE(open, staysOpen);
    QCOMPARE(given, answer);
}

VELMORA_TEST_MAIN(tst_messageboxes)
#include "tst_messageboxes.moc"
