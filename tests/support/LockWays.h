#pragma once

// The ways a user meets the lock: the main menu's Latchkeep, ten idle
// minutes and the timer's tick, minimizing the main window with the lock on
// minimize, and minimizing it again right after an unlock (the window
// manager's minimize, as the window system reports it, after the window
// system's own report of the window shown again). And the ways out of the
// lock that end the program.
#include "accounts/frmHidden.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/Clock.h"
#include "platform/ui/TrayIcon.h"
#include "support/BarButtons.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <ostream>

namespace lockways {

enum class Way { Menu, Idle, Minimize, MinimizeAfterUnlock };

struct WayCase {
    Way way;
    const char* name;
};

inline const WayCase kWays[] = {{Way::Menu, "Menu"},
                                {Way::Idle, "IdleTimer"},
                                {Way::Minimize, "Minimize"},
                                {Way::MinimizeAfterUnlock, "MinimizeRightAfterAnUnlock"}};

inline void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }

// Only the idle timer's lock finds the user away.
inline bool userAway(Way way) { return way == Way::Idle; }

// Sets the options the way needs: the idle lock on for the timer, the lock
// on minimize for a minimize, and off for the others (the lock's own
// minimize must not depend on it).
inline void prepare(Way way)
{
    gSecurityOptions->LatchOnMinimize(way == Way::Minimize || way == Way::MinimizeAfterUnlock);
    if (way == Way::Idle) {
        gSecurityOptions->LatchEnabled(true);
        gSecurityOptions->LatchTimeout(10);
    }
}

// The window system tells the program that the main window's state is now
// `states`, as it does when the window manager has changed it.
inline void windowSystemReports(frmContainer& main, Qt::WindowStates states)
{
    QWindow* window = main.windowHandle();
    ASSERT_TRUE(window) << "the main window has no window of the window system";
    window->setWindowStates(states);
    QCoreApplication::processEvents();
}

// The window system's answer to the unlock's showing the main window again:
// the window comes back as a new one, which the window system knows only in
// the state it is shown in, and reports in that state.
inline void windowSystemAnswersTheUnlock(frmContainer& main)
{
    QCoreApplication::processEvents();
    windowSystemReports(main, main.windowState() & ~Qt::WindowMinimized);
}

// Unlocks with a double-click on the tray icon; the fixture answers the
// password prompt if the unlock asks one.
inline void unlockWithTheTrayIcon()
{
    // The program waits while locked: what the window system had to say of
    // the lock has been heard by the time the user comes back.
    QCoreApplication::processEvents();
    frmHidden* tray = ui::loadedInstance<frmHidden>();
    ASSERT_TRUE(tray) << "not locked";
    emit tray->Tray->SystemIcon()->activated(QSystemTrayIcon::DoubleClick);
    QCoreApplication::processEvents();
    ASSERT_FALSE(ui::loadedInstance<frmHidden>()) << "still locked";
}

// The unlock with the tray icon, and the window system's answer to it,
// which must not lock again.
inline void unlockAndLetTheWindowSystemAnswer(frmContainer& main)
{
    unlockWithTheTrayIcon();
    if (testing::Test::HasFatalFailure()) return;
    windowSystemAnswersTheUnlock(main);
    ASSERT_FALSE(ui::loadedInstance<frmHidden>()) << "the window system's answer to the unlock locked again";
}

// What must come before the lock of `way`: for a minimize right after an
// unlock, a minimize that locks and the unlock with the tray icon, which
// the window system answers. The fixture answers the password prompt if
// the unlock asks one.
inline void beforeTheLock(Way way, frmContainer& main)
{
    if (way != Way::MinimizeAfterUnlock) return;
    prepare(way);
    windowSystemReports(main, main.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(ui::loadedInstance<frmHidden>()) << "the first minimize did not lock";
    unlockAndLetTheWindowSystemAnswer(main);
}

// Locks `main` the way `way` does, as the user or the clock would (after
// beforeTheLock).
inline void lockBy(Way way, frmContainer& main)
{
    prepare(way);
    switch (way) {
    case Way::Menu:
        EXPECT_TRUE(clickBarTool(main.abMainCoolbar, QStringLiteral("mnuLatchKeep"))) << "no Latchkeep on the menu";
        break;
    case Way::Idle: {
        const QDateTime now = os::Clock::now();
        main.LatchFreshen();
        os::Clock::set(now.addSecs(600));
        main.tmrLatchkeep_Timer();
        break;
    }
    case Way::Minimize:
        // What the window manager's minimize does to the window.
        main.setWindowState(main.windowState() | Qt::WindowMinimized);
        break;
    case Way::MinimizeAfterUnlock:
        // The clock has not moved since the unlock.
        windowSystemReports(main, main.windowState() | Qt::WindowMinimized);
        break;
    }
}

// Exit clicked in the lock window (a desktop without a notification area
// shows the window in place of the tray icon).
inline void exitInTheLockWindow()
{
    frmHidden* lock = ui::loadedInstance<frmHidden>();
    ASSERT_NE(lock, nullptr) << "not locked";
    ASSERT_TRUE(lock->cmdExit->isVisible());
    QTest::mouseClick(lock->cmdExit, Qt::LeftButton);
}

// Exit clicked in the tray icon's menu, as the icon's context click opens it.
inline void exitInTheTrayMenu()
{
    frmHidden* lock = ui::loadedInstance<frmHidden>();
    ASSERT_NE(lock, nullptr) << "not locked";
    QMenu* menu = lock->Tray->Menu();
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* exit = lock->Tray->MenuItem(2);
    ASSERT_TRUE(exit && exit->text().contains(QLatin1String("xit"))) << "no Exit in the tray's menu";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
}

} // namespace lockways
