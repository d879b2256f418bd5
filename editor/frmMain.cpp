#include "frmMain.h"

#include "dates.h"
#include "frmAddSuke.h"
#include "frmCalendar.h"
#include "frmDate.h"
#include "frmDel.h"
#include "frmHelp.h"
#include "frmNew.h"
#include "frmVer.h"
#include "guide.h"
#include "look.h"
#include "messageboxes.h"
#include "Module1.h"
#include "platform/paths.h"
#include "platform/programicon.h"
#include "settingnames.h"
#include "settingsstore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace Velmo {

namespace {

// 9855 x 7455 twips at 15 twips to a pixel.
constexpr QSize DesignedSize(657, 497);
// 420 twips.
constexpr int ToolBarHeight = 28;

// Every control and action carries its name, as the program names it.
template <typename T>
T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

// A menu and its own entry in the menu bar go by one name.
QMenu *namedMenu(QMenu *menu, const QString &name)
{
    menu->menuAction()->setObjectName(name);
    return named(menu, name);
}

}

frmMain::frmMain(Module1 &module, QWidget *parent)
    : QMainWindow(parent), module_(module), workspace_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMain"));
    // The window manager tells the frame, for centring the window, while the rest
    // is made.
    Look::askForFrame(*this);
    workspace_->setObjectName(QStringLiteral("workspace"));
    workspace_->setAccessibleName(QStringLiteral("作業領域"));
    // The date list pane is a child window too; it must never be maximised along
    // with an editing window.
    workspace_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // An editing window that reaches past the workspace's edge, as on a small
    // screen, is scrolled to.
    workspace_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace_->viewport()->installEventFilter(this);
    setCentralWidget(workspace_);
    // The program's icon for the editing windows' title bars (addEditingWindow).
    workspace_->setWindowIcon(WindowSystem::programIcon());
    buildMenus();
    buildToolBar();
    resize(DesignedSize);
#if QT_CONFIG(sessionmanager)
    connect(qApp, &QGuiApplication::commitDataRequest, this, &frmMain::commitData);
#endif
    load();
}

frmMain::~frmMain()
{
    module_.MainWindow = nullptr;
    module_.DateList = nullptr;
}

QMdiArea *frmMain::workspace() const
{
    return workspace_;
}

void frmMain::addWithProgramIcon(QMdiSubWindow *window)
{
    workspace_->addSubWindow(window);
    // Its title bar shows the icon it was given, or the style's when it was made
    // without one (on Windows, where the application has none of its own): given
    // again in the workspace, it shows the program's.
    window->setWindowIcon(workspace_->windowIcon());
}

void frmMain::addEditingWindow(QMdiSubWindow *window)
{
    QList<QMdiSubWindow *> open = workspace_->subWindowList(QMdiArea::CreationOrder);
    open.removeOne(module_.DateList);
    open.removeOne(calendar_);
    addWithProgramIcon(window);

    const QRect free(0, 0, module_.DateList->x(), workspace_->viewport()->height());
    QPoint place(0, 0);
    if (!open.isEmpty()) {
        // A step of one title bar leaves the title of the window before in view.
        const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        const QPoint next = open.last()->pos() + QPoint(step, step);
        if (free.contains(QRect(next, window->size())))
            place = next;
    }
    window->move(place);
}

