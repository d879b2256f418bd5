/*
 * Checks the editing window's layout by running the same test program twice over. The outer run
 * writes a resolution to the registry, starts its own executable with only `measure` to run and
 * passes the expected dpi in VELMORA_MEASURE_DPI. The inner run opens the window and compares its
 * real widgets with what the style reports. Its exit code and merged output carry the verdict
 * back, so the registry has to be written before the start and left alone until the inner run
 * ends.
 */
#include "editorfixture.h"
#include "frmAddSuke.h"
#include "windowstesting.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include <qt_windows.h>

using namespace Qt::StringLiterals;
using namespace Velmo;

namespace {

const QString DesktopKey = u"HKCU\\Control Panel\\Desktop"_s;
const QString FontsKey = u"HKCC\\Software\\Fonts"_s;

// Sets the screen's resolution for the programs started after it, as a user does in
// the display settings; the one before comes back at the end.
void setResolution(int dpi)
{
    for (const QString &key : {DesktopKey, FontsKey})
        QVERIFY(WindowsTesting::writeRegistryNumber(key, u"LogPixels"_s, quint32(dpi)));
}

// Ties the resolution to a scope: a failing QVERIFY returns from the test function, and the
// destructor still writes 96.
class ScreenResolution
{
public:
    explicit ScreenResolution(int dpi) { setResolution(dpi); }
    ~ScreenResolution() { setResolution(96); }
};

// Whether `picture` stands somewhere in `shot` as it is: its opaque pixels there,
// unscaled.
bool showsPicture(const QImage &shot, const QImage &picture)
{
    // The `<=` lets the picture lie flush with the bottom or right edge: in a shot 200 wide, a
    // picture 16 wide is tried at left 0 to 184. A picture larger than the shot is tried nowhere
    // and gives false.
    for (int top = 0; top + picture.height() <= shot.height(); ++top) {
        for (int left = 0; left + picture.width() <= shot.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < picture.height(); ++y) {
                for (int x = 0; same && x < picture.width(); ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    // Pixels that are not fully opaque are passed over, since the background shows
                    // through them. The others must match exactly, and the first that differs ends
                    // both loops for this position.
                    same = qAlpha(pixel) < 255 || shot.pixel(left + x, top + y) == pixel;
                }
            }
            if (same)
                return true;
        }
    }
    return false;
}

// `inner` lies inside `outer`, said with both when it does not.
#define INSIDE(outer, inner, what)                                                                       \
    QVERIFY2((outer).contains(inner),                                                                   \
             qPrintable(QStringLiteral("%1: (%2,%3 %4x%5) outside (%6,%7 %8x%9)")                        \
                            .arg(what)                                                                   \
                            .arg((inner).x()).arg((inner).y()).arg((inner).width()).arg((inner).height()) \
                            .arg((outer).x()).arg((outer).y()).arg((outer).width()).arg((outer).height())))

}

