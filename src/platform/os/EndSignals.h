#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace os {

// The signals with which the desktop ends a program: SIGTERM (a shutdown
// or a log-out), SIGHUP (the terminal that started it closed) and SIGINT
// (Ctrl+C there). Once caught, the program hears of it in its event loop
// (`requested`), never inside the signal handler.
//
// One end at a time: once an end has begun (the first of these signals, or
// Begin for an end that came another way), the signals that follow are
// absorbed until the process is gone; only a SIGINT after a SIGINT (Ctrl+C
// pressed again) ends the program at once. A signal the program was started
// with ignored (nohup) stays ignored. One instance at a time.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    // Puts back what the signals did before, unless an end has begun: then
    // the signals that follow are still absorbed.
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Whether the handlers are in place (false when another instance has them).
    bool Installed() const { return installed_; }

    // An end that came another way (the session manager, the display going
    // away) has begun: the signals that follow are absorbed as well.
    static void Begin();

    // At the program's first line: until an instance has put its handlers
    // in place, these signals end the program at once with status 0, as an
    // end at its first window does. Nothing is written before then, and the
    // toolkit may wait there for a display that does not answer. A signal
    // the program was started with ignored stays ignored.
    static void EndAtOnceUntilHeard();

    // While the program may be unable to act on an end (its window thread
    // can wait on a display that stopped answering), an end signal that is
    // not over `seconds` after it arrived ends the process where it stands,
    // with the status SetUnheardEndStatus gave (0 until then). 0 lifts the
    // limit, also for an end already under way.
    static void EndUnlessHeardWithin(int seconds);
    static void SetUnheardEndStatus(int status);

signals:
    // A signal arrived; `number` is which. Once per end.
    void requested(int number);

private:
    void install();
    void readSignal();

    bool installed_ = false;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace os
