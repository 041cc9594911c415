/*
 * Checks how long the progress and animation windows stay up after KillForm, using a clock that
 * the tests set by hand. KillForm waits by letting events through, so a callback queued by
 * EachPass runs inside that wait and can move the clock or set a flag. SetUp puts the clock at T0,
 * and msSinceT0 then tells how much simulated time the wait took. The windows, gFlags and the
 * screen pointer are shared between tests, so TearDown puts them back.
 */
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/frmAni.h"
#include "core/frmProgress.h"
#include "platform/os/Clock.h"
#include "platform/ui/ScreenPointer.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <memory>

namespace {

const QDateTime T0(QDate(2026, 3, 1), QTime(10, 0));

qint64 msSinceT0() { return T0.msecsTo(os::Clock::now()); }

// Runs `poll` once on every pass a waiting loop makes through the event
// queue, for as long as the returned guard lives and `poll` returns true.
class EachPass {
public:
    // The first call is only queued here, so poll does not run until something processes events,
    // normally the wait inside KillForm.
    explicit EachPass(std::function<bool()> poll) : active_(std::make_shared<bool>(true))
    {
        post(std::make_shared<std::function<bool()>>(std::move(poll)), active_);
    }
    ~EachPass()
    {
        *active_ = false;
        // Drains the call still in the queue. It finds the flag cleared, so it neither runs poll
        // nor posts again, and the locals that poll captured by reference are not touched after
        // their scope ends.
        QCoreApplication::processEvents();
    }

private:
    // Static, with both pointers passed by value, so a queued call owns what it needs and does not
    // depend on the EachPass object still existing.
    static void post(std::shared_ptr<std::function<bool()>> poll, std::shared_ptr<bool> active)
    {
        // The queued connection matters: on the same thread a default one would call the lambda at
        // once, and the repost would recurse instead of waiting for the next pass.
        QMetaObject::invokeMethod(
            qApp,
            [poll, active] {
                if (*active && (*poll)()) post(poll, active);
            },
            Qt::QueuedConnection);
    }
    std::shared_ptr<bool> active_;
};

class ProgressWindowsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // A Closing flag left set would end the wait in KillForm at once and spoil the timings.
        gFlags = ProgramFlags();
        os::Clock::set(T0);
    }
    void TearDown() override
    {
        if (auto* progress = ui::loadedInstance<frmProgress>()) progress->Unload();
        if (auto* ani = ui::loadedInstance<frmAni>()) ani->Unload();
        // Unloaded windows stay allocated until their deferred delete is delivered, which this
        // call forces. It has to follow the two Unload calls, and it is why tests can still
        // inspect a window after KillForm.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::setScreenPointer(ui::Pointer::Default);
        gFlags = ProgramFlags();
        ProgramFolderTest::TearDown();
    }

    // What the window looked like each time the wait let events through.
    struct Seen {
        qint64 ms;
        bool visible;
        int value;
    };

    // Advances the clock by `step` ms on each pass, noting the window first.
    template <class Window>
    std::vector<Seen> killWhileTimePasses(QPointer<Window> window, int step, std::function<int()> barValue = {})
    {
        // Declared outside the inner block so that the stepper is destroyed, and its last queued
        // call drained, before the list is returned.
        std::vector<Seen> seen;
        {
            EachPass stepper([&] {
                if (seen.size() > 100) return false;  // a wait that never ends fails below, not forever
                // Recorded before the clock moves, so an entry shows the state at the start of its
                // pass. The QPointer is tested first because it turns null if the window is
                // deleted during the wait.
                seen.push_back({msSinceT0(), window && window->isVisible(), barValue ? barValue() : 0});
                os::Clock::set(os::Clock::now().addMSecs(step));
                return true;
            });
            window->KillForm();
        }
        return seen;
    }
};

} // namespace

TEST_F(ProgressWindowsTest, MinimumTimeReadsAsTheDefaultUntilSet)
{
    frmProgress& progress = ui::defaultInstance<frmProgress>();
    // The value is in milliseconds despite the method's name; the timer interval and the simulated
    // wait below use the same 1750.
    EXPECT_EQ(progress.MinimumSecondsToShow(), 1750);
    progress.MinimumSecondsToShow(500);
    EXPECT_EQ(progress.MinimumSecondsToShow(), 500);
    // Zero means not set, so it brings the default back instead of removing the wait.
    progress.MinimumSecondsToShow(0);
    EXPECT_EQ(progress.MinimumSecondsToShow(), 1750);
    EXPECT_EQ(progress.lblMessage->text(), QStringLiteral("Working..."));
    EXPECT_FALSE(progress.CanClose());
}

