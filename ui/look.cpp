#include "look.h"
#include "platform/windowframe.h"

#include "accessibility.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

#ifdef VELMORA_WINDOW_ICON
// Outside any namespace, as the resource's name requires; also where the library
// is linked statically, whose resources nothing else would load.
static void setWindowIcon()
{
    Q_INIT_RESOURCE(look);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/look/velmora")));
}
#endif

namespace Ui {

void setUpApplication(QApplication &app)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&app);
    if (translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        QApplication::installTranslator(translator);

    // Where it is missing: Windows' newer Japanese fonts, then those of free systems.
    QFont::insertSubstitutions(JapaneseFontFamily,
                               {QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI"),
                                QStringLiteral("MS UI Gothic"),
                                QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
    QApplication::setFont(japaneseFont(9));
#ifdef VELMORA_WINDOW_ICON
    setWindowIcon();
#endif
    exposeWindowsAsFrames();
}

QFont japaneseFont(qreal pointSize, bool bold)
{
    QFont font(JapaneseFontFamily);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

namespace {

// The frame `window` has or, not yet shown, will have. Makes the native window.
QMargins frameMargins(QWidget &window)
{
    window.ensurePolished();
    if (QLayout *layout = window.layout())
        layout->activate();
    // The native window, hidden as long as the window is.
    window.winId();
    if (std::optional<QMargins> frame = WindowSystem::frameFromWindowManager(window))
        return *frame;
    // Elsewhere the platform knows the frame from the window's style.
    return window.windowHandle()->frameMargins();
}

// Places the frame of `window` with its top left corner at `frameTopLeft`. The
// window's own geometry leaves out the frame.
void moveFrameTo(QWidget &window, const QMargins &frame, QPoint frameTopLeft)
{
    window.setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), window.size()));
}

}

void askForFrame(QWidget &window)
{
    window.winId();
    WindowSystem::askForFrame(window);
}

void centreOnScreen(QWidget &window)
{
    const QMargins frame = frameMargins(window);
    QRect outer = window.rect().marginsAdded(frame);
    outer.moveCenter(window.screen()->availableGeometry().center());
    moveFrameTo(window, frame, outer.topLeft());
}

void placeInTopRightCorner(QWidget &window)
{
    const QMargins frame = frameMargins(window);
    const QRect area = window.screen()->availableGeometry();
    const int outerWidth = window.width() + frame.left() + frame.right();
    moveFrameTo(window, frame, QPoint(area.x() + area.width() - outerWidth, area.y()));
}

void labelAboveButtons(QWidget &window, QWidget *label, std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons) {
        button->setAutoDefault(true);
        row->addWidget(button);
    }
    row->addStretch();
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int widthForTitle(const QWidget &window)
{
    // Title bars use a bold face about the size of the window's text; both fonts
    // are measured and the wider counts.
    int titleWidth = 0;
    for (QFont font : {window.font(), QFontDatabase::systemFont(QFontDatabase::TitleFont)}) {
        font.setBold(true);
        titleWidth = std::max(titleWidth, QFontMetrics(font).horizontalAdvance(window.windowTitle()));
    }
    // The window icon and three buttons, each as wide as the widest usual title
    // bar button (46 pixels on Windows 10). Window managers that centre the title
    // keep as much room on the icon's side as on the buttons' side, which this
    // allows for too.
    constexpr int IconRoom = 32;
    constexpr int ButtonRoom = 46;
    return titleWidth + IconRoom + 3 * ButtonRoom;
}

void makeRoomForTitle(QWidget &window)
{
    const int needed = widthForTitle(window);
    auto *layout = qobject_cast<QBoxLayout *>(window.layout());
    Q_ASSERT(layout);
    const QMargins margins = layout->contentsMargins();
    layout->addStrut(needed - margins.left() - margins.right());
    layout->activate();
}

void bringForward(QWidget &window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    QApplication::alert(&window);
}

}
