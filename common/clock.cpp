/*
 * Asks the system for the local date anew on each call.
 */
#include "clock.h"

Clock::~Clock() = default;

QDate SystemClock::today() const
{
    return QDate::currentDate();
}
