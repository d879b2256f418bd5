#pragma once

#include <QObject>
#include <QString>

#include <memory>

// A bell that only this user can ring, under a name that nobody can foresee: how a
// later start reaches the holder of a reachable lock. Being rung is the whole
// message. One implementation per system in platform/, chosen by the build.
class Doorbell : public QObject
{
    Q_OBJECT
public:
    explicit Doorbell(QObject *parent = nullptr);
    ~Doorbell() override;

    // Starts listening under a new name that begins with `prefix`: the name to ring
    // it by, or nothing where no bell can be made.
    QString listen(const QString &prefix);
    // Rings the bell of that name, waiting at most `ms` for it to answer; false when
    // there is none.
    static bool ring(const QString &name, int ms);

signals:
    void rung();

private:
    struct Bell;
    std::unique_ptr<Bell> bell_;
};
