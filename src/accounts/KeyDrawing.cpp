#include "accounts/KeyDrawing.h"

#include <system_error>
#include <thread>

KeyDrawing::KeyDrawing(Wrap wrap, std::unique_ptr<SafeKeyCrypto::GuardedBytes> secret, std::function<void()> gate)
    : wrap_(std::move(wrap)), secret_(std::move(secret)), gate_(std::move(gate))
{
}

void KeyDrawing::start()
{
    {
        std::lock_guard lock(mutex_);
        if (started_ || cancelled_) return;
        started_ = true;
    }
    try {
        // A thread of its own, let go: it touches nothing but the drawing
        // it shares, so nobody has to wait for it to end (a log-out while it
        // runs only cancels it), and a forked copy of the program starts its
        // own.
        std::thread([drawing = shared_from_this()] { drawing->run(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the key stays closed.
        end();
    }
}

void KeyDrawing::run()
{
    std::unique_ptr<SafeKeyCrypto::GuardedBytes> key;
    try {
        if (gate_) gate_();
        bool cancelled = false;
        {
            std::lock_guard lock(mutex_);
            cancelled = cancelled_;
        }
        if (!cancelled) {
            const std::unique_ptr<SafeKeyCrypto::GuardedBytes> wrapping =
                SafeKeyCrypto::draw(*secret_, wrap_.salt, wrap_.limits);
            key = SafeKeyCrypto::newKey();
            size_t size = 0;
            if (!wrapping || !SafeKeyCrypto::open(wrapping->data(), wrap_.box, wrap_.ad, key->data(), &size) ||
                size != SafeKeyCrypto::keyBytes())
                key.reset();
        }
    } catch (...) {
        // Out of guarded memory: the key stays closed.
        key.reset();
    }
    secret_.reset();
    std::lock_guard lock(mutex_);
    if (!cancelled_) key_ = std::move(key);
    ended_ = true;
    changed_.notify_all();
}

void KeyDrawing::end()
{
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

void KeyDrawing::wait()
{
    start();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ended_ || cancelled_; });
}

std::unique_ptr<SafeKeyCrypto::GuardedBytes> KeyDrawing::take()
{
    std::lock_guard lock(mutex_);
    return std::move(key_);
}

void KeyDrawing::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    key_.reset();
    changed_.notify_all();
}
