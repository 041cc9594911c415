#include "core/ProgramFolder.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/os/FileHold.h"
#include "platform/os/WholeFiles.h"
#include "support/ChildRun.h"
#include "support/FileMode.h"
#include "support/FileSizeLimit.h"
#include "support/KillAtFileSize.h"
#include "support/SmallDisk.h"
#include "support/TestProgramFolder.h"
#include "support/Unchangeable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>
#include <optional>

#include <sys/stat.h>

namespace {

class SetupTest : public ProgramFolderTest {
protected:
    db::Database& openMain()
    {
        database_.open(path(QStringLiteral("quilry.dat")), databaseKeySetting(folder_));
        return database_;
    }
    db::Database database_;
};

QByteArray firstBytes(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.read(16);
}

} // namespace

TEST_F(SetupTest, FirstStartLaysOutTheFolderWithAnEncryptedDatabase)
{
    layOut();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("contact.dat"))));
    EXPECT_NE(firstBytes(path(QStringLiteral("quilry.dat"))), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(firstBytes(path(QStringLiteral("quotes.dat"))), QByteArray("SQLite format 3\0", 16));

    db::Database& main = openMain();
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'schema_version'")).asText(), "1");

    db::Database quotes;
    quotes.open(path(QStringLiteral("quotes.dat")), QString());
    EXPECT_GT(quotes.scalar(QStringLiteral("SELECT count(*) FROM Quotes")).toLong(), 20);
    EXPECT_GT(quotes.scalar(QStringLiteral("SELECT count(*) FROM TIPS")).toLong(), 10);
    EXPECT_TRUE(QDir(temp_.path()).entryList(QStringList{QStringLiteral("home.setup-*")}, QDir::Dirs).isEmpty());
}

TEST_F(SetupTest, AnExistingFolderIsLeftAsItIs)
{
    writeFile(QStringLiteral("mine.txt"), "keep");
    layOut();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quilry.dat"))));
    EXPECT_EQ(readFile(QStringLiteral("mine.txt")), "keep");
}

