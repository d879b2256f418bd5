// What a screen reader is handed from Qt's accessible interface, on every system:
// AT-SPI on Linux, UI Automation on Windows take the role and name from it. Every
// top-level window is a window (a frame) or a dialog, named by its caption; every
// control on screen has a name to speak. The same checks as the desktop test
// through AT-SPI, without the bus, so that they run under Wine as well.

#include "editorfixture.h"
#include "readeronlongentry.h"
#include "frmCheck.h"
#include "installer/Form1.h"
#include "installer/Form2.h"
#include "klarex/Form1.h"

#include <QAccessible>
#include <QPointer>

#include <memory>

namespace {

// The controls whose name a screen reader speaks.
bool needsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::StaticText:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
        return true;
    default:
        return false;
    }
}

void collectUnnamed(QAccessibleInterface *node, const QString &path, QStringList &unnamed)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        const QString here = path + u'/' + QString::number(int(child->role()), 16);
        if (needsName(child->role()) && child->text(QAccessible::Name).isEmpty())
            unnamed.append(here + u'(' + (child->object() ? child->object()->objectName() : QString()) + u')');
        collectUnnamed(child, here, unnamed);
    }
}

void verifyWindow(QWidget &window, QAccessible::Role role)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(face);
    QCOMPARE(face->role(), role);
    QCOMPARE(face->text(QAccessible::Name), window.windowTitle());
    QStringList unnamed;
    collectUnnamed(face, window.windowTitle(), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
}

}

class AccessibleTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { QGuiApplication::setApplicationDisplayName(QString()); }
    void reader();
    void setup();
    void editor();
};

void AccessibleTest::reader()
{
    TestSupport::ReaderOnLongEntry reader;
    QVERIFY(reader.load());
    verifyWindow(*reader.window, QAccessible::Window);
}

void AccessibleTest::setup()
{
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.path());
    ScriptedMessageBoxes boxes;
    QPointer<Installer::Form1> start = new Installer::Form1(settings, boxes, settingsFolder.path());
    QVERIFY(start->load());
    verifyWindow(*start, QAccessible::Window);
    start->close();
    QPointer<Installer::Form2> finish = new Installer::Form2(settings, boxes, settingsFolder.path());
    verifyWindow(*finish, QAccessible::Window);
    finish->close();

    settings.WriteSetting(TestSupport::tavoKey(QStringLiteral("OKNG")), QStringLiteral("1"));
    Klarex::Form1 uninstaller(settings, boxes);
    QVERIFY(uninstaller.load());
    verifyWindow(uninstaller, QAccessible::Window);
}

void AccessibleTest::editor()
{
    EditorTest::EditorFixture editor;
    editor.writeDataFile({{"20000510", {"会議", "", "", "歯医者"}}});
    frmMain &window = editor.start();
    // An editing window inside the main window.
    QTest::keyClick(editor.lstDate(), Qt::Key_Return);
    verifyWindow(window, QAccessible::Window);

    Module1 &module = editor.module();
    module.CurrentKey = QStringLiteral("20000510");
    module.CurrentRow = 1;
    auto *check = new frmCheck(module, &window);
    verifyWindow(*check, QAccessible::Dialog);
    check->close();
}

VELMORA_TEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