void frmMain::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    mnuFile = namedMenu(menuBar()->addMenu(QStringLiteral("ファイル(&F)")), QStringLiteral("mnuFile"));
    mnuNew = named(mnuFile->addAction(QStringLiteral("新規作成(&N)"), this, &frmMain::New),
                   QStringLiteral("mnuNew"));
    mnuSave = named(mnuFile->addAction(QStringLiteral("書き込み(&S)"), this, &frmMain::Save),
                    QStringLiteral("mnuSave"));
    mnuSave->setShortcut(Qt::CTRL | Qt::Key_S);
    named(mnuFile->addSeparator(), QStringLiteral("mnuSep2"));
    mnuExit = named(mnuFile->addAction(QStringLiteral("終了(&X)"), this, &QWidget::close),
                    QStringLiteral("mnuExit"));

    mnuSuke = namedMenu(menuBar()->addMenu(QStringLiteral("スケジュール(&S)")), QStringLiteral("mnuSuke"));
    mnuAdd = named(mnuSuke->addAction(QStringLiteral("スケジュールの追加・変更(&A)..."), this,
                                      &frmMain::AddOrChangeDay),
                   QStringLiteral("mnuAdd"));
    mnuAdd->setShortcut(Qt::Key_F2);
    mnuDel = named(mnuSuke->addAction(QStringLiteral("スケジュールの削除(&D)..."), this,
                                      &frmMain::DeleteDay),
                   QStringLiteral("mnuDel"));
    mnuDel->setShortcut(Qt::Key_Delete);
    mnuReader = named(mnuSuke->addAction(QStringLiteral("Lumetraの起動")), QStringLiteral("mnuReader"));
    mnuReader->setCheckable(true);
    mnuReader->setChecked(true);
    connect(mnuReader, &QAction::triggered, this, &frmMain::readerStartupToggled);
    mnuCalendar = named(mnuSuke->addAction(Look::drawnPicture(QStringLiteral(":/toolbar/calendar")),
                                           QStringLiteral("カレンダー(&C)")),
                        QStringLiteral("mnuCalendar"));
    mnuCalendar->setCheckable(true);
    mnuCalendar->setToolTip(QStringLiteral("カレンダー"));
    connect(mnuCalendar, &QAction::triggered, this, &frmMain::ShowCalendar);

    mnuHelp = namedMenu(menuBar()->addMenu(QStringLiteral("ヘルプ(&H)")), QStringLiteral("mnuHelp"));
    mnuTOC = named(mnuHelp->addAction(QStringLiteral("目次(&H)..."), this, &frmMain::HelpContents),
                   QStringLiteral("mnuTOC"));
    mnuTOC->setShortcut(Qt::Key_F1);
    mnuVer = named(mnuHelp->addAction(QStringLiteral("バージョン情報(&V)..."), this,
                                      &frmMain::VersionInformation),
                   QStringLiteral("mnuVer"));

    // The menu bar offers no menu of its own to hide the toolbar.
    menuBar()->setContextMenuPolicy(Qt::PreventContextMenu);
}

