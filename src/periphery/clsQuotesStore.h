#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Database;
class Recordset;
} // namespace db

// quotes.dat in the program folder: the quotes and tips of the welcome page,
// shared by all accounts, not keyed. Each member opens the file and its table
// afresh, so rows changed elsewhere are seen at the next call.
class clsQuotesStore {
public:
    // The file, one name for quotes and tips alike.
    static QString FileName();

    // Draws follow a generator seeded with `seed` from now on (a repeatable
    // run); ClockSeed goes back to the system's random source.
    static void FixSeed(quint32 seed);
    static void ClockSeed();

protected:
    clsQuotesStore(const QString& table, const QString& textField);
    ~clsQuotesStore();
    clsQuotesStore(const clsQuotesStore&) = delete;
    clsQuotesStore& operator=(const clsQuotesStore&) = delete;

    // Opens the file shared and an updatable recordset over all the table's
    // rows, in place of the ones held before. Throws when the file is missing
    // or cannot be opened; what was held before is gone then.
    void open();
    db::Recordset* recordset() const { return recordset_.get(); }

    // The id of a row drawn with equal likelihood among the rows there are
    // (gaps in the ids change nothing); nothing when the table is empty.
    std::optional<qint32> drawId();
    // The text of the row with that id; "" when there is none.
    QString textOf(qint32 id);
    // Adds a row holding the text without surrounding blanks.
    void addRow(const QString& text);

    // The members above with their failures reported through the error
    // reporter as coming from `source`, under `code` when it is not 0.
    static void report(const std::exception& e, const char* source, long code = 0, bool silent = true);
    // open(); whether it succeeded.
    bool openReported(const char* source, long code = 0, bool silent = true);
    // drawId(); nothing on a failure.
    std::optional<qint32> drawIdReported(const char* source);
    // The text of the row `draw` gives; "" when it gives none or on a failure.
    QString drawnText(const std::function<std::optional<qint32>()>& draw, const char* source);
    // addRow(); the text comes back unchanged.
    QString addRowReported(const QString& text, const char* source, long code = 0, bool silent = true);

    QString table_;
    QString textField_;

private:
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<db::Recordset> recordset_;
};
