/*
 * Checks how a connection journals its writes: in a write-ahead log with full flushing, visible to
 * other connections, with side files that carry the database's permissions. The second test
 * depends on its order: it sets the mode while the database is closed, looks at the side files
 * while it is open, and at the main file after closing.
 */
#include "DatabaseFixture.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace {

// The permission bits of a file, -1 when it does not exist.
int modeOf(const QString& file)
{
    struct stat st {};
    if (::stat(file.toLocal8Bit().constData(), &st) != 0) return -1;
    // Drops the file type bits, so the result compares directly with 0600.
    return static_cast<int>(st.st_mode & 07777);
}

} // namespace

TEST_F(DatabaseTest, OpensWithAWriteAheadJournalFlushedAtEveryCommit)
{
    db::Database again;
    again.open(file_, QStringLiteral("k3y"));
    // The synchronous setting and the busy timeout belong to a connection, not to the file, so
    // both are asked.
    for (db::Database* database : {&database_, &again}) {
        EXPECT_EQ(database->scalar(QStringLiteral("PRAGMA journal_mode")).asText(), "wal");
        EXPECT_EQ(database->scalar(QStringLiteral("PRAGMA synchronous")).toLong(), 2);  // full
        EXPECT_EQ(database->scalar(QStringLiteral("PRAGMA busy_timeout")).toLong(), 2000);
    }
    // Both connections see each other's commits.
    database_.execute(QStringLiteral("INSERT INTO People (Name) VALUES ('Dora')"));
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT count(*) FROM People")).toLong(), 4);
}

TEST_F(DatabaseTest, JournalFilesAreAsPrivateAsTheDatabase)
{
    database_.close();
    // Set before the journal exists, since SQLite gives -wal and -shm the database file's mode
    // when it creates them.
    ASSERT_EQ(::chmod(file_.toLocal8Bit().constData(), 0600), 0);
    database_.open(file_, QStringLiteral("k3y"));
    database_.execute(QStringLiteral("INSERT INTO People (Name) VALUES ('Dora')"));
    for (const char* suffix : {"-wal", "-shm"}) {
        EXPECT_EQ(modeOf(file_ + QString::fromLatin1(suffix)), 0600) << suffix;
    }
    // Closing the last connection folds the journal back into the file.
    database_.close();
    EXPECT_FALSE(QFileInfo::exists(file_ + QStringLiteral("-wal")));
    EXPECT_EQ(modeOf(file_), 0600);
    database_.open(file_, QStringLiteral("k3y"));
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT count(*) FROM People WHERE Name = 'Dora'")).toLong(), 1);
}
