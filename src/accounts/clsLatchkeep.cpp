#include "accounts/clsLatchkeep.h"

#include "accounts/frmHidden.h"
#include "platform/os/Clock.h"

void clsLatchkeep::Freshen(long minutes) { deadline_ = os::Clock::now().addSecs(static_cast<qint64>(minutes) * 60); }

bool clsLatchkeep::IsDue() const { return deadline_.isValid() && os::Clock::now() >= deadline_; }

bool clsLatchkeep::IsLocked() { return ui::loadedInstance<frmHidden>() != nullptr; }

clsLatchkeep& Latchkeep()
{
    static clsLatchkeep latchkeep;
    return latchkeep;
}