// The editing window on Windows' own platform, in the style the product ships, at
// the usual resolution and at 144 dpi: measured from the real widgets, each box
// inside its frame and tall enough for its text, each caption whole. Each
// resolution needs a program of its own, started after the resolution is set.
class TestEditingWindow : public QObject
{
    Q_OBJECT

private slots:
    void drawnRight_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("96 dpi") << 96;
        QTest::newRow("144 dpi") << 144;
    }

    void drawnRight()
    {
        QFETCH(int, dpi);
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("Wine draws Windows' windows on the X server that the test command starts");
        // Declared before the process, so it is destroyed after it: on an early return the child
        // is gone before 96 is written again.
        const ScreenResolution resolution(dpi);
        QProcess measuring;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"windows"_s);
        environment.insert(u"VELMORA_MEASURE_DPI"_s, QString::number(dpi));
        measuring.setProcessEnvironment(environment);
        measuring.setProcessChannelMode(QProcess::MergedChannels);
        // The argument is the name of a test function, so Qt Test runs `measure` there and does
        // not start `drawnRight` again.
        measuring.start(QCoreApplication::applicationFilePath(), {u"measure"_s});
        QVERIFY(measuring.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(measuring.readAll());
        QVERIFY2(measuring.exitStatus() == QProcess::NormalExit && measuring.exitCode() == 0, qPrintable(output));
        // A skipped test also ends with exit code 0, so the PASS line is needed to show that the
        // measuring took place.
        QVERIFY2(output.contains(u"PASS   : TestEditingWindow::measure()"_s), qPrintable(output));
    }

    void measure()
    {
        // Gives 0 when the variable is unset, as in an ordinary run of the whole program, where
        // this test is skipped.
        const int dpi = qEnvironmentVariableIntValue("VELMORA_MEASURE_DPI");
        if (dpi == 0)
            QSKIP("run by drawnRight() at each resolution");
        // Proves that the registry value reached this process: 144 dpi needs a device pixel ratio
        // of 1.5, as 1.5 * 96 = 144.
        QCOMPARE(qRound(QGuiApplication::primaryScreen()->devicePixelRatio() * 96), dpi);
        // The product's style, below the look that shows focus (Look::setUpApplication).
        auto *look = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(look);
        QCOMPARE(look->baseStyle()->name(), u"windowsvista"_s);

        EditorTest::EditorFixture editor;
        editor.start();
        editor.module().CurrentKey = u"20000510"_s;
        frmAddSuke *editing = frmAddSuke::open(editor.module());
        QVERIFY(QTest::qWaitForWindowExposed(editing));
        QWidget *content = editing->widget();
        // The contents' geometry is relative to the subwindow, as is its contentsRect, so the two
        // compare directly. Touching edges count as inside.
        INSIDE(editing->contentsRect(), content->geometry(), u"the window's contents"_s);

        // Its title bar and the month view's show the program's icon, not the style's,
        // as drawn for the title bar's size at this resolution.
        const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        // In device pixels: 16 at 96 dpi, 24 at 144 dpi.
        const int iconSize = qRound(16 * scale);
        const auto programIcon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, iconSize, iconSize, LR_DEFAULTCOLOR));
        QVERIFY(programIcon);
        const QImage drawn = QImage::fromHICON(programIcon).convertToFormat(QImage::Format_ARGB32);
        // Loaded without LR_SHARED, the icon belongs to this test; the QImage has its own copy of
        // the pixels by now.
        DestroyIcon(programIcon);
        // The grab takes a rectangle in logical pixels but yields device pixels, so the icon
        // loaded at the scaled size can be found in it without scaling.
        const auto showsProgramIcon = [&drawn](QMdiSubWindow *window) {
            // The title bar with the frame above it.
            const int top = 2 * window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
            const QImage shown =
                window->grab(QRect(0, 0, window->width(), top)).toImage().convertToFormat(QImage::Format_ARGB32);
            return showsPicture(shown, drawn);
        };
        QVERIFY2(showsProgramIcon(editing), "the editing window's title bar shows another icon");
        auto *calendar = editor.window().findChild<QMdiSubWindow *>(u"frmCalendar"_s);
        QVERIFY(calendar && calendar->isVisible());
        QVERIFY2(showsProgramIcon(calendar), "the month view's title bar shows another icon");

        for (int n = 1; n <= 4; ++n) {
            auto *frame = editing->findChild<QGroupBox *>(u"Frame%1"_s.arg(n));
            auto *box = editing->findChild<QLineEdit *>(u"txtSuke%1"_s.arg(n));
            QVERIFY(frame && box);
            INSIDE(content->rect(), frame->geometry(), frame->title());

            // QGroupBox keeps its own initStyleOption protected, so the option is filled by hand.
            // The style works out the caption and contents rectangles from these fields, which
            // therefore have to match the real frame.
            QStyleOptionGroupBox group;
            group.initFrom(frame);
            group.text = frame->title();
            group.lineWidth = 1;
            group.textAlignment = frame->alignment();
            group.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            QStyle *style = frame->style();
            const QRect inside = style->subControlRect(QStyle::CC_GroupBox, &group, QStyle::SC_GroupBoxContents, frame);
            INSIDE(inside, box->geometry(), box->objectName());
            const QRect label = style->subControlRect(QStyle::CC_GroupBox, &group, QStyle::SC_GroupBoxLabel, frame);
            QVERIFY2(label.width() >= frame->fontMetrics().horizontalAdvance(frame->title()), qPrintable(frame->title()));
            // A caption rectangle wide enough for its text could still run past the frame's edge,
            // hence this second check.
            INSIDE(frame->rect(), label, frame->title() + u" caption"_s);

            QStyleOptionFrame line;
            line.initFrom(box);
            // The style takes this width off each side to get the contents rectangle. Left at its
            // default of 0, the space for the text would come out too tall.
            line.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &line, box);
            const QRect text = style->subElementRect(QStyle::SE_LineEditContents, &line, box);
            QVERIFY2(text.height() >= box->fontMetrics().height(),
                     qPrintable(u"%1: %2 px for text of %3 px"_s.arg(box->objectName()).arg(text.height())
                                    .arg(box->fontMetrics().height())));
            // The check above covers the space inside the frame; this one holds the whole box to
            // the height the widget itself asks for.
            QVERIFY2(box->height() >= box->sizeHint().height(), qPrintable(box->objectName()));
        }
        for (const char *name : {"Command1", "cmdRepeat", "Command2"}) {
            auto *button = editing->findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(button);
            INSIDE(content->rect(), button->geometry(), button->text());
            QVERIFY(button->height() >= button->sizeHint().height());
        }
    }
};

VELMORA_TEST_MAIN(TestEditingWindow)
#include "tst_editingwindow.moc"
