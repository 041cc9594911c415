#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace os {

// The signals with which the desktop ends a program: SIGTERM (a shutdown
// or a log-out), SIGHUP (the terminal that started it closed) and SIGINT
// (Ctrl+C there). Once caught, the program hears of it in its event loop
// (`requested`), never inside the signal handler. The first signal puts
// each of them back to its default action, so that a second one ends the
// program at once, as if nothing had been caught. One instance at a time.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Whether the handlers are in place (false when another instance has them).
    bool Installed() const { return installed_; }

signals:
    // A signal arrived; `number` is which.
    void requested(int number);

private:
    void readSignal();

    bool installed_ = false;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace os
