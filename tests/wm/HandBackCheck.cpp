// Runs on a real X display with a window manager (scripts/check-unlock-window
// starts both). A window the program shows modally names the window it was
// shown over to the window system as its owner (WM_TRANSIENT_FOR), and when
// it ends, however the user ends it, that window is active again and takes
// the letters typed next: also after the user turned to another program
// and came back to the dialog. Windows that stand free (Find or Replace, a
// sticky note, the main window) name no owner; ended after such a trip,
// they too give the activation back to the program's window the user was
// in before them, never to the other program.
#include "diary/frmDiaryMgr.h"
#include "editor/frmAddNet.h"
#include "editor/frmJump.h"
#include "editor/frmSpellPopup.h"
#include "exchange/frmFind.h"
#include "exchange/frmPrintPreview.h"
#include "exchange/frmPrintSetup.h"
#include "panels/frmContact.h"
#include "panels/frmNewCustom.h"
#include "panels/frmNewGoal.h"
#include "panels/frmNewSafe.h"
#include "panels/frmNotes.h"
#include "periphery/frmCustomizePlumeToday.h"
#include "periphery/frmOptions.h"
#include "wm/ComingBack.h"

#include <QAbstractButton>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

namespace {

// How the user ends a window.
enum class End {
    Accept,    // its OK button
    Cancel,    // its Cancel button, or its own closing button
    Escape,    // the Esc key
    CloseBox,  // the title bar's close box, through the window manager
};

const char* nameOf(End end)
{
    switch (end) {
    case End::Accept: return "accepted";
    case End::Cancel: return "cancelled";
    case End::Escape: return "ended with Esc";
    case End::CloseBox: return "closed with the close box";
    }
    return "";
}

const std::vector<End> kEveryWay{End::Accept, End::Cancel, End::Escape, End::CloseBox};

// A shown button of `window` whose caption, without its letter's mark, is
// one of `captions`.
QAbstractButton* buttonOf(QWidget& window, const QStringList& captions)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->window() != &window || !button->isVisible() || !button->isEnabled()) continue;
        if (captions.contains(QString(button->text()).remove(QLatin1Char('&')).trimmed())) return button;
    }
    return nullptr;
}

// A window of the program and the ways the user ends it.
struct Row {
    const char* name{};
    std::function<ui::Form&()> open{};
    std::vector<End> ends{kEveryWay};
    // Shown modally over the window the user is in (not a window of its own).
    bool modal = true;
    // Names the window it was shown over as its owner.
    bool owned = true;
    // What the window needs for its OK to end it.
    std::function<void(ui::Form&)> fill{};
};

class HandBackCheck : public LeavingForAnotherProgram {
protected:
    // Ends `window` the way given, as the user does; false when it stays.
    bool end(ui::Form& window, End way)
    {
        switch (way) {
        case End::Accept:
        case End::Cancel: {
            const QStringList captions = way == End::Cancel
                                             ? QStringList{QStringLiteral("Cancel"), QStringLiteral("Close")}
                                             : QStringList{QStringLiteral("OK")};
            QAbstractButton* button = buttonOf(window, captions);
            EXPECT_NE(button, nullptr) << "no button " << captions.join(QLatin1Char('/')).toStdString();
            if (!button || !userinput::clickAt(button->mapToGlobal(button->rect().center()))) return false;
            break;
        }
        case End::Escape: userinput::press({QStringLiteral("Escape")}); break;
        case End::CloseBox: display_.Close(window.winId()); break;
        }
        // Its end may unload it.
        const QPointer<ui::Form> ending(&window);
        return waitFor([&] { return !ending || !ending->isVisible(); }, 10000);
    }

