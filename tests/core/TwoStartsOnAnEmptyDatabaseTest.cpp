#include "accounts/clsNewAccount.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "platform/db/Database.h"
#include "platform/ui/Interaction.h"
#include "support/ChildRun.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>

namespace {

// What a start run as a child is told in its environment: the program
// folder, the step of the lay-out at which it stops
// until the parent writes a line to it, and the account it makes once
// started.
const char* const kFolder = "QUILLORY_TWO_STARTS_HOME";
const char* const kStopAt = "QUILLORY_TWO_STARTS_STOP_AT";
const char* const kAccount = "QUILLORY_TWO_STARTS_ACCOUNT";

const char* nameOf(LayOutStep step)
{
    switch (step) {
    case LayOutStep::FolderHeld: return "folder-held";
    case LayOutStep::SeenEmpty: return "seen-empty";
    case LayOutStep::WaitingForHold: return "waiting-for-hold";
    case LayOutStep::LayingOut: return "laying-out";
    }
    return "";
}

// The line a start writes at a step.
QString stepLine(LayOutStep step) { return QStringLiteral("at step %1\n").arg(QLatin1String(nameOf(step))); }

} // namespace

// Runs only as a child of the test below: a start of the program on the
// folder (the folder laid out, then its database opened, as the program
// starts), and the account made as the New Account Wizard makes it.
TEST(EmptyDatabaseStartChild, StartsAndMakesAnAccount)
{
    const QString folder = qEnvironmentVariable(kFolder);
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of a test";
    ui::RecordingHook hook;
    ui::setHook(&hook);
    qputenv("QUILLORY_HOME", folder.toUtf8());
    const QString stopAt = qEnvironmentVariable(kStopAt);
    SetLayOutObserver([&](LayOutStep step) {
        std::fputs(stepLine(step).toLatin1().constData(), stdout);
        std::fflush(stdout);
        // Held here until the parent lets it go on.
        char line[16];
        if (stopAt == QLatin1String(nameOf(step))) {
            ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
        }
    });
    QString failure;
    ASSERT_TRUE(layOutProgramFolder(programFolder(), &failure)) << failure.toStdString();
    SetLayOutObserver(nullptr);

    gErrors = std::make_unique<clsErrors>();
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    ASSERT_TRUE(gDBC->ConnectIs());
    {
        clsNewAccount account;
        ASSERT_EQ(account.SetUserName(qEnvironmentVariable(kAccount)), QString());
        account.PasswordsRequired(false);
        EXPECT_EQ(account.CreateAccountNew(), QString());
    }
    gDBC.reset();
    gErrors.reset();
    ui::setHook(nullptr);
}

namespace {

// Starts the program on `folder` as a child, held at the step `stopAt`.
void startOn(QProcess& child, const QString& folder, const QString& temp, const char* account, const char* stopAt)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFolder), folder);
    environment.insert(QString::fromLatin1(kStopAt), QString::fromLatin1(stopAt));
    environment.insert(QString::fromLatin1(kAccount), QString::fromLatin1(account));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), temp);
    startThisTestProgram(child, QStringLiteral("EmptyDatabaseStartChild.StartsAndMakesAnAccount"), environment);
}

// Where the first start is held while the second one comes.
struct TwoStartsCase {
    const char* name;
    LayOutStep firstHeldAt;
};

class TwoStartsOnAnEmptyDatabase : public ProgramFolderTest, public testing::WithParamInterface<TwoStartsCase> {
protected:
    void start(QProcess& child, const char* account, const char* stopAt = "")
    {
        startOn(child, folder_, temp_.path(), account, stopAt);
    }
    // Lets a held start go on, and waits for it to end.
    static bool goOn(QProcess& child, QString& output)
    {
        child.write("go\n");
        QString rest;
        const bool passed = passedInChild(child, &rest);
        output += rest;
        return passed;
    }
};

} // namespace

