#include "platform/os/AbruptExit.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace os {

namespace {

std::function<void()>& pendingWork()
{
    // Never destroyed: it must outlive every other static of the program.
    static auto* work = new std::function<void()>();
    return *work;
}

// Whether the work runs now.
bool working = false;

void runPendingWork()
{
    // An exit() from inside the work ends the process at once: nothing may
    // be torn down under the work.
    if (working) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    std::function<void()> work;
    work.swap(pendingWork());
    if (!work) return;
    working = true;
    try {
        work();
    } catch (...) {
        // Nothing is left to tell it to: the process is ending.
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

extern "C" void runAtExit() { runPendingWork(); }

QtMessageHandler previousHandler = nullptr;

// The toolkit's last words before it calls exit() for a lost display.
bool displayLost(const QString& message)
{
    return message.startsWith(QLatin1String("The X11 connection broke"));
}

void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (previousHandler) previousHandler(type, context, message);
    if (type == QtWarningMsg && displayLost(message)) runPendingWork();
}

} // namespace

void SetAbruptExitWork(std::function<void()> work)
{
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(watchMessages);
        return std::atexit(runAtExit) == 0;
    }();
    (void)installed;
    pendingWork() = std::move(work);
}

} // namespace os
