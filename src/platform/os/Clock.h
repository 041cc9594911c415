#pragma once

#include <QDateTime>

namespace os {

// The time of day as the program sees it; tests can fix it.
class Clock {
public:
    static QDateTime now();
    static void set(const QDateTime& fixed);
    static void reset();
};

} // namespace os
