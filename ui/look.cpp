#include "look.h"
#include "platform/keyboardfocus.h"
#include "platform/programicon.h"
#include "platform/windowframe.h"

#include "accessibility.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace Look {

namespace {

// A picture drawn at several sizes that reads a size's file only when the size is
// first asked for: Qt's own icon reads every file it is given at once, and a
// window shows one size of each picture, so reading them all cost every start.
class DrawnPictureEngine final : public QIconEngine
{
public:
    explicit DrawnPictureEngine(std::map<int, QString> files) : files_(std::move(files)) {}

    QIconEngine *clone() const override { return new DrawnPictureEngine(*this); }
    bool isNull() override { return files_.empty(); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const auto &file : files_)
            sizes.append(QSize(file.first, file.first));
        return sizes;
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return readFor(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return readFor(size).pixmap(size, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        readFor(rect.size() * painter->device()->devicePixelRatio()).paint(painter, rect, Qt::AlignCenter, mode,
                                                                             state);
    }

private:
    // Qt's icon of the files read so far, given the one that Qt chooses for `size`
    // among all of them: the smallest that covers it, else the largest. Among those
    // read it chooses the same one.
    const QIcon &readFor(const QSize &size)
    {
        auto file = std::find_if(files_.begin(), files_.end(), [&size](const auto &file) {
            return qint64(file.first) * file.first >= qint64(size.width()) * size.height();
        });
        if (file == files_.end() && !files_.empty())
            file = std::prev(files_.end());
        if (file != files_.end() && read_.insert(file->first).second)
            icon_.addFile(file->second, QSize(file->first, file->first));
        return icon_;
    }

    std::map<int, QString> files_;
    std::set<int> read_;
    QIcon icon_;
};

// Calls its function once, after the first expose of its window has been handled,
// which draws the window.
class FirstExpose final : public QObject
{
public:
    FirstExpose(QWindow *window, std::function<void()> then) : QObject(window), then_(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window->isExposed()) {
            window->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] {
                then_();
                deleteLater();
            }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
};

// The look of the system's own style, with focus that can always be seen: the
// control that has the focus shows its focus frame from the moment its window
// opens, not only once Tab has been pressed, and a default button that does not
// have the focus is drawn as any other button, so that nothing but the focused
// control looks as if it had the focus. (Enter still presses the default button.)
class VisibleFocusStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QStyleOptionButton plain;
        QProxyStyle::drawControl(element, withoutDefaultLook(option, plain), painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QStyleOptionButton plain;
        QProxyStyle::drawPrimitive(element, withoutDefaultLook(option, plain), painter, widget);
    }

    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        if (widget->isWindow())
            widget->installEventFilter(&windowsShown_);
    }

    void unpolish(QWidget *widget) override
    {
        widget->removeEventFilter(&windowsShown_);
        QProxyStyle::unpolish(widget);
    }

private:
    // `option` as drawn: a copy in `plain` without the default look when it is a
    // default button that lacks the focus.
    static const QStyleOption *withoutDefaultLook(const QStyleOption *option, QStyleOptionButton &plain)
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (!button || !(button->features & QStyleOptionButton::DefaultButton) || (button->state & State_HasFocus))
            return option;
        plain = *button;
        plain.features &= ~QStyleOptionButton::DefaultButton;
        return &plain;
    }

    // Qt shows a window with its focus frames hidden until a key moves the focus;
    // they are shown from the start.
    class WindowsShown final : public QObject
    {
    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                static_cast<QWidget *>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
            return false;
        }
    } windowsShown_;
};

