/*
 * Gives the fixed moment while a valid one is set, otherwise the system's local time.
 */
#include "platform/os/Clock.h"

namespace os {

namespace {
QDateTime gFixed;
}

QDateTime Clock::now() { return gFixed.isValid() ? gFixed : QDateTime::currentDateTime(); }

void Clock::set(const QDateTime& fixed) { gFixed = fixed; }

void Clock::reset() { gFixed = QDateTime(); }

} // namespace os
