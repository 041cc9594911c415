#include "accounts/clsLatchkeep.h"

#include "accounts/frmHidden.h"
#include "platform/os/Clock.h"

void clsLatchkeep::Freshen(long minutes) { deadline_ = os::Clock::now().addSecs(static_cast<qint64>(minutes) * 60); }

bool clsLatchkeep::IsDue() const { return deadline_.isValid() && os::Clock::now() >= deadline_; }

namespace {
// How long after an unlock a minimized report counts as a late one.
constexpr qint64 kLateReportSeconds = 3;
} // namespace

void clsLatchkeep::Lifted() { liftedAt_ = os::Clock::now(); }

bool clsLatchkeep::JustLifted() const
{
    if (!liftedAt_.isValid()) return false;
    const QDateTime now = os::Clock::now();
    return now >= liftedAt_ && now < liftedAt_.addSecs(kLateReportSeconds);
}

bool clsLatchkeep::IsLocked() { return ui::loadedInstance<frmHidden>() != nullptr; }

clsLatchkeep& Latchkeep()
{
    static clsLatchkeep latchkeep;
    return latchkeep;
}
