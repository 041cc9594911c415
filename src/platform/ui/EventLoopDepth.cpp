#include "platform/ui/EventLoopDepth.h"

#include <QCoreApplication>
#include <QThread>
#include <QtCore/private/qcoreapplication_p.h>

namespace ui {

bool InNestedEventLoop()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Once the program's own loop runs it is the outermost; before it (the
    // log-in, the splash) any loop is one a caller waits on.
    const bool programLoop = static_cast<QCoreApplicationPrivate*>(QObjectPrivate::get(app))->in_exec;
    return QThread::currentThread()->loopLevel() > (programLoop ? 1 : 0);
}

} // namespace ui
