#pragma once

#include "clock.h"

// A clock whose "today" the test sets.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDate date = QDate(2000, 5, 7)) : date_(date) {}
    QDate today() const override { return date_; }
    void setToday(QDate date) { date_ = date; }

private:
    QDate date_;
};
