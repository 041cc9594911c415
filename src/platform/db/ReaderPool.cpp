#include "platform/db/ReaderPool.h"

#include "platform/db/Error.h"

#include "platform/os/FreeMemory.h"

#include <algorithm>
#include <limits>

namespace db {

ReaderPool::ReaderPool(const QString& path, const QString& password, int count, qint64 cacheBytesEach)
{
    count = std::max(1, count);
    readers_.reserve(static_cast<size_t>(count));
    failures_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) readers_.push_back(std::make_unique<Database>());
    // Each opening derives the key on its own core.
    for (int i = 0; i < count; ++i) {
        opening_.emplace_back([this, i, path, password, cacheBytesEach] {
            try {
                Database& reader = *readers_[static_cast<size_t>(i)];
                reader.open(path, password);
                reader.execute(QStringLiteral("PRAGMA query_only = 1"));
                reader.setPageCacheBytes(cacheBytesEach);
            } catch (...) {
                failures_[static_cast<size_t>(i)] = std::current_exception();
            }
        });
    }
}

ReaderPool::~ReaderPool()
{
    const std::lock_guard<std::mutex> turn(busy_);
    finishOpening();
    readers_.clear();
    // The pages the readers held were allocated on their threads' heaps:
    // give what is free of them back to the system.
    os::ReturnFreeMemory();
}

void ReaderPool::finishOpening()
{
    for (std::thread& thread : opening_)
        if (thread.joinable()) thread.join();
    opening_.clear();
}

bool ReaderPool::ready()
{
    const std::lock_guard<std::mutex> turn(busy_);
    finishOpening();
    return std::none_of(failures_.begin(), failures_.end(), [](const std::exception_ptr& e) { return bool(e); });
}

std::vector<ReaderPool::KeyRange> ReaderPool::splitKeys(qint64 first, qint64 last, int count)
{
    count = std::max(1, count);
    // The distance between any two keys fits in 64 bits without a sign,
    // and its i-th share is taken without multiplying it.
    const quint64 span = last > first ? static_cast<quint64>(last) - static_cast<quint64>(first) : 0;
    const quint64 share = span / static_cast<quint64>(count);
    const quint64 rest = span % static_cast<quint64>(count);
    const auto start = [&](int i) {
        const quint64 at = static_cast<quint64>(i);
        return static_cast<qint64>(static_cast<quint64>(first) + share * at + rest * at / static_cast<quint64>(count));
    };
    std::vector<KeyRange> ranges(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        KeyRange& range = ranges[static_cast<size_t>(i)];
        range.from = start(i);
        if (i + 1 == count) {
            // Open above: keys stored since `last` was read are read too.
            range.to = std::numeric_limits<qint64>::max();
        } else if (const qint64 next = start(i + 1); next > range.from) {
            range.to = next - 1;
        } else {
            // More ranges than keys: this one holds none.
            range = {1, 0};
        }
    }
    return ranges;
}

int ReaderPool::defaultCount() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

std::vector<std::unique_ptr<Recordset>> ReaderPool::scan(const QString& sql, const Params& params, qint64 first, qint64 last)
{
    const std::lock_guard<std::mutex> turn(busy_);
    finishOpening();
    for (const std::exception_ptr& failure : failures_)
        if (failure) std::rethrow_exception(failure);
    const std::vector<KeyRange> ranges = splitKeys(first, last, size());
    const int count = size();
    std::vector<std::unique_ptr<Recordset>> parts(static_cast<size_t>(count));
    std::vector<std::exception_ptr> failures(static_cast<size_t>(count));
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            const size_t at = static_cast<size_t>(i);
            try {
                Params bound = params;
                bound.push_back(Value(ranges[at].from));
                bound.push_back(Value(ranges[at].to));
                parts[at] = readers_[at]->openRecordset(sql, RecordsetKind::Snapshot, bound);
            } catch (...) {
                failures[at] = std::current_exception();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return parts;
}

} // namespace db
