#pragma once

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace db {

// Read-only connections to one database file, beside the program's own, for
// a long scan split into ranges of rows that are read at once, each on its own
// core and connection (the write-ahead journal lets readers run side by side).
// Each connection has the functions and collations every connection has and
// a page cache of its own; closing the pool gives their memory back.
class ReaderPool {
public:
    // Starts opening `count` connections to `path`, keyed with `password`, in
    // the background; the caller goes on at once.
    ReaderPool(const QString& path, const QString& password, int count, qint64 cacheBytesEach);
    ~ReaderPool();
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    // Waits for the connections to open; false when any could not. Any
    // thread may ask; scans from several threads take turns.
    bool ready();
    int size() const { return static_cast<int>(readers_.size()); }

    // Runs the query `sql` once for each of `size()` ranges that split the
    // keys `first` … `last` evenly (splitKeys), all at once; its last two
    // parameters, after `params`, are a range's first and last key, both
    // within it ("Key >= ? AND Key <= ?"). Gives each range's rows in a
    // read-only recordset of its own, the ranges in order; a failure of
    // any range raises it.
    //
    // With `mirrored` naming a table whose row keys are the range's keys,
    // each reader first holds its range of that table's rows in memory: a
    // copy in its own temporary schema under the same name, which the
    // statement's unqualified name then reads. A copy is made again when the
    // range differs or anything was committed to the file since it was made
    // (when the engine's own cache of the file would be dropped too). A
    // reader without a current copy reads the file and makes its copy once
    // the rows are given, in the background when processors are idle; the
    // next scan waits for it a while (kCopyPatience) and else gives it up. The
    // copy sits in large pages, so it takes little more memory than the rows
    // themselves, where the file's own small pages, held in the engine's
    // cache, take a third more.
    std::vector<std::unique_ptr<Recordset>> scan(const QString& sql, const Params& params, qint64 first,
                                                 qint64 last, const QString& mirrored = QString());

    // How many readers hold a copy of `table` (waiting for the copies being
    // made), whether current or not; for measurements and tests.
    int copiesHeld(const QString& table);

    // A range of keys, `from` and `to` within it; none when from > to.
    struct KeyRange {
        qint64 from = 0;
        qint64 to = 0;
    };
    // `count` ranges, in order, that split the keys `first` … `last` evenly
    // and hold each key once, for any keys however far apart; the last one
    // is open above, so it holds keys stored after `last` was read.
    static std::vector<KeyRange> splitKeys(qint64 first, qint64 last, int count);

    // The number of connections a scan is split over on this machine.
    static int defaultCount();

private:
    // A reader's copy of a table's rows: which, and as of which change of the file.
    struct Mirror {
        qint64 from = 0;
        qint64 to = 0;
        qint64 version = 0;
    };
    void finishOpening();
    // Waits for the copies being made, at most `patience` (for ever
    // without); those not done by then are given up.
    void finishCopying(std::optional<std::chrono::milliseconds> patience);
    static constexpr std::chrono::milliseconds kCopyPatience{250};
    // True when reader `at` holds a copy of `table`'s `range` as the file
    // holds it now; a copy that is not is dropped.
    bool hasCurrentCopy(size_t at, const QString& table, const KeyRange& range);
    // Makes reader `at`'s copy of `table`'s `range`, as the file holds it now.
    void copyIntoMemory(size_t at, const QString& table, const KeyRange& range);
    static void dropCopy(Database& reader, const QString& table);

    std::vector<std::unique_ptr<Database>> readers_;
    // Each reader's copies, by table name in lower case.
    std::vector<QHash<QString, Mirror>> mirrors_;
    std::vector<std::exception_ptr> failures_;
    std::vector<std::thread> opening_;
    // The copies being made after a scan.
    std::vector<std::thread> copying_;
    std::mutex copyTurn_;
    std::condition_variable copyDone_;
    int copiesRunning_ = 0; // under copyTurn_
    std::atomic<bool> stopping_ = false;
    // Held while the connections open or scan: each is one thread's at a time.
    std::mutex busy_;
};

} // namespace db
