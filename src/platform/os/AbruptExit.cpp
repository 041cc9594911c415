#include "platform/os/AbruptExit.h"

#include <QString>
#include <QtGlobal>
#include <csignal>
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

[[noreturn]] void endAtOnce()
{
    std::fflush(nullptr);
    std::_Exit(1);
}

// Runs the work set, if any; true when there was work (the process must end
// now, nothing torn down).
bool runPendingWork()
{
    // An exit() from inside the work ends the process at once: nothing may
    // be torn down under the work.
    if (working) endAtOnce();
    std::function<void()> work;
    work.swap(pendingWork());
    if (!work) return false;
    working = true;
    try {
        work();
    } catch (...) {
        // Nothing is left to tell it to: the process is ending.
    }
    return true;
}

extern "C" void runAtExit()
{
    if (runPendingWork()) endAtOnce();
}

QtMessageHandler previousHandler = nullptr;

// The toolkit's last words before it calls exit() for a lost display (its
// own check of the connection, or the display library's fatal I/O error).
bool displayLost(const QString& message)
{
    return message.startsWith(QLatin1String("The X11 connection broke"));
}

void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (previousHandler) previousHandler(type, context, message);
    if (type != QtWarningMsg || !displayLost(message)) return;
    // exit() follows this report: whatever the program still holds is left
    // to the system rather than torn down under its users.
    runPendingWork();
    endAtOnce();
}

extern "C" void writeIntoAClosedConnection(int) {}

// A write into the display's connection after the server has closed it
// raises SIGPIPE, whose default ends the process there and then: before the
// toolkit reports the broken connection, and so before the work. Caught, the
// signal does nothing and the write fails; the toolkit then reports it. A
// handler rather than ignoring it: a program started from here gets the
// signal's default back.
void survivePipeWrites()
{
    struct sigaction action {};
    action.sa_handler = writeIntoAClosedConnection;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

} // namespace

void WatchForLostDisplay()
{
    static const bool installed = [] {
        survivePipeWrites();
        previousHandler = qInstallMessageHandler(watchMessages);
        return true;
    }();
    (void)installed;
}

void SetAbruptExitWork(std::function<void()> work)
{
    WatchForLostDisplay();
    static const bool registered = std::atexit(runAtExit) == 0;
    (void)registered;
    pendingWork() = std::move(work);
}

} // namespace os
