#include "core/DatabaseAtStart.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/modGen.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/os/Clock.h"
#include "platform/os/WholeFiles.h"
#include "support/ChildRun.h"
#include "support/FileMode.h"
#include "support/FileSizeLimit.h"
#include "support/KillAtFileSize.h"
#include "support/LeftBehind.h"
#include "support/SmallDisk.h"
#include "support/TestProgramFolder.h"
#include "support/Unchangeable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStorageInfo>
#include <algorithm>
#include <functional>
#include <map>
#include <iostream>
#include <optional>
#include <string>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program folder a running copy of the program works on, in its
// environment, and the line it writes once it has the database open.
const char* const kRunningCopyHome = "QUILLORY_RUNNING_COPY_HOME";
const char* const kHasItOpen = "THE RUNNING COPY HAS THE DATABASE OPEN";

// Another copy of the program on the same folder: this test program run
// again as a child, which opens the database, saves a new account "bea" (its
// log then holds that commit) and keeps the database open until its input
// ends or it is killed.
class RunningCopy {
public:
    explicit RunningCopy(const QString& folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kRunningCopyHome), folder);
        environment.insert(QStringLiteral("QUILLORY_HOME"), folder);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        startThisTestProgram(process_, QStringLiteral("RunningCopyChild.HoldsTheDatabaseOpen"), environment);
        while (!output_.contains(kHasItOpen) && process_.waitForReadyRead(60000)) output_ += process_.readAll();
    }
    ~RunningCopy()
    {
        if (process_.state() != QProcess::NotRunning) kill();
    }

    bool hasItOpen() const { return output_.contains(kHasItOpen); }
    std::string output() const { return output_.toStdString(); }
    // Ends it as a user would: its close applies its log to the file.
    bool end()
    {
        process_.closeWriteChannel();
        const bool ended = process_.waitForFinished(60000);
        output_ += process_.readAll();
        return ended && process_.exitCode() == 0;
    }
    // Ends it as a crash would, its log left behind.
    void kill()
    {
        process_.kill();
        process_.waitForFinished(60000);
    }

private:
    QProcess process_;
    QByteArray output_;
};

// The bytes this process has read from files so far.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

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

    // What a start's connection cost: the time and the bytes read.
    struct StartCost {
        double seconds = 0;
        qint64 bytesRead = 0;
    };
    StartCost timedConnect()
    {
        const qint64 readBefore = bytesReadSoFar();
        QElapsedTimer timer;
        timer.start();
        connect();
        return {double(timer.nsecsElapsed()) / 1e9, bytesReadSoFar() - readBefore};
    }

    // Makes the database about `megabytes` large, as a diary of some years is.
    void grow(int megabytes)
    {
        db::Database database;
        database.open(databaseFile(), key());
        database.execute(QStringLiteral("CREATE TABLE bulk (b BLOB)"));
        database.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                        "INSERT INTO bulk SELECT randomblob(65536) FROM n"),
                         {qint64(megabytes) * 16});
    }

    QStringList savedFiles() const { return QDir(folder_).entryList({QStringLiteral("*.saved*")}, QDir::Files); }

    // Copies under the names of a set, whether counted or not.
    QStringList namedCopies() const
    {
        return QDir(folder_).entryList({QStringLiteral("quilry.dat*.saved")}, QDir::Files | QDir::System, QDir::Name);
    }
    // Copies under the temporary names they are written under.
    QStringList unfinishedCopies() const
    {
        return QDir(folder_).entryList({QStringLiteral(".quilry.dat*.saving")}, QDir::Files | QDir::Hidden, QDir::Name);
    }

    // A start that finds the log the program left when it was ended after
    // saving the account `name`, sets a whole set of copies aside and opens
    // the database with the account in it. What was left.
    LeftBehind startAfterACrashSaving(const QString& name)
    {
        const LeftBehind ended = LeftBehind::after(databaseFile(), [&](db::Database& database) {
            database.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES (?)"), {name});
        });
        EXPECT_TRUE(putBytes(databaseFile(), ended.database));
        EXPECT_TRUE(putBytes(logFile(), ended.log));
        connect();
        EXPECT_TRUE(gDBC->ConnectIs());
        EXPECT_TRUE(accounts().contains(name));
        gDBC.reset();
        return ended;
    }

    // Such starts, one after the other.
    void startsAfterCrashes(int starts)
    {
        for (int n = 1; n <= starts && !HasFailure(); ++n) startAfterACrashSaving(QStringLiteral("earlier %1").arg(n));
    }

    // Each copy of the sets kept, by its path, with its size and a hash of
    // its bytes.
    std::map<QString, QString> keptCopies() const
    {
        std::map<QString, QString> copies;
        for (const QStringList& set : DatabaseAtStart::SetsKept(databaseFile()))
            for (const QString& copy : set) copies[copy] = fingerprint(bytesOf(copy));
        return copies;
    }
    static QString fingerprint(const QByteArray& bytes)
    {
        return QString::number(bytes.size()) + QLatin1Char(' ') +
               QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    // What the program leaves after a save of `megabytes` of new rows that
    // the log holds alone: a small file with a large log beside it.
    LeftBehind aLargeLog(int megabytes)
    {
        return LeftBehind::after(databaseFile(), [&](db::Database& database) {
            database.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            database.execute(QStringLiteral("CREATE TABLE pending (b BLOB)"));
            database.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                            "INSERT INTO pending SELECT randomblob(65536) FROM n"),
                             {qint64(megabytes) * 16});
        });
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
        if (c.emptyDatabase) {
            ASSERT_TRUE(putBytes(databaseFile(), QByteArray()));
        }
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
        if (c.emptyDatabase) {
            ASSERT_TRUE(putBytes(databaseFile(), saved));
        }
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

