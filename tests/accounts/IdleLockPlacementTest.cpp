// The window's state and placement an end stores while the idle lock holds
// the program: those the user left before the lock, maximized or not, as
// File > Exit stores them; the next start brings the window back so. A
// window the user minimized without the lock is stored minimized.
#include "accounts/frmHidden.h"
#include "core/ProgramFlags.h"
#include "support/FreshAccountFixture.h"
#include "support/LockWays.h"

#include <QPushButton>
#include <QWindow>
#include <cmath>
#include <csignal>
#include <unistd.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

// A generous time-out for the end to reach the event loop; no speed is tested.
constexpr int kEndTimeoutMs = 120000;

// PROG_INFO's window fields.
struct Placement {
    long state = -1;
    long left = 0;
    long top = 0;
    long height = 0;
    long width = 0;
    bool operator==(const Placement&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    return out << "state " << p.state << ", left " << p.left << ", top " << p.top << ", height " << p.height
               << ", width " << p.width;
}

// The placement a window reports, in whole twips, as the log-out measures it.
Placement reported(const ui::Form& window, long state)
{
    return {state, std::lround(window.Left()), std::lround(window.Top()), std::lround(window.Height()),
            std::lround(window.Width())};
}

class IdleLockPlacement : public FreshAccount {
protected:
    void SetUp() override
    {
        makeAccount();
        if (HasFatalFailure()) return;
        // Minimizing alone does not lock; the unlock asks no password. A
        // placement the session must not write unless the window is normal.
        database().execute(QStringLiteral("UPDATE OPTIONS SET LatchOnMinimize = 0, LatchPassbackRequired = 0"));
        database().execute(QStringLiteral("UPDATE PROG_INFO SET WindowState = 0, WinLeft = 1230, WinTop = 960, "
                                          "WinHeight = 6015, WinWidth = 8115"));
        logIn();
    }

    // What PROG_INFO holds; once the session has ended, through a connection
    // of the test's own.
    Placement stored()
    {
        return readStored([](db::Database& database) {
            const auto field = [&](const char* name) {
                return static_cast<long>(
                    database
                        .scalar(QStringLiteral("SELECT %1 FROM PROG_INFO WHERE UserID = "
                                               "(SELECT UserID FROM USERS WHERE UserName = 'newcomer')")
                                    .arg(QString::fromLatin1(name)))
                        .toLong());
            };
            return Placement{field("WindowState"), field("WinLeft"), field("WinTop"), field("WinHeight"),
                             field("WinWidth")};
        });
    }

    // The user back in the main window, the keyboard where they left it.
    void activate()
    {
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    // Lock Now from the keyboard (Ctrl+L), in the window that has the focus.
    void pressCtrlL()
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_TRUE(focus == main || main->isAncestorOf(focus)) << focus->metaObject()->className();
        QTest::keyClick(focus, Qt::Key_L, Qt::ControlModifier);
        ASSERT_NE(ui::loadedInstance<frmHidden>(), nullptr) << "Ctrl+L did not lock";
        EXPECT_FALSE(main->isVisible());
        EXPECT_EQ(main->WindowState(), ui::vbMinimized);
    }

    // The window manager's close, as from the task bar's entry of a
    // minimized window.
    void closeFromTheTaskBar()
    {
        ASSERT_NE(main->windowHandle(), nullptr);
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(main->windowHandle());
    }

    // The session has ended once the main window is gone.
    void waitForTheEnd()
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return ui::loadedInstance<frmContainer>() == nullptr; }, kEndTimeoutMs))
            << "the session did not end; last messages: " << lastMessages().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main = nullptr;
    }

    // The program started again for the account, as its command line
    // starts it: the main window as the start brings it up.
    void startAgain()
    {
        // A new run of the program: its flags start afresh.
        gFlags = ProgramFlags();
        ASSERT_EQ(modGen::Main(QStringLiteral("newcomer")), modGen::kKeepRunning);
        main = ui::loadedInstance<frmContainer>();
        ASSERT_NE(main, nullptr);
    }
};

enum class Before { Maximized, NormalMoved, MinimizedWithoutTheLock };
enum class End { ExitInTheLockWindow, CloseFromTheTaskBar };

TEST_F(IdleLockPlacement, AnEndFromTheLockStoresTheWindowAsTheUserLeftItAndTheNextStartBringsItBack)
{
    const struct {
        const char* name;
        Before before;
        End end;
    } cases[] = {
        {"maximized, Ctrl+L, Exit in the lock window", Before::Maximized, End::ExitInTheLockWindow},
        {"normal and moved, Ctrl+L, Exit in the lock window", Before::NormalMoved, End::ExitInTheLockWindow},
        {"minimized without the lock, closed from the task bar", Before::MinimizedWithoutTheLock,
         End::CloseFromTheTaskBar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(main, nullptr);
        main->SetWindowState(ui::vbNormal);
        activate();
        const Placement storedBefore = stored();
        Placement expected = storedBefore;
        switch (c.before) {
        case Before::Maximized:
            main->SetWindowState(ui::vbMaximized);
            expected.state = ui::vbMaximized;
            break;
        case Before::NormalMoved:
            // Inside the test screen, away from the stored placement.
            main->move(40, 30);
            main->resize(640, 480);
            expected = reported(*main, ui::vbNormal);
            ASSERT_NE(expected, storedBefore);
            break;
        case Before::MinimizedWithoutTheLock:
            main->SetWindowState(ui::vbMinimized);
            ASSERT_EQ(ui::loadedInstance<frmHidden>(), nullptr) << "minimizing locked";
            expected.state = ui::vbMinimized;
            break;
        }
        ASSERT_EQ(main->WindowState(), static_cast<int>(expected.state));

        if (c.end == End::ExitInTheLockWindow) {
            pressCtrlL();
            if (HasFatalFailure()) return;
            lockways::exitInTheLockWindow();
        } else {
            closeFromTheTaskBar();
        }
        if (HasFatalFailure()) return;
        waitForTheEnd();
        ASSERT_EQ(ui::loadedInstance<frmContainer>(), nullptr);

        EXPECT_EQ(stored(), expected);

        startAgain();
        if (HasFatalFailure()) return;
        EXPECT_EQ(main->WindowState(), static_cast<int>(expected.state));
        EXPECT_EQ(ui::loadedInstance<frmHidden>(), nullptr) << "the start locked";
        // At the edges and size the user left.
        if (c.before == Before::NormalMoved) {
            main->show();
            EXPECT_EQ(reported(*main, main->WindowState()), expected);
        }
    }
}

// The desktop's end (SIGTERM) while the lock holds the program ends through
// the same log-out: the maximized window is stored maximized.
TEST_F(IdleLockPlacement, TheDesktopsEndWhileLockedStoresTheMaximizedWindow)
{
    activate();
    const Placement storedBefore = stored();
    main->SetWindowState(ui::vbMaximized);
    pressCtrlL();
    if (HasFatalFailure()) return;

    ::kill(::getpid(), SIGTERM);
    waitForTheEnd();
    ASSERT_EQ(ui::loadedInstance<frmContainer>(), nullptr);

    Placement expected = storedBefore;
    expected.state = ui::vbMaximized;
    EXPECT_EQ(stored(), expected);
    startAgain();
    if (HasFatalFailure()) return;
    EXPECT_EQ(main->WindowState(), ui::vbMaximized);
}

} // namespace
