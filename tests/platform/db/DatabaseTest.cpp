/*
 * Checks the database layer through its public calls: opening with right and wrong keys, bound
 * parameters, error numbers, table copies, name rules, transactions and value conversions. Tests
 * on the fixture start from its three people, so rows they add to People get PersonID 4 and up,
 * and failures are compared as numbers caught by errorNumberOf. The Identifier and Value tests
 * need no database and call their functions directly.
 */
#include "DatabaseFixture.h"

#include "platform/db/Identifier.h"

#include <QFile>

using db::Value;

namespace {

// Reads the first 16 bytes, the length of the header a plain SQLite file starts with; the result
// is shorter or empty when the file cannot be read.
QByteArray headerOf(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.read(16);
}

} // namespace

TEST_F(DatabaseTest, KeyedFileIsUnreadableWithoutItsKey)
{
    // Closing the only connection moves what is still in the journal into the file, so the header
    // read next is the stored one.
    database_.close();
    EXPECT_NE(headerOf(file_), QByteArray("SQLite format 3\0", 16));

    db::Database other;
    EXPECT_EQ(errorNumberOf([&] { other.open(file_, QStringLiteral("wrong")); }), db::NotADatabase);
    EXPECT_FALSE(other.isOpen());
    // No key at all fails with the same number as a wrong one, and the same object can still be
    // opened with the right key afterwards.
    EXPECT_EQ(errorNumberOf([&] { other.open(file_, QString()); }), db::NotADatabase);

    other.open(file_, QStringLiteral("k3y"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM People")).toLong(), 3);
    EXPECT_FALSE(other.cipherVersion().isEmpty());
}

TEST_F(DatabaseTest, MissingAndDamagedFilesAreReportedByNumber)
{
    db::Database other;
    EXPECT_EQ(errorNumberOf([&] { other.open(temp_.path() + QStringLiteral("/none.dat"), QStringLiteral("k")); }),
              db::FileNotFound);

    const QString damaged = temp_.path() + QStringLiteral("/damaged.dat");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    // The file exists but holds no SQLite header, so it is reported differently from a missing
    // one.
    EXPECT_EQ(errorNumberOf([&] { other.open(damaged, QString()); }), db::NotADatabase);
}

TEST_F(DatabaseTest, ParametersKeepQuotesAndSqlTextIntact)
{
    const QString tricky = QStringLiteral("O'Brien's \"note\"; DROP TABLE People; --");
    database_.execute(QStringLiteral("INSERT INTO People (Name, Note) VALUES (?, ?)"), {tricky, tricky});
    auto rs = open(QStringLiteral("SELECT Note FROM People WHERE Name = ?"), db::RecordsetKind::Snapshot, {tricky});
    // One row means the bound text found itself again; pasted into the SQL, its quote would have
    // ended the literal.
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields(QStringLiteral("Note")).asText(), tricky);
    EXPECT_TRUE(database_.tableExists(QStringLiteral("People")));
}

TEST_F(DatabaseTest, TextComparisonsIgnoreCase)
{
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT PersonID FROM People WHERE Name = ?"), {QStringLiteral("cARL")})
                  .toLong(),
              3);
    EXPECT_TRUE(database_.tableExists(QStringLiteral("people")));
    EXPECT_FALSE(database_.tableExists(QStringLiteral("Nobody")));
}

TEST_F(DatabaseTest, FailuresCarryTheirNumbers)
{
    EXPECT_EQ(errorNumberOf([&] {
                  // ADA meets the seeded Ada, since the unique index on Name takes over the
                  // column's NOCASE.
                  database_.execute(QStringLiteral("INSERT INTO People (Name) VALUES (?)"), {QStringLiteral("ADA")});
              }),
              db::DuplicateKey);
    EXPECT_EQ(errorNumberOf([&] { open(QStringLiteral("SELECT * FROM Nowhere")); }), db::TableNotFound);
    EXPECT_EQ(errorNumberOf([&] { database_.execute(QStringLiteral("SELEC nonsense")); }), db::GenericFailure);
    // One placeholder and no value for it: the mismatch is an error rather than a bound Null.
    EXPECT_EQ(errorNumberOf([&] { database_.execute(QStringLiteral("SELECT ?"), {}); }), db::GenericFailure);

    auto rs = open(QStringLiteral("SELECT * FROM People ORDER BY PersonID"));
    rs->Edit();
    // The recordset stands on its first row, Ada, so the new name collides with row 2, Blaise. The
    // failure is expected at Update, not at this assignment.
    rs->Fields(QStringLiteral("Name")) = QStringLiteral("blaise");
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), db::DuplicateKey);
}