// What a start that was ended while it set copies aside left is removed at
// the next start, and never counted as a set meanwhile: copies under their
// temporary names, and with the copy of the file under its temporary name,
// the copy of the log that had taken its name already (ended between the
// renames). A copy that a running start is still writing stays, and so do
// files of the user's that only look alike.
TEST_F(DatabaseAtStartTest, WhatACutStartLeftIsRemovedAndNeverCounted)
{
    startsAfterCrashes(DatabaseAtStart::kSetsKept);
    const std::map<QString, QString> whole = keptCopies();
    ASSERT_EQ(DatabaseAtStart::SetsKept(databaseFile()).size(), size_t(DatabaseAtStart::kSetsKept));
    const QString stamp = QStringLiteral("29991231-235959-000");
    const QStringList leftovers = {
        path(QStringLiteral(".quilry.dat.%1.saved-1a2b3c4d.saving").arg(stamp)),
        path(QStringLiteral(".quilry.dat-wal.%1.saved-5e6f7a8b.saving").arg(stamp)),
        path(QStringLiteral(".quilry.dat-journal.29991231-235959-001.saved-10000000.saving")),
        path(QStringLiteral(".quilry.dat.29991231-235959-002.saved-3c4d5e6f.saving")),
        path(QStringLiteral("quilry.dat-wal.29991231-235959-002.saved")),
    };
    for (const QString& leftover : leftovers) ASSERT_TRUE(putBytes(leftover, QByteArray(5000, 'c')));
    // A start running now, at its copy of the file.
    os::UnfinishedFile running(path(QStringLiteral(".quilry.dat.29991231-235959-003.saved-0badf00d.saving")));
    ASSERT_TRUE(running.made()) << running.failure().toStdString();
    const QStringList users = {path(QStringLiteral("quilry.dat.saving")), path(QStringLiteral(".quilry.dat.mine.saving")),
                               path(QStringLiteral("notes.saved")),
                               path(QStringLiteral(".quilry.dat.%1.saved-1a2b3c4d.saving.txt").arg(stamp))};
    for (const QString& file : users) ASSERT_TRUE(putBytes(file, "the user's"));
    const QString link = path(QStringLiteral(".quilry.dat.%1.saved-2a2b3c4d.saving").arg(stamp));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("notes.saved")), link));

    EXPECT_EQ(keptCopies(), whole) << "no leftover is counted in a set";

    const LeftBehind ended = startAfterACrashSaving(QStringLiteral("bea"));
    if (HasFailure()) return;

    for (const QString& leftover : leftovers) EXPECT_FALSE(QFileInfo::exists(leftover)) << leftover.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral(".quilry.dat.29991231-235959-003.saved-0badf00d.saving"))));
    for (const QString& file : users) EXPECT_EQ(bytesOf(file), "the user's") << file.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(path(QStringLiteral("notes.saved"))), "the user's");
    // The new set is whole, and pushed the oldest one out.
    const std::vector<QStringList> sets = DatabaseAtStart::SetsKept(databaseFile());
    ASSERT_EQ(sets.size(), size_t(DatabaseAtStart::kSetsKept));
    ASSERT_EQ(sets[0].size(), 2);
    EXPECT_EQ(fingerprint(bytesOf(sets[0][0])), fingerprint(ended.database));
    EXPECT_EQ(fingerprint(bytesOf(sets[0][1])), fingerprint(ended.log));
    for (size_t n = 1; n < sets.size(); ++n)
        for (const QString& copy : sets[n]) EXPECT_EQ(fingerprint(bytesOf(copy)), whole.at(copy)) << copy.toStdString();
}

