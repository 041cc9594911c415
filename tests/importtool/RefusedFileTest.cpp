/*
 * Checks when an import of an old database goes ahead and when it is refused with nothing written.
 * The tests write small files through Ledg97, UserTableFile, a bare JetWriter or raw bytes, hand
 * them to the reader of one edition, and compare the outcome with the accounts and the messages
 * collected in hook_. Most refusals go through expectRefused, which wants exactly one message. A
 * test that provokes several refusals therefore clears hook_.messages between them.
 */
#include "ImportFixture.h"

#include "importtool/clsDiary32.h"
#include "importtool/clsLedg97.h"

#include <QFile>
#include <QSettings>
#include <memory>

using oldfiles::Ledg97;
using oldfiles::Row;
using oldfiles::UserTableFile;

namespace {

enum class Edition { E97, E20, E10 };

// Makes a fresh reader on each call, so no state passes from one case to the next. The callers
// dereference the result unchecked, so a new Edition value needs its own case here; without one
// the switch falls through to the null return.
std::unique_ptr<ImportReader> readerOf(Edition edition)
{
    switch (edition) {
    case Edition::E97: return std::make_unique<clsLedg97>();
    case Edition::E20: return std::make_unique<clsDiary32>();
    case Edition::E10: return std::make_unique<clsSLG>();
    }
    return nullptr;
}

// Writes a file with one user and a one-day diary. Edition 97 has its own layout; the other two
// share UserTableFile, so a 1.0 file made here differs from a 2.0 file only in the options passed
// in, and its passback column stays a boolean.
void writeOld(Edition edition, const QString& path, mdb::JetVersion version, const QString& password)
{
    if (edition == Edition::E97) {
        Ledg97 file;
        file.options.version = version;
        file.options.password = password;
        file.addUser(1, QStringLiteral("Olga"));
        file.write(path);
    } else {
        UserTableFile file;
        file.options.version = version;
        file.options.password = password;
        file.addUser(1, QStringLiteral("Olga"));
        file.write(path);
    }
}

} // namespace

class RefusedFile : public ImportFixture {
protected:
    // A refusal: a message saying what is wrong, and nothing written.
    void expectRefused(ImportReader& reader, const QString& path, const QString& said)
    {
        // Accounts are compared with the count before the run, so a test may already have some.
        // Folders and diary rows are compared with zero, so this helper suits only tests in which
        // nothing was imported earlier; rows of UserID 999 are left out of the count.
        const qint64 before = accounts();
        EXPECT_EQ(run(reader, path), ImportOutcome::Refused);
        EXPECT_EQ(accounts(), before);
        EXPECT_EQ(accountFolders(), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Diary_Manager WHERE UserID <> 999")), 0);
        // Exactly one message is allowed, so one left over from an earlier run fails here. The
        // ASSERT also leaves the helper before front() could be called on an empty list.
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages.front().prompt.contains(said)) << hook_.messages.front().prompt.toStdString();
        EXPECT_TRUE(hook_.messages.front().prompt.contains(QStringLiteral("Nothing has been imported.")));
    }
};

// One row of the password table. The name becomes part of the generated test's name, so it must be
// unique and hold only letters and digits; imports selects which branch of the test body runs.
struct PasswordCase {
    const char* name;
    Edition edition;
    mdb::JetVersion version;
    const char* password;
    bool imports;
};

class PasswordCheck : public RefusedFile, public ::testing::WithParamInterface<PasswordCase> {};

// Editions 97 and 2.0 open only with the old databases' password; 1.0 only
// without one; both file formats.
TEST_P(PasswordCheck, OpensOnlyWithTheEditionsPassword)
{
    const PasswordCase& c = GetParam();
    const QString path = oldFile(QStringLiteral("old.file"));
    writeOld(c.edition, path, c.version, QString::fromLatin1(c.password));
    auto reader = readerOf(c.edition);
    if (c.imports) {
        EXPECT_EQ(run(*reader, path), ImportOutcome::Imported);
        EXPECT_GT(accountOf(QStringLiteral("Olga")), 0);
        EXPECT_TRUE(hook_.messages.empty());
    } else {
        // The message has to speak of the password, so a refusal for some other reason does not
        // pass.
        expectRefused(*reader, path, QStringLiteral("password"));
    }
}

