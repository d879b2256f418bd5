// What a screen reader is handed from Qt's accessible interface, on every system:
// AT-SPI on Linux, UI Automation on Windows take the role and name from it. Every
// top-level window is a window (a frame) or a dialog, named by its caption; every
// control on screen has a name to speak. The same checks as the desktop test
// through AT-SPI, without the bus, so that they run under Wine as well.

#include "accessibletree.h"
#include "editorfixture.h"
#include "readeronlongentry.h"
#include "frmCheck.h"
#include "installer/Form1.h"
#include "installer/Form2.h"
#include "klarex/Form1.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>

using namespace Velmo;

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

// The role as AT-SPI names it (accessibletree.h), for those that the checks name.
QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::StaticText: return QStringLiteral("label");
    case QAccessible::Grouping: return QStringLiteral("panel");
    case QAccessible::Button: return QStringLiteral("push button");
    case QAccessible::CheckBox: return QStringLiteral("check box");
    case QAccessible::MenuBar: return QStringLiteral("menu bar");
    case QAccessible::MenuItem: return QStringLiteral("menu item");
    case QAccessible::PopupMenu: return QStringLiteral("popup menu");
    case QAccessible::Separator: return QStringLiteral("separator");
    default: return QStringLiteral("role %1").arg(int(role), 0, 16);
    }
}

void walk(QAccessibleInterface *node, const QString &path, int depth, QStringList &controls, QStringList &unnamed)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        const QString here = path + u'/' + QString::number(int(child->role()), 16);
        const QString name = child->text(QAccessible::Name);
        controls.append(QString(2 * depth, u' ') + roleName(child->role()) + u' ' + name);
        if (needsName(child->role()) && name.isEmpty())
            unnamed.append(here + u'(' + (child->object() ? child->object()->objectName() : QString()) + u')');
        walk(child, here, depth + 1, controls, unnamed);
    }
}

// Checks the window's role and name and that each control on screen in it has a
// name; gives back its controls (accessibletree.h).
QStringList verifyWindow(QWidget &window, QAccessible::Role role)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        QTest::qFail("not shown", __FILE__, __LINE__);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&window);
    if (!face || face->role() != role || face->text(QAccessible::Name) != window.windowTitle()) {
        QTest::qFail(qPrintable(window.windowTitle() + QStringLiteral(": not offered as ") + roleName(role)),
                     __FILE__, __LINE__);
        return {};
    }
    QStringList controls;
    QStringList unnamed;
    walk(face, window.windowTitle(), 0, controls, unnamed);
    if (!unnamed.isEmpty())
        QTest::qFail(qPrintable(unnamed.join(u' ')), __FILE__, __LINE__);
    return controls;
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
    const QStringList controls = verifyWindow(*reader.window, QAccessible::Window);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(controls, TestSupport::readerControls());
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
    QVERIFY(!QTest::currentTestFailed());
    // Each menu open in turn, below its entry in the menu bar, and no window of its own.
    TestSupport::withEachMenuOpen(window.menuBar(), [&](QMenu *open, const QString &menu, const QStringList &entries) {
        QCOMPARE(QAccessible::queryAccessibleInterface(open)->role(), QAccessible::PopupMenu);
        const QStringList controls = verifyWindow(window, QAccessible::Window);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(TestSupport::belowMenu(controls, menu), TestSupport::openMenu(entries));
    });

    Module1 &module = editor.module();
    module.CurrentKey = QStringLiteral("20000510");
    module.CurrentRow = 1;
    auto *check = new frmCheck(module, &window);
    const QStringList controls = verifyWindow(*check, QAccessible::Dialog);
    // The empty entries are said to be blank, not named as their frames.
    QCOMPARE(controls.filter(QStringLiteral("  label ")),
             QStringList({QStringLiteral("  label 会議"), QStringLiteral("  label 空欄"),
                          QStringLiteral("  label 空欄"), QStringLiteral("  label 歯医者")}));
    check->close();
}

VELMORA_TEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