// The start's copies are counted, and make room for a new set, by the names
// the program gives them alone. Files that only look alike are the user's
// and stay as they are, uncounted: a copy kept by hand before an upgrade,
// names with the moment written otherwise, a link named as a copy. So does
// a copy of a log whose copy of the file is gone (moved away by the user,
// say): it may be the only copy of what that log held.
TEST_F(DatabaseAtStartTest, OnlyTheProgramsOwnCopiesAreCountedAndRemoved)
{
    startsAfterCrashes(DatabaseAtStart::kSetsKept);
    const std::vector<QStringList> before = DatabaseAtStart::SetsKept(databaseFile());
    ASSERT_EQ(before.size(), size_t(DatabaseAtStart::kSetsKept));
    struct Other {
        const char* name;
        const char* what;
    };
    // Their moments are older than every set's, so that a set's rotation
    // would take them first.
    const Other others[] = {
        {"quilry.dat.before-upgrade.saved", "a copy the user kept before an upgrade"},
        {"quilry.dat-wal.before-upgrade.saved", "the copy of its log"},
        {"quilry.dat.2020-01-01.saved", "the moment written otherwise"},
        {"quilry.dat-wal.2020-01-01.saved", "the copy of its log"},
        {"quilry.dat.20200101-000000-0001.saved", "a digit too many"},
        {"quilry.dat.20200101-000000-000.saved.old", "another ending"},
        {"quilry.dat-wal.20200101-000000-002.saved", "a lone copy of a log of the program's"},
        {"quilry.dat-journal.20200101-000000-003.saved", "a lone copy of a journal of the program's"},
        {"mine.dat", "the file the link below points to"},
    };
    for (const Other& other : others)
        ASSERT_TRUE(putBytes(path(QLatin1String(other.name)), QByteArray("the user's: ") + other.what));
    const QString link = path(QStringLiteral("quilry.dat.20200101-000000-004.saved"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("mine.dat")), link));
    EXPECT_EQ(DatabaseAtStart::SetsKept(databaseFile()), before) << "a file that only looks alike is counted";

    startAfterACrashSaving(QStringLiteral("bea"));
    EXPECT_TRUE(hook_.messages.empty());

    for (const Other& other : others)
        EXPECT_EQ(bytesOf(path(QLatin1String(other.name))).toStdString(), std::string("the user's: ") + other.what)
            << other.name;
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link named as a copy";
    // The new set took the place of the oldest one, whose copies went.
    const std::vector<QStringList> after = DatabaseAtStart::SetsKept(databaseFile());
    ASSERT_EQ(after.size(), size_t(DatabaseAtStart::kSetsKept));
    EXPECT_EQ(after[0].size(), 2);
    EXPECT_EQ(std::vector<QStringList>(after.begin() + 1, after.end()),
              std::vector<QStringList>(before.begin(), before.end() - 1));
    for (const QString& copy : before.back()) EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
}

