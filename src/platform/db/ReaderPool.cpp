#include "platform/db/ReaderPool.h"

#include "platform/db/Error.h"

#include "platform/os/FreeMemory.h"

#include <algorithm>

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

int ReaderPool::defaultCount() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

std::vector<std::unique_ptr<Recordset>> ReaderPool::scan(const QString& sql, const Params& params, qint64 first, qint64 last)
{
    const std::lock_guard<std::mutex> turn(busy_);
    finishOpening();
    for (const std::exception_ptr& failure : failures_)
        if (failure) std::rethrow_exception(failure);
    const int count = size();
    // Ranges [bounds[i], bounds[i + 1]); the last one ends after `last`.
    std::vector<qint64> bounds(static_cast<size_t>(count) + 1);
    const qint64 span = last >= first ? last - first + 1 : 0;
    for (int i = 0; i <= count; ++i) bounds[static_cast<size_t>(i)] = first + span * i / count;
    std::vector<std::unique_ptr<Recordset>> parts(static_cast<size_t>(count));
    std::vector<std::exception_ptr> failures(static_cast<size_t>(count));
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            const size_t at = static_cast<size_t>(i);
            try {
                Params bound = params;
                bound.push_back(Value(bounds[at]));
                bound.push_back(Value(bounds[at + 1]));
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
