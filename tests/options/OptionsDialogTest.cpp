/*
 * Drives the options dialog with real clicks and keys, and compares what its controls show with
 * what the global option objects hold. A test usually sets options through those globals, lets
 * showOptions bring up the default form, acts and closes it inside the callback, then reads the
 * globals again. Starting values have to be in place before the dialog is up, because its controls
 * are filled from them. Table-driven tests open a fresh dialog for each row, and a tab picked with
 * TabSwitchTo beforehand is the one it opens on. Most edits wait for OK or Apply, while the back
 * colour and the tool-bar rebuild take effect at once.
 */
#include "OptionsFixture.h"

#include "core/ProgramFlags.h"
#include "core/clsDateOptions.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsUserOptions.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using OptionsDialogTest = OptionsFixture;

// One item of the Program tab's list and the option it shows and sets.
struct ProgramItem {
    // Zero-based position in lstProgram; its parity also decides the value the option starts with.
    int row;
    const char* text;
    // Reads the live option at every call, so one table serves before, during and after the
    // dialog.
    std::function<bool()> get;
    std::function<void(bool)> set;
};

// Pairs each row and its caption with a getter and a setter on the global option objects. The rows
// have to match the order in which the dialog lists them, since the test finds an item by its row
// and then compares the text.
std::vector<ProgramItem> programItems()
{
    // These three have to stay references to the globals. The lambdas capture them with [&] and
    // run after this function has returned, so a local copy of the pointer would be gone by then.
    auto& u = gUserOptions;
    auto& s = gSpellOptions;
    auto& k = gSecurityOptions;
    return {
        {0, "Confirm Deletions", [&] { return u->ConfirmDeletes(); }, [&](bool v) { u->ConfirmDeletes(v); }},
        {1, "Show Icon Descriptions on Taskbar", [&] { return u->ShowIconDescriptionsSB(); },
         [&](bool v) { u->ShowIconDescriptionsSB(v); }},
        {2, "Include British Dictionary on Spell Check", [&] { return s->DictionaryLoadBritish(); },
         [&](bool v) { s->DictionaryLoadBritish(v); }},
        {3, "Include Custom Dictionary on Spell Check", [&] { return s->DictionaryLoadCustom(); },
         [&](bool v) { s->DictionaryLoadCustom(v); }},
        {4, "Include Danish Dictionary on Spell Check", [&] { return s->DictionaryLoadDanish(); },
         [&](bool v) { s->DictionaryLoadDanish(v); }},
        {5, "Include Dutch Dictionary on Spell Check", [&] { return s->DictionaryLoadDutch(); },
         [&](bool v) { s->DictionaryLoadDutch(v); }},
        {6, "Include French Dictionary on Spell Check", [&] { return s->DictionaryLoadFrench(); },
         [&](bool v) { s->DictionaryLoadFrench(v); }},
        {7, "Include German Dictionary on Spell Check", [&] { return s->DictionaryLoadGerman(); },
         [&](bool v) { s->DictionaryLoadGerman(v); }},
        {8, "Include Italian Dictionary on Spell Check", [&] { return s->DictionaryLoadItalian(); },
         [&](bool v) { s->DictionaryLoadItalian(v); }},
        {9, "Automatically Backup Database on Shutdown", [&] { return u->AutoBackup(); },
         [&](bool v) { u->AutoBackup(v); }},
        {10, "Latchkeep on Minimize", [&] { return k->LatchOnMinimize(); }, [&](bool v) { k->LatchOnMinimize(v); }},
        {11, "Enable Sounds", [&] { return u->EnableSounds(); }, [&](bool v) { u->EnableSounds(v); }},
        {12, "Use System Sounds", [&] { return u->UseSystemSounds(); }, [&](bool v) { u->UseSystemSounds(v); }},
        {13, "HotTracking on List and Tree Views", [&] { return u->HotTracking(); },
         [&](bool v) { u->HotTracking(v); }},
    };
}

