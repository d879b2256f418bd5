#pragma once

#include <QString>

#include <utility>

// A text of one kind, made from a QString only on purpose (the constructor is
// explicit), so that a call taking texts of several kinds cannot be handed one in
// the place of another without the compiler noticing. `Kind` is any tag type.
template <class Kind>
class TypedText
{
public:
    TypedText() = default;
    explicit TypedText(QString text) : text_(std::move(text)) {}

    const QString &text() const { return text_; }

private:
    QString text_;
};
