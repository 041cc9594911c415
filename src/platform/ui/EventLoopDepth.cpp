#include "platform/ui/EventLoopDepth.h"

#include <QCoreApplication>
#include <QThread>
#include <QtCore/private/qcoreapplication_p.h>

namespace ui {

namespace {
// Yields of the main thread under way, one inside another.
int yields = 0;
// Shows of windows under way, one inside another.
int shows = 0;
} // namespace

YieldScope::YieldScope() { ++yields; }
YieldScope::~YieldScope() { --yields; }

ShowScope::ShowScope() { ++shows; }
ShowScope::~ShowScope() { --shows; }

bool InYield() { return yields > 0; }

bool InNestedEventLoop()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    if (yields > 0 || shows > 0) return true;
    // Once the program's own loop runs it is the outermost; before it (the
    // log-in, the splash) any loop is one a caller waits on.
    const bool programLoop = static_cast<QCoreApplicationPrivate*>(QObjectPrivate::get(app))->in_exec;
    return QThread::currentThread()->loopLevel() > (programLoop ? 1 : 0);
}

} // namespace ui
