// Focus that can be seen, by the pixels of the windows as the product's style draws
// them (Fusion here, the Windows style under Wine): the control that has the focus
// when a window opens shows a frame that it lacks without the focus, and a default
// button without the focus looks as it does when it is no default button.

#include "editorfixture.h"
#include "readeronlongentry.h"
#include "frmNew.h"
#include "installer/Form1.h"
#include "installer/Form2.h"
#include "klarex/Form1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>

using namespace Velmo;

namespace {

QImage pixels(QWidget *control)
{
    return control->grab().toImage();
}

void showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        QTest::qFail("the window did not become active", __FILE__, __LINE__);
}

// `focused` has the focus as its window opens, and shows it: once `other` takes the
// focus, `focused` looks otherwise.
void checkFocusShows(QWidget *focused, QWidget *other)
{
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    const QImage withFocus = pixels(focused);
    other->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY2(pixels(focused) != withFocus, qPrintable(focused->objectName() + QStringLiteral(": no focus frame")));
    focused->setFocus(Qt::OtherFocusReason);
}

// `button`, the default button without the focus, looks as it does when it is none.
void checkDefaultLooksPlain(QPushButton *button)
{
    QVERIFY(button->isDefault() && !button->hasFocus());
    const auto as = [button](bool isDefault) {
        button->setDefault(isDefault);
        return pixels(button);
    };
    QTRY_VERIFY2(as(true) == as(false), qPrintable(button->objectName() + QStringLiteral(": drawn as if focused")));
    button->setDefault(true);
}

}

class FocusFramesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        auto *look = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(look);
#ifdef Q_OS_WIN
        QCOMPARE(look->baseStyle()->name(), QStringLiteral("windowsvista"));
#else
        QCOMPARE(look->baseStyle()->name(), QStringLiteral("fusion"));
#endif
    }
    void init() { QGuiApplication::setApplicationDisplayName(QString()); }
    void reader();
    void setup();
    void dateDialog();
};

void FocusFramesTest::reader()
{
    TestSupport::ReaderOnLongEntry reader;
    QVERIFY(reader.load());
    showActive(reader.window.get());
    checkFocusShows(TestSupport::find<QPushButton>(reader.window.get(), QStringLiteral("cmdF")),
                    TestSupport::find<QPushButton>(reader.window.get(), QStringLiteral("cmdFF")));
}

void FocusFramesTest::setup()
{
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.path());
    ScriptedMessageBoxes boxes;
    QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, settingsFolder.path());
    QVERIFY(start->load());
    showActive(start);
    checkFocusShows(TestSupport::find<QPushButton>(start, QStringLiteral("Command1")),
                    TestSupport::find<QPushButton>(start, QStringLiteral("Command2")));
    start->close();

    // The check box has the focus; "完了" is the default button beside it.
    QPointer<Installer::Form2> finish = new Installer::Form2(settings, boxes, settingsFolder.path());
    showActive(finish);
    auto *done = TestSupport::find<QPushButton>(finish, QStringLiteral("Command1"));
    checkDefaultLooksPlain(done);
    checkFocusShows(TestSupport::find<QCheckBox>(finish, QStringLiteral("chkDesk")), done);
    finish->close();

    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("OKNG")), QStringLiteral("1"));
    Klarex::Form1 uninstaller(settings, boxes);
    QVERIFY(uninstaller.load());
    showActive(&uninstaller);
    checkFocusShows(TestSupport::find<QPushButton>(&uninstaller, QStringLiteral("Command1")),
                    TestSupport::find<QPushButton>(&uninstaller, QStringLiteral("Command2")));
}

void FocusFramesTest::dateDialog()
{
    // The year box has the focus; "OK" is the default button that Enter presses.
    EditorTest::EditorFixture editor;
    editor.start();
    QPointer<frmNew> dialog = frmNew::open(editor.module());
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *ok = TestSupport::find<QPushButton>(dialog, QStringLiteral("Command1"));
    checkDefaultLooksPlain(ok);
    checkFocusShows(TestSupport::find<QLineEdit>(dialog, QStringLiteral("txtYear")),
                    TestSupport::find<QLineEdit>(dialog, QStringLiteral("txtMonth")));
    dialog->close();
}

VELMORA_TEST_MAIN(FocusFramesTest)
#include "tst_focusframes.moc"
