#include "frmMain.h"

#include "Module1.h"
#include "frmAddSuke.h"
#include "frmDate.h"
#include "frmDel.h"
#include "frmHelp.h"
#include "frmNew.h"
#include "frmVer.h"
#include "guide.h"
#include "look.h"
#include "messageboxes.h"
#include "platform.h"
#include "settingnames.h"
#include "settingsstore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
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
    : QMainWindow(parent), module_(module), workspace_(new QMdiArea(this)),
      helpFolder_(Platform::productFolder())
{
    setObjectName(QStringLiteral("frmMain"));
    // The window manager tells the frame, for centring the window, while the rest
    // is made.
    Ui::askForFrame(*this);
    workspace_->setObjectName(QStringLiteral("workspace"));
    workspace_->setAccessibleName(QStringLiteral("作業領域"));
    // The date list pane is a child window too; it must never be maximised along
    // with an editing window.
    workspace_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    workspace_->viewport()->installEventFilter(this);
    setCentralWidget(workspace_);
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

void frmMain::addEditingWindow(QMdiSubWindow *window)
{
    QList<QMdiSubWindow *> open = workspace_->subWindowList(QMdiArea::CreationOrder);
    open.removeOne(module_.DateList);
    workspace_->addSubWindow(window);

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
    // The pictures live in this static library; a program linking it pulls them in
    // only when asked by name.
    Q_INIT_RESOURCE(toolbar);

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
        {":/toolbar/new.xpm", QStringLiteral("新規作成")},
        {":/toolbar/save.xpm", QStringLiteral("書き込み")},
        {nullptr, {}},
        {":/toolbar/add.xpm", QStringLiteral("スケジュールの追加・変更")},
        {":/toolbar/delete.xpm", QStringLiteral("スケジュールの削除")},
        {nullptr, {}},
        {":/toolbar/help.xpm", QStringLiteral("ヘルプ")},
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
        QAction *action = named(ToolBar1->addAction(QIcon(QString::fromLatin1(button.picture)), button.tip), name);
        action->setToolTip(button.tip);
        action->setData(index);
        // Reachable by Tab like any other control, and named for screen readers.
        QWidget *widget = named(ToolBar1->widgetForAction(action), name);
        widget->setFocusPolicy(Qt::TabFocus);
        widget->setAccessibleName(button.tip);
    }
    connect(ToolBar1, &QToolBar::actionTriggered, this,
            [this](QAction *action) { ToolBar1ButtonClick(action->data().toInt()); });
}

void frmMain::load()
{
    module_.MainWindow = this;

    auto *pane = new frmDate(module_);
    workspace_->addSubWindow(pane);
    module_.DateList = pane;
    // Room beside the pane for one editing window, whatever the main window's size,
    // so that none ever covers the list.
    const QSize editing = frmAddSuke::windowSize(module_);
    const int frame = 2 * workspace_->frameWidth();
    workspace_->setMinimumSize(editing.width() + frmDate::PaneWidth + frame,
                               std::max(editing.height(), int(frmDate::DesignedHeight)) + frame);
    pane->show();
    module_.ArrangeDateList();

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

    module_.RefreshDateList();
}

void frmMain::setHelpFolder(const QString &folder)
{
    helpFolder_ = folder;
}

QString frmMain::helpFilePath() const
{
    return Platform::fileInFolder(helpFolder_, QStringLiteral("velmo.hlp"));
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
    const Ui::Answer answer = module_.boxes().show(
        this, {Module1::AppTitle,
               QStringLiteral("スケジュールデータを全て消去します。\r\nよろしいですか？"),
               Ui::Icon::None, Ui::Buttons::YesNo});
    if (answer == Ui::Answer::Yes) {
        for (qint16 row = 1; row <= ScheduleBook::DayRows; ++row)
            module_.ClearDay(row);
    }
    if (module_.SaveBook())
        module_.SnapshotBook();
    module_.RefreshDateList();
}

void frmMain::Save()
{
    const Ui::Answer answer = module_.boxes().show(
        this, {Module1::AppTitle,
               QStringLiteral("スケジュールデータを書き込みます。\r\nよろしいですか？"),
               Ui::Icon::None, Ui::Buttons::YesNo});
    if (answer == Ui::Answer::Yes && module_.SaveBook())
        module_.SnapshotBook();
}

void frmMain::AddOrChangeDay()
{
    frmNew::open(module_);
}

void frmMain::DeleteDay()
{
    frmDel::open(module_);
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
                         Ui::Icon::Exclamation);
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
        frmHelp::open(this, Platform::fileInFolder(helpFolder_, Ui::GuideFileName));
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
    const Ui::Answer answer = module_.boxes().show(
        this, {Module1::AppTitle, QStringLiteral("スケジュールデータに変更があります\r\n保存しますか？"),
               Ui::Icon::None, Ui::Buttons::YesNoCancel});
    switch (answer) {
    case Ui::Answer::Yes:
        // A failed write keeps the editor open, so the changes are not lost.
        if (!module_.SaveBook())
            return false;
        module_.SnapshotBook();
        return true;
    case Ui::Answer::No:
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
    Ui::centreOnScreen(*this);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The pane follows every change of the workspace's size, that is every resize
    // of the main window.
    if (watched == workspace_->viewport() && event->type() == QEvent::Resize)
        module_.ArrangeDateList();
    return QMainWindow::eventFilter(watched, event);
}
