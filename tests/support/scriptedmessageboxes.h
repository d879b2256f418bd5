#pragma once

#include "messageboxes.h"

#include <QList>
#include <QQueue>
#include <QPointer>

#include <functional>

// Answers message boxes from a queue and records every box shown. A box that no
// answer was queued for fails the running test, and so does an answer still
// queued when the object goes (or when checkAllAnswered() is called).
class ScriptedMessageBoxes final : public Ui::MessageBoxes
{
public:
    struct Shown
    {
        Ui::Message message;
        QPointer<QWidget> parent;
    };
    // Called while the box is "up", to look at the state of things at that moment.
    using Responder = std::function<Ui::Answer(const Ui::Message &)>;

    ~ScriptedMessageBoxes() override;

    void answer(Ui::Answer answer);
    void answerWith(Responder responder);

    Ui::Answer show(QWidget *parent, const Ui::Message &message) override;

    const QList<Shown> &shown() const { return shown_; }
    // The texts of the boxes shown so far, in order.
    QStringList texts() const;
    int pending() const { return int(queue_.size()); }
    void checkAllAnswered();

private:
    QQueue<Responder> queue_;
    QList<Shown> shown_;
};
