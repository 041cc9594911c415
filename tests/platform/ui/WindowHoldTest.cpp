#include "platform/ui/WindowHold.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window with a text field that has the focus, shown and active.
struct TypingWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);

    void showWithTheFocus()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
};

// The windows there are when the hold begins, and the windows over them
// whenever they come, take no input and stay off the screen whoever shows
// them; a window that stays, and one that comes later on its own, answer.
// The hold's end gives each window back as it was: enabled unless it was
// disabled before, with the focus where it was, hidden until shown.
TEST(WindowHold, HoldsTheWindowsThereAreAndTheWindowsOverThemUntilItEnds)
{
    TypingWindow held;
    held.showWithTheFocus();
    if (testing::Test::HasFatalFailure()) return;
    TypingWindow stays;
    QWidget disabledBefore;
    disabledBefore.setEnabled(false);
    {
        ui::WindowHold hold([&](const QWidget& window) { return &window == &stays.window; });
        EXPECT_FALSE(held.window.isVisible());
        EXPECT_FALSE(held.window.isEnabled());

        QTest::keyClicks(held.field, QStringLiteral("typed"));
        EXPECT_TRUE(held.field->text().isEmpty()) << "a held field took keys";

        // Code shows the held window, and a box over it.
        held.window.show();
        QDialog over(&held.window);
        over.show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(held.window.isVisible()) << "the held window stayed on the screen";
        EXPECT_FALSE(over.isVisible()) << "the box over the held window stayed on the screen";
        QTest::keyClicks(held.field, QStringLiteral("typed"));
        EXPECT_TRUE(held.field->text().isEmpty()) << "a held field shown by code took keys";

        // The window that stays, and one that comes on its own, answer.
        stays.showWithTheFocus();
        QTest::keyClicks(stays.field, QStringLiteral("answer"));
        EXPECT_EQ(stays.field->text(), QStringLiteral("answer"));
        TypingWindow later;
        later.showWithTheFocus();
        QTest::keyClicks(later.field, QStringLiteral("answer"));
        EXPECT_EQ(later.field->text(), QStringLiteral("answer"));
        EXPECT_TRUE(later.window.isVisible());
    }
    EXPECT_TRUE(held.window.isEnabled());
    EXPECT_FALSE(disabledBefore.isEnabled()) << "a window disabled before the hold was enabled by its end";
    EXPECT_FALSE(held.window.isVisible());

    held.window.show();
    held.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&held.window));
    ASSERT_EQ(QApplication::focusWidget(), held.field);
    QTest::keyClicks(held.field, QStringLiteral("back"));
    EXPECT_EQ(held.field->text(), QStringLiteral("back"));
}

} // namespace
