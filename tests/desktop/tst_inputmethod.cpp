// Japanese typed through a real input method (ibus with Mozc), with the keys
// pressed on the X server's keyboard as a user presses them. Run by
// inputmethod.sh, which starts the X session, the session bus, ibus and Mozc
// for an unprivileged user and skips the test where they cannot run.

#include "windowmanager.h"

#include "editorfixture.h"
#include "frmNew.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Velmo;

namespace {

// What is committed into a box: first what the input method gives it.
class CommitsSeen : public QObject
{
public:
    explicit CommitsSeen(QWidget &box) { box.installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethod) {
            const QString commit = static_cast<QInputMethodEvent *>(event)->commitString();
            if (!commit.isEmpty())
                texts.append(commit);
        }
        return false;
    }
};

}

class InputMethodTest : public QObject
{
    Q_OBJECT
private slots:
    void dateAndEntryTypedInJapanese();
};

// The date in full-width digits, as Mozc gives them while it writes kana, goes
// into the date dialog's boxes; "kaigi", space and Return make 会議 in an entry,
// where only the next Return moves on to the next entry.
void InputMethodTest::dateAndEntryTypedInJapanese()
{
    EditorTest::EditorFixture editor;
    editor.writeDataFile(QList<EditorTest::Day>{});
    frmMain &window = editor.start();
    QTRY_VERIFY(WindowManager::hasInputFocus(window));

    // F2 opens the date dialog, which takes the keyboard at once.
    QVERIFY(WindowManager::pressKeys({QStringLiteral("F2")}));
    frmNew *dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<frmNew *>()) && dialog->isVisible());
    auto *year = dialog->findChild<QLineEdit *>(QStringLiteral("txtYear"));
    QVERIFY(year);
    QTRY_VERIFY(WindowManager::hasInputFocus(*dialog) && year->hasFocus());
    CommitsSeen commits(*year);
    QVERIFY(WindowManager::typeText(QStringLiteral("20000510")));
    // Mozc holds the digits as a composition until Return commits them at once;
    // the boxes take the digits each can hold and hand the rest on.
    QVERIFY(WindowManager::pressKeys({QStringLiteral("Return")}));
    QTRY_VERIFY(!commits.texts.isEmpty());
    QCOMPARE(commits.texts.first(), QStringLiteral("２００００５１０"));
    QCOMPARE(year->text(), QStringLiteral("2000"));
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtMonth"))->text(), QStringLiteral("05"));
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtDay"))->text(), QStringLiteral("10"));
    QVERIFY(WindowManager::pressKeys({QStringLiteral("Return")}));
    QTRY_VERIFY(!dialog->isVisible());

    QMdiSubWindow *editing = window.workspace()->activeSubWindow();
    QVERIFY(editing && editing != editor.module().DateList);
    QCOMPARE(editing->windowTitle(), QStringLiteral("2000/05/10のスケジュール"));
    auto *entry = editing->findChild<QLineEdit *>(QStringLiteral("txtSuke1"));
    QVERIFY(entry);
    QTRY_VERIFY(entry->hasFocus() && WindowManager::hasInputFocus(window));
    QVERIFY(WindowManager::typeText(QStringLiteral("kaigi")));
    QVERIFY(WindowManager::pressKeys({QStringLiteral("space"), QStringLiteral("Return")}));
    QTRY_COMPARE(entry->text(), EditorTest::Meeting.text);
    // The Return that committed stays in the entry; the next one moves on.
    QVERIFY(entry->hasFocus());
    QVERIFY(WindowManager::pressKeys({QStringLiteral("Return")}));
    QTRY_COMPARE(QApplication::focusWidget(), editing->findChild<QLineEdit *>(QStringLiteral("txtSuke2")));
    QCOMPARE(entry->text(), EditorTest::Meeting.text);
}

// With the input method that the environment chooses (QT_IM_MODULE).
VELMORA_DESKTOP_TEST_MAIN(InputMethodTest)

#include "tst_inputmethod.moc"
