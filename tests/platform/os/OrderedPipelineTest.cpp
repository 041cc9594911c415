// Items made ready on worker threads and taken in the source's order.
#include "platform/os/OrderedPipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Source = std::function<void(const std::function<void(int&&)>&)>;

// Work that takes longer for some items than for others, so that the
// workers finish out of order.
int slowlyDoubled(int& item)
{
    if (item % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return item * 2;
}

} // namespace

// Every result arrives once, in order, however many workers and however
// small the window; the source is never more than the window ahead.
TEST(OrderedPipeline, ResultsComeInTheSourcesOrderWithinTheWindow)
{
    const struct {
        int workers;
        int window;
    } cases[] = {{1, 1}, {3, 2}, {4, 16}, {3, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, window " << c.window);
        const int count = 3000;
        std::atomic<int> taken{0};
        std::atomic<int> mostAhead{0};
        std::vector<int> results;
        os::runInOrder<int, int>(
            [&](const std::function<void(int&&)>& give) {
                for (int i = 0; i < count; ++i) {
                    give(int(i));
                    const int ahead = i + 1 - taken.load();
                    if (ahead > mostAhead.load()) mostAhead = ahead;
                }
            },
            slowlyDoubled,
            [&](int& result) {
                results.push_back(result);
                ++taken;
            },
            c.workers, c.window);
        ASSERT_EQ(results.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) ASSERT_EQ(results[static_cast<size_t>(i)], 2 * i) << "at " << i;
        EXPECT_LE(mostAhead.load(), c.window);
    }
}

// A failure reaches the caller. One of the work for an item, or of the
// source, comes after every result before it has been taken; one of the
// taker stops an endless source.
TEST(OrderedPipeline, FailureReachesTheCallerAfterTheResultsBeforeIt)
{
    const struct {
        const char* what;
        int failWorkAt;    // -1: never
        int failSourceAt;  // -1: never; the source is endless unless the taker stops it
        int failTakeAt;    // -1: never
        int expectTaken;
    } cases[] = {
        {"work", 100, -1, -1, 100},
        {"source", -1, 150, -1, 150},
        {"take", -1, -1, 30, 30},
        {"work of the first item", 0, -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> results;
        std::atomic<int> given{0};
        std::string failure;
        try {
            os::runInOrder<int, int>(
                [&](const std::function<void(int&&)>& give) {
                    for (int i = 0; c.failSourceAt < 0 || i < c.failSourceAt; ++i) {
                        give(int(i));
                        ++given;
                    }
                    throw std::runtime_error("source");
                },
                [&](int& item) {
                    if (item == c.failWorkAt) throw std::runtime_error("work");
                    return slowlyDoubled(item);
                },
                [&](int& result) {
                    if (result / 2 == c.failTakeAt) throw std::runtime_error("take");
                    results.push_back(result);
                },
                3, 8);
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        const std::string expected = c.failWorkAt >= 0 ? "work" : c.failSourceAt >= 0 ? "source" : "take";
        EXPECT_EQ(failure, expected);
        ASSERT_EQ(results.size(), static_cast<size_t>(c.expectTaken));
        for (int i = 0; i < c.expectTaken; ++i) EXPECT_EQ(results[static_cast<size_t>(i)], 2 * i);
        // The source stopped near where the run stopped, not at its end.
        EXPECT_LE(given.load(), c.expectTaken + 8 + 1);
    }
}
