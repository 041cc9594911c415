#include "core/DatabaseAtStart.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/os/Clock.h"
#include "support/FileMode.h"
#include "support/FileSizeLimit.h"
#include "support/LeftBehind.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

// A program folder laid out and started with an account in it.
class DatabaseAtStartTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        layOut();
        gErrors = std::make_unique<clsErrors>();
        db::Database database;
        database.open(databaseFile(), key());
        database.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES ('ann')"));
    }
    void TearDown() override
    {
        gErrors.reset();
        ProgramFolderTest::TearDown();
    }

    QString databaseFile() const { return path(QStringLiteral("quilry.dat")); }
    QString logFile() const { return databaseFile() + QStringLiteral("-wal"); }
    static QString key() { return db::passwordFromConnect(clsProgramInfo().DatabasePassword()); }

    // The log another folder's program leaves after `write`.
    LeftBehind fromAnotherFolder(const std::function<void(db::Database&)>& write)
    {
        return LeftBehind::inAnotherFolder(temp_.path() + QStringLiteral("/other"), write);
    }

    QStringList accounts()
    {
        QStringList names;
        auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT UserName FROM USERS ORDER BY UserName"), true);
        for (; rs && !rs->IsEOF(); rs->MoveNext()) names << rs->Fields(QStringLiteral("UserName")).asText();
        return names;
    }

    void connect()
    {
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
    }
};

void newTable(db::Database& database)
{
    database.execute(QStringLiteral("CREATE TABLE elsewhere (x TEXT)"));
    database.execute(QStringLiteral("INSERT INTO elsewhere VALUES ('other folder')"));
}

} // namespace

