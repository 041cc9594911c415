#include "platform/os/HeldFileGuard.h"

#include "platform/os/HeldFileEngine.h"
#include "platform/os/HeldFiles.h"
#include "platform/os/HeldFileScreen.h"

#include <QtCore/private/qabstractfileengine_p.h>

namespace os::HeldFileGuard {

namespace {

// Asked by the toolkit for every file name it touches, from any thread,
// before it makes its own engine for it. Only the system is asked here,
// never the toolkit's files: they would ask this again.
class Handler : public QAbstractFileEngineHandler {
public:
    QAbstractFileEngine* create(const QString& name) const override
    {
        if (name.isEmpty() || name.startsWith(QLatin1Char(':')) || !HeldFileScreen::mayBeHeld(name)) return nullptr;
        return HeldFiles::names(name) ? new HeldFileEngine(name) : nullptr;
    }
};

} // namespace

void install()
{
    // Made after the toolkit's list of handlers, so gone before it at the
    // process's end: the toolkit asks no handler once it is gone.
    static const Handler handler;
}

} // namespace os::HeldFileGuard
