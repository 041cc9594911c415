#include "platform/os/HeldFileGuard.h"

#include "platform/os/HeldFileEngine.h"
#include "platform/os/HeldFiles.h"
#include "platform/os/HeldFileScreen.h"
#include "platform/os/HeldFolders.h"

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
        if (name.isEmpty() || name.startsWith(QLatin1Char(':'))) return nullptr;
        if (HeldFileScreen::mayBeHeld(name) && HeldFiles::names(name)) return new HeldFileEngine(name);
        // The toolkit makes a folder through the engine of the folder it is
        // made in, and renames or links through the engine of the name it
        // starts from: never asking about the name it makes.
        return HeldFolders::near(name) ? new HeldFolderEngine(name) : nullptr;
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