// An empty database file that cannot be laid out (the disk full) is left as
// it was, with nothing of the attempt beside it; the reason is given.
TEST_F(SetupTest, AFailedLayOutOfAnEmptyDatabaseLeavesNothingBehind)
{
    layOut();
    ASSERT_TRUE(QFile::resize(path(QStringLiteral("quilry.dat")), 0));
    QString failure;
    {
        const FileSizeLimit full(16 * 1024);
        EXPECT_FALSE(layOutProgramFolder(folder_, &failure));
    }
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(QFileInfo(path(QStringLiteral("quilry.dat"))).size(), 0);
    EXPECT_EQ(QDir(folder_).entryList({QStringLiteral("quilry.dat*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("quilry.dat")});
}

namespace {

// The folder and the size at which the lay-out below is ended.
const char* const kCutFolder = "QUILLORY_CUT_LAYOUT_FOLDER";
const char* const kCutAtBytes = "QUILLORY_CUT_LAYOUT_AT_BYTES";

QStringList layOutsLeft(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*quilry.dat.setup-*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Runs only as the child of the test below: the lay-out of an empty
// database, ended where it stands once it has written so many bytes.
TEST(CutLayOutChild, LaysOutTheEmptyDatabase)
{
    if (!qEnvironmentVariableIsSet(kCutAtBytes)) GTEST_SKIP() << "runs only as the child of a test";
    killAtFileSize(rlim_t(qEnvironmentVariable(kCutAtBytes).toLongLong()));
    layOutProgramFolder(qEnvironmentVariable(kCutFolder));
    ADD_FAILURE() << "the lay-out was not ended while it wrote the database";
}

// A start ended while it lays out an empty database leaves the empty file
// as it was and the part it wrote under a hidden name of its own; the next
// start removes that part (and one an earlier version left under its old
// name) and lays the database out whole. A part another start still writes
// is left to it.
TEST_F(SetupTest, WhatAnEndedLayOutLeftGoesAtTheNextStart)
{
    layOut();
    ASSERT_TRUE(QFile::resize(path(QStringLiteral("quilry.dat")), 0));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCutFolder), folder_);
    environment.insert(QString::fromLatin1(kCutAtBytes), QString::number(8 * 1024));
    startThisTestProgram(child, QStringLiteral("CutLayOutChild.LaysOutTheEmptyDatabase"), environment);
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string output = child.readAll().toStdString();
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the lay-out was not ended where it stood: " << output;
    EXPECT_EQ(QFileInfo(path(QStringLiteral("quilry.dat"))).size(), 0);
    // The part written, and the engine's files beside it.
    const QStringList cut = layOutsLeft(folder_).filter(QRegularExpression(QStringLiteral("-[0-9a-f]{32}$")));
    ASSERT_EQ(cut.size(), 1) << layOutsLeft(folder_).join(QLatin1Char(' ')).toStdString() << output;
    EXPECT_TRUE(cut.front().startsWith(QLatin1Char('.'))) << cut.front().toStdString();

    const QString older = QStringLiteral("quilry.dat.setup-0123456789abcdef0123456789abcdef");
    writeFile(older, "part");
    writeFile(older + QStringLiteral("-journal"), "part");
    writeFile(QStringLiteral("quilry.dat.setup-mine"), "not a lay-out's");
    const QString running = QStringLiteral(".quilry.dat.setup-fedcba9876543210fedcba9876543210");
    const os::UnfinishedFile stillWritten(path(running));
    ASSERT_TRUE(stillWritten.made());

    QString failure;
    ASSERT_TRUE(layOutProgramFolder(folder_, &failure)) << failure.toStdString();
    EXPECT_EQ(layOutsLeft(folder_), (QStringList{running, QStringLiteral("quilry.dat.setup-mine")}));
    EXPECT_FALSE(QFileInfo::exists(path(older + QStringLiteral("-journal"))));
    db::Database& main = openMain();
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'schema_version'")).asText(), "1");
}

TEST_F(SetupTest, DatabaseShipsTheDefaultRows)
{
    layOut();
    db::Database& main = openMain();
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT count(*) FROM TEXT_STYLES WHERE UserID = 999 AND StyleName = ?"),
                          {QStringLiteral("normal")})
                  .toLong(),
              1);
    EXPECT_GT(main.scalar(QStringLiteral("SELECT count(*) FROM USER_RATINGS WHERE UserID = 999")).toLong(), 0);
    EXPECT_GT(main.scalar(QStringLiteral("SELECT count(*) FROM DEF_LISTS")).toLong(), 0);
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT count(*) FROM Diary_Template_Day")).toLong(), 0);
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT count(*) FROM Diary_Template_FreeForm")).toLong(), 0);
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT count(*) FROM USERS")).toLong(), 0);
    for (const char* table : {"USERS", "LOGINS", "OPTIONS", "PROG_INFO", "FILE_OPS", "USER_DEFINED_STRINGS",
                              "BIOGRAPHY", "SCRAPBOOK", "LISTS", "TEMPLATES", "DIARY_MANAGER", "DIARY_TREE_STRUCTURE",
                              "PUBLIC_DIARY", "NOTES", "GOAL_MANAGER", "CONTACTS", "HBox"})
        EXPECT_TRUE(main.tableExists(QString::fromLatin1(table))) << table;
    EXPECT_FALSE(main.tableExists(QStringLiteral("ListViews")));
}

TEST_F(SetupTest, AccountNamesCompareWithoutCase)
{
    layOut();
    db::Database& main = openMain();
    main.execute(QStringLiteral("INSERT INTO USERS (UserName, AliasName) VALUES (?, ?)"),
                 {QStringLiteral("MaryAnn"), QStringLiteral("Mary-Ann")});
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT AliasName FROM USERS WHERE UserName = ?"), {QStringLiteral("maryann")})
                  .asText(),
              "Mary-Ann");
    try {
        main.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES (?)"), {QStringLiteral("MARYANN")});
        ADD_FAILURE() << "a second account of the same name was stored";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::DuplicateKey);
    }
    // Field names written in another case reach the same columns.
    auto rs = main.openRecordset(QStringLiteral("SELECT * FROM Options"));
    rs->AddNew();
    rs->Fields(QStringLiteral("LatchTimeOut")) = 10;
    rs->Update();
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT LatchTimeout FROM OPTIONS")).toLong(), 10);
}

