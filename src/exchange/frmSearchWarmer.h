#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <vector>

// Brings the pages the search window's finders read into the database's page
// cache while the user types, in idle steps short enough (≤ kStepBudgetMs)
// not to hold up a key press. The finders then scan memory, not the disk and
// the cipher.
class SearchWarmer : public QObject {
    Q_OBJECT
public:
    static constexpr int kStepBudgetMs = 20;

    SearchWarmer();
    ~SearchWarmer() override;

    // Raises the connection's page cache so that the searched tables fit.
    void Prepare();
    // Begins (or goes on with) the warm-up in idle steps; does nothing once
    // every table has been read.
    void Start();
    void Stop();
    // One step: whole batches of rows, ending once the step has used most
    // of its budget. False when nothing is left to read.
    bool Step();
    // Steps until every table has been read (for measurements).
    void RunToEnd();

    bool IsRunning() const { return timer_.isActive(); }
    bool IsDone() const { return planned_ && next_ >= tables_.size(); }
    int Steps() const { return steps_; }
    // The longest step so far, in milliseconds.
    qint64 LongestStepMs() const { return longestStepMs_; }
    // The tables of the plan, in the order they are read.
    QStringList Tables() const;

private:
    struct Table {
        QString name;      // as the database spells it, unquoted
        QString columns;   // the searched columns, as length() terms
        qint64 lastRow = 0;
    };
    void Plan();
    // Reads one batch of the current table; false when the table is done.
    bool Batch(Table& table);

    QTimer timer_;
    std::vector<Table> tables_;
    size_t next_ = 0;
    bool planned_ = false;
    int batchRows_ = 64;
    int steps_ = 0;
    qint64 longestStepMs_ = 0;
};
