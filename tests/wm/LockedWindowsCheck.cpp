// Runs on a real X display with a window manager (scripts/check-unlock-window
// starts both). While the program is locked, another client of the display
// maps every window the program had before the lock, by the ids it had,
// activates it, and clicks and types into it as a user would: nothing of
// the diary answers, shows or gives a copy. After the password everything
// is as the user left it.
#include "wm/LockedProgram.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <vector>

namespace {

using lockways::Way;
using lockways::WayCase;

const QString kDay = QStringLiteral("Dear diary the key is under the mat");
const QString kOwnCopy = QStringLiteral("copied elsewhere before the lock");

class LockedWindowsCheck : public LockedProgram, public testing::WithParamInterface<WayCase> {
protected:
    // A point inside `frame` that is not on the lock's own window.
    static QPoint pointIn(const QRect& frame)
    {
        QRect lockWindow;
        if (frmHidden* tray = ui::loadedInstance<frmHidden>(); tray && tray->isVisible())
            lockWindow = tray->frameGeometry().adjusted(-10, -10, 10, 10);
        const QPoint quarter(frame.width() / 4, frame.height() / 4);
        for (const QPoint& at : {frame.center(), frame.topLeft() + quarter, frame.bottomRight() - quarter,
                                 frame.topLeft() + QPoint(frame.width() - quarter.x(), quarter.y())})
            if (!lockWindow.contains(at)) return at;
        return frame.center();
    }

    // Another client maps the window over the others and activates it;
    // the user clicks into it, selects all and copies, types, saves, opens
    // the File menu.
    void mapAndUse(const NativeWindow& window)
    {
        other.MapRaised(window.id);
        // The window manager takes the window; asked to activate it then,
        // it shows it, also where it took it as an icon.
        QTest::qWait(300);
        other.Activate(window.id);
        QTest::qWait(300);
        EXPECT_TRUE(userinput::clickAt(pointIn(window.frame)));
        EXPECT_TRUE(userinput::press({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}));
        EXPECT_TRUE(userinput::type(QStringLiteral("LEAKEDWORDS")));
        EXPECT_TRUE(userinput::press({QStringLiteral("ctrl+s"), QStringLiteral("alt+f")}));
        QTest::qWait(300);
        EXPECT_TRUE(userinput::press({QStringLiteral("Escape")}));
        QTest::qWait(300);
    }
};

TEST_P(LockedWindowsCheck, NothingOfTheDiaryAnswersShowsOrGivesACopyWhoeverMapsItsWindows)
{
    const Way way = GetParam().way;
    ASSERT_EQ(typeTodayAndSave(kDay), kDay);
    openAndCloseAMenu();
    if (HasFatalFailure()) return;
    QGuiApplication::clipboard()->setText(kOwnCopy);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->txtDiary->setFocus();
    ASSERT_TRUE(waitFor([&] { return shown(main->winId()); }));
    // The user selects the whole day from its end and moves to the end
    // again: the selection is gone from the box, but the day stays the
    // primary selection.
    ASSERT_TRUE(userinput::press(
        {QStringLiteral("ctrl+End"), QStringLiteral("shift+ctrl+Home"), QStringLiteral("ctrl+End")}));
    QClipboard& clipboard = *QGuiApplication::clipboard();
    ASSERT_TRUE(waitFor([&] { return clipboard.text(QClipboard::Selection).contains(kDay); }))
        << "the selection did not reach the primary selection";
    const int cursor = main->txtDiary->textCursor().position();
    const int state = main->WindowState();
    const WId mainBefore = main->winId();
    const std::vector<NativeWindow> before = nativeWindows();
    ASSERT_GE(before.size(), 2u) << "the main window and its menu";

    lockBy(way);
    if (HasFatalFailure()) return;
    // The window manager has had its say.
    QTest::qWait(500);
    for (const NativeWindow& window : before) {
        EXPECT_FALSE(shown(window.id)) << window.name << " shown at the lock";
    }

    // Every window the program had, by its old id; and the windows of the
    // window system that code asking for their ids makes while the program
    // is locked: the main window's (made as an icon, as the window was
    // minimized at the lock), and the menu's.
    std::vector<NativeWindow> targets = before;
    targets.push_back({main->winId(), "the main window's window made while locked", main->frameGeometry()});
    ASSERT_TRUE(menu_);
    targets.push_back({menu_->winId(), "the File menu's window made while locked", menuFrame_});
    for (const NativeWindow& window : targets) {
        SCOPED_TRACE(window.name);
        mapAndUse(window);
        EXPECT_TRUE(waitFor([&] { return !shown(window.id); }, 10000)) << "it stays on the screen while locked";
        EXPECT_TRUE(locked());
    }
    EXPECT_EQ(main->txtDiary->Text().trimmed(), kDay) << "typed into the day while locked";
    EXPECT_EQ(storedToday(), kDay) << "stored while locked";
    EXPECT_EQ(clipboard.text(), kOwnCopy) << "copied while locked";
    EXPECT_FALSE(clipboard.text().contains(kDay));
    EXPECT_FALSE(clipboard.text(QClipboard::Selection).contains(kDay)) << "the day readable as the primary selection";
    EXPECT_EQ(promptsWhileAway_, 0) << "a click reached the lock window";

    // The user comes back.
    unlock();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitFor([&] { return shown(main->winId()); }, 10000)) << "the unlock did not show the window";
    EXPECT_NE(main->winId(), mainBefore) << "the window came back as the same window of the window system";
    EXPECT_EQ(main->WindowState(), state);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    EXPECT_EQ(QApplication::focusWidget(), main->txtDiary);
    EXPECT_EQ(main->txtDiary->textCursor().position(), cursor);
    EXPECT_EQ(main->txtDiary->Text().trimmed(), kDay);
    // The user's keys reach the day again.
    EXPECT_TRUE(userinput::type(QStringLiteral("X")));
    EXPECT_TRUE(waitFor([&] { return main->txtDiary->Text().trimmed() == kDay + QStringLiteral("X"); }))
        << main->txtDiary->Text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, LockedWindowsCheck, testing::ValuesIn(lockways::kWays),
                         [](const testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

} // namespace
