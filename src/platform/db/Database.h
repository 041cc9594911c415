#pragma once

#include "platform/db/OpenFiles.h"
#include "platform/db/Statement.h"
#include "platform/db/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

class Recordset;

// The collation every connection has that compares text as `foldCase` does
// (as `Recordset::FindFirst` matches). The shipped schema never names it, so
// any program can still read the file.
inline constexpr const char* kFoldedCollation = "FOLDED";

enum class RecordsetKind {
    Dynaset,   // rows can be edited, added and deleted
    Snapshot,  // read-only
};

struct ColumnInfo {
    QString name;
    QString declaredType;
    ColumnType type = ColumnType::Any;
    bool primaryKey = false;
};

struct TableInfo {
    QString name;  // as the database spells it
    std::vector<ColumnInfo> columns;
    const ColumnInfo* column(const QString& name) const;  // by name, without regard to case
};

// One open database file. Every value reaches SQL as a bound parameter;
// names of tables made at run time go through `quoteIdentifier`.
class Database {
public:
    enum class OpenMode {
        Existing,         // a database that is there; an empty file is none
        CreateIfMissing,  // a new one when there is none (or the file is empty)
        ReadOnly,         // one that is there, read only: this connection
                          // writes nothing, not even its log into the file
    };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens a file, keyed with `password` when it is not empty, and reads it
    // once so that a wrong key or a damaged file fails here (NotADatabase).
    // A connection that may write keeps the file in write-ahead-log mode.
    void open(const QString& path, const QString& password, OpenMode mode = OpenMode::Existing);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    const QString& path() const { return path_; }

    // An action statement: INSERT, UPDATE, DELETE, CREATE …
    void execute(const QString& sql, const Params& params = {});
    // Several statements without parameters (a schema script).
    void executeScript(const QString& sql);
    // The first column of the first row, Null when there is none.
    Value scalar(const QString& sql, const Params& params = {});

    std::unique_ptr<Recordset> openRecordset(const QString& sql, RecordsetKind kind = RecordsetKind::Dynaset,
                                             const Params& params = {});

    // True while a transaction is open on this connection: what it writes
    // is not stored for good yet.
    bool inTransaction() const;

    qint64 lastInsertId() const;
    int changes() const;

    bool tableExists(const QString& name);
    QStringList tableNames();
    // The columns of a table, read once and kept.
    const TableInfo& tableInfo(const QString& name);

    // Creates `newName` with the columns, keys, counters, defaults and
    // indexes of `templateName`, and no rows.
    void copyTableStructure(const QString& templateName, const QString& newName);
    // Gives `tableName`, an earlier copy of `templateName`, the template's
    // index `indexName` when none of its indexes has the same columns yet,
    // named as `copyTableStructure` names it (the next free such name when
    // another index of the table holds that one). True when it made one.
    bool copyIndex(const QString& templateName, const QString& indexName, const QString& tableName);
    // A valid table name made from `text` that no table has yet.
    QString uniqueTableName(const QString& text);

    // False when the engine will not write to the open file: it, or its
    // log, could only be opened for reading (a read-only or unchangeable
    // file, a read-only disk). Writes nothing and waits for no one; call it
    // outside a transaction.
    bool writable();

    // Reads every page of the file, through its log, and checks that they
    // fit together. Empty when they do, else the first problem found; a page
    // that cannot be read at all (a log written for another file) is one.
    QString quickCheck();

    // The version of the encrypting engine; empty would mean an unencrypting
    // engine had been linked in.
    QString cipherVersion();

    // The most memory the connection keeps read (and decrypted) pages in,
    // up to kMaxPageCacheBytes; a scan of a large table then reads the disk
    // and decrypts once. Returns the size in effect.
    static constexpr qint64 kMaxPageCacheBytes = 256LL * 1024 * 1024;
    qint64 setPageCacheBytes(qint64 bytes);

    sqlite3* handle() const { return handle_; }

private:
    void requireOpen() const;
    void forgetTableInfo() { tableInfo_.clear(); }
    // Undoes a transaction's writes and leaves its savepoint; the outermost
    // one leaves the transaction.
    void abandonTransaction(const QString& savepoint, bool outermost);

    sqlite3* handle_ = nullptr;
    QString path_;
    FileIdentity file_;
    // The files of the connection as the engine names them: the database
    // and the log and journals beside it. Held for as long as it is open.
    QStringList engineFiles_;
    QHash<QString, TableInfo> tableInfo_;
    friend class Transaction;
    int savepointDepth_ = 0;
};

// Writes that belong together: everything between construction and
// `commit()` is kept or undone as a whole. Transactions nest. A commit that
// fails undoes the transaction and raises the failure.
class Transaction {
public:
    // Deferred takes the write lock at the first write. Immediate takes it at
    // once (waiting out another writer as any write does), so that what the
    // transaction reads stays as read until it commits: a check and the write
    // it allows cannot be raced by another connection. Only the outermost
    // transaction chooses; a nested one joins its outer one.
    enum class Lock { Deferred, Immediate };
    explicit Transaction(Database& database, Lock lock = Lock::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Database& database_;
    QString name_;
    bool outermost_ = false;
    // The outermost transaction began with BEGIN IMMEDIATE around its savepoint.
    bool began_ = false;
    bool done_ = false;
};

} // namespace db