// A copy that fails half way (the disk is full) leaves no part of its set
// under a set's names, nor under its temporary one, and the sets kept
// before stay as they were.
TEST_F(DatabaseAtStartTest, ACopyThatFailsHalfWayLeavesTheSetsAsTheyWere)
{
    startsAfterCrashes(DatabaseAtStart::kSetsKept);
    const std::map<QString, QString> whole = keptCopies();
    ASSERT_EQ(whole.size(), size_t(2 * DatabaseAtStart::kSetsKept));
    const LeftBehind ended = aLargeLog(4);
    ASSERT_GT(ended.log.size(), ended.database.size());
    struct Case {
        const char* what;
        qint64 room;  // how large a file may grow
    };
    const Case cases[] = {
        {"in the file's copy", ended.database.size() / 2},
        {"in the log's copy", ended.database.size() + (ended.log.size() - ended.database.size()) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hook_.messages.clear();
        ASSERT_TRUE(putBytes(databaseFile(), ended.database));
        ASSERT_TRUE(putBytes(logFile(), ended.log));
        {
            const FileSizeLimit full(rlim_t(c.room));
            connect();
        }
        EXPECT_FALSE(gDBC->ConnectIs());
        gDBC.reset();
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("could not be set aside")))
            << hook_.messages[0].prompt.toStdString();
        EXPECT_EQ(keptCopies(), whole);
        EXPECT_EQ(namedCopies().size(), whole.size()) << namedCopies().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(unfinishedCopies().isEmpty()) << unfinishedCopies().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(fingerprint(bytesOf(databaseFile())), fingerprint(ended.database));
        EXPECT_EQ(fingerprint(bytesOf(logFile())), fingerprint(ended.log));
    }
}

namespace {

// The size at which the start below is ended, in its environment.
const char* const kCutAtBytes = "QUILLORY_CUT_START_AT_BYTES";

} // namespace

// Runs only as the child of the test below: the program's start, ended
// where it stands once it has written so many bytes of a file.
TEST(CutStartChild, StartsTheProgram)
{
    if (!qEnvironmentVariableIsSet(kCutAtBytes)) GTEST_SKIP() << "runs only as the child of a test";
    ui::RecordingHook hook;
    ui::setHook(&hook);
    killAtFileSize(rlim_t(qEnvironmentVariable(kCutAtBytes).toLongLong()));
    modGen::Main(QString());
    ADD_FAILURE() << "the start was not ended while it set its copies aside";
}

// Where a start is ended while it sets its copies aside.
enum class CutIn { TheFilesCopy, TheLogsCopy };

class CutStartTest : public DatabaseAtStartTest, public testing::WithParamInterface<CutIn> {};

// A start ended while it sets its copies aside (the desktop's end that was
// not heard within its few seconds, a kill) leaves no copy under a set's
// names, neither a part of one nor a set without all its copies, and the
// sets kept before stay. The next start removes what it left, sets a whole
// set aside and only then lets the oldest set go.
TEST_P(CutStartTest, LeavesNoPartOfASet)
{
    startsAfterCrashes(DatabaseAtStart::kSetsKept);
    const std::map<QString, QString> whole = keptCopies();
    const std::vector<QStringList> before = DatabaseAtStart::SetsKept(databaseFile());
    grow(8);
    const LeftBehind large = aLargeLog(12);
    ASSERT_GT(large.log.size(), large.database.size());
    ASSERT_TRUE(putBytes(databaseFile(), large.database));
    ASSERT_TRUE(putBytes(logFile(), large.log));
    // The copy of the file is written first, then the log's.
    const qint64 cutAt = GetParam() == CutIn::TheFilesCopy
                             ? large.database.size() / 2
                             : large.database.size() + (large.log.size() - large.database.size()) / 2;

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCutAtBytes), QString::number(cutAt));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    startThisTestProgram(child, QStringLiteral("CutStartChild.StartsTheProgram"), environment);
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string output = child.readAll().toStdString();
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the start was not ended where it stood: " << output;

    // Only the sets of before are under a set's names, whole.
    EXPECT_EQ(namedCopies().size(), whole.size()) << namedCopies().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(keptCopies(), whole);
    // It was ended in its copy: the part it wrote is under its own name.
    const QStringList unfinished = unfinishedCopies();
    EXPECT_TRUE(std::any_of(unfinished.begin(), unfinished.end(), [&](const QString& name) {
        return QFileInfo(path(name)).size() == cutAt;
    })) << unfinished.join(QLatin1Char(' ')).toStdString() << output;
    EXPECT_EQ(fingerprint(bytesOf(databaseFile())), fingerprint(large.database));
    EXPECT_EQ(fingerprint(bytesOf(logFile())), fingerprint(large.log));

    // The next start.
    connect();
    ASSERT_TRUE(gDBC->ConnectIs());
    gDBC.reset();
    EXPECT_TRUE(unfinishedCopies().isEmpty()) << unfinishedCopies().join(QLatin1Char(' ')).toStdString();
    const std::vector<QStringList> sets = DatabaseAtStart::SetsKept(databaseFile());
    ASSERT_EQ(sets.size(), size_t(DatabaseAtStart::kSetsKept));
    ASSERT_EQ(sets[0].size(), 2);
    EXPECT_EQ(fingerprint(bytesOf(sets[0][0])), fingerprint(large.database));
    EXPECT_EQ(fingerprint(bytesOf(sets[0][1])), fingerprint(large.log));
    EXPECT_EQ(sets[1], before[0]);
    EXPECT_EQ(sets[2], before[1]);
}