// A window of the program that goes while it has the keyboard, as a dialog that
// closes, hands it to the window it stood over at once: an X window manager would
// in its own time, and a key pressed meanwhile would go nowhere. Two dialogs that
// go together hand it on twice, the last time to the window under both.
class KeyboardToWindowBelow final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::WindowActivate && type != QEvent::WindowDeactivate && type != QEvent::Hide)
            || !watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (type == QEvent::WindowActivate) {
            keyboard_ = window;
            return false;
        }
        if (type == QEvent::WindowDeactivate) {
            // Left for another program while still shown: the keyboard is the
            // user's, and none of ours takes it when the window goes later. (A
            // window that goes is already hidden as it loses it.)
            if (window == keyboard_ && !window->isHidden())
                keyboard_ = nullptr;
            return false;
        }
        // The window itself, or one that went a moment before over it.
        const QWidget *over = keyboard_;
        while (over && over != window)
            over = over->parentWidget();
        if (!over)
            return false;
        QWidget *below = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        keyboard_ = below;
        if (below && below->isVisible())
            WindowSystem::giveKeyboardNow(*below);
        return false;
    }

private:
    // The window that last had the keyboard: as a window goes the program already
    // holds none as active.
    QPointer<QWidget> keyboard_;
};

}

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
    QApplication::setStyle(new VisibleFocusStyle(QApplication::style()->name()));
    WindowSystem::showProgramIcon();
    installAccessibleInterfaces();
    app.installEventFilter(new KeyboardToWindowBelow(&app));
}

QIcon drawnPicture(const QString &folder)
{
    std::map<int, QString> files;
    const QDir pictures(folder);
    for (const QString &picture : pictures.entryList(QDir::Files))
        files.emplace(QFileInfo(picture).baseName().toInt(), pictures.filePath(picture));
    return QIcon(new DrawnPictureEngine(std::move(files)));
}

void onceOnScreen(QWidget &window, std::function<void()> then)
{
    new FirstExpose(window.windowHandle(), std::move(then));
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

QSize roomWithin(const QWidget &window, const QMargins &frame)
{
    return window.screen()->availableGeometry().size().shrunkBy(frame);
}

// Lays out every layout of `window` with the least room between and around its
// items; for a window whose contents keep their size.
void tighten(QWidget &window)
{
    const QList<QLayout *> layouts = window.findChildren<QLayout *>();
    for (QLayout *layout : layouts) {
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
    }
    for (QLayout *layout : layouts)
        layout->activate();
    window.layout()->activate();
}

// Makes `window` no larger than the available area of its screen leaves room for
// inside `frame`, as far as its contents let it: a window that can be resized is
// made smaller, one whose contents keep their size is laid out more tightly.
void fitInto(QWidget &window, const QMargins &frame)
{
    const QSize room = roomWithin(window, frame);
    if (window.width() <= room.width() && window.height() <= room.height())
        return;
    window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
    if ((window.width() > room.width() || window.height() > room.height()) && window.layout())
        tighten(window);
}

// Places the frame of `window` with its top left corner at `frameTopLeft`, or as
// near as keeps it inside the available area, its title bar first. The window's
// own geometry leaves out the frame.
void moveFrameTo(QWidget &window, const QMargins &frame, QPoint frameTopLeft)
{
    const QRect area = window.screen()->availableGeometry();
    const QSize outer = window.size().grownBy(frame);
    frameTopLeft.setX(std::max(area.left(), std::min(frameTopLeft.x(), area.right() + 1 - outer.width())));
    frameTopLeft.setY(std::max(area.top(), std::min(frameTopLeft.y(), area.bottom() + 1 - outer.height())));
    window.setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), window.size()));
}

}

QSize roomOnScreen(QWidget &window)
{
    return roomWithin(window, frameMargins(window));
}

void askForFrame(QWidget &window)
{
    window.winId();
    WindowSystem::askForFrame(window);
}

void centreOnScreen(QWidget &window)
{
    const QMargins frame = frameMargins(window);
    fitInto(window, frame);
    QRect outer = window.rect().marginsAdded(frame);
    outer.moveCenter(window.screen()->availableGeometry().center());
    moveFrameTo(window, frame, outer.topLeft());
}

void placeInTopRightCorner(QWidget &window)
{
    const QMargins frame = frameMargins(window);
    fitInto(window, frame);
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

void takeBackKeyboard(QWidget &window)
{
    window.raise();
    window.activateWindow();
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