TEST_F(ProgressWindowsTest, OneStepThenKillFormStaysUpForTheMinimumTimeWithTheBarFull)
{
    QPointer<frmProgress> progress = &ui::defaultInstance<frmProgress>();
    progress->Max(5);
    progress->IncrementAmount(1);
    progress->Increment(QStringLiteral("Writing the options..."));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->pbProgress->Value(), 1);
    EXPECT_EQ(progress->lblMessage->text(), QStringLiteral("Writing the options..."));
    EXPECT_TRUE(progress->tmrCanUnload->isActive());
    EXPECT_EQ(progress->tmrCanUnload->interval(), 1750);

    // With steps of 250 the passes are seen at 0, 250 and so on up to 1500; the seventh moves the
    // clock to 1750 and the wait ends.
    const auto seen = killWhileTimePasses(progress, 250, [&] { return progress ? progress->pbProgress->Value() : -1; });

    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        EXPECT_LT(s.ms, 1750);
        EXPECT_TRUE(s.visible) << s.ms;
        EXPECT_EQ(s.value, 5) << "the bar is filled before the wait";
    }
    EXPECT_EQ(msSinceT0(), 1750);
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);
    // Unloading takes the window out of the loaded instances at once, but the object itself lives
    // on, hidden.
    ASSERT_FALSE(progress.isNull());
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(ProgressWindowsTest, EachStepRestartsTheMinimumTime)
{
    QPointer<frmProgress> progress = &ui::defaultInstance<frmProgress>();
    progress->Max(2);
    progress->Increment(QStringLiteral("One"));
    // The second step comes 1000 ms after the first, so the wait must run to 1000 + 1750 = 2750.
    // Counted from the first step it would end at 1750.
    os::Clock::set(T0.addMSecs(1000));
    progress->Increment(QString());
    EXPECT_EQ(progress->lblMessage->text(), QStringLiteral("One")) << "an empty message keeps the line";

    killWhileTimePasses(progress, 250);
    EXPECT_EQ(msSinceT0(), 2750);
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);
}

TEST_F(ProgressWindowsTest, ProgressWaitEndsAtOnceWhenTheProgramCloses)
{
    QPointer<frmProgress> progress = &ui::defaultInstance<frmProgress>();
    progress->Increment(QStringLiteral("Saving..."));
    int passes = 0;
    {
        EachPass closeMainWindow([&] {
            ++passes;
            gFlags.Closing = true;
            // Returning false stops the reposting, so poll runs once. The clock is never moved
            // here, which leaves the flag as the only thing that can end the wait.
            return false;
        });
        progress->KillForm();
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(msSinceT0(), 0);
    ASSERT_FALSE(progress.isNull());
    EXPECT_FALSE(progress->CanClose()) << "the wait ended by the flag, not by the minimum time";
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);
}

TEST_F(ProgressWindowsTest, ProgressClosesWithoutWaitingWhenAllowed)
{
    // Once the timer has ticked, or a caller allows it, or when no step was
    // ever shown, KillForm closes at once.
    const std::vector<std::function<void(frmProgress&)>> ways = {
        [](frmProgress& p) {
            p.Increment();
            p.tmrCanUnload_Timer();
        },
        [](frmProgress& p) {
            p.Increment();
            p.CanClose(true);
        },
        [](frmProgress&) {},
    };
    for (const auto& prepare : ways) {
        // The previous round's KillForm unloaded its window, so each way starts from a new one.
        frmProgress& progress = ui::defaultInstance<frmProgress>();
        prepare(progress);
        progress.KillForm();
        EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);
        // The bar is filled on the paths without a wait too.
        EXPECT_EQ(progress.pbProgress->Value(), progress.pbProgress->Max());
    }
    EXPECT_EQ(msSinceT0(), 0);
}

