#pragma once

#include "messageboxes.h"

#include <QList>
#include <QQueue>
#include <QPointer>

#include <functional>

// Answers message boxes from a queue and records every box shown. A box that no
// answer was queued for fails the running test, and so does an answer still
// queued when the object goes (or when checkAllAnswered() is called).
class ScriptedMessageBoxes final : public Look::MessageBoxes
{
public:
    struct Shown
    {
        Look::Message message;
        QPointer<QWidget> parent;
    };
    // Called while the box is "up", to look at the state of things at that moment.
    using Responder = std::function<Look::Answer(const Look::Message &)>;

    ~ScriptedMessageBoxes() override;

    void answer(Look::Answer answer);
    void answerWith(Responder responder);

    Look::Answer show(QWidget *parent, const Look::Message &message) override;

    const QList<Shown> &shown() const { return shown_; }
    // The texts of the boxes shown so far, in order.
    QStringList texts() const;
    int pending() const { return int(queue_.size()); }
    void checkAllAnswered();

private:
    QQueue<Responder> queue_;
    QList<Shown> shown_;
};
