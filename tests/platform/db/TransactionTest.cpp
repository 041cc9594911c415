#include "DatabaseFixture.h"

#include <sqlcipher/sqlite3.h>

#include <functional>

// Writes that fail to commit: the connection must leave the transaction, so
// that what it writes afterwards reaches the file.

namespace {

// A second connection to the same file, opened without the layer so that
// it keeps whatever journal mode and locks a test gives it.
class RawConnection {
public:
    RawConnection(const QString& file, const QByteArray& key)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &handle_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_key(handle_, key.constData(), key.size());
        sqlite3_busy_timeout(handle_, 0);
    }
    ~RawConnection() { sqlite3_close_v2(handle_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    int exec(const char* sql) { return sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* handle_ = nullptr;
};

long countIn(const QString& file, const QString& sql)
{
    db::Database fresh;
    fresh.open(file, QStringLiteral("k3y"));
    return static_cast<long>(fresh.scalar(sql).toLong());
}

} // namespace

struct CommitBlocker {
    const char* name;
    // Prepares the database and returns what blocks the commit; the commit
    // is tried while it lives.
    std::function<std::shared_ptr<void>(db::Database&, const QString& file)> block;
    // A write of the transaction, besides the ones every case makes.
    const char* write;
    long expectedNumber;
};

void PrintTo(const CommitBlocker& c, std::ostream* out) { *out << c.name; }

class FailedCommitTest : public DatabaseTest, public ::testing::WithParamInterface<CommitBlocker> {
protected:
    bool insideTransaction() const { return sqlite3_get_autocommit(database_.handle()) == 0; }
    long peopleNamed(const char* name)
    {
        return countIn(file_, QStringLiteral("SELECT count(*) FROM People WHERE Name = '%1'").arg(QLatin1String(name)));
    }
};

TEST_P(FailedCommitTest, FailedCommitUndoesTheTransactionAndLaterWritesAreKept)
{
    std::shared_ptr<void> blocker = GetParam().block(database_, file_);
    auto outer = std::make_unique<db::Transaction>(database_);
    database_.execute(QStringLiteral("INSERT INTO People (Name) VALUES ('Lost')"));
    database_.execute(QString::fromLatin1(GetParam().write));
    {
        db::Transaction inner(database_);
        database_.execute(QStringLiteral("INSERT INTO People (Name) VALUES ('AlsoLost')"));
        inner.commit();
    }
    long number = 0;
    try {
        outer->commit();
    } catch (const db::Error& e) {
        number = e.number();
    }
    EXPECT_EQ(number, GetParam().expectedNumber);
    EXPECT_FALSE(insideTransaction());
    blocker.reset();

    // Nothing of the failed transaction stays, on this connection or in the file.
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT count(*) FROM People WHERE Name LIKE '%Lost'")).toLong(), 0);
    EXPECT_EQ(peopleNamed("Lost"), 0);
    EXPECT_EQ(peopleNamed("AlsoLost"), 0);

    // Writes after the failure commit: a single statement, and a transaction
    // that the failed one's object must leave alone when it goes away.
    database_.execute(QStringLiteral("INSERT INTO People (Name) VALUES ('Kept')"));
    {
        db::Transaction later(database_);
        database_.execute(QStringLiteral("INSERT INTO People (Name) VALUES ('AlsoKept')"));
        outer.reset();
        later.commit();
    }
    EXPECT_FALSE(insideTransaction());
    EXPECT_EQ(peopleNamed("Kept"), 1);
    EXPECT_EQ(peopleNamed("AlsoKept"), 1);
}

// Each case makes the release of the outermost savepoint fail for a reason
// the engine really reports.
INSTANTIATE_TEST_SUITE_P(
    Blockers, FailedCommitTest,
    ::testing::Values(
        // With a rollback journal a reader keeps its shared lock until its
        // transaction ends, and a commit must wait for every reader to go.
        CommitBlocker{"ReaderOfARollbackJournal",
                      [](db::Database& database, const QString& file) -> std::shared_ptr<void> {
                          database.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
                          database.execute(QStringLiteral("PRAGMA busy_timeout = 20"));
                          auto reader = std::make_shared<RawConnection>(file, QByteArray("k3y"));
                          EXPECT_EQ(reader->exec("BEGIN; SELECT count(*) FROM People;"), SQLITE_OK);
                          return reader;
                      },
                      "UPDATE People SET Note = 'x'", db::Locked},
        // In the write-ahead journal the program uses, readers never block a
        // commit; a deferred constraint is checked at commit in any journal.
        CommitBlocker{"DeferredConstraint",
                      [](db::Database& database, const QString&) -> std::shared_ptr<void> {
                          database.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
                          database.execute(QStringLiteral(
                              "CREATE TABLE Pets (PetID INTEGER PRIMARY KEY, PersonID INTEGER "
                              "REFERENCES People (PersonID) DEFERRABLE INITIALLY DEFERRED, Name TEXT)"));
                          return nullptr;
                      },
                      "INSERT INTO Pets (PersonID, Name) VALUES (99, 'Rex')", db::GenericFailure}),
    [](const ::testing::TestParamInfo<CommitBlocker>& info) { return std::string(info.param.name); });

// A write refused because another connection is writing: the transactions
// it ran in undo themselves as they go away, and the next one commits.
TEST_F(DatabaseTest, WriteRefusedByAnotherWriterIsUndoneWithItsTransactions)
{
    database_.execute(QStringLiteral("PRAGMA busy_timeout = 20"));
    auto writer = std::make_unique<RawConnection>(file_, QByteArray("k3y"));
    ASSERT_EQ(writer->exec("BEGIN IMMEDIATE"), SQLITE_OK);
    long number = 0;
    try {
        db::Transaction outer(database_);
        {
            db::Transaction inner(database_);
            database_.execute(QStringLiteral("UPDATE People SET Note = 'lost' WHERE Name = 'Ada'"));
            inner.commit();
        }
        outer.commit();
    } catch (const db::Error& e) {
        number = e.number();
    }
    EXPECT_EQ(number, db::Locked);
    EXPECT_NE(sqlite3_get_autocommit(database_.handle()), 0);
    writer.reset();

    {
        db::Transaction next(database_);
        database_.execute(QStringLiteral("UPDATE People SET Note = 'kept' WHERE Name = 'Ada'"));
        next.commit();
    }
    EXPECT_EQ(countIn(file_, QStringLiteral("SELECT count(*) FROM People WHERE Note = 'kept'")), 1);
}

// Fields of both tables of a join written by one update: a refusal by the
// second table leaves the first as it was, in the file and in the row.
TEST_F(DatabaseTest, UpdateOfAJoinWritesBothTablesOrNeither)
{
    database_.execute(QStringLiteral("CREATE TRIGGER VisitsRefused BEFORE UPDATE ON Visits "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto rs = open(QStringLiteral("SELECT * FROM People INNER JOIN Visits ON People.PersonID = Visits.PersonID "
                                  "ORDER BY Name"));
    ASSERT_EQ(rs->Fields(QStringLiteral("Name")).asText(), "Ada");
    rs->Edit();
    rs->Fields(QStringLiteral("Note")) = QStringLiteral("changed");
    rs->Fields(QStringLiteral("Failed")) = true;
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), db::GenericFailure);
    EXPECT_NE(sqlite3_get_autocommit(database_.handle()), 0);
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT Note FROM People WHERE PersonID = 1")).asText(), "");
    EXPECT_EQ(countIn(file_, QStringLiteral("SELECT count(*) FROM People WHERE Note = 'changed'")), 0);
    rs->CancelUpdate();
    EXPECT_EQ(rs->Fields(QStringLiteral("Note")).asText(), "");
    EXPECT_FALSE(rs->Fields(QStringLiteral("Failed")).toBool());

    // Inside a caller's transaction only the update's own writes are undone.
    database_.execute(QStringLiteral("DROP TRIGGER VisitsRefused"));
    database_.execute(QStringLiteral("CREATE TRIGGER VisitsRefused BEFORE UPDATE ON Visits WHEN NEW.Failed = 1 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    {
        db::Transaction caller(database_);
        database_.execute(QStringLiteral("UPDATE People SET Age = 40 WHERE PersonID = 2"));
        rs->Edit();
        rs->Fields(QStringLiteral("Note")) = QStringLiteral("changed");
        rs->Fields(QStringLiteral("Failed")) = true;
        EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), db::GenericFailure);
        rs->Fields(QStringLiteral("Failed")) = false;
        rs->Update();
        caller.commit();
    }
    EXPECT_EQ(countIn(file_, QStringLiteral("SELECT count(*) FROM People WHERE PersonID = 2 AND Age = 40")), 1);
    EXPECT_EQ(countIn(file_, QStringLiteral("SELECT count(*) FROM People WHERE PersonID = 1 AND Note = 'changed'")), 1);
}

// An immediate transaction holds the write lock from its start: what it
// reads cannot be changed by another connection before it commits, and it
// commits or undoes its writes, nested ones included, as a deferred one does.
TEST_F(DatabaseTest, ImmediateTransactionKeepsOtherWritersOutUntilItEnds)
{
    RawConnection other(file_, QByteArray("k3y"));
    for (const bool commit : {true, false}) {
        {
            db::Transaction check(database_, db::Transaction::Lock::Immediate);
            EXPECT_EQ(other.exec("UPDATE People SET Note = 'other' WHERE Name = 'Ada'"), SQLITE_BUSY);
            {
                db::Transaction inner(database_);
                database_.execute(QStringLiteral("UPDATE People SET Age = Age + 1 WHERE Name = 'Ada'"));
                inner.commit();
            }
            if (commit) check.commit();
        }
        EXPECT_NE(sqlite3_get_autocommit(database_.handle()), 0);
        EXPECT_EQ(countIn(file_, QStringLiteral("SELECT Age FROM People WHERE Name = 'Ada'")), 37);
    }
    EXPECT_EQ(other.exec("UPDATE People SET Note = 'other' WHERE Name = 'Ada'"), SQLITE_OK);

    // A deferred transaction that has only read lets the other writer in.
    db::Transaction deferred(database_);
    database_.scalar(QStringLiteral("SELECT Note FROM People WHERE Name = 'Ada'"));
    EXPECT_EQ(other.exec("UPDATE People SET Note = 'again' WHERE Name = 'Ada'"), SQLITE_OK);
}
