/*
 * Checks the tray icon wrapper against the QSystemTrayIcon and QMenu it drives, without needing a
 * real notification area. Tests reach the inner objects through SystemIcon() and Menu() and act
 * for the desktop by triggering actions, emitting activated() or calling the blink tick by hand.
 * The wrapper keeps the normal icon apart from the one shown at the moment, and blinking switches
 * the shown one between normal and alternate until Delete puts the normal one back.
 */
#include "platform/ui/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace {

// Each call makes a new picture with a cache key of its own, while copies of the icon share that
// key. The tests compare keys to tell which icon is in use.
QIcon solid(Qt::GlobalColor color)
{
    QPixmap picture(16, 16);
    picture.fill(color);
    return QIcon(picture);
}

class TrayIconTest : public ::testing::Test {
protected:
    ui::TrayIcon tray;
    QIcon normal = solid(Qt::yellow);
    QIcon alert = solid(Qt::red);
};

TEST_F(TrayIconTest, TipsAreCutToWhatTheNotificationAreaHolds)
{
    // The limit is 63 characters: 63 are kept whole, and 64 lose the last one.
    const struct {
        int length;
        int kept;
    } cases[] = {{0, 0}, {10, 10}, {63, 63}, {64, 63}, {200, 63}};
    for (const auto& c : cases) {
        QString tip;
        // The letters run from a to z and start over, so a tip cut at the wrong end would not
        // match.
        for (int i = 0; i < c.length; ++i) tip += QChar(u'a' + i % 26);
        tray.ModifyTip(tip);
        EXPECT_EQ(tray.Tip(), tip.left(c.kept)) << c.length;
        EXPECT_EQ(tray.SystemIcon()->toolTip(), tip.left(c.kept)) << c.length;
    }
}

// A letter of two or more characters across the tip's length is left out
// whole.
TEST_F(TrayIconTest, ATipIsCutBetweenLetters)
{
    // After 62 letters one place is left, and each of these takes more: the emoji two UTF-16
    // units, the joined pair five, the e with its accent two. A plain cut at 63 would leave half a
    // character or an e without its accent, so the tip ends at 62.
    for (const QString& letter : {QStringLiteral("\U0001F600"), QStringLiteral("👩\u200d💻"), QStringLiteral("e\u0301")}) {
        const QString before = QString(62, QLatin1Char('a'));
        tray.ModifyTip(before + letter + QStringLiteral("after"));
        EXPECT_EQ(tray.Tip(), before) << letter.toStdString();
        EXPECT_EQ(tray.SystemIcon()->toolTip(), before) << letter.toStdString();
    }
}

TEST_F(TrayIconTest, AddAndDeleteKeepTheIconAndTip)
{
    EXPECT_FALSE(tray.IsAdded());
    tray.Add(normal, QStringLiteral("Quillory is being protected by Latchkeep"));
    EXPECT_TRUE(tray.IsAdded());
    // QIcon has no equality operator, so the cache keys are compared.
    EXPECT_EQ(tray.Icon().cacheKey(), normal.cacheKey());
    EXPECT_EQ(tray.Tip(), "Quillory is being protected by Latchkeep");
    // Without a notification area nothing is on the desktop, but the state
    // is kept so the caller can offer another way back.
    if (!ui::TrayIcon::IsAvailable()) {
        EXPECT_FALSE(tray.IsShown());
    }

    tray.Delete();
    EXPECT_FALSE(tray.IsAdded());
    EXPECT_FALSE(tray.IsShown());
    EXPECT_FALSE(tray.SystemIcon()->isVisible());
}