INSTANTIATE_TEST_SUITE_P(Copies, CutStartTest, testing::Values(CutIn::TheFilesCopy, CutIn::TheLogsCopy),
                         [](const testing::TestParamInfo<CutIn>& info) {
                             return std::string(info.param == CutIn::TheFilesCopy ? "InTheFilesCopy"
                                                                                  : "InTheLogsCopy");
                         });

// Runs only as the child of the tests below: the running copy.
TEST(RunningCopyChild, HoldsTheDatabaseOpen)
{
    if (qEnvironmentVariableIsEmpty(kRunningCopyHome)) GTEST_SKIP() << "runs only as the running copy of a test";
    const QString folder = qEnvironmentVariable(kRunningCopyHome);
    db::Database database;
    database.open(folder + QStringLiteral("/quilry.dat"), db::passwordFromConnect(clsProgramInfo().DatabasePassword()));
    database.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES ('bea')"));
    std::cout << kHasItOpen << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
}

// The log of a copy of the program that is running is its own: a start
// beside it sets nothing aside, reads no more than a start without it (a
// copy and a check would read the whole file twice), and sees what that copy
// saved.
TEST_F(DatabaseAtStartTest, AStartBesideARunningCopyLeavesItsLogAlone)
{
    grow(24);
    const qint64 size = QFileInfo(databaseFile()).size();
    RunningCopy running(folder_);
    ASSERT_TRUE(running.hasItOpen()) << running.output();
    ASSERT_FALSE(DatabaseAtStart::FilesBeside(databaseFile()).isEmpty()) << "its log holds what it saved";

    // Each start sees both accounts, the running copy's too.
    const auto start = [&] {
        const StartCost cost = timedConnect();
        EXPECT_TRUE(gDBC->ConnectIs());
        EXPECT_EQ(accounts(), (QStringList{QStringLiteral("ann"), QStringLiteral("bea")}));
        gDBC.reset();
        return cost;
    };
    const StartCost beside = start();
    ASSERT_TRUE(running.end()) << running.output();
    ASSERT_TRUE(DatabaseAtStart::FilesBeside(databaseFile()).isEmpty()) << "its close applied its log";
    const StartCost without = start();

    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(DatabaseAtStart::SetsKept(databaseFile()).empty());
    EXPECT_TRUE(savedFiles().isEmpty()) << savedFiles().join(QLatin1Char(' ')).toStdString();
    std::cout << "start beside the running copy: " << beside.seconds << " s, " << beside.bytesRead
              << " bytes read; without: " << without.seconds << " s, " << without.bytesRead << " bytes read; file "
              << size << " bytes" << std::endl;
    EXPECT_LT(beside.bytesRead, without.bytesRead + size / 8);
    EXPECT_LT(beside.seconds, 2 * without.seconds + 0.25);
}

