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

} // namespace

void Listen()
{
    State& s = state();
    // Each start begins sound.
    s.startFailed = false;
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

void StartFailed() { state().startFailed = true; }

void WaitForMainWindow()
{
    State& s = state();
    s.waitForMainWindow = true;
    s.sessionEnded = false;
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
