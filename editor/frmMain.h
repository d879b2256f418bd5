#pragma once

#include "schedulebook.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSessionManager;
class QToolBar;

namespace Velmo {

class Module1;
class frmCalendar;

// The editor's main window: a multiple-document frame holding the date list pane
// and the editing windows. It owns the editor's life: it loads the book as it is
// made, and asks about unsaved changes whenever it is about to close.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(Module1 &module, QWidget *parent = nullptr);
    ~frmMain() override;

    // The client area that holds the date list pane and the editing windows.
    QMdiArea *workspace() const;
    // Adds a new editing window to the workspace, in the part of it left of the
    // date list pane, so that the pane stays in view: one step down and right from
    // the editing window opened last that is still open, or in the top left corner
    // when there is none or that step would reach past the part's edge.
    void addEditingWindow(QMdiSubWindow *window);

    // The "velmo.hlp" that the help command opens, or without it the users' guide
    // beside it: in the editor's working folder, the product folder (main.cpp),
    // where both ship beside the editor and its data file.
    QString helpFilePath() const;

    // Runs the command of toolbar button `index` (1 to 7, separators counted);
    // the separators (3 and 6) and any other index do nothing.
    void ToolBar1ButtonClick(int index);

    // The commands of the menus and the toolbar.
    void New();
    void Save();
    void AddOrChangeDay();
    void DeleteDay();
    void HelpContents();
    void VersionInformation();
    // Shows or hides the month view, and remembers it for the next start.
    void ShowCalendar(bool shown);

signals:
    // The window is on screen for the first time, drawn, and keeps room beside the
    // date list for an editing window.
    void onScreen();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void load();
    // Places the date list pane at the workspace's right edge, from top to bottom,
    // and moves the editing windows out of its way.
    void ArrangeDateList();
    // Adds `window` to the workspace, its title bar with the program's icon.
    void addWithProgramIcon(QMdiSubWindow *window);
    // Makes the workspace large enough for a child window of `size` beside the
    // pane, and for the pane; once the main window is shown, only as far as it
    // still fits the screen.
    void keepRoomBesidePane(QSize size);
    void readerStartupToggled(bool checked);
    // The day the date dialog and the deletion dialog start from: the DateKey of the
    // date selected in the date list, or "".
    QString selectedKey() const;
    // Whether closing now would ask; and the question itself, true when the
    // editor may end.
    bool closingAsks() const;
    bool mayClose();
    void commitData(QSessionManager &manager);

    // The menus, their entries and the toolbar, named as the program names them.
    QMenu *mnuFile;
    QAction *mnuNew;
    QAction *mnuSave;
    QAction *mnuExit;
    QMenu *mnuSuke;
    QAction *mnuAdd;
    QAction *mnuDel;
    QAction *mnuReader;
    QAction *mnuCalendar;
    QMenu *mnuHelp;
    QAction *mnuTOC;
    QAction *mnuVer;
    QToolBar *ToolBar1;
    frmCalendar *calendar_ = nullptr;

    Module1 &module_;
    QMdiArea *workspace_;
    bool centred_ = false;
    // The book as it was when the closing question was answered No.
    std::optional<ScheduleBook> declinedBook_;
};

}