// A copy of the program that was ended (killed) leaves its log: the next
// start sets a copy of the two aside and keeps what that copy saved.
TEST_F(DatabaseAtStartTest, AStartAfterACrashKeepsTheLogsCommits)
{
    RunningCopy running(folder_);
    ASSERT_TRUE(running.hasItOpen()) << running.output();
    running.kill();
    ASSERT_FALSE(DatabaseAtStart::FilesBeside(databaseFile()).isEmpty());
    const QByteArray database = bytesOf(databaseFile());
    const QByteArray log = bytesOf(logFile());

    connect();
    ASSERT_TRUE(gDBC->ConnectIs());
    EXPECT_EQ(accounts(), (QStringList{QStringLiteral("ann"), QStringLiteral("bea")}));
    gDBC.reset();

    EXPECT_TRUE(hook_.messages.empty());
    const std::vector<QStringList> sets = DatabaseAtStart::SetsKept(databaseFile());
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].size(), 2);
    EXPECT_EQ(bytesOf(sets[0][0]), database);
    EXPECT_EQ(bytesOf(sets[0][1]), log);
}

// A folder where the engine keeps a file of its own beside the database (a
// file dialog's New Folder, named so) stands in the engine's way: the start
// says so and names it, and blames neither the log nor the file; both stay
// as they were. Taken away, the start opens the database with what the log
// holds.
TEST_F(DatabaseAtStartTest, AFolderAtAnEnginesNameIsNamedAndTheLogIsNotBlamed)
{
    const struct {
        const char* what;
        const char* ending;
        bool logLeft;
    } cases[] = {
        {"at the journal's name, beside the log a crash left", "-journal", true},
        {"at the journal's name", "-journal", false},
        {"at the log's name", "-wal", false},
        {"at the shared memory's name, beside the log a crash left", "-shm", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hook_.messages.clear();
        // The log the program left when it was ended after saving "bea".
        QByteArray log;
        if (c.logLeft) {
            const LeftBehind ended = LeftBehind::after(databaseFile(), [](db::Database& database) {
                database.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES ('bea')"));
            });
            ASSERT_TRUE(putBytes(databaseFile(), ended.database));
            ASSERT_TRUE(putBytes(logFile(), ended.log));
            log = ended.log;
        }
        const QByteArray database = bytesOf(databaseFile());
        const QString folder = databaseFile() + QLatin1String(c.ending);
        ASSERT_TRUE(QDir(folder_).mkdir(QFileInfo(folder).fileName()));

        connect();
        EXPECT_FALSE(gDBC->ConnectIs());
        gDBC.reset();

        EXPECT_EQ(bytesOf(databaseFile()), database);
        if (c.logLeft) {
            EXPECT_EQ(bytesOf(logFile()), log);
        }
        ASSERT_EQ(hook_.messages.size(), 1u);
        const QString message = hook_.messages[0].prompt;
        EXPECT_TRUE(message.contains(QStringLiteral("folder ") + QFileInfo(folder).fileName()))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("cannot be read whole"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("damaged"))) << message.toStdString();
        EXPECT_TRUE(hook_.started.empty()) << "nothing that would write to the file is started";

        ASSERT_TRUE(QDir(folder_).rmdir(QFileInfo(folder).fileName()));
        connect();
        EXPECT_TRUE(gDBC->ConnectIs());
        EXPECT_EQ(accounts().contains(QStringLiteral("bea")), c.logLeft);
        if (c.logLeft) gDBC->Database()->execute(QStringLiteral("DELETE FROM USERS WHERE UserName = 'bea'"));
        gDBC.reset();
    }
}

