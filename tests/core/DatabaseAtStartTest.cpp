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
#include "support/FileMode.h"
#include "support/FileSizeLimit.h"
#include "support/LeftBehind.h"
#include "support/TestProgramFolder.h"
#include "support/Unchangeable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <optional>
#include <string>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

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
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(97);
        });
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                    {QStringLiteral("--gtest_filter=AnotherUsersStart.IsRefusedWithOneMessage")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
        ASSERT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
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
