/*
 * Checks that killing a process in the middle of saving a diary day leaves the day's row as one
 * whole version. The fixture stores the row at version 0; each round forks a child that saves
 * higher and higher versions, kills it after a random delay and reads the row back in the parent.
 * The four text fields carry the version number, so a mix of two saves shows as differing numbers.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "diary/clsDays.h"
#include "platform/db/Database.h"
#include "support/AccountFixture.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every field of a saved version names it, and the entry spans several pages.
QString versioned(const QString& field, long version)
{
    return QStringLiteral("%1 v%2 ").arg(field).arg(version) + QString(6000, QLatin1Char('x'));
}

class DayCrashTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        user_ = addAccount({QStringLiteral("ann")});
        gUserOptions->UserID(user_);
        db::Database& base = *gDBC->Database();
        base.copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddHome"));
        base.execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary) "
                                    "VALUES (?, 'Home', 'ddHome', 1)"),
                     {user_});
        // Read straight after the insert, because the next insert replaces this id.
        diary_ = static_cast<long>(base.lastInsertId());
        base.execute(QStringLiteral("INSERT INTO ddHome (DateVal, DiaryEntry, CleanText, Caption, Notes) "
                                    "VALUES ('2026-03-04 00:00:00', ?, ?, ?, ?)"),
                     {versioned(QStringLiteral("entry"), 0), versioned(QStringLiteral("clean"), 0),
                      QStringLiteral("v0"), versioned(QStringLiteral("notes"), 0)});
        day_ = static_cast<long>(base.lastInsertId());
    }

    // Runs in the child: saves the day again and again on a connection of
    // its own until it is killed.
    [[noreturn]] void saveForever(long firstVersion)
    {
        // The parent's connection must not be used or closed from here.
        (void)gDBC.release();
        // Assigned only after the release above; otherwise the assignment would destroy the
        // inherited connection object.
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
        clsDays days;
        QString key;
        auto day = days.Add({}, {}, {}, {}, {}, 0, {}, 0, day_, diary_, {}, key);
        for (long version = firstVersion;; ++version) {
            day->DiaryEntry(versioned(QStringLiteral("entry"), version));
            day->CleanText(versioned(QStringLiteral("clean"), version));
            day->Keywords(QStringLiteral("v%1").arg(version));
            day->Notes(versioned(QStringLiteral("notes"), version));
            day->RatingID(static_cast<long>(version));
            day->DateUpdated(QDate(2026, 5, 6));
            // _exit skips the exit handlers and static destructors copied from the test process.
            // The parent sees a normal exit instead of a signal and fails the round.
            if (days.SaveDay(key) != 0) _exit(3);
        }
    }

    // The version the row holds; fails the test when its fields disagree.
    long storedVersion()
    {
        db::Database& base = *gDBC->Database();
        const QStringList columns{QStringLiteral("DiaryEntry"), QStringLiteral("CleanText"), QStringLiteral("Caption"),
                                  QStringLiteral("Notes")};
        // Both forms match: "entry v7 " followed by 6000 x's, and the bare "v7" of Caption. Either
        // captures 7, while a field cut off among its x's does not match.
        const QRegularExpression tag(QStringLiteral("^(?:\\w+ )?v(\\d+)( x{6000})?$"));
        long version = -1;
        for (const QString& column : columns) {
            const QString text =
                base.scalar(QStringLiteral("SELECT %1 FROM ddHome WHERE DayID = ?").arg(column), {day_}).asText();
            const auto match = tag.match(text);
            EXPECT_TRUE(match.hasMatch()) << column.toStdString() << " is torn";
            if (!match.hasMatch()) return -1;
            const long found = match.captured(1).toLong();
            // The first column has nothing to be compared with, as version is still -1.
            if (version >= 0) {
                EXPECT_EQ(found, version) << column.toStdString() << " is of another version";
            }
            version = found;
        }
        return version;
    }

    long user_ = 0;
    long diary_ = 0;
    long day_ = 0;
};

TEST_F(DayCrashTest, AKilledSaveLeavesOneWholeVersion)
{
    long version = storedVersion();
    ASSERT_EQ(version, 0);
    // Repeated rounds with random delays let the kill land at different points of a save.
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // saveForever does not return, so the rest of the loop runs in the parent only.
        if (child == 0) saveForever(version + 1);
        usleep(static_cast<useconds_t>(QRandomGenerator::global()->bounded(150000, 400000)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting makes sure the child is gone before the row is read.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own";

        const long now = storedVersion();
        ASSERT_GE(now, 0);
        // Equal is allowed: a child starting at 6 may die before its first commit, leaving 5.
        EXPECT_GE(now, version) << "a committed save was lost";
        version = now;
    }
    // Without this, the test would pass even if every child died before committing anything.
    EXPECT_GT(version, 0) << "no save ever committed";

    // A fresh connection reads what the file holds.
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("PRAGMA integrity_check")).asText(), QStringLiteral("ok"));
    EXPECT_EQ(storedVersion(), version);
}

} // namespace
