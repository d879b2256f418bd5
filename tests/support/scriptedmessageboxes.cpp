/*
 * Answers the programs' message boxes in tests: answers are queued beforehand, each box shown
 * takes the next in order, and a box without an answer or an answer without a box fails the test.
 */
#include "scriptedmessageboxes.h"

#include <QTest>

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    checkAllAnswered();
}

void ScriptedMessageBoxes::answer(Look::Answer answer)
{
    queue_.enqueue([answer](const Look::Message &) { return answer; });
}

void ScriptedMessageBoxes::answerWith(Responder responder)
{
    queue_.enqueue(std::move(responder));
}

Look::Answer ScriptedMessageBoxes::show(QWidget *parent, const Look::Message &message)
{
    shown_.append({message, parent});
    if (queue_.isEmpty()) {
        const QString what = QStringLiteral("unexpected message box \"%1\": %2").arg(message.title, message.text);
        QTest::qFail(what.toUtf8().constData(), __FILE__, __LINE__);
        // qFail() does not leave the function, so the caller still gets an answer, the most
        // declining one its buttons offer.
        return message.buttons == Look::Buttons::Ok ? Look::Answer::Ok
             : message.buttons == Look::Buttons::YesNo ? Look::Answer::No
                                                     : Look::Answer::Cancel;
    }
    return queue_.dequeue()(message);
}

QStringList ScriptedMessageBoxes::texts() const
{
    QStringList result;
    for (const Shown &box : shown_)
        result.append(box.message.text);
    return result;
}

void ScriptedMessageBoxes::checkAllAnswered()
{
    if (!queue_.isEmpty()) {
        const QString what = QStringLiteral("%1 queued answer(s) never asked for").arg(queue_.size());
        // Emptied before failing, so that the destructor's check does not report the same answers
        // again.
        queue_.clear();
        QTest::qFail(what.toUtf8().constData(), __FILE__, __LINE__);
    }
}