// The wrong password for edition 97 differs from the right one only in its last digit, so a
// comparison of just the beginning would be caught. The last row gives edition 1.0 the password
// that opens the other two, and there it must be refused.
INSTANTIATE_TEST_SUITE_P(
    Editions, PasswordCheck,
    ::testing::Values(PasswordCase{"E97Jet4Right", Edition::E97, mdb::JetVersion::Jet4, "5203_840752", true},
                      PasswordCase{"E97Jet3Right", Edition::E97, mdb::JetVersion::Jet3, "5203_840752", true},
                      PasswordCase{"E97Wrong", Edition::E97, mdb::JetVersion::Jet4, "5203_840753", false},
                      PasswordCase{"E97None", Edition::E97, mdb::JetVersion::Jet3, "", false},
                      PasswordCase{"E20Jet3Right", Edition::E20, mdb::JetVersion::Jet3, "5203_840752", true},
                      PasswordCase{"E20Jet4Wrong", Edition::E20, mdb::JetVersion::Jet4, "other", false},
                      PasswordCase{"E10Jet3None", Edition::E10, mdb::JetVersion::Jet3, "", true},
                      PasswordCase{"E10Jet4None", Edition::E10, mdb::JetVersion::Jet4, "", true},
                      PasswordCase{"E10WithPassword", Edition::E10, mdb::JetVersion::Jet3, "5203_840752", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The password is a setting of quilry.ini.
TEST_F(RefusedFile, OldPasswordComesFromTheSetting)
{
    {
        // The inner block matters: QSettings writes its changes out at the latest when it is
        // destroyed, so the ini file is complete before the reader runs.
        QSettings settings(path(QStringLiteral("quilry.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Import/OldDatabasePassword"), QStringLiteral("changed_1"));
    }
    const QString path = oldFile(QStringLiteral("Ledg.97"));
    // The file carries the changed password and not kOldPassword, so the import can succeed only
    // if the reader takes the password from the setting.
    writeOld(Edition::E97, path, mdb::JetVersion::Jet4, QStringLiteral("changed_1"));
    clsLedg97 reader;
    EXPECT_EQ(run(reader, path), ImportOutcome::Imported);
}

// Files that are not old databases, or are damaged, or lack what the
// edition needs: a message, no account, no folder.
TEST_F(RefusedFile, ForeignAndDamagedFilesAreRefused)
{
    const QString good = oldFile(QStringLiteral("good.97"));
    writeOld(Edition::E97, good, mdb::JetVersion::Jet4, oldfiles::kOldPassword);
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    struct Case {
        const char* name;
        QByteArray content;
        QString said;
    };
    QByteArray overwritten = bytes;
    // Leaves the first 4096 bytes, one Jet 4 page, as they were and replaces the rest with a fixed
    // pattern: byte 4096 becomes 0, byte 4097 becomes 7, and so on, repeating every 256 bytes. The
    // file still begins like a real database but has no readable page after that.
    for (int i = 4096; i < overwritten.size(); ++i) overwritten[i] = static_cast<char>((i * 7) & 0xff);
    const Case cases[] = {
        {"text", QByteArray("This is a letter, not a database.\n").repeated(200), QStringLiteral("not a Ledgerly database")},
        {"empty", QByteArray(), QStringLiteral("not a Ledgerly database")},
        {"header only", bytes.left(4096), QStringLiteral("Ledg")},
        {"cut short", bytes.left(bytes.size() / 2), QStringLiteral("Ledg")},
        {"overwritten", overwritten, QStringLiteral("Ledg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hook_.messages.clear();
        const QString path = oldFile(QStringLiteral("bad.97"));
        QFile out(path);
        // Each round reuses the same path, so Truncate is needed to keep the tail of a longer
        // earlier file from surviving behind a shorter one.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        // Closing flushes the buffered bytes; the reader opens the file by its path and would
        // otherwise find it incomplete.
        out.close();
        clsLedg97 reader;
        // The names are compared as std::string because comparing two char pointers would compare
        // addresses. The text and empty cases pin the wording, while for the damaged files the
        // message need only name the file.
        expectRefused(reader, path, c.name == std::string("text") || c.name == std::string("empty")
                                        ? c.said
                                        : QStringLiteral("bad.97"));
    }
    hook_.messages.clear();
    clsLedg97 missing;
    expectRefused(missing, oldFile(QStringLiteral("nowhere/Ledg.97")), QStringLiteral("could not be found"));
}

// A file of the right kind without the edition's tables or columns, or
// without a user to import.
TEST_F(RefusedFile, MissingTablesColumnsAndUsersAreRefused)
{
    {
        SCOPED_TRACE("no diary table");
        Ledg97 file;
        file.addUser(1, QStringLiteral("Olga"));
        // The user's row stays in DiaryManager, but the table named after the user is no longer
        // written.
        file.diaries.clear();
        file.write(oldFile(QStringLiteral("a.97")));
        clsLedg97 reader;
        expectRefused(reader, oldFile(QStringLiteral("a.97")), QStringLiteral("\"Olga\" is missing"));
    }
    {
        SCOPED_TRACE("a table of another edition");
        hook_.messages.clear();
        // This layout uses the same default password as Ledg97, so the refusal has to come from
        // the tables and not from a failed opening.
        UserTableFile file;
        file.addUser(1, QStringLiteral("Olga"));
        file.write(oldFile(QStringLiteral("b.97")));
        clsLedg97 reader;
        expectRefused(reader, oldFile(QStringLiteral("b.97")), QStringLiteral("is not a Ledgerly 97 database"));
    }
    {
        SCOPED_TRACE("a column missing");
        hook_.messages.clear();
        mdb::JetOptions options;
        options.password = oldfiles::kOldPassword;
        mdb::JetWriter w(oldFile(QStringLiteral("c.mdb")), options);
        w.addTable(QStringLiteral("User"), {mdb::JetColumn::longInteger(QStringLiteral("ID")),
                                            mdb::JetColumn::text(QStringLiteral("Name"))});
        w.addRow({1, QStringLiteral("Olga")});
        w.finish();
        clsDiary32 reader;
        expectRefused(reader, oldFile(QStringLiteral("c.mdb")), QStringLiteral("\"Password\""));
    }
    {
        SCOPED_TRACE("only dummy users");
        hook_.messages.clear();
        Ledg97 file;
        // Both spellings must be passed over. The rows have no diary tables and their names differ
        // only in case, yet the message must be that no user is left, not a missing diary or a
        // doubled name.
        file.manager << Ledg97::user(1, QStringLiteral("dummy")) << Ledg97::user(2, QStringLiteral("Dummy"));
        file.write(oldFile(QStringLiteral("d.97")));
        clsLedg97 reader;
        expectRefused(reader, oldFile(QStringLiteral("d.97")), QStringLiteral("no user to import"));
    }
    {
        SCOPED_TRACE("edition 2.0 diary named by tablenum missing");
        hook_.messages.clear();
        UserTableFile file;
        file.addUser(1, QStringLiteral("Olga"));
        // Index 17 is tablenum, the last of the 18 columns counted from 0. The diary table tbl1 is
        // still written; only the user's link to it is gone.
        file.users[0][17] = QString();
        file.write(oldFile(QStringLiteral("e.mdb")));
        clsDiary32 reader;
        expectRefused(reader, oldFile(QStringLiteral("e.mdb")), QStringLiteral("diary of the user \"Olga\""));
    }
}

// Access files of other programs say that they are not databases of the
// edition, whatever password they carry, and send no one looking for one.
TEST_F(RefusedFile, ForeignAccessFileIsNotADatabaseOfTheEdition)
{
    struct Case {
        const char* name;
        Edition edition;
        mdb::JetVersion version;
        QString password;
        QString said;
    };
    // In PasswordCheck a real edition 97 file without a password is refused with a message about
    // the password. The first case here has the same password state but foreign tables, and must
    // be told apart from it.
    const Case cases[] = {
        {"97, no password", Edition::E97, mdb::JetVersion::Jet4, QString(), QStringLiteral("Ledgerly 97")},
        {"97, the old password", Edition::E97, mdb::JetVersion::Jet3, oldfiles::kOldPassword, QStringLiteral("Ledgerly 97")},
        {"2.0, another password", Edition::E20, mdb::JetVersion::Jet4, QStringLiteral("shop"), QStringLiteral("Ledgerly 2.0")},
        {"1.0, a password", Edition::E10, mdb::JetVersion::Jet3, QStringLiteral("shop"), QStringLiteral("Ledgerly 1.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hook_.messages.clear();
        const QString path = oldFile(QStringLiteral("shop.file"));
        mdb::JetOptions options;
        options.version = c.version;
        options.password = c.password;
        mdb::JetWriter w(path, options);
        w.addTable(QStringLiteral("Customers"), {mdb::JetColumn::longInteger(QStringLiteral("ID")),
                                                 mdb::JetColumn::text(QStringLiteral("Name"))});
        w.addRow({1, QStringLiteral("Olga")});
        w.addTable(QStringLiteral("Orders"), {mdb::JetColumn::longInteger(QStringLiteral("Customer")),
                                              mdb::JetColumn::date(QStringLiteral("Placed"))});
        w.finish();
        auto reader = readerOf(c.edition);
        expectRefused(*reader, path, QStringLiteral("The file \"shop.file\" is not a %1 database.").arg(c.said));
        EXPECT_FALSE(hook_.messages.front().prompt.contains(QStringLiteral("password")));
    }
}

// An old user whose name an account has already (in any letter case) is
// left out and named; the others are imported. Two old users of one name,
// or a file whose users all have accounts, refuse the whole file.
TEST_F(RefusedFile, ExistingNamesAreSkippedAndTwinsRefused)
{
    addAccount({QStringLiteral("olga"), QString(), QStringLiteral("pw12"), QString(), QString()});
    Ledg97 file;
    file.addUser(1, QStringLiteral("Anna"));
    file.addUser(2, QStringLiteral("Olga"));
    file.write(oldFile(QStringLiteral("Ledg.97")));
    clsLedg97 reader;
    // Counted after addAccount, so the existing account is included and the expected increase of
    // one is the new user alone.
    const qint64 before = accounts();
    EXPECT_EQ(run(reader, oldFile(QStringLiteral("Ledg.97"))), ImportOutcome::Imported);
    EXPECT_EQ(accounts(), before + 1);
    EXPECT_GT(accountOf(QStringLiteral("Anna")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UserName = 'Olga' COLLATE NOCASE")), 1);
    // The skipped name is reported as the file spells it, with a capital, not as the existing
    // account does.
    EXPECT_EQ(reader.Skipped(), QStringList{QStringLiteral("Olga")});
    EXPECT_TRUE(hook_.messages.empty());

    // The first run gave the remaining user an account, so the same file now has nobody left to
    // import, and what was a partial import becomes a refusal.
    clsLedg97 again;
    EXPECT_EQ(run(again, oldFile(QStringLiteral("Ledg.97"))), ImportOutcome::Refused);
    EXPECT_EQ(accounts(), before + 1);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages.front().prompt.contains(
        QStringLiteral("Every user of the file \"Ledg.97\" has an account already: \"Anna\", \"Olga\".")))
        << hook_.messages.front().prompt.toStdString();

    hook_.messages.clear();
    // The two names differ only in letter case, while their diaries are tbl1 and tbl2, so the
    // names are the only thing that clashes. Neither of the two may be imported.
    UserTableFile twice;
    twice.addUser(1, QStringLiteral("Petr"));
    twice.addUser(2, QStringLiteral("PETR"));
    twice.write(oldFile(QStringLiteral("Diary32.mdb")));
    clsDiary32 second;
    EXPECT_EQ(run(second, oldFile(QStringLiteral("Diary32.mdb"))), ImportOutcome::Refused);
    EXPECT_EQ(accountOf(QStringLiteral("Petr")), 0);
    EXPECT_EQ(accounts(), before + 1);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages.front().prompt.contains(QStringLiteral("Two users of the file are named")));
}
