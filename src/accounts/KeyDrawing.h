#pragma once

#include "accounts/SafeKeyCrypto.h"

#include <QByteArray>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// One drawing of an account's safe key from a secret's wrap of it, run on a
// worker thread: the wrapping key drawn from the secret (the slow part),
// then the key taken out of its wrap. Whoever needs the key waits for it;
// once cancelled, what it draws is dropped. It owns everything it works
// on, so it may outlive whoever started it.
class KeyDrawing {
public:
    // A wrap of the key as stored, and what it is bound to.
    struct Wrap {
        QByteArray salt;
        SafeKey::Limits limits{};
        QByteArray box;
        QByteArray ad;
    };

    KeyDrawing(Wrap wrap, std::unique_ptr<SafeKeyCrypto::GuardedBytes> secret, std::function<void()> gate);
    KeyDrawing(const KeyDrawing&) = delete;
    KeyDrawing& operator=(const KeyDrawing&) = delete;

    // Runs the drawing on a worker thread.
    static void start(const std::shared_ptr<KeyDrawing>& drawing);

    // Waits until the drawing has ended or been cancelled.
    void wait();
    // The key drawn: null while it runs, when the secret did not open the
    // wrap, after a cancel, and once taken.
    std::unique_ptr<SafeKeyCrypto::GuardedBytes> take();
    // Drops what it has drawn or will draw, and lets every waiter go.
    void cancel();

private:
    void run();

    Wrap wrap_;
    std::unique_ptr<SafeKeyCrypto::GuardedBytes> secret_;
    std::function<void()> gate_;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    bool cancelled_ = false;
    std::unique_ptr<SafeKeyCrypto::GuardedBytes> key_;
};
