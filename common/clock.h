#pragma once

#include <QDate>

// Where "today" comes from. The programs use SystemClock; tests set their own.
class Clock
{
public:
    virtual ~Clock();
    virtual QDate today() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDate today() const override;
};
