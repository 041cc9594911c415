#include "platform/os/EndSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace os {

namespace {

constexpr int kCaught[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the installed instance's pipe; -1 when none is installed.
std::atomic<int> wakeFd{-1};
// Set once, by the first signal or by Begin; never cleared.
std::atomic<bool> ending{false};
// Set by the first SIGINT: only one after it ends the program at once.
std::atomic<bool> interrupted{false};
// An end the loop has not heard this many seconds after its signal ends the
// process with `unheardStatus`; 0: no limit.
std::atomic<int> unheardLimit{0};
std::atomic<int> unheardStatus{0};
// What each signal did before the handler took it over, to put back.
struct sigaction previous[3];
bool handled[3] = {false, false, false};

sigset_t caughtSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : kCaught) sigaddset(&set, number);
    return set;
}

// Only async-signal-safe calls. The first signal wakes the loop; the ones
// that follow are absorbed, but for Ctrl+C pressed again (a SIGINT after a
// SIGINT), which ends the program at once with the signal's own default
// action.
extern "C" void onEndSignal(int number)
{
    const int saved = errno;
    const bool interruptedAgain = number == SIGINT && interrupted.exchange(true);
    if (ending.exchange(true)) {
        if (interruptedAgain) {
            struct sigaction action {};
            action.sa_handler = SIG_DFL;
            sigemptyset(&action.sa_mask);
            sigaction(SIGINT, &action, nullptr);
            sigset_t unblock;
            sigemptyset(&unblock);
            sigaddset(&unblock, SIGINT);
            pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
            raise(SIGINT);
        }
        errno = saved;
        return;
    }
    const int fd = wakeFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    if (const int limit = unheardLimit.load(); limit > 0) ::alarm(static_cast<unsigned>(limit));
    errno = saved;
}

// The end was not heard in time: the loop waits on something that does not
// answer. Unless the limit was lifted meanwhile.
extern "C" void onUnheardEnd(int)
{
    if (unheardLimit.load() > 0) _exit(unheardStatus.load());
}

// Before the program listens: the process ends where it stands.
extern "C" void onEarlyEndSignal(int) { _exit(0); }

// Puts the handler in place of what the signal did, keeping that to put
// back; a signal ignored at start (nohup) stays ignored. Ending at once is
// only for the time before anybody listens: it is not put back.
void takeOver(int i)
{
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    action.sa_mask = caughtSet();
    action.sa_flags = SA_RESTART;
    struct sigaction current {};
    if (sigaction(kCaught[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    if (current.sa_handler == onEarlyEndSignal) {
        current.sa_handler = SIG_DFL;
        current.sa_flags = 0;
    }
    previous[i] = current;
    if (sigaction(kCaught[i], &action, nullptr) == 0) handled[i] = true;
}

} // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) { install(); }

void EndSignals::install()
{
    if (wakeFd.load() >= 0) return;
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &EndSignals::readSignal);
    wakeFd.store(pipe_[1]);

    for (int i = 0; i < 3; ++i) takeOver(i);
    installed_ = true;
}

EndSignals::~EndSignals()
{
    if (installed_) {
        wakeFd.store(-1);
        // Once an end has begun the handler stays: what follows it is absorbed.
        if (!ending.load())
            for (int i = 0; i < 3; ++i)
                if (handled[i]) {
                    sigaction(kCaught[i], &previous[i], nullptr);
                    handled[i] = false;
                }
    }
    notifier_.reset();
    for (int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

void EndSignals::Begin()
{
    ending.store(true);
    // The signals the program handles through none of its instances are
    // absorbed too from now on (but a second Ctrl+C, and one ignored at start).
    for (int i = 0; i < 3; ++i)
        if (!handled[i]) takeOver(i);
}

void EndSignals::EndAtOnceUntilHeard()
{
    struct sigaction action {};
    action.sa_handler = onEarlyEndSignal;
    sigemptyset(&action.sa_mask);
    for (int number : kCaught) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
}

void EndSignals::EndUnlessHeardWithin(int seconds)
{
    if (seconds <= 0) {
        unheardLimit.store(0);
        ::alarm(0);
        return;
    }
    struct sigaction action {};
    action.sa_handler = onUnheardEnd;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    unheardLimit.store(seconds);
}

void EndSignals::SetUnheardEndStatus(int status) { unheardStatus.store(status); }

void EndSignals::readSignal()
{
    unsigned char byte = 0;
    int number = 0;
    // Only the first signal of an end is written: one request.
    while (::read(pipe_[0], &byte, 1) == 1) number = byte;
    if (number) emit requested(number);
}

} // namespace os
