#pragma once

// The ways a user meets the lock: the main menu's Latchkeep, ten idle
// minutes and the timer's tick, and minimizing the main window with the
// lock on minimize.
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/Clock.h"
#include "support/BarButtons.h"

#include <gtest/gtest.h>
#include <ostream>

namespace lockways {

enum class Way { Menu, Idle, Minimize };

struct WayCase {
    Way way;
    const char* name;
};

inline const WayCase kWays[] = {{Way::Menu, "Menu"}, {Way::Idle, "IdleTimer"}, {Way::Minimize, "Minimize"}};

inline void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }

// Only the idle timer's lock finds the user away.
inline bool userAway(Way way) { return way == Way::Idle; }

// Sets the options the way needs: the idle lock on for the timer, the lock
// on minimize for a minimize, and off for the others (the lock's own
// minimize must not depend on it).
inline void prepare(Way way)
{
    gSecurityOptions->LatchOnMinimize(way == Way::Minimize);
    if (way == Way::Idle) {
        gSecurityOptions->LatchEnabled(true);
        gSecurityOptions->LatchTimeout(10);
    }
}

// Locks `main` the way `way` does, as the user or the clock would.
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
    }
}

} // namespace lockways
