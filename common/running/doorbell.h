#pragma once

#include <QObject>
#include <QString>

#include <memory>

// The doorbell at which the holder of a reachable lock is reached (reachablelock.h
// tells how): rung only by this user, answered as the event loop takes each ring.
// One implementation per system in platform/, chosen by the build.
class Doorbell : public QObject
{
    Q_OBJECT
public:
    explicit Doorbell(QObject *parent = nullptr);
    ~Doorbell() override;

    // Starts listening under a new name that begins with `prefix` and a hyphen: the
    // name to ring it by, or nothing where no doorbell can be made. Only the holder
    // of the lock that `prefix` belongs to listens under it, so the doorbells of
    // that prefix that killed holders left behind go first.
    QString listen(const QString &prefix);
    // Rings the doorbell of that name: true once its holder has answered, false when
    // there is none, or no answer within `ms`.
    static bool ring(const QString &name, int ms);

signals:
    void rung();

private:
    // What the system makes the doorbell of, once it listens.
    struct Wiring;
    std::unique_ptr<Wiring> wiring_;
};
