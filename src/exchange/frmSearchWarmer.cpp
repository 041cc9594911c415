#include "exchange/frmSearchWarmer.h"

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/SearchReaders.h"
#include "core/clsErrors.h"
#include "diary/DayTextTable.h"
#include "diary/clsDiaryMgr.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"

#include <algorithm>

namespace {

// Stops taking another batch once a step has used this much of its budget.
constexpr qint64 kStepStopMs = SearchWarmer::kStepBudgetMs / 4;
constexpr int kMinBatch = 8;
constexpr int kMaxBatch = 64;

db::Database* database() { return gDBC ? gDBC->Database() : nullptr; }

} // namespace

SearchWarmer::SearchWarmer()
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!Step()) timer_.stop();
    });
}

SearchWarmer::~SearchWarmer() = default;

void SearchWarmer::Prepare()
{
    if (db::Database* data = database(); data && data->isOpen())
        data->setPageCacheBytes(db::Database::kMaxPageCacheBytes);
    // The readers of the daily diaries' text open (deriving their keys) in
    // the background while the user types.
    SearchReaders::Get();
}

void SearchWarmer::Start()
{
    if (!planned_) Plan();
    if (!IsDone() && !timer_.isActive()) timer_.start();
}

void SearchWarmer::Stop() { timer_.stop(); }

QStringList SearchWarmer::Tables() const
{
    QStringList names;
    for (const Table& table : tables_) names << table.name;
    return names;
}

void SearchWarmer::Plan()
{
    planned_ = true;
    tables_.clear();
    next_ = 0;
    db::Database* data = database();
    if (!data || !data->isOpen()) return;
    // The diaries first: they are the bulk of what a search reads.
    if (gDiaryMgr) {
        if (const std::optional<QStringList> names = gDiaryMgr->EnumerateDiaries(false)) {
            for (qsizetype i = 1; i < names->size(); ++i) {
                const long id = gDiaryMgr->TranslateDiaryIDFromFriendlyName(names->at(i));
                const QString table = clsDiaryMgr::TranslateDiaryTableName(id);
                if (table.isEmpty() || !data->tableExists(table)) continue;
                // A daily diary's text beside its days is read by the readers.
                if (gDiaryMgr->IsDaily(id) && DayTextTable::IsAttached(*data, table)) continue;
                tables_.push_back({table,
                                   gDiaryMgr->IsDaily(id) ? QStringLiteral("length(CleanText) + length(Caption)")
                                                          : QStringLiteral("length(CleanText)"),
                                   0});
            }
        }
    }
    const std::pair<const char*, const char*> fixed[] = {
        {"CONTACTS", "length(FullName) + length(Address) + length(CleanText) + length(CustomFields)"},
        {"GOAL_MANAGER", "length(GoalName) + length(Description)"},
        {"LISTS", "length(Caption) + length(CleanText)"},
        {"NOTES", "length(NoteEntry)"},
        {"PUBLIC_DIARY", "length(CleanText)"},
        {"HBox", "length(Caption) + length(Info)"},
        {"BIOGRAPHY", "length(CleanText)"},
        {"SCRAPBOOK", "length(CleanText)"},
    };
    for (const auto& [name, columns] : fixed)
        tables_.push_back({QString::fromLatin1(name), QString::fromLatin1(columns), 0});
}

bool SearchWarmer::Batch(Table& table)
{
    db::Database* data = database();
    if (!data || !data->isOpen()) return false;
    // Reading each searched value whole brings its pages (overflow pages
    // included) into the cache; only the last key and a sum come back.
    const db::Value last = data->scalar(
        QStringLiteral("SELECT max(r) FROM (SELECT rowid AS r, %1 AS n FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT ?)")
            .arg(table.columns, db::quoteIdentifier(table.name)),
        {table.lastRow, batchRows_});
    if (last.isNull()) return false;
    table.lastRow = last.toLong();
    return true;
}

bool SearchWarmer::Step()
{
    if (!planned_) Plan();
    if (IsDone()) return false;
    QElapsedTimer clock;
    clock.start();
    ++steps_;
    try {
        while (next_ < tables_.size()) {
            QElapsedTimer batchClock;
            batchClock.start();
            if (!Batch(tables_[next_])) {
                ++next_;
            } else {
                // Batches grow while they are quick and shrink when slow, so
                // one batch stays well inside a step.
                const qint64 took = batchClock.elapsed();
                if (took < 1) batchRows_ = std::min(kMaxBatch, batchRows_ * 2);
                else if (took > 2) batchRows_ = std::max(kMinBatch, batchRows_ / 2);
            }
            if (clock.elapsed() >= kStepStopMs) break;
        }
    } catch (const std::exception& e) {
        // A table that cannot be read is passed over.
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("frmSearch.WarmCache"), QString(), true);
        ++next_;
    }
    longestStepMs_ = std::max(longestStepMs_, clock.elapsed());
    return !IsDone();
}

void SearchWarmer::RunToEnd()
{
    timer_.stop();
    while (Step()) {
    }
}