TEST_F(SetupTest, CopiedDayTemplateKeepsItsCounterAndDefaults)
{
    layOut();
    db::Database& main = openMain();
    main.copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddMaryAnn"));
    auto rs = main.openRecordset(QStringLiteral("SELECT * FROM ddMaryAnn"));
    rs->AddNew();
    rs->Fields(QStringLiteral("DateVal")) = QStringLiteral("12/12/2026");
    rs->Update();
    EXPECT_EQ(rs->LastAddedKey(), 1);
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(QStringLiteral("DayID")).toLong(), 1);
    EXPECT_FALSE(rs->Fields(QStringLiteral("PendingDelete")).toBool());
    EXPECT_TRUE(rs->Fields(QStringLiteral("DateDelete")).isNull());
    EXPECT_EQ(rs->Fields(QStringLiteral("DateVal")).toDateTime(), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT DateVal FROM ddMaryAnn")).asText(), "2026-12-12 00:00:00");

    main.copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), QStringLiteral("ffMaryAnn"));
    main.execute(QStringLiteral("INSERT INTO ffMaryAnn (NodeKey) VALUES ('Ch1')"));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT EntryID FROM ffMaryAnn")).toLong(), 1);
}

// A program folder that is there with nothing in it is a new installation's,
// as one that is not there yet; what a set-up cut short left in it under
// its own names is no content of it.
namespace {

// What a set-up leaves in the folder while it runs, as a start cut short
// leaves it for the next (these names are kept from one version to the next).
const QString kHold = QStringLiteral(".quilry-setup.hold");
const QString kBuilding = QStringLiteral(".quilry-setup-0123456789abcdef0123456789abcdef");
const QString kWhole = QStringLiteral(".quilry-whole-fedcba9876543210fedcba9876543210");

const QString kShipped = QStringLiteral(QUILLORY_SOURCE_DIR "/dist");

// Everything in `folder`, hidden entries and what is in its folders too
// (links not followed): each entry's kind and, for a file, its content;
// for a link, where it points.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> found;
    if (!QFileInfo(folder).isDir()) return found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = entry.filePath().mid(folder.size() + 1);
        if (entry.isSymLink()) {
            found[name] = "link to " + QFile::encodeName(entry.symLinkTarget());
        } else if (entry.isDir()) {
            found[name] = "folder";
        } else {
            QFile file(entry.filePath());
            found[name] = "file " + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
        }
    }
    return found;
}

QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The program folder on its start, under the usual mask of a desktop
// session (which lets everybody read new files).
class FirstStartTest : public DesktopMaskFolderTest {
protected:
    // The shipped files, each as shipped; quilry.dat keyed and quotes.dat
    // plain, both new; nothing else, every entry the user's alone.
    void expectANewInstallation(const QString& folder) const
    {
        QStringList expected = namesIn(kShipped) << QStringLiteral("quilry.dat") << QStringLiteral("quotes.dat");
        expected.sort();
        EXPECT_EQ(namesIn(folder), expected);
        QDirIterator shipped(kShipped, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (shipped.hasNext()) {
            const QString source = shipped.next();
            QFile original(source);
            QFile copy(folder + source.mid(kShipped.size()));
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copy.fileName().toStdString();
            EXPECT_EQ(copy.readAll(), original.readAll()) << copy.fileName().toStdString();
        }

        QFile main(folder + QStringLiteral("/quilry.dat"));
        ASSERT_TRUE(main.open(QIODevice::ReadOnly));
        EXPECT_NE(main.read(16), QByteArray("SQLite format 3\0", 16)) << "quilry.dat is stored in plain";
        db::Database database;
        database.open(main.fileName(), databaseKeySetting(folder));
        EXPECT_EQ(database.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'schema_version'")).asText(), "1");
        db::Database quotes;
        quotes.open(folder + QStringLiteral("/quotes.dat"), QString());
        EXPECT_GT(quotes.scalar(QStringLiteral("SELECT count(*) FROM Quotes")).toLong(), 20);

        QStringList open;
        if (fileMode(folder) != 0700) open << QStringLiteral(". %1").arg(fileMode(folder), 0, 8);
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            const int wanted = QFileInfo(entry).isDir() ? 0700 : 0600;
            if (fileMode(entry) != wanted)
                open << entry.mid(folder.size() + 1) + QStringLiteral(" %1").arg(fileMode(entry), 0, 8);
        }
        EXPECT_EQ(open, QStringList()) << "open to others";
    }

    QString other(const QString& name) const { return temp_.path() + QLatin1Char('/') + name; }
    void makeFolder(const QString& folder) const
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }

    // A whole installation, as a set-up builds it, in `folder`: made
    // elsewhere, with a row of its own in quilry.dat (by which it is known
    // again), and the entries `movedUp` of it already in the program folder.
    void leaveAWholeInstallation(const QString& whole, const QStringList& movedUp = {}) const
    {
        const QString made = other(QStringLiteral("made"));
        QString failure;
        ASSERT_TRUE(layOutProgramFolder(made, &failure)) << failure.toStdString();
        {
            db::Database database;
            database.open(made + QStringLiteral("/quilry.dat"), databaseKeySetting(made));
            database.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES ('built before the cut')"));
        }
        ASSERT_TRUE(QDir().mkpath(folder_));
        ASSERT_TRUE(QDir().rename(made, whole));
        for (const QString& name : movedUp)
            ASSERT_TRUE(QDir().rename(whole + QLatin1Char('/') + name, path(name))) << name.toStdString();
    }
    bool holdsTheRowBuiltBeforeTheCut() const
    {
        db::Database database;
        database.open(path(QStringLiteral("quilry.dat")), databaseKeySetting(folder_));
        return database.scalar(QStringLiteral("SELECT count(*) FROM USERS WHERE UserName = 'built before the cut'"))
                   .toLong() == 1;
    }
};

// How the program folder is before its first start.
enum class Before {
    Missing,              // not there yet
    Empty,                // a folder with nothing in it
    LeftoverBuilding,     // a set-up's folder, cut short while building
    LeftoverHold,         // the file a set-up held, cut short
    MountPoint,           // an empty file system mounted on it
    LinkToAnEmptyFolder,  // a link to a folder with nothing in it
};

struct NewCase {
    const char* name;
    Before before;
};

class LaidOutAsNew : public FirstStartTest, public testing::WithParamInterface<NewCase> {};

TEST_P(LaidOutAsNew, WithTheShippedFilesAndNewDatabases)
{
    std::optional<SmallDisk> disk;
    QString target = folder_;
    switch (GetParam().before) {
    case Before::Missing: break;
    case Before::Empty: makeFolder(folder_); break;
    case Before::LeftoverBuilding:
        makeFolder(folder_);
        writeFile(kBuilding + QStringLiteral("/Bin/Default/diary.tb"), "half");
        writeFile(kBuilding + QStringLiteral("/quilry.dat"), "");
        writeFile(kBuilding + QStringLiteral("/quilry.dat-journal"), "cut");
        break;
    case Before::LeftoverHold:
        makeFolder(folder_);
        writeFile(kHold, "");
        break;
    case Before::MountPoint:
        disk.emplace(folder_, 32 * 1024 * 1024);
        if (!disk->mounted()) GTEST_SKIP() << "mounting a file system needs the right to";
        ASSERT_EQ(namesIn(folder_), QStringList());
        break;
    case Before::LinkToAnEmptyFolder:
        target = other(QStringLiteral("elsewhere"));
        makeFolder(target);
        ASSERT_TRUE(QFile::link(target, folder_));
        break;
    }
    layOut();
    expectANewInstallation(target);
    EXPECT_TRUE(QFileInfo(folder_).isDir());
    EXPECT_EQ(QFileInfo(folder_).isSymLink(), GetParam().before == Before::LinkToAnEmptyFolder);
    // Nothing was made beside the folder either.
    QStringList beside = namesIn(temp_.path());
    beside.removeAll(QStringLiteral("elsewhere"));
    EXPECT_EQ(beside, QStringList{QStringLiteral("home")});
}

INSTANTIATE_TEST_SUITE_P(
    FirstStart, LaidOutAsNew,
    testing::Values(NewCase{"NotThereYet", Before::Missing}, NewCase{"Empty", Before::Empty},
                    NewCase{"EmptyButASetUpCutShortWhileBuilding", Before::LeftoverBuilding},
                    NewCase{"EmptyButTheFileACutShortSetUpHeld", Before::LeftoverHold},
                    NewCase{"AnEmptyMountPoint", Before::MountPoint},
                    NewCase{"ALinkToAnEmptyFolder", Before::LinkToAnEmptyFolder}),
    [](const testing::TestParamInfo<NewCase>& info) { return std::string(info.param.name); });

// A folder with anything of the user's in it gets nothing: its database may
// have been moved away, and is never replaced unasked.
struct ContentCase {
    const char* name;
    std::map<QString, QByteArray> files;  // no content: a folder
    std::map<QString, QString> links;      // name: where it points
};

class FolderWithContent : public FirstStartTest, public testing::WithParamInterface<ContentCase> {};