// A file that cannot be read whole, with or without its own log, is damaged
// itself: the message does not send the user to take the log away (which
// would drop what it holds); the file and its log stay as they were.
TEST_F(DatabaseAtStartTest, ADamagedFileIsNotBlamedOnItsLog)
{
    grow(2);
    const LeftBehind ended = LeftBehind::after(databaseFile(), [](db::Database& database) {
        database.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES ('bea')"));
    });
    ASSERT_FALSE(ended.log.isEmpty());
    // A page in the middle of the bulk, which the log does not hold.
    QByteArray damaged = ended.database;
    const qsizetype middle = damaged.size() / 2 / 4096 * 4096;
    for (qsizetype i = middle; i < middle + 4096; ++i) damaged[i] = char(damaged[i] ^ 0x5a);
    ASSERT_TRUE(putBytes(databaseFile(), damaged));
    ASSERT_TRUE(putBytes(logFile(), ended.log));

    connect();
    EXPECT_FALSE(gDBC->ConnectIs());
    gDBC.reset();

    EXPECT_EQ(bytesOf(databaseFile()), damaged);
    EXPECT_EQ(bytesOf(logFile()), ended.log);
    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString message = hook_.messages[0].prompt;
    EXPECT_TRUE(message.contains(QStringLiteral("damaged"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("move it out"))) << message.toStdString();
    const std::vector<QStringList> sets = DatabaseAtStart::SetsKept(databaseFile());
    ASSERT_EQ(sets.size(), 1u);
    for (const QString& copy : sets[0]) EXPECT_TRUE(message.contains(copy)) << message.toStdString();
    EXPECT_EQ(savedFiles().size(), 2) << "nothing of the engine's is left beside the copies";
}

// Without room for the copies, the start is refused before any copy is
// begun, and the message names the space they need.
TEST_F(DatabaseAtStartTest, ARefusalForSpaceNamesTheSpaceNeeded)
{
    const QString small = temp_.path() + QStringLiteral("/small");
    const SmallDisk disk(small, 8 * 1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk needs the right to";
    const QString file = small + QStringLiteral("/quilry.dat");
    ASSERT_TRUE(QFile::copy(databaseFile(), file));
    const LeftBehind ended = LeftBehind::after(file, [](db::Database& database) {
        database.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES ('bea')"));
    });
    ASSERT_TRUE(putBytes(file, ended.database));
    ASSERT_TRUE(putBytes(file + QStringLiteral("-wal"), ended.log));
    const qint64 needed = ended.database.size() + ended.log.size();
    // The disk filled up to half of what the copies need.
    const qint64 room = QStorageInfo(small).bytesAvailable();
    ASSERT_GT(room, needed);
    ASSERT_TRUE(putBytes(small + QStringLiteral("/filler"), QByteArray(room - needed / 2, 'x')));

    db::Database database;
    try {
        DatabaseAtStart::Open(database, file, key());
        FAIL() << "opened without room for its copies";
    } catch (const DatabaseAtStart::Refused& e) {
        const QString message = e.whole();
        EXPECT_TRUE(message.contains(QLocale().formattedDataSize(needed, 1, QLocale::DataSizeTraditionalFormat)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("is free in ") + QDir::toNativeSeparators(small)))
            << message.toStdString();
    }
    EXPECT_FALSE(database.isOpen());
    EXPECT_EQ(bytesOf(file), ended.database);
    EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("filler"), QStringLiteral("quilry.dat"), QStringLiteral("quilry.dat-wal")}));
}

namespace {

// How the database comes to be one the engine can only read.
enum class Unwritable { UnchangeableFile, UnchangeableLog, AnotherOwnersFile };

struct UnwritableCase {
    const char* what;
    Unwritable how;
    const char* commandLine;  // an account to log in to, or none
};

// The user a start runs as when the database belongs to another.
constexpr uid_t kOtherUser = 65534;
const char* const kStartAsOtherUser = "QUILLORY_START_AS_OTHER_USER";

// What a start of the program showed: its messages and its modal windows.
void expectOneMessageNamingTheFile(const ui::RecordingHook& hook, const QString& file)
{
    ASSERT_EQ(hook.messages.size(), 1u);
    const QString message = hook.messages[0].prompt;
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(file))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("cannot be written"))) << message.toStdString();
    EXPECT_TRUE(hook.modalForms.empty()) << "no log-in window";
}