    // Leaves `window` for the other program, comes back to it and ends it:
    // the main window is active again, and what the user types next goes
    // to where the user was in it.
    void leaveComeBackAndEnd(ui::Form& window, End way, const Place& before)
    {
        leave();
        ASSERT_FALSE(HasFatalFailure());
        comeBack(window, Back::WindowManager);
        ASSERT_FALSE(HasFatalFailure());
        const QPointer<ui::Form> ending(&window);
        const bool ended = end(window, way);
        EXPECT_TRUE(ended) << "the window did not end";
        if (!ended && ending) ending->Hide();
        const bool back = waitFor([&] { return main->isActiveWindow(); }, 10000);
        EXPECT_TRUE(back) << "the activation went elsewhere";
        // Where it went elsewhere, the user turns back to the main window.
        if (!back) comeBack(*main, Back::WindowManager);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(waitFor([&] { return placeNow() == before; })) << testing::PrintToString(placeNow());
        ASSERT_TRUE(userinput::type(QStringLiteral("sun")));
        EXPECT_TRUE(waitFor([&] { return placeNow() == typedAt(before, QStringLiteral("sun")); }))
            << testing::PrintToString(placeNow());
    }

    void check(const Row& row, End way)
    {
        inTheDay();
        ASSERT_FALSE(HasFatalFailure());
        const Place before = placeNow();
        ui::Form& form = row.open();
        QPointer<ui::Form> shown(&form);
        const auto inTheWindow = [&](ui::Form& window) {
            ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }, 10000)) << "the window did not open";
            if (row.fill) row.fill(window);
            EXPECT_EQ(display_.TransientFor(window.winId()), row.owned ? main->winId() : WId(0))
                << "the owner named to the window system";
            leaveComeBackAndEnd(window, way, before);
        };
        EXPECT_TRUE(whileShown(form, row.modal, inTheWindow)) << "the window did not show";
        if (shown) shown->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // What the user typed into the day goes with it.
        main->txtDiary->SetText(QString());
    }

    OtherClient display_;
};

TEST_F(HandBackCheck, AWindowEndedAfterATripElsewhereGivesTheActivationBackToTheWindowItWasShownOver)
{
    const std::vector<End> noAccept{End::Cancel, End::Escape, End::CloseBox};
    const Row rows[] = {
        // The OK of the windows of a panel's item stores the item for the
        // panel that opened them.
        {.name = "a contact's properties", .open = opens<frmContact>(), .ends = noAccept},
        // Esc ends a window through its Cancel button; these have a Close
        // button instead.
        {.name = "a new goal", .open = opens<frmNewGoal>(), .ends = {End::Cancel, End::CloseBox}},
        {.name = "an entry of the safe", .open = opens<frmNewSafe>(), .ends = noAccept},
        {.name = "a new custom field", .open = opens<frmNewCustom>(), .ends = {End::Cancel, End::CloseBox}},
        {.name = "the spelling", .open = opens<frmSpellPopup>(), .ends = noAccept},
        {.name = "the thesaurus", .open = thesaurus, .ends = noAccept},
        {.name = "a web shortcut",
         .open = opens<frmAddNet>(),
         .fill = [](ui::Form& window) { static_cast<frmAddNet&>(window).txtURL->setText(QStringLiteral("example.org")); }},
        {.name = "the welcome page's options", .open = opens<frmCustomizePlumeToday>()},
        {.name = "the print setup", .open = opens<frmPrintSetup>()},
        // Its Jump opens another day.
        {.name = "Go to a day", .open = opens<frmJump>(), .ends = noAccept},
        // Esc ends a window through its Cancel button; these have none.
        {.name = "the diary manager", .open = opens<frmDiaryMgr>(), .ends = {End::CloseBox}},
        {.name = "the options", .open = opens<frmOptions>()},
        {.name = "the print preview", .open = opens<frmPrintPreview>(), .ends = {End::CloseBox}},
        {.name = "Find and Replace",
         .open = []() -> ui::Form& {
             frmFind& find = ui::defaultInstance<frmFind>();
             find.FindMode(2);
             return find;
         },
         .ends = noAccept,
         .modal = false,
         .owned = false},
        {.name = "a sticky note", .open = opens<frmNotes>(), .ends = {End::CloseBox}, .owned = false},
    };
    for (const Row& row : rows) {
        for (End way : row.ends) {
            SCOPED_TRACE(std::string(row.name) + ", " + nameOf(way));
            check(row, way);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(HandBackCheck, TheMainWindowNamesNoOwner)
{
    EXPECT_EQ(display_.TransientFor(main->winId()), WId(0));
}

} // namespace
