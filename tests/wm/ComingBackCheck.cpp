// Runs on a real X display with a window manager (scripts/check-unlock-window
// starts both). The user leaves a window of the program for another
// program and comes back to it: through the window manager (as a task bar
// does), with a click on the window's title bar, or with Alt+Tab. Coming
// back is no change of focus within the program: the focus, the caret and
// the selection are where the user left them, and the letters typed and
// the text pasted next go there. Tab into a box still does what it did,
// and a window the program itself makes active again (one of its own
// windows closed over it) is activated as before.
#include "diary/frmDiaryMgr.h"
#include "editor/frmAddNet.h"
#include "editor/frmJump.h"
#include "editor/frmSpellPopup.h"
#include "exchange/frmFind.h"
#include "exchange/frmPrintPreview.h"
#include "exchange/frmPrintSetup.h"
#include "exchange/frmSearch.h"
#include "panels/frmContact.h"
#include "panels/frmNewCustom.h"
#include "panels/frmNewGoal.h"
#include "panels/frmNewSafe.h"
#include "panels/frmNotes.h"
#include "periphery/frmAbout.h"
#include "periphery/frmCustomizePlumeToday.h"
#include "periphery/frmOptions.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "wm/ComingBack.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <functional>

namespace {

// What a box shows as Tab brings the focus into it.
enum class Tabbed { WholeTextSelected, CaretAtTheEnd };

bool shows(QWidget* control, Tabbed tabbed)
{
    const Place place = placeNow();
    if (place.control != control || place.text.isEmpty()) return false;
    if (tabbed == Tabbed::CaretAtTheEnd) return place.anchor == place.text.size() && place.position == place.anchor;
    return std::min(place.anchor, place.position) == 0 && std::max(place.anchor, place.position) == place.text.size();
}

// A window of the program that the user leaves and comes back to.
struct Row {
    const char* name{};
    std::function<ui::Form&()> open{};
    bool modal = true;
    // The control the window's activation gives the focus to (none: the
    // activation leaves the focus alone).
    std::function<QWidget*(ui::Form&)> activation{};
    // The control the user clicks into and works in (none: the user stays
    // where the window put the focus), what it holds (nothing: a control
    // whose focus alone is looked at), and what the user types and pastes
    // there.
    std::function<QWidget*(ui::Form&)> where{};
    QString text{};
    QString typed{};
    QString pasted{};
    // The keys that take the focus from there into a box that does
    // something of its own as it takes the focus, that box with its text,
    // and what it shows then.
    QStringList tabKeys{};
    std::function<QWidget*(ui::Form&)> tabbedInto{};
    QString tabbedText{};
    Back back = Back::WindowManager;
    Tabbed tabbed = Tabbed::WholeTextSelected;
};

template <class T, class Control>
std::function<QWidget*(ui::Form&)> control(Control* T::*member)
{
    return [member](ui::Form& form) -> QWidget* { return static_cast<T&>(form).*member; };
}

template <class T, class Control, size_t N>
std::function<QWidget*(ui::Form&)> control(std::array<Control*, N> T::*member, size_t index)
{
    return [member, index](ui::Form& form) -> QWidget* { return (static_cast<T&>(form).*member)[index]; };
}

class ComingBackCheck : public LeavingForAnotherProgram {
protected:
    void check(const Row& row);
};

void ComingBackCheck::check(const Row& row)
{
    ui::Form& form = row.open();
    QPointer<ui::Form> shown(&form);
    const auto inTheWindow = [&](ui::Form& window) {
        ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }, 10000)) << "the window did not open";
        QTest::qWait(300);
        // Opened, the window ran its activation.
        if (row.activation) {
            EXPECT_TRUE(focusIn(row.activation(window))) << testing::PrintToString(placeNow());
        }

        // The user clicks into the control and moves the caret back from
        // the end, over a letter with Shift held: that letter is selected.
        QWidget* where = row.where ? row.where(window) : QApplication::focusWidget();
        ASSERT_NE(where, nullptr) << "nothing has the focus";
        if (!row.text.isEmpty()) setTextOf(where, row.text);
        if (!row.tabbedText.isEmpty()) setTextOf(row.tabbedInto(window), row.tabbedText);
        if (row.where) {
            ASSERT_TRUE(userinput::clickAt(where->mapToGlobal(where->rect().center())));
            ASSERT_TRUE(waitFor([&] { return focusIn(where); })) << "the click did not reach it";
        }
        if (!row.text.isEmpty()) {
            ASSERT_TRUE(userinput::press({QStringLiteral("End"), QStringLiteral("Left"), QStringLiteral("shift+Left")}));
            ASSERT_TRUE(waitFor([&] { return placeNow().anchor == row.text.size() - 1; }));
        }
        const Place before = placeNow();
        // The program is busy as the user leaves, and still is as the user
        // comes back: the pointer says so.
        ui::setScreenPointer(ui::Pointer::Hourglass);

        leave();
        ASSERT_FALSE(HasFatalFailure());
        comeBack(window, row.back);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(placeNow(), before) << "coming back moved the focus, the caret or the selection";
        EXPECT_TRUE(ui::screenPointer() == ui::Pointer::Hourglass)
            << "coming back ran the window's activation, which gave the pointer back";
        ui::setScreenPointer(ui::Pointer::Default);

        if (!row.typed.isEmpty()) {
            const Place typed = typedAt(before, row.typed);
            ASSERT_TRUE(userinput::type(row.typed));
            EXPECT_TRUE(waitFor([&] { return placeNow() == typed; })) << testing::PrintToString(placeNow());
            const Place pasted = typedAt(typed, row.pasted);
            QGuiApplication::clipboard()->setText(row.pasted);
            ASSERT_TRUE(userinput::press({QStringLiteral("ctrl+v")}));
            EXPECT_TRUE(waitFor([&] { return placeNow() == pasted; })) << testing::PrintToString(placeNow());
        }

        if (row.tabbedInto) {
            QWidget* box = row.tabbedInto(window);
            ASSERT_TRUE(userinput::press(row.tabKeys));
            EXPECT_TRUE(waitFor([&] { return shows(box, row.tabbed); })) << testing::PrintToString(placeNow());
        }

        // A window of the program's own over this one, closed again: the
        // program makes this one active again, which runs its activation.
        if (row.activation) {
            hook.modalScripts[QStringLiteral("frmAbout")] = [](ui::Form& over) {
                EXPECT_TRUE(waitFor([&] { return over.isActiveWindow(); }, 10000));
            };
            ui::defaultInstance<frmAbout>().Show(ui::vbModal);
            EXPECT_TRUE(waitFor([&] { return window.isActiveWindow(); }, 10000));
            EXPECT_TRUE(waitFor([&] { return focusIn(row.activation(window)); }))
                << testing::PrintToString(placeNow());
        }

        // The program hides a window of its own while the user is away and
        // shows it again: it is new to the user, and the window manager
        // gives it the focus as it comes, which runs its activation.
        if (row.activation && row.where && !row.modal) {
            QWidget* where = row.where(window);
            ASSERT_TRUE(userinput::clickAt(where->mapToGlobal(where->rect().center())));
            ASSERT_TRUE(waitFor([&] { return focusIn(where); })) << "the click did not reach it";
            leave();
            ASSERT_FALSE(HasFatalFailure());
            window.Hide();
            window.Show();
            ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }, 10000)) << "the window did not come";
            EXPECT_TRUE(waitFor([&] { return focusIn(row.activation(window)); }))
                << testing::PrintToString(placeNow());
        }
    };
    EXPECT_TRUE(whileShown(form, row.modal, inTheWindow)) << "the window did not show";
    if (frmAbout* over = ui::loadedInstance<frmAbout>()) over->Unload();
    if (shown && shown != main) shown->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ComingBackCheck, TheFocusCaretAndSelectionStayWhereTheUserLeftThem)
{
    const QStringList backAndForth{QStringLiteral("shift+Tab"), QStringLiteral("Tab")};
    const QStringList backTab{QStringLiteral("shift+Tab")};
    const Row rows[] = {
        {.name = "a contact's properties",
         .open = opens<frmContact>(),
         .activation = control(&frmContact::txtContact, 0),
         .where = control(&frmContact::txtContact, 4),
         .text = QStringLiteral("555 0199"),
         .typed = QStringLiteral("12"),
         .pasted = QStringLiteral("+1 202"),
         .tabKeys = {QStringLiteral("Tab")},
         .tabbedInto = control(&frmContact::txtContact, 5),
         .tabbedText = QStringLiteral("555 0100"),
         .back = Back::WindowManager},
        {.name = "Find and Replace",
         .open = []() -> ui::Form& {
             frmFind& find = ui::defaultInstance<frmFind>();
             find.FindMode(2);
             return find;
         },
         .modal = false,
         .activation = control(&frmFind::txtFind),
         .where = control(&frmFind::txtReplace),
         .text = QStringLiteral("colour"),
         .typed = QStringLiteral("ou"),
         .pasted = QStringLiteral("r!"),
         .tabKeys = backTab,
         .tabbedInto = control(&frmFind::txtFind),
         .tabbedText = QStringLiteral("color"),
         .back = Back::TitleBar},
        {.name = "a new goal",
         .open = opens<frmNewGoal>(),
         .activation = control(&frmNewGoal::txtGoalName),
         .where = control(&frmNewGoal::txtDescription),
         .text = QStringLiteral("Run a marathon"),
         .typed = QStringLiteral("ho"),
         .pasted = QStringLiteral("n!"),
         .tabKeys = backTab,
         .tabbedInto = control(&frmNewGoal::txtGoalName),
         .tabbedText = QStringLiteral("Fitness"),
         .back = Back::AltTab},
        {.name = "an entry of the safe",
         .open = opens<frmNewSafe>(),
         .where = control(&frmNewSafe::txtData),
         .text = QStringLiteral("pin 4821"),
         .typed = QStringLiteral("73"),
         .pasted = QStringLiteral("s3cr3t"),
         .tabKeys = backAndForth,
         .tabbedInto = control(&frmNewSafe::txtData),
         .back = Back::WindowManager},
        {.name = "a new custom field",
         .open = opens<frmNewCustom>(),
         .activation = control(&frmNewCustom::txtCaption),
         .where = control(&frmNewCustom::txtDescription),
         .text = QStringLiteral("Birthday of a friend"),
         .typed = QStringLiteral("ab"),
         .pasted = QStringLiteral("cd"),
         .tabKeys = backTab,
         .tabbedInto = control(&frmNewCustom::txtCaption),
         .tabbedText = QStringLiteral("Anniversary"),
         .back = Back::TitleBar},
        {.name = "the search",
         .open = opens<frmSearch>(),
         .modal = false,
         .activation = control(&frmSearch::txtContaining),
         .where = control(&frmSearch::lvwSearch),
         .back = Back::AltTab},
        {.name = "the spelling",
         .open = opens<frmSpellPopup>(),
         .activation = control(&frmSpellPopup::ReplaceWith),
         .where = control(&frmSpellPopup::ReplaceWith),
         .text = QStringLiteral("recieve"),
         .typed = QStringLiteral("ei"),
         .pasted = QStringLiteral("v"),
         .tabKeys = backAndForth,
         .tabbedInto = control(&frmSpellPopup::ReplaceWith),
         .back = Back::WindowManager},
        {.name = "the thesaurus",
         .open = thesaurus,
         .activation = control(&spell::ThesaurusDialog::txtReplace),
         .where = control(&spell::ThesaurusDialog::lstSynonyms),
         .tabKeys = {QStringLiteral("Tab")},
         .tabbedInto = control(&spell::ThesaurusDialog::txtReplace),
         .tabbedText = QStringLiteral("joyful"),
         .back = Back::TitleBar},
        {.name = "a web shortcut",
         .open = opens<frmAddNet>(),
         .where = control(&frmAddNet::txtURL),
         .text = QStringLiteral("example.org/diary"),
         .typed = QStringLiteral("ab"),
         .pasted = QStringLiteral("cd"),
         .tabKeys = backAndForth,
         .tabbedInto = control(&frmAddNet::txtURL),
         .back = Back::AltTab,
         .tabbed = Tabbed::CaretAtTheEnd},
        {.name = "the welcome page's options",
         .open = opens<frmCustomizePlumeToday>(),
         .where = control(&frmCustomizePlumeToday::txtDays),
         .text = QStringLiteral("120"),
         .typed = QStringLiteral("3"),
         .pasted = QStringLiteral("4"),
         .tabKeys = backAndForth,
         .tabbedInto = control(&frmCustomizePlumeToday::txtDays),
         .back = Back::WindowManager},
        {.name = "the print setup",
         .open = opens<frmPrintSetup>(),
         .where = control(&frmPrintSetup::txtCopies),
         .text = QStringLiteral("12"),
         .typed = QStringLiteral("3"),
         .pasted = QStringLiteral("4"),
         .tabKeys = backAndForth,
         .tabbedInto = control(&frmPrintSetup::txtCopies),
         .back = Back::TitleBar},
        {.name = "a sticky note",
         .open = opens<frmNotes>(),
         .where = control(&frmNotes::rtfNotes),
         .text = QStringLiteral("Buy milk and bread"),
         .typed = QStringLiteral("xy"),
         .pasted = QStringLiteral("zz"),
         .back = Back::AltTab},
        {.name = "Go to a day", .open = opens<frmJump>(), .back = Back::WindowManager},
        {.name = "the diary manager", .open = opens<frmDiaryMgr>(), .back = Back::TitleBar},
        {.name = "the options", .open = opens<frmOptions>(), .back = Back::AltTab},
        {.name = "the print preview", .open = opens<frmPrintPreview>(), .back = Back::WindowManager},
        {.name = "today's entry in the main window",
         .open = [this]() -> ui::Form& {
             // The user turns to it from the window closed last.
             openToday();
             userinput::xdotool(
                 {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main->winId())});
             return *main;
         },
         .modal = false,
         .where = [this](ui::Form&) -> QWidget* { return main->txtDiary; },
         .text = QStringLiteral("Dear diary"),
         .typed = QStringLiteral("xy"),
         .pasted = QStringLiteral("zz"),
         .back = Back::TitleBar},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ", back " + nameOf(row.back));
        check(row);
        if (HasFatalFailure()) return;
    }
}

} // namespace
