#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class QWidget;

// One editor per user and product folder: two editors on one data file would each
// write their own book over the other's work. The first start takes a lock and
// listens; a later start finds the lock held, asks the running editor to come
// forward and ends. The lock of an editor that was killed is taken over.
class SingleEditor : public QObject
{
    Q_OBJECT
public:
    explicit SingleEditor(const QString &productFolder, QObject *parent = nullptr);

    // True when no other editor runs: this one holds the lock and listens from now
    // on. False when another one does; it has been asked to come forward.
    bool claim();

    // The lock file; it names the process that holds it.
    QString lockFileName() const { return names_.lockFile; }

signals:
    // A later start asked this editor to come forward.
    void comeForward();

private:
    struct Names
    {
        QString lockFile;
        QString server;
    };
    static Names namesFor(const QString &productFolder);
    bool takeOverOwnNumber();
    void askRunningEditor();

    const Names names_;
    QLockFile lock_;
    QLocalServer server_;
};

// Shows `window` in front, restored when minimised, and gives it the focus; where
// the desktop keeps the focus from it, the window asks for attention instead.
void bringForward(QWidget &window);