TEST_F(ProgressWindowsTest, AniModesSetStatusCaptionAndShowTime)
{
    struct ModeCase {
        long mode;
        QString status;
        int showTime;
    };
    const ModeCase cases[] = {
        {150, QStringLiteral("Finding Folder..."), 990},
        {151, QStringLiteral("Finding Item(s)..."), 990},
        {152, QStringLiteral("Finding Computer..."), 990},
        {160, QStringLiteral("Restoring Item(s) from the Recycle Bin..."), 2250},
        {161, QStringLiteral("Copying Item(s)..."), 990},
        {162, QStringLiteral("Moving Item(s) to the Recyle Bin..."), 990},
        {163, QStringLiteral("Permanently Deleting Item(s)..."), 2250},
        {164, QStringLiteral("Emptying Recycle Bin..."), 2250},
    };
    for (const ModeCase& c : cases) {
        // The previous row left the clock at its own show time, so it is set back before the next
        // window starts counting.
        os::Clock::set(T0);
        QPointer<frmAni> ani = &ui::defaultInstance<frmAni>();
        // The initial caption also shows that this is a new window, not the one from the row
        // before.
        EXPECT_EQ(ani->Caption(), QStringLiteral("Message"));
        ani->Mode(c.mode);
        EXPECT_EQ(ani->lblStatus->text(), c.status) << c.mode;
        EXPECT_EQ(ani->Caption(), c.status) << c.mode;
        EXPECT_EQ(ani->ShowTime(), c.showTime) << c.mode;
        EXPECT_EQ(ani->tmrAni->interval(), c.showTime) << c.mode;
        EXPECT_TRUE(ani->isVisible());
        EXPECT_EQ(ani->aniCCRP->Clip(), c.mode);
        EXPECT_TRUE(ani->aniCCRP->IsPlaying());
        // Exactly the show time has passed, which is already enough: KillForm returns though
        // nothing advances the clock during the call.
        os::Clock::set(T0.addMSecs(c.showTime));
        ani->KillForm();
        EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr) << c.mode;
    }
}

TEST_F(ProgressWindowsTest, AniDeletingModeStaysUpForItsLongShowTime)
{
    QPointer<frmAni> ani = &ui::defaultInstance<frmAni>();
    // The hourglass appears when the window is created, before a mode is chosen, and closing gives
    // the default pointer back.
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Hourglass);
    ani->Mode(163);

    const auto seen = killWhileTimePasses(ani, 250);

    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        EXPECT_LT(s.ms, 2250);
        EXPECT_TRUE(s.visible);
    }
    // Nine passes of 250, seen from 0 to 2000, bring the clock to exactly 2250.
    EXPECT_EQ(msSinceT0(), 2250);
    EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr);
    ASSERT_FALSE(ani.isNull());
    EXPECT_FALSE(ani->aniCCRP->IsPlaying());
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
}

TEST_F(ProgressWindowsTest, AniOtherModesPlayTheirAnimationWithTheStatusUnchanged)
{
    QPointer<frmAni> ani = &ui::defaultInstance<frmAni>();
    ani->Mode(155);
    EXPECT_EQ(ani->aniCCRP->Clip(), 155);
    EXPECT_EQ(ani->lblStatus->text(), QString());
    EXPECT_EQ(ani->ShowTime(), 990);

    killWhileTimePasses(ani, 250);
    // The show time of 990 is no multiple of 250, so the wait ends at the first step past it: 750
    // is too early, 1000 is enough.
    EXPECT_EQ(msSinceT0(), 1000);
    EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr);

    // On a window already showing a mode, another mode keeps its status line
    // but not its long show time.
    os::Clock::set(T0);
    frmAni& again = ui::defaultInstance<frmAni>();
    again.Mode(163);
    // Mode 157 has no status text of its own, so the line from 163 stays, while the show time
    // drops from 2250 to 990.
    again.Mode(157);
    EXPECT_EQ(again.lblStatus->text(), QStringLiteral("Permanently Deleting Item(s)..."));
    EXPECT_EQ(again.Caption(), QStringLiteral("Permanently Deleting Item(s)..."));
    EXPECT_EQ(again.ShowTime(), 990);
    EXPECT_EQ(again.aniCCRP->Clip(), 157);
}

TEST_F(ProgressWindowsTest, AniTimerTickOrNoModeLetsItCloseAtOnce)
{
    frmAni& ani = ui::defaultInstance<frmAni>();
    ani.Mode(161);
    // The clock still stands at T0, so the tick alone, not elapsed time, allows the close.
    ani.tmrAni_Timer();
    EXPECT_TRUE(ani.CanClose());
    ani.KillForm();
    EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr);

    // A new window that was never given a mode has no show time to wait out.
    ui::defaultInstance<frmAni>().KillForm();
    EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr);
    EXPECT_EQ(msSinceT0(), 0);
}
