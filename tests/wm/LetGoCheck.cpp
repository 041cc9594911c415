// Runs on a real X display with a window manager (scripts/check-unlock-window
// starts both). A menu of the menu bar, a context menu or a list box's list
// is open when another program makes itself the active window (a program
// may; the user's click cannot while a menu holds the pointer). The menu or
// list lets go: once the user is back in the program's window, the letters
// typed go to the caret, replacing the selection as it was, and nothing of
// the menu ran.
#include "panels/frmNewSafe.h"
#include "wm/ComingBack.h"

#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <string>

namespace {

// Where the user is when the menu or list opens, and how it opens.
struct Row {
    const char* name{};
    // Shown modally, the window the user is in; none: the main window.
    std::function<ui::Form&()> open{};
    // Puts the user in a control with a selection, in `window`; the control.
    std::function<QWidget*(ui::Form& window)> place{};
    QStringList keys{};
    // A right click into the control instead of keys.
    bool rightClick = false;
};

class LetGoCheck : public LeavingForAnotherProgram {
protected:
    void check(const Row& row, ui::Form& window)
    {
        QWidget* control = row.place(window);
        ASSERT_FALSE(HasFatalFailure());
        const size_t modalsBefore = hook.modalForms.size();
        const size_t boxesBefore = hook.messages.size();
        if (row.rightClick) {
            // Where the pointer is: over the control the user clicked into.
            ASSERT_TRUE(userinput::xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        } else {
            ASSERT_TRUE(userinput::press(row.keys));
        }
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10000)) << "nothing opened";
        QTest::qWait(300);
        // Where the user is as the other program comes: a box opening its
        // list lets go of its selection.
        const Place before = placeOf(control);

        // Another program makes itself the active window, and the user comes
        // back to the program's.
        ASSERT_TRUE(userinput::xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(other_.Window())}));
        waitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationInactive; }, 3000);
        ASSERT_TRUE(userinput::xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window.winId())}));
        ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }, 10000)) << "the window did not come back";
        QTest::qWait(300);

        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "still open";
        EXPECT_EQ(placeNow(), before) << "coming back moved the focus, the caret or the selection";
        ASSERT_TRUE(userinput::type(QStringLiteral("sun")));
        EXPECT_TRUE(waitFor([&] { return placeNow() == typedAt(before, QStringLiteral("sun")); }))
            << testing::PrintToString(placeNow());
        EXPECT_EQ(hook.modalForms.size(), modalsBefore) << "a command ran";
        EXPECT_EQ(hook.messages.size(), boxesBefore) << "a command ran";
        // Whatever is still open is closed before the next case.
        commandRoutes::closePopups();
    }
};

TEST_F(LetGoCheck, AnOpenMenuOrListLetsGoWhenAnotherProgramTakesTheActivation)
{
    const auto inTheDay = [this](ui::Form&) -> QWidget* {
        this->inTheDay();
        return main->txtDiary;
    };
    const Row rows[] = {
        {.name = "the Edit menu of the menu bar", .place = inTheDay, .keys = {QStringLiteral("alt+e")}},
        {.name = "the day's context menu", .place = inTheDay, .rightClick = true},
        {.name = "an entry's kind, a list box one types into",
         .open = []() -> ui::Form& { return ui::defaultInstance<frmNewSafe>(); },
         .place =
             [](ui::Form& window) -> QWidget* {
                 QComboBox* kind = static_cast<frmNewSafe&>(window).cboWhat;
                 kind->setEditText(QStringLiteral("Bank card"));
                 userinput::clickAt(kind->lineEdit()->mapToGlobal(kind->lineEdit()->rect().center()));
                 EXPECT_TRUE(waitFor([&] { return focusIn(kind); })) << "the click did not reach it";
                 userinput::press({QStringLiteral("End"), QStringLiteral("ctrl+shift+Left")});
                 EXPECT_TRUE(waitFor([] { return placeNow().anchor != placeNow().position; })) << "nothing selected";
                 return kind;
             },
         .keys = {QStringLiteral("alt+Down")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.open) {
            check(row, *main);
        } else {
            ui::Form& form = row.open();
            QPointer<ui::Form> shown(&form);
            EXPECT_TRUE(whileShown(form, true, [&](ui::Form& window) {
                ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }, 10000)) << "the window did not open";
                check(row, window);
            }));
            if (shown) shown->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (HasFatalFailure()) return;
    }
}

} // namespace
