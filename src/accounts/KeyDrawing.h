#pragma once

#include "accounts/SafeKeyCrypto.h"

#include <QByteArray>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// One drawing of an account's safe key from a secret's wrap of it, run on a
// worker thread: the wrapping key drawn from the secret (the slow part),
// then the key taken out of its wrap. It starts when told to or when
// someone first waits for it, whichever comes first; whoever needs the key
// waits. Once cancelled, what it draws is dropped. It owns everything it
// works on, so it may outlive whoever started it.
class KeyDrawing : public std::enable_shared_from_this<KeyDrawing> {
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

    // Starts it now unless it has started already.
    void start();
    // Starts it if need be and waits until it has ended or been cancelled.
    void wait();
    // The key drawn: null while it runs, when the secret did not open the
    // wrap, after a cancel, and once taken.
    std::unique_ptr<SafeKeyCrypto::GuardedBytes> take();
    // Drops what it has drawn or will draw, and lets every waiter go.
    void cancel();

private:
    void run();
    // Ends it without a key.
    void end();

    Wrap wrap_;
    std::unique_ptr<SafeKeyCrypto::GuardedBytes> secret_;
    std::function<void()> gate_;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool ended_ = false;
    bool cancelled_ = false;
    std::unique_ptr<SafeKeyCrypto::GuardedBytes> key_;
};