TEST_F(TrayIconTest, MenuItemsReportTheirIndexCountingSeparators)
{
    // "-" becomes a separator and takes an index like any item, so Exit is 2 and not 1.
    tray.SetMenuItems({QStringLiteral("&Restore"), QStringLiteral("-"), QStringLiteral("E&xit")});
    ASSERT_EQ(tray.Menu()->actions().size(), 3);
    EXPECT_TRUE(tray.MenuItem(1)->isSeparator());
    EXPECT_EQ(tray.MenuItem(0)->text(), "&Restore");
    EXPECT_EQ(tray.MenuItem(2)->text(), "E&xit");
    EXPECT_EQ(tray.SystemIcon()->contextMenu(), tray.Menu());

    QSignalSpy clicks(&tray, &ui::TrayIcon::MenuItemClick);
    tray.MenuItem(2)->trigger();
    tray.MenuItem(0)->trigger();
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0][0].toInt(), 2);
    EXPECT_EQ(clicks[1][0].toInt(), 0);

    // Setting the items again replaces them.
    tray.SetMenuItems({QStringLiteral("&Open")});
    // One action, not four: the old items are gone.
    EXPECT_EQ(tray.Menu()->actions().size(), 1);
}

TEST_F(TrayIconTest, OnlyADoubleClickOnTheIconIsReported)
{
    QSignalSpy doubleClicks(&tray, &ui::TrayIcon::DoubleClick);
    // A single click, a request for the context menu and a middle click raise no DoubleClick.
    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick})
        emit tray.SystemIcon()->activated(reason);
    EXPECT_EQ(doubleClicks.size(), 0);
    emit tray.SystemIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(doubleClicks.size(), 1);
}

TEST_F(TrayIconTest, BlinkingSwapsToTheAlternateFirstAndStopsWithDelete)
{
    tray.Add(normal, QStringLiteral("tip"));
    // Set up after Add, so only changes made while blinking are counted.
    QSignalSpy changes(&tray, &ui::TrayIcon::IconChanged);
    EXPECT_FALSE(tray.IsBlinking());
    tray.StartBlinking(alert);
    EXPECT_TRUE(tray.IsBlinking());
    EXPECT_EQ(tray.blinkTimer.interval(), 1000);
    // Starting does not change the picture; the alternate first appears on the first tick, after
    // the interval of 1000 ms.
    EXPECT_EQ(tray.ShownIcon().cacheKey(), normal.cacheKey());

    const qint64 expected[] = {alert.cacheKey(), normal.cacheKey(), alert.cacheKey()};
    for (qint64 key : expected) {
        // The tick is called directly, so the test need not wait for the timer. Three ticks show
        // alert, normal, alert.
        tray.BlinkTimer_Tick();
        EXPECT_EQ(tray.ShownIcon().cacheKey(), key);
        EXPECT_EQ(tray.SystemIcon()->icon().cacheKey(), key);
    }
    // Index 1 stands for the alternate icon and 0 for the normal one. Each tick raised one
    // IconChanged, and StartBlinking raised none.
    EXPECT_EQ(tray.BlinkIndex(), 1);
    EXPECT_EQ(changes.size(), 3);

    // Deleted while the alert is showing, to prove that the normal icon comes back and the blink
    // starts afresh next time.
    tray.Delete();
    EXPECT_FALSE(tray.IsBlinking());
    EXPECT_EQ(tray.BlinkIndex(), 0);
    EXPECT_EQ(tray.ShownIcon().cacheKey(), normal.cacheKey());
}

TEST_F(TrayIconTest, ANewIconWhileBlinkingShowsOnTheNormalTicks)
{
    tray.Add(normal, QStringLiteral("tip"));
    tray.StartBlinking(alert);
    tray.BlinkTimer_Tick();
    const QIcon other = solid(Qt::green);
    // Replaces the normal icon while the alert is showing: the picture stays as it is now, and the
    // green icon appears on the next tick in place of the yellow one.
    tray.ModifyIcon(other);
    EXPECT_EQ(tray.ShownIcon().cacheKey(), alert.cacheKey());
    tray.BlinkTimer_Tick();
    EXPECT_EQ(tray.ShownIcon().cacheKey(), other.cacheKey());
}

} // namespace
