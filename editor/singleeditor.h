#pragma once

#include "reachablelock.h"

#include <QObject>
#include <QString>

namespace Ui {
class MessageBoxes;
}

// One editor per data file, whoever starts it and from wherever: two editors on one
// data file would each write their own book over the other's work. The first start
// takes a lock beside the data file, in the product folder, and listens; a later
// start finds the lock held, asks the running editor to come forward and ends.
// The system drops the lock when its editor ends, however it ends.
class SingleEditor : public QObject
{
    Q_OBJECT
public:
    explicit SingleEditor(const QString &productFolder, QObject *parent = nullptr);

    // True when this editor is to run: it holds the lock and listens from now on (or
    // no lock can be made there at all). False when another editor edits the data
    // file: it has been asked to come forward, or, when it cannot be, the user has
    // been told in `boxes` why this start ends.
    bool claim(Ui::MessageBoxes &boxes);

    QString lockFileName() const { return beacon_.lock().path(); }

signals:
    // A later start asked this editor to come forward.
    void comeForward();

private:
    ReachableLock beacon_;
};