class UnwritableDatabaseTest : public DatabaseAtStartTest, public testing::WithParamInterface<UnwritableCase> {
protected:
    void TearDown() override
    {
        modGen::ReleaseGlobals();
        DatabaseAtStartTest::TearDown();
    }

    // Starts the program on this folder as another user, in a child
    // process: this test program run again.
    void startAsAnotherUser(const char* commandLine)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kStartAsOtherUser), QString::fromLatin1(commandLine));
        environment.insert(QStringLiteral("QUILLORY_HOME"), folder_);
        environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(97);
        });
        startThisTestProgram(child, QStringLiteral("AnotherUsersStart.IsRefusedWithOneMessage"), environment);
        QString output;
        EXPECT_TRUE(passedInChild(child, &output)) << output.toStdString();
    }
};

} // namespace

// Runs only as the child of the test below: a start as a user the database
// file does not belong to.
TEST(AnotherUsersStart, IsRefusedWithOneMessage)
{
    if (!qEnvironmentVariableIsSet(kStartAsOtherUser)) GTEST_SKIP() << "runs only as the child of a test";
    ui::RecordingHook hook;
    ui::setHook(&hook);
    EXPECT_EQ(modGen::Main(qEnvironmentVariable(kStartAsOtherUser)), 1);
    expectOneMessageNamingTheFile(hook, programFolder() + QStringLiteral("/quilry.dat"));
    EXPECT_EQ(gDBC, nullptr);
    ui::setHook(nullptr);
}

// A database the engine would only read is found out at start: one message
// names the file, and the program ends before anyone can type into it.
TEST_P(UnwritableDatabaseTest, IsRefusedAtStartWithOneMessage)
{
    const UnwritableCase c = GetParam();
    std::optional<Unchangeable> unchangeable;
    switch (c.how) {
    case Unwritable::UnchangeableFile: unchangeable.emplace(databaseFile()); break;
    case Unwritable::UnchangeableLog: {
        const LeftBehind ended = LeftBehind::after(databaseFile(), [](db::Database& database) {
            database.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES ('bea')"));
        });
        ASSERT_TRUE(putBytes(databaseFile(), ended.database));
        ASSERT_TRUE(putBytes(logFile(), ended.log));
        unchangeable.emplace(logFile());
        break;
    }
    case Unwritable::AnotherOwnersFile: {
        // The program makes its own user's files writable for them at start:
        // a file only read is one that belongs to someone else. The folder
        // is the other user's, the file root's, which only root can set up.
        if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
        const QByteArray home = QFile::encodeName(folder_);
        ASSERT_EQ(::chmod(QFile::encodeName(temp_.path()).constData(), 0711), 0);
        QDirIterator entries(folder_, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext())
            ASSERT_EQ(::lchown(QFile::encodeName(entries.next()).constData(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chown(home.constData(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chown(QFile::encodeName(databaseFile()).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(databaseFile()).constData(), 0644), 0);
        break;
    }
    }
    if (unchangeable && !unchangeable->marked())
        GTEST_SKIP() << "marking a file unchangeable needs the right to and a file system that keeps the mark";
    const QByteArray before = bytesOf(databaseFile());

    if (c.how == Unwritable::AnotherOwnersFile) {
        startAsAnotherUser(c.commandLine);
    } else {
        EXPECT_EQ(modGen::Main(QString::fromLatin1(c.commandLine)), 1);
        expectOneMessageNamingTheFile(hook_, databaseFile());
        EXPECT_EQ(gDBC, nullptr);
    }
    EXPECT_EQ(bytesOf(databaseFile()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableDatabaseTest,
    testing::Values(UnwritableCase{"unchangeable file", Unwritable::UnchangeableFile, ""},
                    UnwritableCase{"unchangeable file, an account named", Unwritable::UnchangeableFile, "ann"},
                    UnwritableCase{"unchangeable log beside it", Unwritable::UnchangeableLog, ""},
                    UnwritableCase{"another owner's file", Unwritable::AnotherOwnersFile, ""},
                    UnwritableCase{"another owner's file, an account named", Unwritable::AnotherOwnersFile, "ann"}),
    [](const testing::TestParamInfo<UnwritableCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });
