/*
 * Falls back to the clock's date when no valid log-in date is held.
 */
#include "core/clsSecurityOptions.h"

#include "platform/os/Clock.h"

QDate clsSecurityOptions::LastDateSuccess() const
{
    if (lastDateSuccess_ && lastDateSuccess_->isValid()) return *lastDateSuccess_;
    return os::Clock::now().date();
}