// Two starts on an empty quilry.dat give one database, whichever comes
// first: the first one to hold the set-up lays it out, the other one uses
// it (waiting while it is laid out), and an account made by either start
// is in it.
TEST_P(TwoStartsOnAnEmptyDatabase, GiveOneDatabaseAndLoseNoAccount)
{
    layOut();
    ASSERT_TRUE(QFile::resize(path(QStringLiteral("quilry.dat")), 0));

    QProcess first;
    QString firstOutput;
    start(first, "Ada", nameOf(GetParam().firstHeldAt));
    ASSERT_TRUE(waitForOutput(first, firstOutput, stepLine(GetParam().firstHeldAt).toLatin1().constData()))
        << firstOutput.toStdString();

    QProcess second;
    QString secondOutput;
    start(second, "Bruno");
    if (GetParam().firstHeldAt == LayOutStep::SeenEmpty) {
        // The first start has not taken the hold yet: the second one lays
        // the database out, makes its account and ends.
        ASSERT_TRUE(passedInChild(second, &secondOutput)) << secondOutput.toStdString();
        EXPECT_TRUE(secondOutput.contains(stepLine(LayOutStep::LayingOut))) << secondOutput.toStdString();
        ASSERT_TRUE(goOn(first, firstOutput)) << firstOutput.toStdString();
        EXPECT_FALSE(firstOutput.contains(stepLine(LayOutStep::LayingOut))) << firstOutput.toStdString();
    } else {
        // The first start holds it: the second one waits for the lay-out
        // (one that does not has ended by now).
        EXPECT_TRUE(waitForOutput(second, secondOutput, "waiting-for-hold")) << secondOutput.toStdString();
        ASSERT_TRUE(goOn(first, firstOutput)) << firstOutput.toStdString();
        QString rest;
        ASSERT_TRUE(passedInChild(second, &rest)) << (secondOutput + rest).toStdString();
        EXPECT_FALSE((secondOutput + rest).contains(stepLine(LayOutStep::LayingOut)))
            << (secondOutput + rest).toStdString();
    }

    // One database, whole, with both accounts; nothing of a lay-out beside it.
    db::Database database;
    database.open(path(QStringLiteral("quilry.dat")), databaseKeySetting(folder_));
    EXPECT_EQ(database.scalar(QStringLiteral("PRAGMA integrity_check")).asText(), "ok");
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT group_concat(UserName, ' ') FROM "
                                             "(SELECT UserName FROM USERS ORDER BY UserName)"))
                  .asText(),
              "Ada Bruno");
    database.close();
    const QStringList besides =
        QDir(folder_).entryList({QStringLiteral("*quilry.dat*"), QStringLiteral(".quilry-setup*")},
                                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(besides, QStringList{QStringLiteral("quilry.dat")});
}

INSTANTIATE_TEST_SUITE_P(
    FirstStartHeld, TwoStartsOnAnEmptyDatabase,
    testing::Values(TwoStartsCase{"AfterSeeingItEmpty", LayOutStep::SeenEmpty},
                    TwoStartsCase{"WhileLayingItOut", LayOutStep::LayingOut}),
    [](const testing::TestParamInfo<TwoStartsCase>& info) { return std::string(info.param.name); });

// A new folder's set-up that finds, when it looks again under its hold, an
// empty quilry.dat with a file of the user's beside it (both made meanwhile)
// lays the database out under the hold it has, and starts: it does not wait
// for its own hold.
TEST_F(ProgramFolderTest, AFolderFilledWhileItsSetUpTakesTheHoldStartsOnTheHoldItHas)
{
    ASSERT_TRUE(QDir(folder_).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    QProcess start;
    startOn(start, folder_, temp_.path(), "Ada", nameOf(LayOutStep::FolderHeld));
    QString output;
    ASSERT_TRUE(waitForOutput(start, output, stepLine(LayOutStep::FolderHeld).toLatin1().constData()))
        << output.toStdString();

    // Between the start's two looks at the folder.
    writeFile(QStringLiteral("quilry.dat"), QByteArray());
    writeFile(QStringLiteral("Мои заметки.txt"), QByteArrayLiteral("mine"));
    start.write("go\n");
    QString rest;
    ASSERT_TRUE(passedInChild(start, &rest)) << (output + rest).toStdString();
    EXPECT_TRUE((output + rest).contains(stepLine(LayOutStep::LayingOut))) << (output + rest).toStdString();

    db::Database database;
    database.open(path(QStringLiteral("quilry.dat")), databaseKeySetting(folder_));
    EXPECT_EQ(database.scalar(QStringLiteral("PRAGMA integrity_check")).asText(), "ok");
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT group_concat(UserName, ' ') FROM USERS")).asText(), "Ada");
    database.close();
    EXPECT_EQ(readFile(QStringLiteral("Мои заметки.txt")), "mine");
    // The hold is let go: nothing of it, or of the lay-out, is left.
    const QStringList besides =
        QDir(folder_).entryList({QStringLiteral("*quilry.dat*"), QStringLiteral(".quilry-setup*")},
                                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(besides, QStringList{QStringLiteral("quilry.dat")});
}
