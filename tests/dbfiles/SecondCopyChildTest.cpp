// The second copy of the program beside a running one, as the tests of the
// database's files start it (programBeside::kSecondCopyTest): on another
// account of the running program's folder it writes a note of bob's, and
// ends. The checks in real windows start it too.
#include "core/clsDBC.h"
#include "dbfiles/ProgramBeside.h"
#include "support/AccountFixture.h"

namespace {

using namespace programBeside;

class SecondCopy : public AccountFixture {};

} // namespace

TEST_F(SecondCopy, ChildWritesAndEnds)
{
    const QString folder = qEnvironmentVariable(kSecondCopyFolder);
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of a test";
    qputenv("QUILLORY_HOME", folder.toUtf8());
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    db::Database& database = *gDBC->Database();
    const db::Value bob =
        database.scalar(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = ?"), {QStringLiteral("bob")});
    ASSERT_FALSE(bob.isNull());
    database.execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, PendingDelete) VALUES (?, ?, ?, 0)"),
                     {bob, kOthersNote, QStringLiteral("{\\rtf1 ") + kOthersNote + QStringLiteral("}")});
    // Its last connection closes with the fixture.
}
