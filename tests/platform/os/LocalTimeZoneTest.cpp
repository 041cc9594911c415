/*
 * Checks that pinning the local time zone puts the system's zone file into TZ when TZ is unset,
 * leaves the conversion of local times as it was, and keeps a zone that is already set. The
 * environment belongs to the whole process, so the fixture saves TZ before the test and restores
 * it afterwards.
 */
#include "platform/os/LocalTimeZone.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <ctime>
#include <optional>

namespace {

// Keeps the run's TZ as it was around each test.
class LocalTimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("TZ")) saved_ = qgetenv("TZ");
    }
    void TearDown() override
    {
        if (saved_)
            qputenv("TZ", *saved_);
        else
            qunsetenv("TZ");
        // The C library goes on using the zone it last read until it is told to read TZ again.
        tzset();
    }
    std::optional<QByteArray> saved_;
};

TEST_F(LocalTimeZoneTest, NamesTheSystemsZoneOnlyWhenNoneIsChosenAndKeepsLocalTimes)
{
    if (!QFile::exists(QStringLiteral("/etc/localtime"))) GTEST_SKIP() << "no system time zone file";
    qunsetenv("TZ");
    tzset();
    // One date in July and one in January, so that a zone with daylight saving is checked at both
    // of its offsets.
    const QDateTime summer(QDate(2026, 7, 1), QTime(12, 0));
    const QDateTime winter(QDate(2026, 1, 15), QTime(23, 30));
    const qint64 summerBefore = summer.toSecsSinceEpoch();
    const qint64 winterBefore = winter.toSecsSinceEpoch();

    os::PinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).toSecsSinceEpoch(), summerBefore);
    EXPECT_EQ(QDateTime(QDate(2026, 1, 15), QTime(23, 30)).toSecsSinceEpoch(), winterBefore);

    // A zone chosen by the user is kept.
    qputenv("TZ", "America/New_York");
    os::PinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), "America/New_York");
}

} // namespace