// The row must exist, because item() gives null outside the list. A partially checked item counts
// as not ticked.
bool ticked(QListWidget* list, int row) { return list->item(row)->checkState() == Qt::Checked; }

} // namespace

// Every item shows its own option, and ticking it by hand sets only that
// option at OK: the even items start on, the odd ones off, and all flip.
TEST_F(OptionsDialogTest, EachProgramItemShowsAndSetsItsOwnOption)
{
    const auto items = programItems();
    // Neighbouring rows start with opposite values, so an item wired to the option next to it
    // shows the wrong tick. Row 4 starts on and must end off; row 5 starts off and must end on.
    for (const auto& item : items) item.set(item.row % 2 == 0);
    showOptions([&](frmOptions& d) {
        // Stops before the loops below dereference items by row. An ASSERT in here leaves only
        // this callback, not the whole test.
        ASSERT_EQ(d.lstProgram->count(), 14);
        EXPECT_EQ(d.lstProgram->currentRow(), 0);
        for (const auto& item : items) {
            SCOPED_TRACE(item.text);
            EXPECT_EQ(d.lstProgram->item(item.row)->text(), QString::fromLatin1(item.text));
            EXPECT_EQ(ticked(d.lstProgram, item.row), item.row % 2 == 0);
        }
        for (const auto& item : items) toggleItem(d.lstProgram, item.row);
        // Nothing is copied before OK.
        for (const auto& item : items) EXPECT_EQ(item.get(), item.row % 2 == 0) << item.text;
        click(d.cmdOK);
    });
    for (const auto& item : items) EXPECT_EQ(item.get(), item.row % 2 != 0) << item.text;
    // OK unloaded the form. The check works right after showOptions because that delivers the
    // pending deferred deletes before it returns.
    EXPECT_EQ(ui::loadedInstance<frmOptions>(), nullptr);
}

