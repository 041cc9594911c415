#include "platform/db/ReaderPool.h"

#include "platform/db/Error.h"
#include "platform/db/Identifier.h"

#include "platform/os/FreeMemory.h"
#include "platform/os/IdlePriority.h"

#include <algorithm>
#include <limits>
#include <sqlcipher/sqlite3.h>

namespace db {

ReaderPool::ReaderPool(const QString& path, const QString& password, int count, qint64 cacheBytesEach)
{
    count = std::max(1, count);
    readers_.reserve(static_cast<size_t>(count));
    failures_.resize(static_cast<size_t>(count));
    mirrors_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) readers_.push_back(std::make_unique<Database>());
    // Each opening derives the key on its own core.
    for (int i = 0; i < count; ++i) {
        opening_.emplace_back([this, i, path, password, cacheBytesEach] {
            try {
                Database& reader = *readers_[static_cast<size_t>(i)];
                reader.open(path, password);
                // Copies of rows are kept in memory, in pages large enough
                // that their bookkeeping is a small part of them.
                reader.execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
                reader.execute(QStringLiteral("PRAGMA temp.page_size = 65536"));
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
    // Copies still being made are given up.
    finishCopying(std::chrono::milliseconds(0));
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

bool ReaderPool::hasCurrentCopy(size_t at, const QString& table, const KeyRange& range)
{
    Database& reader = *readers_[at];
    QHash<QString, Mirror>& held = mirrors_[at];
    const auto found = held.constFind(table.toLower());
    if (found != held.cend() && found->from == range.from && found->to == range.to &&
        found->version == reader.scalar(QStringLiteral("PRAGMA main.data_version")).toLong())
        return true;
    held.remove(table.toLower());
    // No copy, not even one left by a failure, may stand in for the file's table.
    dropCopy(reader, table);
    return false;
}

void ReaderPool::dropCopy(Database& reader, const QString& table)
{
    reader.execute(QStringLiteral("PRAGMA query_only = 0"));
    try {
        reader.execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoteIdentifier(table)));
    } catch (...) {
        reader.execute(QStringLiteral("PRAGMA query_only = 1"));
        throw;
    }
    reader.execute(QStringLiteral("PRAGMA query_only = 1"));
}

void ReaderPool::copyIntoMemory(size_t at, const QString& table, const KeyRange& range)
{
    Database& reader = *readers_[at];
    // Taken before the copy reads: a commit made while it reads makes the
    // next scan copy again.
    const qint64 version = reader.scalar(QStringLiteral("PRAGMA main.data_version")).toLong();
    const QString copy = QStringLiteral("temp.") + quoteIdentifier(table);
    reader.execute(QStringLiteral("PRAGMA query_only = 0"));
    try {
        const Value definition = reader.scalar(
            QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
            {table});
        static const QString kCreate = QStringLiteral("CREATE TABLE ");
        if (!definition.asText().startsWith(kCreate, Qt::CaseInsensitive))
            throw Error(TableNotFound,
                        QStringLiteral("The database engine cannot find the input table or query '%1'.").arg(table));
        const auto givenUp = [&] {
            if (stopping_) throw Error(GenericFailure, QStringLiteral("The copy was given up."));
        };
        givenUp();
        reader.execute(QStringLiteral("CREATE TEMP TABLE ") + definition.asText().mid(kCreate.size()));
        givenUp();
        reader.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM main.%2 WHERE rowid >= ? AND rowid <= ?")
                           .arg(copy, quoteIdentifier(table)),
                       {Value(range.from), Value(range.to)});
        reader.execute(QStringLiteral("PRAGMA query_only = 1"));
    } catch (...) {
        // Without its copy the name reads the file's table again.
        try {
            dropCopy(reader, table);
        } catch (...) {
            reader.execute(QStringLiteral("PRAGMA query_only = 1"));
        }
        throw;
    }
    mirrors_[at].insert(table.toLower(), Mirror{range.from, range.to, version});
    // The file's pages read for the copy are not needed again.
    sqlite3_db_release_memory(reader.handle());
}

int ReaderPool::copiesHeld(const QString& table)
{
    const std::lock_guard<std::mutex> turn(busy_);
    finishCopying(std::nullopt);
    return static_cast<int>(std::count_if(mirrors_.begin(), mirrors_.end(), [&](const QHash<QString, Mirror>& held) {
        return held.contains(table.toLower());
    }));
}

void ReaderPool::finishCopying(std::optional<std::chrono::milliseconds> patience)
{
    if (copying_.empty()) return;
    {
        std::unique_lock<std::mutex> lock(copyTurn_);
        const auto done = [this] { return copiesRunning_ == 0; };
        if (!patience) {
            copyDone_.wait(lock, done);
        } else if (!copyDone_.wait_for(lock, *patience, done)) {
            // Not done in time: given up (made again after the next scan).
            stopping_ = true;
            for (const auto& reader : readers_) sqlite3_interrupt(reader->handle());
        }
    }
    for (std::thread& thread : copying_)
        if (thread.joinable()) thread.join();
    copying_.clear();
    stopping_ = false;
}

std::vector<std::unique_ptr<Recordset>> ReaderPool::scan(const QString& sql, const Params& params, qint64 first,
                                                         qint64 last, const QString& mirrored)
{
    const std::lock_guard<std::mutex> turn(busy_);
    finishOpening();
    // Copies still being made are waited for as long as a scan of the file
    // would take, at most; their threads run only when processors are idle.
    finishCopying(kCopyPatience);
    for (const std::exception_ptr& failure : failures_)
        if (failure) std::rethrow_exception(failure);
    const std::vector<KeyRange> ranges = splitKeys(first, last, size());
    const int count = size();
    std::vector<std::unique_ptr<Recordset>> parts(static_cast<size_t>(count));
    std::vector<std::exception_ptr> failures(static_cast<size_t>(count));
    // Readers without a current copy of the mirrored table read the file.
    std::vector<char> toCopy(static_cast<size_t>(count), 0);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            const size_t at = static_cast<size_t>(i);
            try {
                if (!mirrored.isEmpty()) toCopy[at] = !hasCurrentCopy(at, mirrored, ranges[at]);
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
    // The copies are made once the rows are given, off the caller's time and
    // in the processors' idle time; the next scan waits for them. A copy that cannot be made leaves its reader
    // reading the file, as before.
    copiesRunning_ = static_cast<int>(std::count(toCopy.begin(), toCopy.end(), 1));
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (!toCopy[at]) continue;
        copying_.emplace_back([this, at, table = mirrored, range = ranges[at]] {
            // Only on processors the program leaves idle: never slowing
            // what the user waits for.
            os::RunThisThreadWhenIdle();
            try {
                copyIntoMemory(at, table, range);
            } catch (...) {
            }
            {
                const std::lock_guard<std::mutex> lock(copyTurn_);
                --copiesRunning_;
            }
            copyDone_.notify_all();
        });
    }
    return parts;
}

} // namespace db