TEST_F(DatabaseTest, CopiedTableKeepsCounterDefaultsAndIndexes)
{
    database_.copyTableStructure(QStringLiteral("people"), QStringLiteral("ddFriends"));
    ASSERT_TRUE(database_.tableExists(QStringLiteral("ddFriends")));
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT count(*) FROM ddFriends")).toLong(), 0);

    database_.execute(QStringLiteral("INSERT INTO ddFriends (Name) VALUES ('x')"));
    // x took number 1; with it deleted, y would get 1 again if the copy had lost AUTOINCREMENT.
    database_.execute(QStringLiteral("DELETE FROM ddFriends"));
    database_.execute(QStringLiteral("INSERT INTO ddFriends (Name) VALUES ('y')"));
    auto rs = open(QStringLiteral("SELECT * FROM ddFriends"));
    EXPECT_EQ(rs->Fields(QStringLiteral("PersonID")).toLong(), 2);  // a counter never reuses a number
    EXPECT_FALSE(rs->Fields(QStringLiteral("Active")).toBool());
    EXPECT_EQ(rs->Fields(QStringLiteral("Colour")).toLong(), -2147483643LL);
    EXPECT_EQ(database_.tableInfo(QStringLiteral("ddFriends")).column(QStringLiteral("born"))->type,
              db::ColumnType::DateTime);
    // y is in the table, so Y is a duplicate only if the unique index and its NOCASE were copied
    // too.
    EXPECT_EQ(errorNumberOf([&] {
                  database_.execute(QStringLiteral("INSERT INTO ddFriends (Name) VALUES ('Y')"));
              }),
              db::DuplicateKey);

    // ddfriends differs from the existing table only in case and so counts as taken.
    EXPECT_EQ(errorNumberOf([&] { database_.copyTableStructure(QStringLiteral("People"), QStringLiteral("ddfriends")); }),
              db::TableExists);
    EXPECT_EQ(errorNumberOf([&] {
                  database_.copyTableStructure(QStringLiteral("People"), QStringLiteral("x]; DROP TABLE People"));
              }),
              db::InvalidName);
    EXPECT_EQ(errorNumberOf([&] { database_.copyTableStructure(QStringLiteral("Nowhere"), QStringLiteral("y")); }),
              db::TableNotFound);
}

TEST_F(DatabaseTest, UniqueTableNamesComeFromTheWhitelist)
{
    EXPECT_EQ(database_.uniqueTableName(QStringLiteral("My Diary!")), "MyDiary");
    // Dropping the quote gives People, which is taken, so a 2 is added.
    EXPECT_EQ(database_.uniqueTableName(QStringLiteral("Peo'ple")), "People2");
    // Nothing usable is left of this text, so the name falls back to a fixed one.
    EXPECT_EQ(database_.uniqueTableName(QStringLiteral("?!")), "t_");
}

TEST(Identifier, ValidationAndQuoting)
{
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {{"ddAda", true},       {"dd_2026", true},       {"", false},
                          {"dd Ada", false},     {"dd]Ada", false},       {"dd\"x", false},
                          {"sqlite_master", false}, {"dd;DROP", false},   {"Ünïcode", false}};
    for (const Case& c : cases) EXPECT_EQ(db::isValidIdentifier(QString::fromUtf8(c.name)), c.valid) << c.name;
    // Every letter here is allowed; the length of 65 alone makes it invalid.
    EXPECT_FALSE(db::isValidIdentifier(QString(65, QLatin1Char('a'))));
    EXPECT_EQ(db::quoteIdentifier(QStringLiteral("a\"b")), "\"a\"\"b\"");
    EXPECT_EQ(db::identifierFromText(QStringLiteral("Mary-Ann O'Neil 2")), "MaryAnnONeil2");
    EXPECT_EQ(db::passwordFromConnect(QStringLiteral(";PWD=abc_def12")), "abc_def12");
    EXPECT_EQ(db::passwordFromConnect(QString()), "");
}

TEST_F(DatabaseTest, TransactionsKeepOrUndoTheirWritesAsAWhole)
{
    {
        db::Transaction outer(database_);
        database_.execute(QStringLiteral("INSERT INTO People (Name) VALUES ('Dora')"));
        {
            db::Transaction inner(database_);
            database_.execute(QStringLiteral("INSERT INTO People (Name) VALUES ('Emil')"));
            // Undoes Emil only; Dora, written by the outer transaction, is still there to commit.
            inner.rollback();
        }
        outer.commit();
    }
    {
        // Leaves its scope without a commit, which undoes Fay.
        db::Transaction abandoned(database_);
        database_.execute(QStringLiteral("INSERT INTO People (Name) VALUES ('Fay')"));
    }
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT group_concat(Name) FROM People WHERE PersonID > 3")).asText(),
              "Dora");
}

TEST(Value, ConversionsFollowTheStoredKind)
{
    EXPECT_EQ(Value(QStringLiteral(" 12 ")).toLong(), 12);
    // The half rounds up to 3; rounding to even would give 2.
    EXPECT_EQ(Value(2.5).toLong(), 3);
    EXPECT_TRUE(Value(QStringLiteral("true")).toBool());
    EXPECT_FALSE(Value(QStringLiteral("0")).toBool());
    EXPECT_EQ(Value(QDate(2026, 12, 12)).asText(), "12/12/2026");
    EXPECT_EQ(Value(QDateTime(QDate(2026, 12, 12), QTime(13, 5, 9))).asText(), "12/12/2026 1:05:09 PM");
    EXPECT_TRUE(Value(QStringLiteral("ABC")).matches(Value(QStringLiteral("abc"))));
    EXPECT_TRUE(Value(7).matches(Value(QStringLiteral("7"))));
    EXPECT_FALSE(Value().matches(Value(QStringLiteral(""))));
    try {
        (void)Value(QStringLiteral("x")).toLong();
        ADD_FAILURE() << "text converted to a number";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::TypeMismatch);
    }
}