TEST_P(FolderWithContent, GetsNothing)
{
    makeFolder(folder_);
    for (const auto& [name, content] : GetParam().files) {
        if (content.isEmpty())
            ASSERT_TRUE(QDir().mkpath(path(name)));
        else
            writeFile(name, content);
    }
    for (const auto& [name, target] : GetParam().links)
        ASSERT_TRUE(QFile::link(target.isEmpty() ? other(QStringLiteral("nowhere")) : other(target), path(name)));
    const std::map<QString, QByteArray> before = snapshot(folder_);
    layOut();
    EXPECT_EQ(snapshot(folder_), before);
}

INSTANTIATE_TEST_SUITE_P(
    FirstStart, FolderWithContent,
    testing::Values(
        ContentCase{"AHiddenFile", {{QStringLiteral(".notes"), "mine"}}, {}},
        ContentCase{"AnEmptyFolder", {{QStringLiteral("Diaries"), QByteArray()}}, {}},
        ContentCase{"ALinkToNowhere", {}, {{QStringLiteral("old"), QString()}}},
        ContentCase{"AFileNamedAsASetUpsFolder", {{kBuilding, "mine"}}, {}},
        ContentCase{"ALinkNamedAsASetUpsFolder", {}, {{kWhole, QStringLiteral("elsewhere")}}},
        ContentCase{"AFolderNamedAlmostAsASetUpsFolder", {{QStringLiteral(".quilry-setup-mine"), QByteArray()}}, {}},
        ContentCase{"ALinkNamedAsTheHoldFile", {}, {{kHold, QString()}}},
        ContentCase{"ASetUpCutShortBesideAFile",
                    {{QStringLiteral("mine.txt"), "keep"}, {kBuilding + QStringLiteral("/welcome.def"), "half"}},
                    {}},
        ContentCase{"ShippedFilesOnly",
                    {{QStringLiteral("Templates/Mine.rtf"), "{\\rtf1 mine}"}, {QStringLiteral("welcome.def"), "mine"}},
                    {}}),
    [](const testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

// An installation whose quilry.dat was moved away after its set-up: an empty
// folder a set-up left while it ended does not bring a new database.
TEST_F(FirstStartTest, AMovedAwayDatabaseIsNotReplacedBesideASetUpsLeftover)
{
    layOut();
    ASSERT_TRUE(QDir().rename(path(QStringLiteral("quilry.dat")), other(QStringLiteral("quilry.dat"))));
    ASSERT_TRUE(QDir().mkdir(path(kWhole)));
    const std::map<QString, QByteArray> before = snapshot(folder_);
    layOut();
    EXPECT_EQ(snapshot(folder_), before);
}

// A set-up cut short while it moved its whole installation up (quilry.dat,
// moved last, still in its folder) is finished by the next start, with the
// database it built; with anything else in the folder it is left alone.
struct CutCase {
    const char* name;
    QStringList movedUp;
    bool userFile;
};

class CutShortWhileMovingUp : public FirstStartTest, public testing::WithParamInterface<CutCase> {};

TEST_P(CutShortWhileMovingUp, IsFinishedByTheNextStart)
{
    leaveAWholeInstallation(path(kWhole), GetParam().movedUp);
    if (HasFatalFailure()) return;
    if (GetParam().userFile) writeFile(QStringLiteral("mine.txt"), "keep");
    const std::map<QString, QByteArray> before = snapshot(folder_);
    layOut();
    if (GetParam().userFile) {
        EXPECT_EQ(snapshot(folder_), before);
        return;
    }
    expectANewInstallation(folder_);
    EXPECT_TRUE(holdsTheRowBuiltBeforeTheCut()) << "quilry.dat is another than the one built";
}

INSTANTIATE_TEST_SUITE_P(
    FirstStart, CutShortWhileMovingUp,
    testing::Values(
        CutCase{"BeforeTheFirstEntry", {}, false},
        CutCase{"AfterSomeEntries", {QStringLiteral("Bin"), QStringLiteral("Templates"), QStringLiteral("def_c.wav")}, false},
        CutCase{"BeforeTheDatabase",
                {QStringLiteral("Bin"), QStringLiteral("Templates"), QStringLiteral("Textures"),
                 QStringLiteral("bad_words.dat"), QStringLiteral("contact.dat"), QStringLiteral("def_c.wav"),
                 QStringLiteral("def_drop.wav"), QStringLiteral("def_grp.wav"), QStringLiteral("def_m.wav"),
                 QStringLiteral("def_st.wav"), QStringLiteral("def_x.wav"), QStringLiteral("help"),
                 QStringLiteral("quotes.dat"), QStringLiteral("welcome.def")},
                false},
        CutCase{"AfterSomeEntriesBesideAFileOfTheUsers",
                {QStringLiteral("Bin"), QStringLiteral("Templates")},
                true}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// A set-up that fails half-way (the disk full) leaves the folder as it was
// (there or not, and empty), gives the reason, and blocks no later start.
struct FailureCase {
    const char* name;
    Before before;
    rlim_t fileSizeLimit;       // 0: none
    qint64 mountedDiskBytes;    // 0: none
    const char* reasonNames;    // what the reason names
};

class FailureHalfWay : public FirstStartTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureHalfWay, LeavesTheFolderAsItWas)
{
    const FailureCase& c = GetParam();
    if (c.before == Before::Empty) makeFolder(folder_);
    std::optional<SmallDisk> disk;
    if (c.mountedDiskBytes) {
        disk.emplace(folder_, c.mountedDiskBytes);
        if (!disk->mounted()) GTEST_SKIP() << "mounting a file system needs the right to";
    }
    const std::map<QString, QByteArray> before = snapshot(folder_);
    QString failure;
    {
        std::optional<FileSizeLimit> full;
        if (c.fileSizeLimit) full.emplace(c.fileSizeLimit);
        EXPECT_FALSE(layOutProgramFolder(folder_, &failure));
    }
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_TRUE(failure.contains(QString::fromLatin1(c.reasonNames))) << failure.toStdString();
    EXPECT_EQ(QFileInfo::exists(folder_), c.before != Before::Missing);
    EXPECT_EQ(snapshot(folder_), before);
    EXPECT_EQ(namesIn(temp_.path()), c.before == Before::Missing ? QStringList() : QStringList{QStringLiteral("home")});
    if (disk) return;
    // With room again, the next start lays it out.
    layOut();
    expectANewInstallation(folder_);
}

INSTANTIATE_TEST_SUITE_P(
    FirstStart, FailureHalfWay,
    testing::Values(FailureCase{"NotThereYetAndTheDiskFullAtTheShippedFiles", Before::Missing, 8 * 1024, 0, "Could not copy"},
                    FailureCase{"EmptyAndTheDiskFullAtTheShippedFiles", Before::Empty, 8 * 1024, 0, "Could not copy"},
                    FailureCase{"EmptyAndTheDiskFullAtTheDatabase", Before::Empty, 64 * 1024, 0, "quilry.dat"},
                    FailureCase{"ASmallDiskMountedOnIt", Before::Empty, 0, 256 * 1024, ""}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// An entry that cannot be moved up (marked unchangeable): those moved before
// it are taken back, the installation stays whole for the next start.
TEST_F(FirstStartTest, AnEntryThatCannotBeMovedUpTakesBackThoseBeforeIt)
{
    leaveAWholeInstallation(path(kWhole));
    if (HasFatalFailure()) return;
    const std::map<QString, QByteArray> before = snapshot(folder_);
    QString failure;
    {
        // The entries are moved in the order of their names, quilry.dat last.
        const Unchangeable stuck(path(kWhole + QStringLiteral("/welcome.def")));
        if (!stuck.marked()) GTEST_SKIP() << "marking a file unchangeable needs the right to";
        EXPECT_FALSE(layOutProgramFolder(folder_, &failure));
    }
    EXPECT_TRUE(failure.contains(QStringLiteral("welcome.def"))) << failure.toStdString();
    EXPECT_EQ(snapshot(folder_), before);
    layOut();
    expectANewInstallation(folder_);
    EXPECT_TRUE(holdsTheRowBuiltBeforeTheCut());
}

// While another start sets the folder up, this one does not build beside it:
// it says why, and the folder is as that one leaves it.
TEST_F(FirstStartTest, ASetUpAtWorkElsewhereIsLeftToIt)
{
    makeFolder(folder_);
    QString failure;
    {
        const os::FileHold atWork(path(kHold));
        ASSERT_TRUE(atWork.held());
        EXPECT_FALSE(layOutProgramFolder(folder_, &failure));
        EXPECT_EQ(namesIn(folder_), QStringList{kHold});
    }
    EXPECT_TRUE(failure.contains(QStringLiteral("another start"))) << failure.toStdString();
    layOut();
    expectANewInstallation(folder_);
}

} // namespace