// Checks the strip's captions, keys and tips, then that exactly one panel is in view after each
// way of switching: by default, by TabSwitchTo before the showing, and by clicks.
TEST_F(OptionsDialogTest, TabsBringTheirPanelIntoViewAndTabSwitchToIgnoresOtherNumbers)
{
    const struct {
        const char* caption;
        const char* key;
        const char* tip;
    } tabs[] = {
        {"&Program", "PROGRAM", "General Program Settings"},
        {"&Editor", "EDITOR", "Settings common to all text editing functions"},
        {"&Security", "SECURITY", "Security settings including Latchkeep and Passwords"},
        {"&User-Defined Strings", "UDS", "User-Defined Strings Maintenance"},
        {"&Ratings", "RATING", "Daily Ratings Maintenance"},
    };
    // Gives the 1-based number of the panel in view, 0 for none and -1 for more than one. With
    // only index 2 in place it returns 3; if index 4 were there too, shown would turn from 3 to
    // -1, and it stays -1 for any further panel.
    const auto inView = [](frmOptions& d) {
        int shown = 0;
        for (int i = 0; i < 5; ++i) {
            QWidget* panel = d.picOptions[static_cast<size_t>(i)];
            // A panel is put away by moving it far to the left and disabling it, so position and
            // enabled state have to agree. A panel with only one of the two changed is neither
            // here nor away and fails below.
            const bool here = panel->x() == ui::twips(210) && panel->isEnabled();
            const bool away = panel->x() == ui::twips(-20000) && !panel->isEnabled();
            EXPECT_TRUE(here || away) << "panel " << i;
            if (here) shown = shown ? -1 : i + 1;
        }
        return shown;
    };
    frmOptions& d = ui::defaultInstance<frmOptions>();
    ASSERT_EQ(d.tbsOptions->TabCount(), 5);
    for (int i = 0; i < 5; ++i) {
        // The strip's own calls count tabs from 1, while Qt's tab bar counts from 0, hence i + 1
        // here and plain i for the tip.
        EXPECT_EQ(d.tbsOptions->TabCaption(i + 1), QString::fromLatin1(tabs[i].caption));
        EXPECT_EQ(d.tbsOptions->TabKey(i + 1), QString::fromLatin1(tabs[i].key));
        EXPECT_EQ(d.tbsOptions->tabBar()->tabToolTip(i), QString::fromLatin1(tabs[i].tip));
    }
    EXPECT_EQ(inView(d), 1);
    // Only the 3 is a valid tab; 9 and 0 lie outside 1 to 5 and must leave it selected.
    // showOptions shows this same default instance, so the choice is still there when the dialog
    // opens.
    d.TabSwitchTo(3);
    d.TabSwitchTo(9);
    d.TabSwitchTo(0);
    showOptions([&](frmOptions& shown) {
        EXPECT_EQ(shown.CurrentTab(), 3);
        EXPECT_EQ(inView(shown), 3);
        // Each number differs from the tab before it, starting from 3, so every click is a real
        // switch.
        for (int number : {5, 2, 4, 1}) {
            clickTab(shown, number);
            EXPECT_EQ(inView(shown), number);
        }
        // Switching tabs is no change.
        EXPECT_FALSE(shown.cmdApply->isEnabled());
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_EQ(ui::loadedInstance<frmOptions>(), nullptr);
}

// Apply is enabled by the tracked controls only, and only once the window
// was activated: filling it counts for nothing.
TEST_F(OptionsDialogTest, ApplyFollowsTheTrackedControlsAndSavesWithoutClosing)
{
    // Turned on so that the pass-back box, the delay and the failsafe texts are enabled; a click
    // or key on a disabled control would change nothing.
    gSecurityOptions->LatchEnabled(true);
    gSecurityOptions->PasswordsRequired(true);
    gSecurityOptions->FailSafeUse(true);
    const struct {
        const char* what;
        // The tab opened before act runs, so that the control it uses is in view and enabled.
        int tab;
        std::function<void(frmOptions&)> act;
        // Whether act must enable Apply. An untracked control can still be saved by OK; it just
        // does not mark the dialog as changed.
        bool tracked;
    } cases[] = {
        {"list item", 1, [](frmOptions& d) { toggleItem(d.lstProgram, 4); }, true},
        {"auto-correct", 2, [](frmOptions& d) { click(d.chkAutoCorrect); }, true},
        {"swatch, colour dialog cancelled", 2,
         [](frmOptions& d) { QTest::mouseClick(d.lblColors, Qt::LeftButton); }, true},
        {"pass-back", 3, [](frmOptions& d) { click(d.chkLatchPassback); }, true},
        {"password on start", 3, [](frmOptions& d) { click(d.chkPasswordOnStart); }, true},
        {"use latch", 3, [](frmOptions& d) { click(d.chkUseLatch); }, true},
        {"key in question", 3, [](frmOptions& d) { QTest::keyClick(d.txtQuestion, Qt::Key_X); }, true},
        {"key in answer", 3, [](frmOptions& d) { QTest::keyClick(d.txtAnswer, Qt::Key_X); }, true},
        {"auto-open today", 2, [](frmOptions& d) { click(d.chkAutoOpenEdit); }, false},
        {"use failsafe", 3, [](frmOptions& d) { click(d.chkUseFailsafe); }, false},
        {"delay", 3, [](frmOptions& d) { retype(d.cboLatchDelay->lineEdit(), QStringLiteral("7")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::defaultInstance<frmOptions>().TabSwitchTo(c.tab);
        showOptions([&](frmOptions& d) {
            EXPECT_FALSE(d.cmdApply->isEnabled());
            c.act(d);
            EXPECT_EQ(d.cmdApply->isEnabled(), c.tracked);
            EXPECT_EQ(d.IsDirty(), c.tracked);
            // Cancel keeps the cases apart: the "use latch" case unticks its box, and had that
            // been stored, the later delay case would find its box disabled.
            click(d.cmdCancel);
        });
    }

    // Apply saves, stays open and is disabled again.
    showOptions([&](frmOptions& d) {
        clickTab(d, 2);
        // One click has to turn auto-correct on, so this part relies on the option being off
        // beforehand.
        click(d.chkAutoCorrect);
        ASSERT_TRUE(d.cmdApply->isEnabled());
        click(d.cmdApply);
        EXPECT_FALSE(d.cmdApply->isEnabled());
        EXPECT_TRUE(d.isVisible());
        // Read while the dialog is still up, so only Apply can have stored it. The same check
        // after Cancel shows that Cancel does not undo an Apply.
        EXPECT_TRUE(gUserOptions->AutoCorrectText());
        click(d.cmdCancel);
    });
    EXPECT_TRUE(gUserOptions->AutoCorrectText());
}

// The idle lock's delay as typed: rounded to whole minutes, at least one;
// what is no number leaves the delay alone, is logged, and everything
// saved after it is still saved.
TEST_F(OptionsDialogTest, TheTypedDelayIsStoredInWholeMinutesOfAtLeastOne)
{
    // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and results below one are
    // raised to 1. Where logged is true, the 20 is simply the delay set before the dialog, left as
    // it was.
    const struct {
        const char* typed;
        long stored;
        bool logged;
    } cases[] = {
        {"7", 7, false},       {"2.5", 2, false}, {"3.5", 4, false}, {"0", 1, false},
        {"-4", 1, false},      {" 45 ", 45, false}, {"abc", 20, true}, {"", 20, true},
        {"99999999999", 20, true},
        // The beginning of a listed delay is the number typed, not the delay.
        {"1", 1, false},       {"3", 3, false},  {"12", 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts each case with no log, so a match below can only come from this case's save.
        QFile::remove(path(QStringLiteral("error.log")));
        // The delay box takes typing only while the latch is on.
        gSecurityOptions->LatchEnabled(true);
        gSecurityOptions->LatchTimeout(20);
        // These three start off, so one click each turns them on. Finding them on after OK shows
        // that a delay that could not be read did not stop the rest of the save.
        gSecurityOptions->LatchPassbackRequired(false);
        gSecurityOptions->FailSafeUse(false);
        gDateOptions->AutoOpenTodayForEdit(false);
        ui::defaultInstance<frmOptions>().TabSwitchTo(3);
        showOptions([&](frmOptions& d) {
            // A stored delay the list does not hold is shown as it is.
            EXPECT_EQ(d.cboLatchDelay->currentText(), QStringLiteral("20"));
            retype(d.cboLatchDelay->lineEdit(), QString::fromLatin1(c.typed));
            click(d.chkLatchPassback);
            click(d.chkUseFailsafe);
            clickTab(d, 2);
            click(d.chkAutoOpenEdit);
            click(d.cmdOK);
        });
        EXPECT_EQ(gSecurityOptions->LatchTimeout(), c.stored);
        EXPECT_TRUE(gSecurityOptions->LatchPassbackRequired());
        EXPECT_TRUE(gSecurityOptions->FailSafeUse());
        EXPECT_TRUE(gDateOptions->AutoOpenTodayForEdit());
        const QString log = readFile(QStringLiteral("error.log"));
        EXPECT_EQ(log.contains(QStringLiteral("frmOptions.SaveSettings")), c.logged) << log.toStdString();
        // A delay that cannot be read goes to the log only; the user gets no box.
        EXPECT_TRUE(hook_.messages.empty());
    }
}

// Cancel, Esc and the close box all drop what OK would have saved.
TEST_F(OptionsDialogTest, CancelEscAndTheCloseBoxDropTheChanges)
{
    const struct {
        const char* how;
        std::function<void(frmOptions&)> close;
    } ways[] = {
        {"Cancel", [](frmOptions& d) { click(d.cmdCancel); }},
        {"Esc", [](frmOptions& d) { QTest::keyClick(d.lstProgram, Qt::Key_Escape); }},
        {"close box", [](frmOptions& d) { d.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Set again for each way of closing, so no way depends on what the one before it left
        // behind.
        gUserOptions->ConfirmDeletes(true);
        gSecurityOptions->LatchTimeout(10);
        gSecurityOptions->LatchEnabled(false);
        gSecurityOptions->FailSafeQuestion(QStringLiteral("Pet?"));
        showOptions([&](frmOptions& d) {
            toggleItem(d.lstProgram, 0);
            clickTab(d, 3);
            // Has to come before the typing: the latch was set off above, and the delay box is
            // enabled only while this is ticked.
            click(d.chkUseLatch);
            retype(d.cboLatchDelay->lineEdit(), QStringLiteral("30"));
            retype(d.txtQuestion, QStringLiteral("Town?"));
            way.close(d);
        });
        EXPECT_EQ(ui::loadedInstance<frmOptions>(), nullptr);
        EXPECT_TRUE(gUserOptions->ConfirmDeletes());
        EXPECT_FALSE(gSecurityOptions->LatchEnabled());
        EXPECT_EQ(gSecurityOptions->LatchTimeout(), 10);
        EXPECT_EQ(gSecurityOptions->FailSafeQuestion(), QStringLiteral("Pet?"));
    }
}

// The back colour is taken as soon as it is chosen, and Cancel keeps it;
// a cancelled colour dialog keeps the old one.
TEST_F(OptionsDialogTest, TheBackColourTakesAtOnceAndCancelKeepsIt)
{
    gUserOptions->DefaultBackColor(ui::kSystemWindow);
    const qint32 chosen = ui::rgb(0x12, 0x34, 0x56);
    // Answers are used up in order: the first showing's press gets the colour, the second
    // showing's press gets a cancelled dialog. The queue being empty at the end shows that both
    // presses asked.
    hook_.colorAnswers = {chosen, std::nullopt};
    showOptions([&](frmOptions& d) {
        clickTab(d, 2);
        EXPECT_EQ(d.SwatchColor(), ui::kSystemWindow);
        EXPECT_EQ(d.lblColors->toolTip(), QStringLiteral("Click to Change..."));
        // Only a press is sent, with no release, so the swatch has to react to the press itself.
        QTest::mousePress(d.lblColors, Qt::LeftButton);
        // Already stored while the dialog is open, before any OK or Apply.
        EXPECT_EQ(gUserOptions->DefaultBackColor(), chosen);
        EXPECT_EQ(d.lblColors->palette().color(QPalette::Window), ui::oleColor(chosen));
        click(d.cmdCancel);
    });
    EXPECT_EQ(gUserOptions->DefaultBackColor(), chosen);
    showOptions([&](frmOptions& d) {
        clickTab(d, 2);
        EXPECT_EQ(d.SwatchColor(), chosen);
        QTest::mousePress(d.lblColors, Qt::LeftButton);
        EXPECT_EQ(d.SwatchColor(), chosen);
        click(d.cmdOK);
    });
    EXPECT_EQ(gUserOptions->DefaultBackColor(), chosen);
    EXPECT_TRUE(hook_.colorAnswers.empty());
}

// The dependent controls follow their boxes, whether the box was ticked
// by hand or by the filling; the failsafe texts start disabled while the
// failsafe is off.
TEST_F(OptionsDialogTest, DependentControlsFollowTheirBoxes)
{
    const auto faceOf = [](QLineEdit* box) { return box->palette().color(QPalette::Base); };
    // The outer value comes from the filling, the inner one also from clicks. With on false, the
    // first round checks the filled state, the clicks turn everything on for the second round, and
    // the second clicks turn it off again, so OK stores false, the value it began with.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "options on" : "options off");
        gSecurityOptions->LatchEnabled(on);
        gSecurityOptions->PasswordsRequired(on);
        gSecurityOptions->FailSafeUse(on);
        ui::defaultInstance<frmOptions>().TabSwitchTo(3);
        showOptions([&](frmOptions& d) {
            for (bool now : {on, !on}) {
                EXPECT_EQ(d.chkUseLatch->isChecked(), now);
                EXPECT_EQ(d.cboLatchDelay->isEnabled(), now);
                EXPECT_EQ(d.chkLatchPassback->isEnabled(), now);
                EXPECT_EQ(d.cmdChangePassword->isEnabled(), now);
                for (QLineEdit* box : {d.txtQuestion, d.txtAnswer, d.txtConfirmAnswer}) {
                    EXPECT_EQ(box->isEnabled(), now);
                    // A disabled text also takes the button-face colour, so it looks greyed and
                    // not merely locked.
                    EXPECT_EQ(faceOf(box), ui::oleColor(now ? ui::kSystemWindow : ui::kSystemButtonFace));
                }
                click(d.chkUseLatch);
                click(d.chkPasswordOnStart);
                click(d.chkUseFailsafe);
            }
            click(d.cmdOK);
        });
        EXPECT_EQ(gSecurityOptions->LatchEnabled(), on);
        EXPECT_EQ(gSecurityOptions->PasswordsRequired(), on);
        EXPECT_EQ(gSecurityOptions->FailSafeUse(), on);
    }
}

// OK at once writes every option back as it was loaded.
TEST_F(OptionsDialogTest, OkAtOnceKeepsEveryOption)
{
    gUserOptions->AutoCorrectText(true);
    // With the latch off, the delay and pass-back controls are disabled, yet OK must still write
    // back their 15 and true.
    gSecurityOptions->LatchEnabled(false);
    gSecurityOptions->LatchTimeout(15);
    gSecurityOptions->LatchPassbackRequired(true);
    gSecurityOptions->FailSafeQuestion(QStringLiteral("Pet?"));
    gDateOptions->AutoOpenTodayForEdit(true);
    // Taken from the options as found, so the comparison holds whatever form the stored answer and
    // password have.
    const QString answer = gSecurityOptions->FailSafeAnswer();
    const QString password = gSecurityOptions->Password();
    showOptions([](frmOptions& d) {
        EXPECT_FALSE(d.cmdApply->isEnabled());
        click(d.cmdOK);
    });
    EXPECT_TRUE(gUserOptions->AutoCorrectText());
    EXPECT_FALSE(gSecurityOptions->LatchEnabled());
    EXPECT_EQ(gSecurityOptions->LatchTimeout(), 15);
    EXPECT_TRUE(gSecurityOptions->LatchPassbackRequired());
    EXPECT_EQ(gSecurityOptions->FailSafeQuestion(), QStringLiteral("Pet?"));
    EXPECT_EQ(gSecurityOptions->FailSafeAnswer(), answer);
    EXPECT_EQ(gSecurityOptions->Password(), password);
    // Not set in this test; it rests on the fixture's account having it on.
    EXPECT_TRUE(gSecurityOptions->PasswordsRequired());
    EXPECT_TRUE(gDateOptions->AutoOpenTodayForEdit());
    EXPECT_TRUE(hook_.messages.empty());
}

// The default tool-bar layouts are copied over the account's at once; the
// log-out then keeps them, and Cancel does not take them back.
TEST_F(OptionsDialogTest, RebuildingTheToolbarsActsAtOnceAndCancelKeepsIt)
{
    // The layout file belongs to the logged-in account, with its id as the folder name. It is
    // given other contents first, so that matching the default afterwards proves a copy took
    // place.
    const QString mine = QStringLiteral("Bin/%1/diary.tb").arg(user);
    writeFile(mine, "changed by the user");
    showOptions([&](frmOptions& d) {
        clickTab(d, 2);
        click(d.cmdEditAction[2]);
        // The rebuild counts as a change even though its files are already written.
        EXPECT_TRUE(d.cmdApply->isEnabled());
        click(d.cmdCancel);
    });
    // Has to be an ASSERT, because the next line reads the first message.
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Toolbars Restored!"));
    EXPECT_EQ(readFile(mine), readFile(QStringLiteral("Bin/Default/diary.tb")));
    EXPECT_TRUE(gFlags.ToolbarsRestored);
}
