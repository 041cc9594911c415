#include "platform/db/Database.h"
#include "platform/db/OpenFiles.h"
#include "support/ChildRun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The database another process asks about, and the answer it must get.
const char* const kAskedFile = "QUILLORY_OPEN_FILES_PATH";
const char* const kExpected = "QUILLORY_OPEN_FILES_EXPECTED";

// Asks isOpenAnywhere about `file` in another process: this test program
// run again as a child.
void expectInAnotherProcess(const QString& file, bool open)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kAskedFile), file);
    environment.insert(QString::fromLatin1(kExpected), open ? QStringLiteral("1") : QStringLiteral("0"));
    startThisTestProgram(child, QStringLiteral("OpenFilesChild.AnswersAsExpected"), environment);
    QString output;
    EXPECT_TRUE(passedInChild(child, &output)) << output.toStdString();
}

} // namespace

// Runs only as the child of the test below.
TEST(OpenFilesChild, AnswersAsExpected)
{
    if (qEnvironmentVariableIsEmpty(kAskedFile)) GTEST_SKIP() << "runs only as the child of a test";
    EXPECT_EQ(db::isOpenAnywhere(qEnvironmentVariable(kAskedFile)), qEnvironmentVariableIntValue(kExpected) == 1);
}

// A connection is seen by this process and by any other for as long as it
// lasts, and asking (twice here) leaves its locks in place for the others.
TEST(OpenFiles, AConnectionIsSeenEverywhereWhileItLasts)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString file = temp.path() + QStringLiteral("/test.dat");
    {
        db::Database database;
        database.open(file, QStringLiteral("k3y"), db::Database::OpenMode::CreateIfMissing);
        database.execute(QStringLiteral("CREATE TABLE t (x)"));
    }
    EXPECT_FALSE(db::isOpenAnywhere(file));
    EXPECT_FALSE(db::isOpenAnywhere(temp.path() + QStringLiteral("/none.dat")));
    expectInAnotherProcess(file, false);

    db::Database database;
    database.open(file, QStringLiteral("k3y"));
    EXPECT_TRUE(db::isOpenAnywhere(file));
    EXPECT_TRUE(db::isOpenAnywhere(file));
    expectInAnotherProcess(file, true);

    database.close();
    EXPECT_FALSE(db::isOpenAnywhere(file));
    expectInAnotherProcess(file, false);
}
