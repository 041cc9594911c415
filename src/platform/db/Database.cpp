#include "platform/db/Database.h"

#include "platform/db/DerivedKeys.h"
#include "platform/db/Error.h"
#include "platform/db/Identifier.h"
#include "platform/db/LikeMatch.h"
#include "platform/db/TextFrom.h"
#include "platform/db/TextPack.h"
#include "platform/db/Recordset.h"
#include "platform/os/HeldFiles.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <sqlcipher/sqlite3.h>

namespace db {

namespace {

// How long a statement waits for another connection's lock.
constexpr int kBusyMilliseconds = 2000;

int compareFolded(void*, int leftSize, const void* left, int rightSize, const void* right)
{
    const QString a = foldCase(QString::fromUtf8(static_cast<const char*>(left), leftSize));
    const QString b = foldCase(QString::fromUtf8(static_cast<const char*>(right), rightSize));
    return a.compare(b);
}

// The first `bytes` bytes of the connection's main file, read through the
// connection's own descriptor of it: a descriptor of the file opened and
// closed beside the engine's would drop every lock this process holds on the
// file, and another process could then take itself for the file's last user
// and remove the log this one still writes. Fewer bytes when the file is
// shorter.
QByteArray mainFileStart(sqlite3* handle, int bytes)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return {};
    QByteArray start(bytes, '\0');
    // A short read fills the rest with zeros and says so.
    if (file->pMethods->xRead(file, start.data(), bytes, 0) != SQLITE_OK) return {};
    return start;
}

// The files the engine keeps open for the connection, or makes beside its
// database while it is open, under the names it uses for them.
QStringList filesOf(sqlite3* handle)
{
    const char* name = sqlite3_db_filename(handle, "main");
    if (!name || !*name) return {};
    const QString database = QString::fromUtf8(name);
    return QStringList{database} + namesBeside(database);
}

// A stored CREATE INDEX statement up to its column list.
const QRegularExpression& indexHead()
{
    static const QRegularExpression head(
        QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+.+?\\s+ON\\s+(?:\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|`[^`]+`|"
                       "[^\\s(]+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return head;
}

// The name of a table's copy of its template's index number `number`, the
// template's indexes counted in order of their names.
QString copiedIndexName(const QString& table, int number) { return QStringLiteral("ix_%1_%2").arg(table).arg(number); }

// The statement that makes the index stored as `sql` on `table` under
// `name`; empty when `sql` is no statement that can be copied.
QString indexCopy(const QString& sql, const QString& table, const QString& name, bool ifNotExists)
{
    const auto head = indexHead().match(sql);
    if (!head.hasMatch()) return QString();
    return QStringLiteral("CREATE %1INDEX %2%3 ON %4 (")
               .arg(head.captured(1).isEmpty() ? QString() : QStringLiteral("UNIQUE "),
                    ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), quoteIdentifier(name),
                    quoteIdentifier(table)) +
           sql.mid(head.capturedEnd());
}

// The indexes a copy of `templ` gets, in the order their copies are
// numbered: each one's name and stored statement.
std::vector<std::pair<QString, QString>> indexesToCopy(sqlite3* handle, const QString& templ)
{
    std::vector<std::pair<QString, QString>> found;
    Statement indexes(handle, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                             "AND tbl_name = ? AND sql IS NOT NULL ORDER BY name"));
    indexes.bind({templ});
    while (indexes.step()) {
        const QString sql = indexes.column(1).asText();
        if (indexHead().match(sql).hasMatch()) found.emplace_back(indexes.column(0).asText(), sql);
    }
    return found;
}

// What makes two indexes the same: their columns in order and uniqueness.
struct IndexShape {
    QStringList columns;  // lower case; an expression as an empty name
    bool unique = false;
    bool operator==(const IndexShape&) const = default;
};

QStringList indexColumns(sqlite3* handle, const QString& index)
{
    QStringList columns;
    Statement info(handle, QStringLiteral("PRAGMA index_info(%1)").arg(quoteIdentifier(index)));
    while (info.step()) columns << info.column(2).asText().toLower();
    return columns;
}

} // namespace

const ColumnInfo* TableInfo::column(const QString& wanted) const
{
    for (const ColumnInfo& c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

Database::Database() = default;

Database::~Database() { close(); }

void Database::open(const QString& path, const QString& password, OpenMode mode)
{
    close();
    // The engine takes an empty file for a new database and lays one out in
    // it as soon as anything is written: half a database where the caller
    // wanted one that is there.
    const QFileInfo found(path);
    if (mode != OpenMode::CreateIfMissing && found.isFile() && found.size() == 0)
        throw errorFromEngine(SQLITE_NOTADB, QStringLiteral("The file is empty."), path);
    const QByteArray file = path.toUtf8();
    const bool writing = mode != OpenMode::ReadOnly;
    int flags = writing ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (mode == OpenMode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(file.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
        sqlite3_close(handle);
        throw errorFromEngine(rc, message, path);
    }
    handle_ = handle;
    path_ = path;
    file_ = identityOf(path);
    OpenFiles::add(file_);
    engineFiles_ = filesOf(handle_);
    for (const QString& held : engineFiles_) os::HeldFiles::add(held);
    sqlite3_busy_timeout(handle_, kBusyMilliseconds);
    sqlite3_extended_result_codes(handle_, 1);
    // The engine's NOCASE folds only the ASCII letters; a query that must
    // match text as `FindFirst` does says COLLATE FOLDED.
    sqlite3_create_collation_v2(handle_, kFoldedCollation, SQLITE_UTF8, nullptr, compareFolded, nullptr);
    registerLikeFunction(handle_);
    registerTextFromFunction(handle_);
    registerTextPackFunctions(handle_);
    QByteArray rawKey;
    try {
        if (!password.isEmpty()) {
            const QByteArray typed = password.toUtf8();
            rawKey = DerivedKeys::rawKeyFor(mainFileStart(handle_, DerivedKeys::kSaltBytes), typed);
            const QByteArray& key = rawKey.isEmpty() ? typed : rawKey;
            if (sqlite3_key(handle_, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
                throw Error(NotADatabase, QStringLiteral("The database key could not be set."));
        }
        // A wrong key or a damaged file shows only at the first read.
        try {
            Statement probe(handle_, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            probe.step();
        } catch (const Error& e) {
            // A key derived here that does not open the file: the engine
            // derives it from the password itself, now and from now on.
            if (rawKey.isEmpty() || (e.engineCode() & 0xff) != SQLITE_NOTADB) throw;
            const QByteArray fileStart = mainFileStart(handle_, DerivedKeys::kSaltBytes);
            close();
            DerivedKeys::refuse(fileStart, password.toUtf8());
            open(path, password, mode);
            return;
        }
        // An engine that does not encrypt would write the file in the clear.
        if (cipherVersion().isEmpty())
            throw Error(GenericFailure, QStringLiteral("The database engine in use cannot encrypt."));
        // A write-ahead journal with a flush at every commit: a commit is
        // atomic and durable however the program ends. The mode is kept in
        // the file and can only be set once the key has been read.
        if (writing) {
            scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
            execute(QStringLiteral("PRAGMA synchronous = FULL"));
        }
    } catch (const Error& e) {
        close();
        if ((e.engineCode() & 0xff) == SQLITE_NOTADB || (e.engineCode() & 0xff) == SQLITE_CORRUPT)
            throw errorFromEngine(e.engineCode(), e.description(), path);
        throw;
    }
}

void Database::close()
{
    if (handle_) {
        sqlite3_close_v2(handle_);
        OpenFiles::remove(file_);
        for (const QString& held : engineFiles_) os::HeldFiles::remove(held);
    }
    engineFiles_.clear();
    handle_ = nullptr;
    file_ = {};
    savepointDepth_ = 0;
    forgetTableInfo();
}

void Database::requireOpen() const
{
    if (!handle_) throw Error(GenericFailure, QStringLiteral("The database is not open."));
}

void Database::execute(const QString& sql, const Params& params)
{
    requireOpen();
    Statement statement(handle_, sql);
    statement.bind(params);
    while (statement.step()) {
    }
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|DROP|ALTER)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql).hasMatch()) forgetTableInfo();
}

void Database::executeScript(const QString& sql)
{
    requireOpen();
    char* message = nullptr;
    const int rc = sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    const QString text = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    forgetTableInfo();
    if (rc != SQLITE_OK) throw errorFromEngine(sqlite3_extended_errcode(handle_), text);
}

Value Database::scalar(const QString& sql, const Params& params)
{
    requireOpen();
    Statement statement(handle_, sql);
    statement.bind(params);
    if (!statement.step()) return Value();
    return statement.column(0);
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& sql, RecordsetKind kind, const Params& params)
{
    requireOpen();
    return std::unique_ptr<Recordset>(new Recordset(*this, sql, kind, params));
}

bool Database::inTransaction() const { return handle_ && sqlite3_get_autocommit(handle_) == 0; }

qint64 Database::lastInsertId() const
{
    requireOpen();
    return sqlite3_last_insert_rowid(handle_);
}

int Database::changes() const
{
    requireOpen();
    return sqlite3_changes(handle_);
}

bool Database::tableExists(const QString& name)
{
    return !scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                   {name})
                .isNull();
}

QStringList Database::tableNames()
{
    QStringList names;
    Statement statement(handle_, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (statement.step()) names << statement.column(0).asText();
    return names;
}

const TableInfo& Database::tableInfo(const QString& name)
{
    requireOpen();
    const QString key = name.toLower();
    auto found = tableInfo_.find(key);
    if (found != tableInfo_.end()) return *found;

    TableInfo info;
    const Value stored = scalar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {name});
    if (stored.isNull())
        throw Error(TableNotFound,
                    QStringLiteral("The database engine cannot find the input table or query '%1'.").arg(name));
    info.name = stored.asText();
    Statement pragma(handle_, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(info.name)));
    while (pragma.step()) {
        ColumnInfo column;
        column.name = pragma.column(1).asText();
        column.declaredType = pragma.column(2).asText();
        column.type = columnTypeFromDeclared(column.declaredType);
        column.primaryKey = pragma.column(5).toLong() != 0;
        info.columns.push_back(column);
    }
    return *tableInfo_.insert(key, info);
}

void Database::copyTableStructure(const QString& templateName, const QString& newName)
{
    requireOpen();
    if (!isValidIdentifier(newName))
        throw Error(InvalidName, QStringLiteral("'%1' is not a valid table name.").arg(newName));
    if (tableExists(newName)) throw Error(TableExists, QStringLiteral("Table '%1' already exists.").arg(newName));
    const QString templ = tableInfo(templateName).name;

    Transaction transaction(*this);
    const QString createTable =
        scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {templ}).asText();
    static const QRegularExpression tableHead(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|`[^`]+`|[^\\s(]+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const auto head = tableHead.match(createTable);
    if (!head.hasMatch()) throw Error(GenericFailure, QStringLiteral("Table '%1' cannot be copied.").arg(templ));
    execute(QStringLiteral("CREATE TABLE %1 (").arg(quoteIdentifier(newName)) + createTable.mid(head.capturedEnd()));

    int n = 0;
    for (const auto& [name, sql] : indexesToCopy(handle_, templ))
        execute(indexCopy(sql, newName, copiedIndexName(newName, ++n), false));
    transaction.commit();
}

bool Database::copyIndex(const QString& templateName, const QString& indexName, const QString& tableName)
{
    requireOpen();
    if (!isValidIdentifier(tableName))
        throw Error(InvalidName, QStringLiteral("'%1' is not a valid table name.").arg(tableName));
    const QString table = tableInfo(tableName).name;
    const QString templ = tableInfo(templateName).name;

    // The template's index and its number among the copies.
    const auto indexes = indexesToCopy(handle_, templ);
    const auto found = std::find_if(indexes.begin(), indexes.end(), [&](const auto& index) {
        return index.first.compare(indexName, Qt::CaseInsensitive) == 0;
    });
    if (found == indexes.end())
        throw Error(ItemNotFound, QStringLiteral("Table '%1' has no index '%2' to copy.").arg(templ, indexName));

    const QString& sql = found->second;
    int number = static_cast<int>(found - indexes.begin()) + 1;
    const IndexShape wanted{indexColumns(handle_, found->first), !indexHead().match(sql).captured(1).isEmpty()};
    std::vector<IndexShape> own;
    {
        Statement list(handle_, QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdentifier(table)));
        std::vector<std::pair<QString, bool>> names;
        while (list.step()) names.emplace_back(list.column(1).asText(), list.column(2).toLong() != 0);
        for (const auto& [name, unique] : names) own.push_back({indexColumns(handle_, name), unique});
    }
    if (std::find(own.begin(), own.end(), wanted) != own.end()) return false;

    QString name = copiedIndexName(table, number);
    while (!scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {name}).isNull())
        name = copiedIndexName(table, ++number);
    execute(indexCopy(sql, table, name, true));
    return true;
}

QString Database::uniqueTableName(const QString& text)
{
    QString base = identifierFromText(text).left(56);
    if (base.isEmpty() || base.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        base.prepend(QLatin1String("t_"));
    QString candidate = base;
    for (int n = 2; tableExists(candidate); ++n) candidate = base + QString::number(n);
    return candidate;
}

bool Database::writable()
{
    requireOpen();
    if (sqlite3_db_readonly(handle_, "main") == 1) return false;
    // Only taking the write lock finds a log that can only be read. Another
    // connection holding that lock is no sign of a file that cannot be
    // written: it is not waited for.
    sqlite3_busy_timeout(handle_, 0);
    const int rc = sqlite3_exec(handle_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(handle_, kBusyMilliseconds);
    return (rc & 0xff) != SQLITE_READONLY;
}

QString Database::quickCheck()
{
    requireOpen();
    try {
        Statement check(handle_, QStringLiteral("PRAGMA quick_check(1)"));
        const QString first = check.step() ? check.column(0).asText() : QStringLiteral("no answer");
        return first == QLatin1String("ok") ? QString() : first;
    } catch (const Error& e) {
        // The engine's own words say more than "cannot open".
        return e.engineCode() ? QString::fromUtf8(sqlite3_errmsg(handle_)) : e.description();
    }
}

QString Database::cipherVersion()
{
    requireOpen();
    return scalar(QStringLiteral("PRAGMA cipher_version")).asText();
}

qint64 Database::setPageCacheBytes(qint64 bytes)
{
    requireOpen();
    const qint64 kib = std::clamp<qint64>(bytes, 0, kMaxPageCacheBytes) / 1024;
    // A negative size counts KiB rather than pages.
    execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
    const qint64 now = scalar(QStringLiteral("PRAGMA cache_size")).toLong();
    return now < 0 ? -now * 1024 : now * scalar(QStringLiteral("PRAGMA page_size")).toLong();
}

void Database::abandonTransaction(const QString& savepoint, bool outermost)
{
    if (!handle_) return;
    forgetTableInfo();
    if (outermost) {
        // Ends the whole transaction; the engine may already have ended it.
        if (sqlite3_get_autocommit(handle_)) return;
        try {
            execute(QStringLiteral("ROLLBACK"));
        } catch (const Error&) {
        }
        if (!sqlite3_get_autocommit(handle_))
            throw Error(GenericFailure, QStringLiteral("The changes could not be undone."));
        return;
    }
    execute(QStringLiteral("ROLLBACK TO %1").arg(savepoint));
    execute(QStringLiteral("RELEASE %1").arg(savepoint));
}

Transaction::Transaction(Database& database, Lock lock) : database_(database)
{
    database_.requireOpen();
    // The outermost savepoint is the transaction itself: its release is the
    // commit. An immediate one opens the transaction first and commits it
    // after the release.
    outermost_ = sqlite3_get_autocommit(database_.handle_) != 0;
    name_ = QStringLiteral("sp%1").arg(database_.savepointDepth_ + 1);
    if (outermost_ && lock == Lock::Immediate) {
        database_.execute(QStringLiteral("BEGIN IMMEDIATE"));
        began_ = true;
    }
    try {
        database_.execute(QStringLiteral("SAVEPOINT %1").arg(name_));
    } catch (const Error&) {
        if (began_) {
            try {
                database_.abandonTransaction(name_, true);
            } catch (const Error&) {
            }
        }
        throw;
    }
    ++database_.savepointDepth_;
}

Transaction::~Transaction()
{
    if (!done_) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (done_) return;
    done_ = true;
    --database_.savepointDepth_;
    try {
        database_.execute(QStringLiteral("RELEASE %1").arg(name_));
        if (began_) database_.execute(QStringLiteral("COMMIT"));
    } catch (const Error&) {
        // A commit that fails (another connection's lock outlasting the busy
        // timeout, a constraint checked at commit, a full disk) leaves the
        // transaction open, and nothing written after it would ever reach
        // the file. The engine has already waited out the busy timeout, so
        // the transaction is undone and the failure goes to the caller.
        try {
            database_.abandonTransaction(name_, outermost_);
        } catch (const Error&) {
        }
        throw;
    }
}

void Transaction::rollback()
{
    if (done_) return;
    done_ = true;
    --database_.savepointDepth_;
    if (!database_.isOpen()) return;
    database_.abandonTransaction(name_, outermost_);
}

} // namespace db
