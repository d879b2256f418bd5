#pragma once

#include "reachablelock.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Look {
class MessageBoxes;
}

namespace Velmo {

// One editor per data file, whoever starts it and from wherever: two editors on one
// data file would each write their own book over the other's work. The first start
// takes a lock beside the data file, in the product folder (where that folder
// cannot be written, in the user's runtime folder), and listens; a later start
// finds the lock held, asks the running editor to come forward and ends. The
// system drops the lock when its editor ends, however it ends. Where the lock
// cannot be had, no editor runs.
class SingleEditor : public QObject
{
    Q_OBJECT
public:
    explicit SingleEditor(QString productFolder, QObject *parent = nullptr);

    // True when this editor is to run: it holds the lock and listens from now on;
    // in a product folder it cannot write, the user has been told in `boxes` that
    // changes cannot be saved there. False when it is not to run: another editor
    // has been asked to come forward, or the user has been told why this start ends.
    bool claim(Look::MessageBoxes &boxes);

signals:
    // A later start asked this editor to come forward.
    void comeForward();

private:
    const QString productFolder_;
    std::unique_ptr<ReachableLock> lock_;
};

}
