#include "core/DesktopEnd.h"

#include "platform/os/EndSignals.h"
#include "platform/ui/EventLoopDepth.h"
#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace DesktopEnd {

namespace {

// How often an end before the log-in looks again whether the code running
// under the loop has finished.
constexpr int kLookAgainMs = 20;
// Before a log-in an end that is not over this long after its signal ends
// the process where it stands: the window thread waits on a display that
// stopped answering (nothing typed can be lost yet).
constexpr int kUnheardEndSeconds = 5;

struct State {
    // Goes with the application object, whose loop it wakes.
    QPointer<os::EndSignals> listener;
    QPointer<QObject> context;
    std::function<void()> end;
    bool waitForMainWindow = false;
    bool requested = false;
    bool startFailed = false;
    bool sessionEnded = false;
};

State& state()
{
    // Never destroyed: the application object's teardown may still reach it.
    static auto* kept = new State;
    return *kept;
}

// No account is open: the program ends as closing the log-in window ends it,
// once nothing runs under the loop.
void endBeforeLogin()
{
    State& s = state();
    if (s.end || s.waitForMainWindow) return;
    if (ui::InYield()) {
        QTimer::singleShot(kLookAgainMs, QCoreApplication::instance(), endBeforeLogin);
        return;
    }
    ui::hook().endProgram(s.startFailed ? 1 : 0);
}

void handOn()
{
    State& s = state();
    if (!s.requested) return;
    if (s.end) {
        if (s.context) s.end();
        return;
    }
    endBeforeLogin();
}

void onRequested()
{
    State& s = state();
    if (s.requested) return;
    s.requested = true;
    handOn();
}

void markFailed(bool failed)
{
    state().startFailed = failed;
    os::EndSignals::SetUnheardEndStatus(failed ? 1 : 0);
}

} // namespace

void Listen()
{
    State& s = state();
    // Each start begins sound.
    markFailed(false);
    os::EndSignals::EndUnlessHeardWithin(kUnheardEndSeconds);
    QCoreApplication* app = QCoreApplication::instance();
    if (s.listener || !app) return;
    auto* listener = new os::EndSignals(app);
    if (!listener->Installed()) {
        delete listener;
        return;
    }
    s.listener = listener;
    QObject::connect(listener, &os::EndSignals::requested, app, [] { onRequested(); });
}

void StartFailed() { markFailed(true); }

void StartGoesOn() { markFailed(false); }

void LogInFailed() { markFailed(true); }

void WaitForMainWindow()
{
    State& s = state();
    s.waitForMainWindow = true;
    s.sessionEnded = false;
    // The log-in was good: the main window's end stores what is typed, and
    // takes as long as that takes.
    markFailed(false);
    os::EndSignals::EndUnlessHeardWithin(0);
}

void HandTo(QObject* context, std::function<void()> end)
{
    State& s = state();
    s.context = context;
    s.end = std::move(end);
    if (s.requested && context) QTimer::singleShot(0, context, handOn);
}

void TakeBack()
{
    State& s = state();
    s.context = nullptr;
    s.end = nullptr;
    s.sessionEnded = true;
    // Nothing is handed on any more: the program is ending.
    os::EndSignals::Begin();
}

bool SessionEnded() { return state().sessionEnded; }

} // namespace DesktopEnd