// A log or journal that does not belong to the database is never applied to
// it: the file and what lies beside it stay as they were, a copy of each is
// set aside, and one message names the file and the copies. Taken away, the
// stray file no longer stands in the way: the accounts are all there.
TEST_F(DatabaseAtStartTest, AStrayLogOrJournalLeavesTheDatabaseAsItWas)
{
    struct Case {
        const char* what;
        const char* beside;  // "-wal" or "-journal"
        std::function<QByteArray()> strayFile;
        bool emptyDatabase = false;
    };
    const Case cases[] = {
        {"another folder's log after a save", "-wal", [&] { return fromAnotherFolder(saveOfADay).log; }},
        {"another folder's log after a new table", "-wal", [&] { return fromAnotherFolder(newTable).log; }},
        {"a journal from elsewhere", "-journal", [&] { return QByteArray(4096, '\x5a'); }},
        {"another folder's log beside an empty file", "-wal", [&] { return fromAnotherFolder(saveOfADay).log; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hook_.messages.clear();
        for (const QStringList& set : DatabaseAtStart::SetsKept(databaseFile()))
            for (const QString& copy : set) QFile::remove(copy);
        const QByteArray saved = bytesOf(databaseFile());
        if (c.emptyDatabase) ASSERT_TRUE(putBytes(databaseFile(), QByteArray()));
        const QByteArray database = bytesOf(databaseFile());
        const QString strayPath = databaseFile() + QLatin1String(c.beside);
        const QByteArray stray = c.strayFile();
        ASSERT_TRUE(putBytes(strayPath, stray));

        connect();
        EXPECT_FALSE(gDBC->ConnectIs());
        gDBC.reset();  // the connection's close is where a log would be applied

        EXPECT_EQ(bytesOf(databaseFile()), database);
        EXPECT_EQ(bytesOf(strayPath), stray);
        EXPECT_TRUE(hook_.started.empty()) << "nothing that would write to the file is started";
        const std::vector<QStringList> sets = DatabaseAtStart::SetsKept(databaseFile());
        ASSERT_EQ(sets.size(), 1u);
        ASSERT_EQ(sets[0].size(), 2);
        EXPECT_EQ(bytesOf(sets[0][0]), database);
        EXPECT_EQ(bytesOf(sets[0][1]), stray);
        for (const QString& copy : sets[0]) {
            EXPECT_EQ(fileMode(copy), 0600) << copy.toStdString();
            EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(folder_).absolutePath());
        }
        ASSERT_EQ(hook_.messages.size(), 1u);
        const QString message = hook_.messages[0].prompt;
        EXPECT_TRUE(message.contains(databaseFile())) << message.toStdString();
        EXPECT_TRUE(message.contains(QFileInfo(strayPath).fileName())) << message.toStdString();
        for (const QString& copy : sets[0]) EXPECT_TRUE(message.contains(copy)) << message.toStdString();

        QFile::remove(strayPath);
        if (c.emptyDatabase) ASSERT_TRUE(putBytes(databaseFile(), saved));
        connect();
        EXPECT_EQ(accounts(), QStringList{QStringLiteral("ann")});
        gDBC.reset();
        EXPECT_EQ(hook_.messages.size(), 1u);
    }
}

// The log its own program left when it was ended after a save completes the
// database as before; a copy of the two is set aside first, and only the
// last few such sets are kept.
TEST_F(DatabaseAtStartTest, ItsOwnLogCompletesItAndTheLastFewCopiesAreKept)
{
    os::Clock::set(QDateTime(QDate(2026, 12, 13), QTime(16, 17, 0)));
    const int starts = DatabaseAtStart::kSetsKept + 2;
    std::vector<LeftBehind> leftBehind;
    for (int n = 1; n <= starts; ++n) {
        SCOPED_TRACE(n);
        const QString name = QStringLiteral("user %1").arg(n);
        const LeftBehind ended = LeftBehind::after(databaseFile(), [&](db::Database& database) {
            database.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES (?)"), {name});
        });
        ASSERT_FALSE(ended.log.isEmpty());
        leftBehind.push_back(ended);
        ASSERT_TRUE(putBytes(databaseFile(), ended.database));
        ASSERT_TRUE(putBytes(logFile(), ended.log));

        connect();
        ASSERT_TRUE(gDBC->ConnectIs());
        EXPECT_TRUE(accounts().contains(name));
        gDBC.reset();
        EXPECT_FALSE(QFileInfo::exists(logFile())) << "applied and gone, as after any close";
    }
    EXPECT_TRUE(hook_.messages.empty());
    const std::vector<QStringList> sets = DatabaseAtStart::SetsKept(databaseFile());
    ASSERT_EQ(sets.size(), size_t(DatabaseAtStart::kSetsKept));
    for (int k = 0; k < DatabaseAtStart::kSetsKept; ++k) {
        // Newest first: the last starts' files.
        const LeftBehind& ended = leftBehind[size_t(starts - 1 - k)];
        ASSERT_EQ(sets[size_t(k)].size(), 2);
        EXPECT_EQ(bytesOf(sets[size_t(k)][0]), ended.database) << k;
        EXPECT_EQ(bytesOf(sets[size_t(k)][1]), ended.log) << k;
    }
    // Starts with nothing beside the file set nothing aside.
    connect();
    gDBC.reset();
    EXPECT_EQ(DatabaseAtStart::SetsKept(databaseFile()).size(), size_t(DatabaseAtStart::kSetsKept));
}

// Without room for the copies (a full disk), the file is not opened at all.
TEST_F(DatabaseAtStartTest, NoCopyNoOpening)
{
    const QByteArray database = bytesOf(databaseFile());
    const QByteArray stray = fromAnotherFolder(saveOfADay).log;
    ASSERT_TRUE(putBytes(logFile(), stray));
    {
        const FileSizeLimit full(4096);
        connect();
    }
    EXPECT_FALSE(gDBC->ConnectIs());
    gDBC.reset();
    EXPECT_EQ(bytesOf(databaseFile()), database);
    EXPECT_EQ(bytesOf(logFile()), stray);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("could not be set aside")))
        << hook_.messages[0].prompt.toStdString();
    EXPECT_TRUE(DatabaseAtStart::SetsKept(databaseFile()).empty());
    EXPECT_TRUE(QDir(folder_).entryList({QStringLiteral("*.saved")}).isEmpty()) << "no part of a copy is left";
}
