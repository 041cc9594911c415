#pragma once

// A fresh account logged in on a real X display with a window manager
// (scripts/check-unlock-window starts both), whose unlock asks the
// password; another client of the display beside it, and the ways into the
// lock as the user and the window manager take them.
#include "accounts/AccountSecret.h"
#include "accounts/frmHidden.h"
#include "accounts/frmPassword.h"
#include "core/clsSecurityOptions.h"
#include "platform/ui/CommandBarBand.h"
#include "support/FreshAccountFixture.h"
#include "support/LockWays.h"
#include "wm/OtherClient.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

inline const QString kLockedProgramPassword = QStringLiteral("open sesame");

// A window of the program as the window system knew it.
struct NativeWindow {
    WId id = 0;
    std::string name;
    // Where it was on the screen.
    QRect frame;
};

class LockedProgram : public FreshAccount {
protected:
    void SetUp() override
    {
        FreshAccount::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(other.Connected());
        // The unlock asks the password.
        const long user = gUserOptions->UserID();
        database().execute(QStringLiteral("UPDATE USERS SET Password = ?, PasswordsRequired = 1 WHERE UserID = ?"),
                           {AccountSecret::Hash(kLockedProgramPassword), user});
        clsSecurityOptions& security = *gSecurityOptions;
        security.Password(AccountSecret::Hash(kLockedProgramPassword));
        security.PasswordsRequired(true);
        security.LatchPassbackRequired(true);
        // The prompt gets the password when the user comes back; one that
        // comes up before (a click reached the lock window's Restore) is
        // cancelled, which leaves the program locked.
        hook.modalScripts[QStringLiteral("frmPassword")] = [this](ui::Form& form) {
            auto& prompt = static_cast<frmPassword&>(form);
            if (!unlocking_) {
                ++promptsWhileAway_;
                QTest::mouseClick(prompt.cmdGo[1], Qt::LeftButton);
                return;
            }
            prompt.txtPassword[0]->setFocus();
            QTest::keyClicks(prompt.txtPassword[0], kLockedProgramPassword);
            QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
        };
    }

    static bool locked() { return ui::loadedInstance<frmHidden>() != nullptr; }

    bool shown(WId window) { return other.Viewable(window); }

    // Every window of the program that the window system has (shown or not).
    static std::vector<NativeWindow> nativeWindows()
    {
        std::vector<NativeWindow> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->internalWinId()) continue;
            const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                                : window->objectName();
            windows.push_back({window->internalWinId(), name.toStdString(), window->frameGeometry()});
        }
        return windows;
    }

    // The File menu opened and closed: the menu keeps its window of the
    // window system, unmapped. `whileOpen` runs while it is on the screen.
    void openAndCloseAMenu(const std::function<void(QMenu&)>& whileOpen = {})
    {
        ui::CommandBarBand* file = main->abMainCoolbar->FindBand(QStringLiteral("POPUPFILE"));
        ASSERT_NE(file, nullptr) << "no File menu";
        QCursor::setPos(main->mapToGlobal(QPoint(40, 40)));
        file->PopupMenu(-1, -1);
        QMenu* menu = main->abMainCoolbar->ActivePopup();
        ASSERT_NE(menu, nullptr) << "the File menu did not open";
        menu_ = menu;
        ASSERT_TRUE(waitFor([&] { return menu->winId() && shown(menu->winId()); }));
        menuFrame_ = menu->frameGeometry();
        if (whileOpen) whileOpen(*menu);
        menu->hide();
        ASSERT_TRUE(waitFor([&] { return !shown(menu->winId()); }));
    }

    // The window manager's minimize, made again until the program is locked
    // (it may let a request pass).
    bool minimizeUntilLocked()
    {
        const WId window = main->winId();
        return waitFor([&] {
            if (locked()) return true;
            other.Minimize(window);
            return false;
        }, 10000);
    }

    void unlock()
    {
        unlocking_ = true;
        lockways::unlockWithTheTrayIcon();
        unlocking_ = false;
    }

    // Locks the way `way` does; a minimize is the window manager's.
    void lockBy(lockways::Way way)
    {
        lockways::prepare(way);
        using lockways::Way;
        switch (way) {
        case Way::Menu:
        case Way::Idle: lockways::lockBy(way, *main); break;
        case Way::Minimize: ASSERT_TRUE(minimizeUntilLocked()) << "the minimize did not lock"; break;
        case Way::MinimizeAfterUnlock:
            ASSERT_TRUE(minimizeUntilLocked()) << "the first minimize did not lock";
            unlock();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(waitFor([&] { return shown(main->winId()); }, 10000)) << "the unlock did not show the window";
            ASSERT_TRUE(minimizeUntilLocked()) << "the minimize right after the unlock did not lock";
            break;
        }
        ASSERT_TRUE(waitFor(locked, 10000)) << "not locked";
    }

    OtherClient other;
    QPointer<QMenu> menu_;
    QRect menuFrame_;
    bool unlocking_ = false;
    int promptsWhileAway_ = 0;
};