void frmMain::buildToolBar()
{
    ToolBar1 = new QToolBar(QStringLiteral("ツールバー"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(QStringLiteral("ツールバー"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setFixedHeight(ToolBarHeight);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    struct Button { const char *picture; QString tip; };
    // Left to right; an empty picture is a separator. The index counts separators.
    const Button buttons[] = {
        {":/toolbar/new", QStringLiteral("新規作成")},
        {":/toolbar/save", QStringLiteral("書き込み")},
        {nullptr, {}},
        {":/toolbar/add", QStringLiteral("スケジュールの追加・変更")},
        {":/toolbar/delete", QStringLiteral("スケジュールの削除")},
        {nullptr, {}},
        {":/toolbar/help", QStringLiteral("ヘルプ")},
    };
    int index = 0;
    for (const Button &button : buttons) {
        ++index;
        // A button and its action go by the button's index: Button1 to Button7.
        const QString name = QStringLiteral("Button%1").arg(index);
        if (!button.picture) {
            QAction *separator = named(ToolBar1->addSeparator(), name);
            separator->setData(index);
            named(ToolBar1->widgetForAction(separator), name);
            continue;
        }
        QAction *action = named(ToolBar1->addAction(Look::drawnPicture(QString::fromLatin1(button.picture)), button.tip), name);
        action->setToolTip(button.tip);
        action->setData(index);
        // Reachable by Tab like any other control, and named for screen readers.
        QWidget *widget = named(ToolBar1->widgetForAction(action), name);
        widget->setFocusPolicy(Qt::TabFocus);
        widget->setAccessibleName(button.tip);
    }
    // The month view's entry of the menu, shown and hidden from here too; not one of
    // the buttons that go by their index.
    named(ToolBar1->widgetForAction(named(ToolBar1->addSeparator(), QStringLiteral("Button8"))),
          QStringLiteral("Button8"));
    ToolBar1->addAction(mnuCalendar);
    QWidget *calendarButton = named(ToolBar1->widgetForAction(mnuCalendar), QStringLiteral("Button9"));
    calendarButton->setFocusPolicy(Qt::TabFocus);
    calendarButton->setAccessibleName(QStringLiteral("カレンダー"));
    connect(ToolBar1, &QToolBar::actionTriggered, this,
            [this](QAction *action) { ToolBar1ButtonClick(action->data().toInt()); });
}

void frmMain::load()
{
    module_.MainWindow = this;

    auto *pane = new frmDate(module_);
    workspace_->addSubWindow(pane);
    module_.DateList = pane;
    // The month view in the room left of the pane; closed, it stays hidden until
    // shown again, also at the next start.
    calendar_ = new frmCalendar(module_);
    addWithProgramIcon(calendar_);
    connect(calendar_, &frmCalendar::closedByUser, this, [this] { ShowCalendar(false); });
    // It lies under the editing windows like a calendar on the desk, also while the
    // keyboard is in it, so that it never hides one.
    connect(workspace_, &QMdiArea::subWindowActivated, calendar_, [this](QMdiSubWindow *window) {
        if (window == calendar_)
            calendar_->lower();
    });
    // Room beside the pane for every date of the month view and for one editing
    // window, whatever the main window's size, so that none ever covers the list.
    // The editing window is measured once the main window is on screen: it takes a
    // window made and thrown away, and no editing window opens before then.
    keepRoomBesidePane(calendar_->minimumSizeHint());
    Look::onceOnScreen(*this, [this] {
        keepRoomBesidePane(frmAddSuke::windowSize(module_));
        emit onScreen();
    });
    pane->show();
    const bool calendarShown = module_.settings().ReadSetting(SettingNames::Calendar) != SettingNames::CalendarHidden;
    mnuCalendar->setChecked(calendarShown);
    calendar_->setVisible(calendarShown);
    ArrangeDateList();
    // The keyboard starts in the date list, as it always has.
    workspace_->setActiveSubWindow(pane);

    if (module_.settings().ReadSetting(SettingNames::Startup)
        == SettingNames::StartupOff)
        mnuReader->setChecked(false);

    setWindowTitle(Module1::AppTitle);

    module_.RemoveLeftovers();
    module_.LoadBook();
    module_.SnapshotBook();
    module_.DropPastDays();
    // Past days dropped or rows reordered: the file is brought in line at once. If
    // that write fails the user has been told, and closing will offer it again.
    if (module_.BookChanged() && module_.SaveBook())
        module_.SnapshotBook();
    module_.TellUnreadFile(this);

    module_.BookEdited();
}

void frmMain::ArrangeDateList()
{
    // The pane reaches from directly below the toolbar (the workspace's top) to the
    // bottom of the workspace, and stands at its right edge; the list fills it.
    const QSize area = workspace_->viewport()->size();
    const QRect pane(area.width() - frmDate::PaneWidth, 0, frmDate::PaneWidth, area.height());
    module_.DateList->setGeometry(pane);
    // The month view fills the room left of it.
    if (calendar_)
        calendar_->setGeometry(0, 0, pane.left(), area.height());
    // The editing windows move out of its way, left of it and up from the bottom;
    // the workspace is never too small to hold one there.
    const QList<QMdiSubWindow *> windows = workspace_->subWindowList();
    for (QMdiSubWindow *window : windows) {
        if (window == module_.DateList || window == calendar_)
            continue;
        const QPoint place(std::max(0, std::min(window->x(), pane.left() - window->width())),
                           std::max(0, std::min(window->y(), area.height() - window->height())));
        window->move(place);
    }
}

QString frmMain::helpFilePath() const
{
    return Platform::fileInFolder(QDir::currentPath(), QStringLiteral("velmo.hlp"));
}

void frmMain::ToolBar1ButtonClick(int index)
{
    switch (index) {
    case 1: New(); break;
    case 2: Save(); break;
    case 4: AddOrChangeDay(); break;
    case 5: DeleteDay(); break;
    case 7: HelpContents(); break;
    default: break;
    }
}

void frmMain::New()
{
    const Look::Answer answer = module_.boxes().show(
        this, {Module1::AppTitle,
               QStringLiteral("スケジュールデータを全て消去します。\r\nよろしいですか？"),
               Look::Icon::None, Look::Buttons::YesNo});
    if (answer == Look::Answer::Yes) {
        for (qint16 row = 1; row <= ScheduleBook::DayRows; ++row)
            module_.ClearDay(row);
    }
    if (module_.SaveBook())
        module_.SnapshotBook();
    module_.BookEdited();
}

void frmMain::Save()
{
    const Look::Answer answer = module_.boxes().show(
        this, {Module1::AppTitle,
               QStringLiteral("スケジュールデータを書き込みます。\r\nよろしいですか？"),
               Look::Icon::None, Look::Buttons::YesNo});
    if (answer == Look::Answer::Yes && module_.SaveBook())
        module_.SnapshotBook();
}

void frmMain::AddOrChangeDay()
{
    frmNew::open(module_, selectedKey());
}

void frmMain::DeleteDay()
{
    frmDel::open(module_, selectedKey());
}

QString frmMain::selectedKey() const
{
    // The month view's day while the user works in it, else the date list's.
    if (calendar_ && calendar_->isVisible() && workspace_->activeSubWindow() == calendar_) {
        const QDate date = calendar_->selectedDate();
        return Dates::dateKey(date.year(), date.month(), date.day());
    }
    return module_.DateList ? module_.DateList->selectedKey() : QString();
}

void frmMain::ShowCalendar(bool shown)
{
    mnuCalendar->setChecked(shown);
    calendar_->setVisible(shown);
    if (shown) {
        ArrangeDateList();
        workspace_->setActiveSubWindow(calendar_);
        calendar_->setFocus();
    }
    if (!module_.settings().WriteSetting(SettingNames::Calendar, shown ? QString() : SettingNames::CalendarHidden))
        module_.boxes().tell(this, Module1::AppTitle,
                             QStringLiteral("設定を書き込めなかったため、次の起動時のカレンダーは今回と同じにはなりません。"),
                             Look::Icon::Exclamation);
}

void frmMain::readerStartupToggled(bool checked)
{
    // The action has already toggled its own mark: a cleared mark turns the reader off.
    if (module_.settings().WriteSetting(SettingNames::Startup,
                                        checked ? QString() : SettingNames::StartupOff))
        return;
    // The mark keeps showing what is stored.
    mnuReader->setChecked(!checked);
    module_.boxes().tell(this, Module1::AppTitle,
                         QStringLiteral("設定を書き込めなかったため、「Lumetraの起動」は変わっていません。"),
                         Look::Icon::Exclamation);
}

void frmMain::HelpContents()
{
    // A help file beside the editor is handed to the desktop's viewer for it;
    // without one, the users' guide that ships beside the editor is shown. When
    // neither can be shown, nothing is said.
    const QString path = helpFilePath();
    if (QFileInfo(path).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    else
        frmHelp::open(this, Platform::fileInFolder(QDir::currentPath(), Look::GuideFileName));
}

void frmMain::VersionInformation()
{
    frmVer::open(this);
}

bool frmMain::closingAsks() const
{
    return module_.BookChanged() && !(declinedBook_ && *declinedBook_ == module_.ScheduleBook);
}

bool frmMain::mayClose()
{
    if (!closingAsks())
        return true;
    const Look::Answer answer = module_.boxes().show(
        this, {Module1::AppTitle, QStringLiteral("スケジュールデータに変更があります\r\n保存しますか？"),
               Look::Icon::None, Look::Buttons::YesNoCancel});
    switch (answer) {
    case Look::Answer::Yes:
        // A failed write keeps the editor open, so the changes are not lost.
        if (!module_.SaveBook())
            return false;
        module_.SnapshotBook();
        return true;
    case Look::Answer::No:
        // Remembered, so the closing that follows a session's end asks only once.
        declinedBook_ = module_.ScheduleBook;
        return true;
    default:
        return false;
    }
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // The editor ends with its main window: its other windows go with it.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != this && window->isVisible())
            window->close();
    }
}

#if QT_CONFIG(sessionmanager)
void frmMain::commitData(QSessionManager &manager)
{
    // Logging off asks the closing question too; Cancel, or a write that fails,
    // stops the session from ending.
    if (!closingAsks() || !manager.allowsInteraction())
        return;
    const bool mayEnd = mayClose();
    manager.release();
    if (!mayEnd)
        manager.cancel();
}
#endif

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    // The room kept so far, as far as the screen allows.
    keepRoomBesidePane({});
    Look::centreOnScreen(*this);
}

void frmMain::keepRoomBesidePane(QSize size)
{
    const int frame = 2 * workspace_->frameWidth();
    const QSize needed(size.width() + frmDate::PaneWidth + frame,
                       std::max(size.height(), int(frmDate::DesignedHeight)) + frame);
    QSize room = workspace_->minimumSize().expandedTo(needed);
    // On a small screen, or at a large scale, the room gives way, so that the main
    // window fits the screen; what lies beyond the workspace's edge is scrolled to.
    if (centred_)
        room = room.boundedTo(Look::roomOnScreen(*this) - (this->size() - workspace_->size()));
    workspace_->setMinimumSize(room);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The pane follows every change of the workspace's size, that is every resize
    // of the main window.
    if (watched == workspace_->viewport() && event->type() == QEvent::Resize && module_.DateList)
        ArrangeDateList();
    return QMainWindow::eventFilter(watched, event);
}

}
