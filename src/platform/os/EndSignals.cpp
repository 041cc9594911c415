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

void restoreDefaults()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : kCaught) sigaction(number, &action, nullptr);
}

// Only async-signal-safe calls: put the defaults back and wake the loop.
extern "C" void onEndSignal(int number)
{
    const int saved = errno;
    restoreDefaults();
    const int fd = wakeFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent)
{
    if (wakeFd.load() >= 0) return;
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &EndSignals::readSignal);
    wakeFd.store(pipe_[1]);

    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    for (int number : kCaught) sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (int number : kCaught) sigaction(number, &action, nullptr);
    installed_ = true;
}

EndSignals::~EndSignals()
{
    if (installed_) {
        restoreDefaults();
        wakeFd.store(-1);
    }
    notifier_.reset();
    for (int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

void EndSignals::readSignal()
{
    unsigned char byte = 0;
    int number = 0;
    // Several may have come at once: one request for all of them.
    while (::read(pipe_[0], &byte, 1) == 1) number = byte;
    if (number) emit requested(number);
}

} // namespace os
