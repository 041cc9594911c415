#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace os {

// A long run of items made ready on other threads and used in order:
// `source` runs on a thread of its own and hands each item to the function
// it is given; `work` makes each item into a result on one of `workers`
// threads; `take` gets the results on the calling thread, in the order the
// source gave the items. At most `window` items are held at any time, so
// memory stays bounded however many the source gives.
//
// A failure stops the run and is thrown on the calling thread once every
// thread has ended. A failure of `work` for an item, or of `source` after
// some items, is thrown after `take` has had every result before it, as if
// everything ran on one thread; a failure of `take` stops the run at once.
template <class Item, class Result>
void runInOrder(const std::function<void(const std::function<void(Item&&)>&)>& source,
                const std::function<Result(Item&)>& work, const std::function<void(Result&)>& take, int workers,
                int window);

namespace pipeline_detail {
// Thrown through the source when the run has stopped; never leaves runInOrder.
struct Stopped {};
} // namespace pipeline_detail

template <class Item, class Result>
void runInOrder(const std::function<void(const std::function<void(Item&&)>&)>& source,
                const std::function<Result(Item&)>& work, const std::function<void(Result&)>& take, int workers,
                int window)
{
    if (workers < 1) workers = 1;
    if (window < 1) window = 1;
    struct Slot {
        std::optional<Item> item;
        std::optional<Result> result;
        std::exception_ptr failure;
        bool done = false;
    };
    std::vector<Slot> ring(static_cast<size_t>(window));
    const auto slotOf = [&](std::int64_t n) -> Slot& { return ring[static_cast<size_t>(n % window)]; };

    std::mutex mutex;
    std::condition_variable room;      // the source may add an item
    std::condition_variable ready;     // a worker may start an item
    std::condition_variable finished;  // the next result in order may be taken
    std::int64_t given = 0, started = 0, taken = 0;
    bool sourceEnded = false;
    bool stop = false;
    std::exception_ptr sourceFailure;

    const auto endSource = [&](std::exception_ptr failure) {
        {
            std::lock_guard lock(mutex);
            sourceEnded = true;
            sourceFailure = std::move(failure);
        }
        ready.notify_all();
        finished.notify_all();
    };
    const auto read = [&] {
        try {
            source([&](Item&& item) {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] { return stop || given - taken < window; });
                if (stop) throw pipeline_detail::Stopped{};
                slotOf(given).item.emplace(std::move(item));
                ++given;
                lock.unlock();
                ready.notify_one();
            });
            endSource(nullptr);
        } catch (const pipeline_detail::Stopped&) {
            endSource(nullptr);
        } catch (...) {
            endSource(std::current_exception());
        }
    };
    const auto makeReady = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            ready.wait(lock, [&] { return stop || started < given || sourceEnded; });
            if (stop || started == given) return;
            const std::int64_t n = started++;
            Slot& slot = slotOf(n);
            lock.unlock();
            // The slot is this thread's alone until it is marked done.
            try {
                slot.result.emplace(work(*slot.item));
            } catch (...) {
                slot.failure = std::current_exception();
            }
            slot.item.reset();
            lock.lock();
            slot.done = true;
            if (n == taken) finished.notify_one();
        }
    };

    std::vector<std::thread> threads;
    std::exception_ptr failure;
    try {
        threads.reserve(static_cast<size_t>(workers) + 1);
        threads.emplace_back(read);
        for (int i = 0; i < workers; ++i) threads.emplace_back(makeReady);
        for (;;) {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return slotOf(taken).done || (sourceEnded && taken == given); });
            Slot& slot = slotOf(taken);
            if (!slot.done) {
                failure = sourceFailure;
                break;
            }
            lock.unlock();
            if (slot.failure) std::rethrow_exception(slot.failure);
            take(*slot.result);
            slot.result.reset();
            lock.lock();
            slot.done = false;
            ++taken;
            lock.unlock();
            room.notify_one();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    room.notify_all();
    ready.notify_all();
    finished.notify_all();
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace os
