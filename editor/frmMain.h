#pragma once

#include <QMainWindow>

class Module1;
class QMdiArea;

// The editor's main window: a multiple-document frame holding the date list pane
// and the editing windows.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(Module1 &module, QWidget *parent = nullptr);

    // The client area that holds the date list pane and the editing windows.
    QMdiArea *workspace() const;
};
