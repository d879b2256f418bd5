// The keys of a Windows program, pressed as a user presses them: through the
// system's input (SendInput) to the window in front, on Windows' own platform, on
// the X server that the test command starts. Each part runs in a program of its
// own, started on that platform.

#include "editorfixture.h"
#include "readeronlongentry.h"
#include "frmAddSuke.h"
#include "frmNew.h"
#include "installer/Form1.h"
#include "installer/Form2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>

#include <windows.h>

using namespace Qt::StringLiterals;
using namespace Velmo;

namespace {

// Presses and lets go of `key`, with Control held when asked, as the keyboard does.
void press(WORD key, bool control = false)
{
    QList<INPUT> inputs;
    const auto add = [&inputs](WORD code, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.append(input);
    };
    if (control)
        add(VK_CONTROL, false);
    add(key, false);
    add(key, true);
    if (control)
        add(VK_CONTROL, true);
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

// The name of what has the keyboard; "" while nothing has it, as for a moment when
// one window gives way to the next.
QString focusedName()
{
    const QWidget *widget = focused();
    return widget ? widget->objectName() : QString();
}

bool bringToFront(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

}

class TestKeys : public QObject
{
    Q_OBJECT

private slots:
    void onWindowsPlatform_data()
    {
        QTest::addColumn<QString>("part");
        for (const char *part : {"reader", "setup", "editor"})
            QTest::newRow(part) << QString::fromLatin1(part);
    }

    void onWindowsPlatform()
    {
        QFETCH(QString, part);
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("Wine draws Windows' windows on the X server that the test command starts");
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"windows"_s);
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {part});
        QVERIFY(run.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(u"PASS   : TestKeys::"_s + part), qPrintable(output));
    }

    // Enter presses the reader's focused button; Escape ends it as "終了" does.
    void reader()
    {
        if (QGuiApplication::platformName() != u"windows")
            QSKIP("run by onWindowsPlatform()");
        TestSupport::ReaderOnLongEntry reader;
        QVERIFY(reader.load());
        reader.window->show();
        QVERIFY(bringToFront(reader.window.get()));
        auto *day = reader.window->findChild<QLabel *>(u"lblDay"_s);
        QCOMPARE(focusedName(), u"cmdF"_s);
        press(VK_RETURN);
        QTRY_COMPARE(day->text(), u"8"_s);
        press(VK_ESCAPE);
        QTRY_VERIFY(!reader.window->isVisible());
    }

    // Enter on the focused "次へ" leads on; on the finish window's check box it is "完了".
    void setup()
    {
        if (QGuiApplication::platformName() != u"windows")
            QSKIP("run by onWindowsPlatform()");
        QTemporaryDir folder;
        SettingsStore settings(folder.path());
        ScriptedMessageBoxes boxes;
        QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, folder.path());
        QVERIFY(start->load());
        start->show();
        QVERIFY(bringToFront(start));
        QCOMPARE(focusedName(), u"Command1"_s);
        press(VK_RETURN);
        QTRY_VERIFY(!start);
        Installer::Form2 *finish = nullptr;
        QTRY_VERIFY((finish = qobject_cast<Installer::Form2 *>(QApplication::activeWindow())));
        QCOMPARE(focusedName(), u"chkDesk"_s);
    }

    // F2 starts from the selected date; Enter goes from entry to entry and on to OK,
    // which it presses; Ctrl+S asks before it writes.
    void editor()
    {
        if (QGuiApplication::platformName() != u"windows")
            QSKIP("run by onWindowsPlatform()");
        EditorTest::EditorFixture editor;
        editor.writeDataFile({{"20000510", {EditorTest::Meeting.bytes}}, {"20000601", {}}});
        frmMain &window = editor.start();
        QVERIFY(bringToFront(&window));
        editor.lstDate()->setCurrentRow(1);
        editor.lstDate()->setFocus();

        press(VK_F2);
        frmNew *dialog = nullptr;
        QTRY_VERIFY((dialog = window.findChild<frmNew *>()) && dialog->isActiveWindow());
        auto *year = dialog->findChild<QLineEdit *>(u"txtYear"_s);
        QTRY_COMPARE(focused(), year);
        QCOMPARE(year->selectedText(), u"2000"_s);
        QCOMPARE(dialog->findChild<QLineEdit *>(u"txtMonth"_s)->text(), u"06"_s);
        QCOMPARE(dialog->findChild<QLineEdit *>(u"txtDay"_s)->text(), u"01"_s);
        press(VK_RETURN);

        QLineEdit *entry = nullptr;
        QTRY_VERIFY((entry = qobject_cast<QLineEdit *>(focused())) && entry->objectName() == u"txtSuke1"_s);
        for (int n = 2; n <= 4; ++n) {
            press(VK_RETURN);
            QTRY_COMPARE(focusedName(), u"txtSuke%1"_s.arg(n));
        }
        press(VK_RETURN);
        QTRY_COMPARE(focusedName(), u"Command1"_s);
        press(VK_RETURN);
        QTRY_VERIFY(window.findChildren<frmAddSuke *>().isEmpty());

        editor.boxes.answer(Look::Answer::No);
        press('S', true);
        QTRY_COMPARE(editor.boxes.texts(), QStringList{u"スケジュールデータを書き込みます。\r\nよろしいですか？"_s});
    }
};

VELMORA_TEST_MAIN(TestKeys)
#include "tst_keys.moc"
