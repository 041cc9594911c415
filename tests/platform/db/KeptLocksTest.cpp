// A process keeps the locks its connections hold on a database for as long
// as one of them is open, whatever else it opens: another process that
// finds none takes itself for the file's last user when it closes, and
// moves the log into the file and removes it under the connections still
// writing to it.
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "support/ChildRun.h"
#include "support/ProcessLocks.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("k3y");
const char* const kChildFile = "QUILLORY_KEPT_LOCKS_FILE";
const char* const kChildExpects = "QUILLORY_KEPT_LOCKS_ROWS";

qint64 ownPid() { return QCoreApplication::applicationPid(); }

// Another process opens the database, reads its rows and closes it, its
// only connection; false when it did not find `rows` rows.
bool anotherProcessReads(const QString& file, int rows)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFile), file);
    environment.insert(QString::fromLatin1(kChildExpects), QString::number(rows));
    startThisTestProgram(child, QStringLiteral("KeptLocksChild.ReadsTheRowsAndCloses"), environment);
    QString output;
    const bool passed = passedInChild(child, &output);
    EXPECT_TRUE(passed) << output.toStdString();
    return passed;
}

} // namespace

// Runs only as the child of the test below.
TEST(KeptLocksChild, ReadsTheRowsAndCloses)
{
    if (qEnvironmentVariableIsEmpty(kChildFile)) GTEST_SKIP() << "runs only as the child of a test";
    db::Database database;
    database.open(qEnvironmentVariable(kChildFile), kKey);
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT count(*) FROM T")).toLong(),
              qEnvironmentVariableIntValue(kChildExpects));
    database.close();
}

// Each later connection of the process (the search's readers open several)
// reads the file's salt for its key; it must do so without a descriptor of
// its own that closes.
TEST(KeptLocks, ConnectionsOpenedAndClosedBesideOneLeaveItsLocks)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString file = temp.filePath(QStringLiteral("kept.dat"));
    {
        db::Database made;
        made.open(file, kKey, db::Database::OpenMode::CreateIfMissing);
        made.execute(QStringLiteral("CREATE TABLE T (x)"));
    }
    db::Database kept;
    kept.open(file, kKey);
    kept.execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    const int held = locksHeldOn(ownPid(), file);
    ASSERT_GE(held, 1) << "an open connection holds a lock on the file";

    // Opened and closed beside it: keyed from the salt (several times, as
    // the readers are), a wrong key, and one that only reads.
    for (int time = 0; time < 3; ++time) {
        db::Database beside;
        beside.open(file, kKey);
        EXPECT_EQ(beside.scalar(QStringLiteral("SELECT count(*) FROM T")).toLong(), 1);
    }
    {
        db::Database wrong;
        EXPECT_THROW(wrong.open(file, QStringLiteral("wrong")), db::Error);
    }
    {
        db::Database reader;
        reader.open(file, kKey, db::Database::OpenMode::ReadOnly);
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM T")).toLong(), 1);
    }
    EXPECT_EQ(locksHeldOn(ownPid(), file), held) << "the process's lock on the file is gone";

    // Another process's last connection closes: the log this one writes to
    // stays, and what it writes next is there for everybody.
    ASSERT_TRUE(anotherProcessReads(file, 1));
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal"))) << "the log was removed under an open connection";
    kept.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
    EXPECT_TRUE(anotherProcessReads(file, 2)) << "a row written after that went into a removed log";
}
