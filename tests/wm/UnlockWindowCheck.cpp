// Runs on a real X display with a window manager (scripts/check-unlock-window
// starts both): the lock hides the main window, the unlock must bring it back
// in the state it had, as the window manager sees it.
#include "accounts/AccountSecret.h"
#include "accounts/frmHidden.h"
#include "accounts/frmPassword.h"
#include "core/clsSecurityOptions.h"
#include "platform/os/Clock.h"
#include "support/MainWindowFixture.h"
#include "wm/OtherClient.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

namespace {

const QString kPassword = QStringLiteral("open sesame");

// What the window manager says of a window: its _NET_WM_STATE atoms.
QString netWmState(WId window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")});
    xprop.waitForFinished(5000);
    return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
}

// What the window manager says of a window's ICCCM state: its WM_STATE.
QString wmState(WId window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_STATE")});
    xprop.waitForFinished(5000);
    return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
}

class UnlockWindowCheck : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The real dialogs and message boxes, as the user meets them.
        ui::setHook(nullptr);
        gDBC->Database()->execute(QStringLiteral("UPDATE USERS SET Password = ?, PasswordsRequired = 1 WHERE UserID = ?"),
                                  {AccountSecret::Hash(kPassword), user});
        clsSecurityOptions& security = *gSecurityOptions;
        security.Password(AccountSecret::Hash(kPassword));
        security.PasswordsRequired(true);
        security.LatchEnabled(true);
        security.LatchTimeout(10);
        security.LatchPassbackRequired(true);
        QObject::connect(&answerer_, &QTimer::timeout, [this] { answerModal(); });
        answerer_.start(100);
    }
    void TearDown() override
    {
        answerer_.stop();
        MainWindowFixture::TearDown();
    }

    // What is done in the next modal window that opens: the password prompt
    // gets a typed password and OK, a message box its default button.
    void willAnswer(std::function<void(QWidget&)> answer) { answers_.push_back(std::move(answer)); }
    void willType(const QString& password)
    {
        willAnswer([password](QWidget& prompt) {
            auto* box = prompt.findChild<QLineEdit*>();
            ASSERT_NE(box, nullptr);
            box->setFocus();
            QTest::keyClicks(box, password);
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
    void willConfirm(const QString& title)
    {
        willAnswer([title](QWidget& box) {
            EXPECT_EQ(box.windowTitle(), title);
            QTest::keyClick(&box, Qt::Key_Return);
        });
    }

    void answerModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == answered_ || answers_.empty()) return;
        if (!modal->isActiveWindow()) {
            modal->activateWindow();
            return;
        }
        answered_ = modal;
        const auto answer = std::move(answers_.front());
        answers_.pop_front();
        answer(*modal);
    }

    // Clicks Restore on the lock's window (the display has no notification
    // area, so the window stands in for the tray icon).
    void clickRestore()
    {
        frmHidden* hidden = ui::loadedInstance<frmHidden>();
        ASSERT_NE(hidden, nullptr);
        ASSERT_TRUE(waitFor([&] { return hidden->cmdRestore->isVisible(); }));
        QTest::mouseClick(hidden->cmdRestore, Qt::LeftButton);
    }

    QTimer answerer_;
    std::deque<std::function<void(QWidget&)>> answers_;
    QPointer<QWidget> answered_;
};

// Each way into the lock and out of it brings the window back as it was:
// Lock Now (Ctrl+L) or the idle lock; a wrong password first, the right one
// at once, or no password asked; maximized (the default) or normal.
TEST_F(UnlockWindowCheck, TheWindowComesBackInTheStateItHadBeforeTheLock)
{
    enum class Lock { CtrlL, Idle };
    const struct {
        const char* name;
        Lock lock;
        bool passwordAsked;
        bool wrongFirst;
        int state;
    } cases[] = {
        {"Ctrl+L, a wrong password, then the right one", Lock::CtrlL, true, true, ui::vbMaximized},
        {"idle lock, the right password", Lock::Idle, true, false, ui::vbMaximized},
        {"Ctrl+L, no password asked", Lock::CtrlL, false, false, ui::vbMaximized},
        {"Ctrl+L, normal window, a wrong password first", Lock::CtrlL, true, true, ui::vbNormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gSecurityOptions->PasswordsRequired(c.passwordAsked);
        main->show();
        main->SetWindowState(c.state);
        const auto maximizedThere = [&] {
            return netWmState(main->winId()).contains(QLatin1String("MAXIMIZED_VERT"));
        };
        ASSERT_TRUE(waitFor([&] { return maximizedThere() == (c.state == ui::vbMaximized); }))
            << netWmState(main->winId()).toStdString();
        QTest::qWait(300);

        if (c.lock == Lock::CtrlL) {
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main));
            QTest::keyClick(main, Qt::Key_L, Qt::ControlModifier);
        } else {
            // The idle time runs out; the lock's timer notices at its next tick.
            main->LatchFreshen();
            os::Clock::set(QDateTime::currentDateTime().addSecs(11 * 60));
        }
        ASSERT_TRUE(waitFor([] { return ui::loadedInstance<frmHidden>() != nullptr; }, 10000)) << "not locked";
        os::Clock::reset();

        if (c.wrongFirst) {
            willType(QStringLiteral("wrong"));
            willConfirm(QStringLiteral("Incorrect Password"));
            clickRestore();
            ASSERT_TRUE(waitFor([&] { return answers_.empty(); }));
            answered_ = nullptr;
        }
        if (c.passwordAsked) willType(kPassword);
        if (c.wrongFirst) willConfirm(QStringLiteral("Security Alert!"));
        clickRestore();
        ASSERT_TRUE(waitFor([&] { return answers_.empty() && !ui::loadedInstance<frmHidden>(); }));
        answered_ = nullptr;

        // The window manager has had its say.
        QTest::qWait(1500);
        const QString state = netWmState(main->winId());
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), c.state);
        EXPECT_FALSE(state.contains(QLatin1String("_NET_WM_STATE_HIDDEN"))) << state.toStdString();
        EXPECT_EQ(maximizedThere(), c.state == ui::vbMaximized) << state.toStdString();
    }
}

// After an unlock, the user's next minimize through the window manager
// locks the program again, in either state the window came back in.
TEST_F(UnlockWindowCheck, AMinimizeAfterAnUnlockLocksAgain)
{
    gSecurityOptions->PasswordsRequired(false);
    gSecurityOptions->LatchOnMinimize(true);
    for (const int state : {ui::vbMaximized, ui::vbNormal}) {
        SCOPED_TRACE(state == ui::vbMaximized ? "maximized" : "normal");
        const auto shownThere = [&] {
            const QString there = netWmState(main->winId());
            return wmState(main->winId()).contains(QLatin1String("Normal")) &&
                   !there.contains(QLatin1String("_NET_WM_STATE_HIDDEN")) &&
                   there.contains(QLatin1String("MAXIMIZED_VERT")) == (state == ui::vbMaximized);
        };
        main->show();
        main->SetWindowState(state);
        ASSERT_TRUE(waitFor(shownThere));
        QTest::qWait(300);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        QTest::keyClick(main, Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([] { return ui::loadedInstance<frmHidden>() != nullptr; }, 10000)) << "not locked";

        // Twice: the unlock after Ctrl+L, then after the minimize. The user
        // takes a moment to reach Restore; the window manager shows the
        // window again and reports on it; then the user minimizes it.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "after Ctrl+L" : "after a minimize");
            QTest::qWait(1500);
            clickRestore();
            ASSERT_TRUE(waitFor([] { return !ui::loadedInstance<frmHidden>(); }));
            ASSERT_TRUE(waitFor(shownThere)) << netWmState(main->winId()).toStdString();
            QTest::qWait(1500);
            ASSERT_TRUE(main->isVisible());
            ASSERT_EQ(main->WindowState(), state);
            // The window manager at times lets a request pass; it is made
            // again until the window manager has taken the window from the
            // screen (minimized it, or seen the lock hide it).
            const WId window = main->winId();
            ASSERT_TRUE(waitFor([&] {
                if (!wmState(window).contains(QLatin1String("Normal"))) return true;
                OtherClient().Minimize(window);
                return false;
            }, 10000));
            ASSERT_TRUE(waitFor([] { return ui::loadedInstance<frmHidden>() != nullptr; }, 10000))
                << "the minimize did not lock; the window manager says " << netWmState(main->winId()).toStdString();
        }
        QTest::qWait(1500);
        clickRestore();
        ASSERT_TRUE(waitFor([] { return !ui::loadedInstance<frmHidden>(); }));
        ASSERT_TRUE(waitFor(shownThere));
    }
}

} // namespace
