/*
 * Checks the command bar through what a user or a host program would see of it. Each fixture test
 * starts from the same sample bar, on which tools hold the state and bands hold places that refer
 * to tools by name. The tests change tools or bands, then look at the Qt actions, menus and combo
 * boxes the bar builds from them, or at the signals it raises. User input is imitated by
 * triggering actions, emitting Qt signals and sending events straight to widgets. Layout files go
 * to a temporary directory that belongs to the fixture.
 */
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarCombo.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/VbInput.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using ui::CommandBar;
using ui::CommandBarBand;
using ui::CommandBarTool;

namespace {

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The actions of a menu or tool bar that show tools (separators left out).
QList<QAction*> toolActions(const QList<QAction*>& actions)
{
    QList<QAction*> shown;
    for (QAction* a : actions) {
        if (!a->isSeparator()) shown << a;
    }
    return shown;
}

// Compares the name stored in the action's data exactly, case included, although the bar's own
// lookups ignore case. It returns null when no action matches, so callers that use the result at
// once rely on the tool having a place there.
QAction* actionOf(const QList<QAction*>& actions, const QString& tool)
{
    for (QAction* a : actions) {
        if (a->data().toString() == tool) return a;
    }
    return nullptr;
}

// A small editing bar: a menu bar with an Edit menu, a tool bar, a popup
// band and two combos; Print sits in two places with different numbers.
class CommandBarTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs without its
    // directory.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        build(bar_);
    }

    // Static and given the bar to fill, so that a test can also build the sample in a bar of its
    // own. Tools are added before the bands whose places name them. Several tests depend on the
    // totals: nine tools, four bands, and seven places on tbMain.
    static void build(CommandBar& bar)
    {
        // Hands the tool back so that further settings can be chained onto the call. The icon name
        // is derived from the tool name: mnuCut gives "document-mnucut".
        auto add = [&bar](const QString& name, int id, const QString& caption) {
            CommandBarTool* tool = bar.AddTool(name, id);
            tool->SetCaption(caption);
            tool->SetDescription(caption + QStringLiteral(" description"));
            tool->SetIconName(QStringLiteral("document-") + name.toLower());
            return tool;
        };
        // The band is only named here and is added further down, so the link between a tool and
        // its submenu has to be resolved by name later on.
        add(QStringLiteral("mnuEdit"), 1, QStringLiteral("&Edit"))->SetSubBand(QStringLiteral("POPUPEDIT"));
        add(QStringLiteral("mnuCut"), 2, QStringLiteral("Cu&t"))->SetShortcut(QStringLiteral("Ctrl+X"));
        add(QStringLiteral("mnuCopy"), 3, QStringLiteral("&Copy"));
        CommandBarTool* save = add(QStringLiteral("mnuSave"), 4, QStringLiteral("&Save"));
        save->SetShortcut(QStringLiteral("Ctrl+S"));
        // Puts a separator before Save in the Edit menu. The tool bar has no place for Save and so
        // gets no separator from it.
        save->SetBeginGroup(true);
        save->SetCategory(QStringLiteral("File"));
        save->SetToolTipText(QStringLiteral("Save now"));
        add(QStringLiteral("mnuPrint"), 5, QStringLiteral("&Print"));
        CommandBarTool* bold = add(QStringLiteral("mnuBold"), 6, QStringLiteral("&Bold"));
        bold->SetChecked(true);
        bold->SetTagText(QStringLiteral("second text"));
        CommandBarTool* hidden = add(QStringLiteral("mnuHidden"), 7, QStringLiteral("Hidden"));
        // Visibility belongs to the tool, not to its place: the tool still gets a place on tbMain
        // below, and an action there that is not visible.
        hidden->SetVisible(false);
        hidden->SetEnabled(false);
        CommandBarTool* fonts = add(QStringLiteral("cboFonts"), 8, QStringLiteral("Font"));
        fonts->MakeCombo(CommandBarTool::ComboStyle::Editable);
        fonts->SetList({QStringLiteral("Arial"), QStringLiteral("Times New Roman")});
        fonts->SetText(QStringLiteral("Arial"));
        CommandBarTool* month = add(QStringLiteral("cboMonth"), 9, QStringLiteral("Month"));
        // A list-only combo takes no text outside its list. This one is given no text, so it
        // starts out empty.
        month->MakeCombo(CommandBarTool::ComboStyle::ListOnly);
        month->SetComboWidth(1500);
        month->SetList({QStringLiteral("January"), QStringLiteral("February")});

        bar.AddBand(QStringLiteral("mnuMain"), CommandBarBand::Kind::MenuBar)->AddPlace(QStringLiteral("mnuEdit"));
        CommandBarBand* edit = bar.AddBand(QStringLiteral("POPUPEDIT"), CommandBarBand::Kind::Popup);
        edit->SetCaption(QStringLiteral("&Edit"));
        for (const char* tool : {"mnuCut", "mnuCopy", "mnuSave"}) edit->AddPlace(QLatin1String(tool));
        // The number belongs to this place and is passed along with a click on it. The tool bar's
        // place for the same tool gives none and reports 0.
        edit->AddPlace(QStringLiteral("mnuPrint"), 1);
        CommandBarBand* tools = bar.AddBand(QStringLiteral("tbMain"), CommandBarBand::Kind::ToolBar);
        // The order matters to later checks: mnuCopy is second, so it is Places()[1].
        for (const char* tool : {"mnuCut", "mnuCopy", "mnuPrint", "mnuBold", "mnuHidden", "cboFonts", "cboMonth"}) {
            tools->AddPlace(QLatin1String(tool));
        }
        // Left without places, because a BandOpen handler is expected to fill it when it opens.
        bar.AddBand(QStringLiteral("POPUPDIARIES"), CommandBarBand::Kind::Popup);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    CommandBar bar_;
};

TEST_F(CommandBarTest, LayoutSavedAndLoadedBackIsIdentical)
{
    bar_.SaveLayout(path(QStringLiteral("a.tb")), QString());
    CommandBar loaded;
    loaded.LoadLayout(path(QStringLiteral("a.tb")), QString());
    loaded.SaveLayout(path(QStringLiteral("b.tb")));
    // Equal bytes show that loading and saving again loses and reorders nothing that is written. A
    // property missing from both files would not show up here, which is why the getters are
    // compared as well.
    EXPECT_EQ(readAll(path(QStringLiteral("a.tb"))), readAll(path(QStringLiteral("b.tb"))));

    ASSERT_EQ(loaded.ToolCount(), bar_.ToolCount());
    // Tools are numbered from 1 when fetched by position, so the loop runs up to and including the
    // count.
    for (int i = 1; i <= bar_.ToolCount(); ++i) {
        const CommandBarTool* a = bar_.Tool(i);
        const CommandBarTool* b = loaded.Tool(i);
        SCOPED_TRACE(a->Name().toStdString());
        EXPECT_EQ(a->Name(), b->Name());
        EXPECT_EQ(a->Id(), b->Id());
        EXPECT_EQ(a->Caption(), b->Caption());
        EXPECT_EQ(a->Description(), b->Description());
        EXPECT_EQ(a->ToolTipText(), b->ToolTipText());
        EXPECT_EQ(a->Category(), b->Category());
        EXPECT_EQ(a->IconName(), b->IconName());
        EXPECT_EQ(a->TagText(), b->TagText());
        EXPECT_EQ(a->Shortcut(), b->Shortcut());
        EXPECT_EQ(a->SubBand(), b->SubBand());
        EXPECT_EQ(a->BeginGroup(), b->BeginGroup());
        EXPECT_EQ(a->Enabled(), b->Enabled());
        EXPECT_EQ(a->Checked(), b->Checked());
        EXPECT_EQ(a->Visible(), b->Visible());
        EXPECT_EQ(a->IsCombo(), b->IsCombo());
        EXPECT_EQ(a->List(), b->List());
        EXPECT_EQ(a->Text(), b->Text());
    }
    EXPECT_EQ(loaded.Tool(QStringLiteral("cboMonth"))->Style(), CommandBarTool::ComboStyle::ListOnly);
    EXPECT_EQ(loaded.Tool(QStringLiteral("cboMonth"))->ComboWidth(), 1500);
    ASSERT_EQ(loaded.BandCount(), 4);
    // Written in lower case on purpose: band names are found regardless of case.
    const CommandBarBand* edit = loaded.Band(QStringLiteral("popupedit"));
    EXPECT_EQ(edit->Caption(), QStringLiteral("&Edit"));
    ASSERT_EQ(edit->ToolCount(), 4);
    // Places() is an ordinary list counted from 0, unlike Tool(i). Index 3 is therefore the fourth
    // place, after Cut, Copy and Save.
    EXPECT_EQ(edit->Places()[3].tool, QStringLiteral("mnuPrint"));
    EXPECT_EQ(edit->Places()[3].value, 1);
    EXPECT_EQ(loaded.Band(QStringLiteral("tbMain"))->BandKind(), CommandBarBand::Kind::ToolBar);
}

TEST_F(CommandBarTest, UnreadableOrForeignLayoutLeavesTheBarEmpty)
{
    struct Case {
        const char* content; // nullptr: no file at all
        long error;
    };
    // A file that is not there gives 53, while one that is read but not accepted gives 321. In
    // order, the latter are text that is not JSON, a wrong format mark, two tools whose names
    // differ only in case, and a band with a place for a tool the file does not define.
    const Case cases[] = {
        {nullptr, 53},
        {"not json at all", 321},
        {R"({"format":"something else","tools":[]})", 321},
        {R"({"format":"quillory command bar","version":1,"tools":[{"name":"a"},{"name":"A"}]})", 321},
        {R"({"format":"quillory command bar","version":1,"tools":[],"bands":[{"name":"b","kind":"toolbar","tools":["nope"]}]})",
         321},
    };
    for (const Case& c : cases) {
        CommandBar bar;
        // The bar is filled first, so the zero counts below prove that a failed load drops the
        // earlier content rather than keeping it.
        build(bar);
        const QString file = path(QStringLiteral("bad.tb"));
        // The cases share one file name, so the previous round's file has to go first. For the
        // null case nothing is written in its place.
        QFile::remove(file);
        if (c.content) {
            // The file object ends with this block, which flushes and closes the file before
            // LoadLayout opens it.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        try {
            bar.LoadLayout(file, QString());
            ADD_FAILURE() << "loaded " << (c.content ? c.content : "(missing)");
        } catch (const ui::ControlError& e) {
            EXPECT_EQ(e.number(), c.error) << (c.content ? c.content : "(missing)");
        }
        EXPECT_EQ(bar.ToolCount(), 0);
        EXPECT_EQ(bar.BandCount(), 0);
        EXPECT_FALSE(bar.IsLoaded());
    }
}

TEST_F(CommandBarTest, LoadedMeansTwoToolsAndMissingNamesThrow)
{
    EXPECT_TRUE(bar_.IsLoaded());
    // A bar counts as loaded from its second tool on; a single tool is not enough.
    CommandBar one;
    one.AddTool(QStringLiteral("mnuOnly"));
    EXPECT_FALSE(one.IsLoaded());
    one.AddTool(QStringLiteral("mnuSecond"));
    EXPECT_TRUE(one.IsLoaded());

    // The same pointer comes back for both spellings, so case plays no part in finding a tool.
    EXPECT_EQ(bar_.Tool(QStringLiteral("MNUCUT")), bar_.FindTool(QStringLiteral("mnuCut")));
    EXPECT_EQ(bar_.FindTool(QStringLiteral("mnuNothing")), nullptr);
    // The two lookups differ on a missing name: FindTool returns null, while Tool throws with
    // number 35601.
    try {
        bar_.Tool(QStringLiteral("mnuNothing"));
        ADD_FAILURE();
    } catch (const ui::ControlError& e) {
        EXPECT_EQ(e.number(), 35601);
    }
    EXPECT_THROW(bar_.Band(QStringLiteral("popupNothing")), ui::ControlError);
    // Since lookup ignores case, a name that differs from an existing one only in case is a
    // duplicate and is refused.
    EXPECT_THROW(bar_.AddTool(QStringLiteral("MNUCUT")), ui::ControlError);
}

TEST_F(CommandBarTest, OneToolInSeveralBandsSharesItsState)
{
    QMenu* edit = bar_.menuForBand(QStringLiteral("POPUPEDIT"));
    // Stands in for the menu opening. It runs the slots tied to that moment, which bring the
    // menu's actions up to date, without putting a window on the screen.
    emit edit->aboutToShow();
    QToolBar* tools = bar_.toolBar(QStringLiteral("tbMain"));
    ASSERT_NE(tools, nullptr);
    QAction* inMenu = actionOf(edit->actions(), QStringLiteral("mnuCut"));
    QAction* onBar = actionOf(tools->actions(), QStringLiteral("mnuCut"));
    ASSERT_NE(inMenu, nullptr);
    ASSERT_NE(onBar, nullptr);
    // Each place has an action of its own, so a change to the tool has to be passed on to both of
    // them.
    EXPECT_NE(inMenu, onBar);

    bar_.Tool(QStringLiteral("mnuCut"))->SetEnabled(false);
    EXPECT_FALSE(inMenu->isEnabled());
    EXPECT_FALSE(onBar->isEnabled());
    bar_.Tool(QStringLiteral("mnuCut"))->SetChecked(true);
    EXPECT_TRUE(inMenu->isChecked());
    EXPECT_TRUE(onBar->isChecked());
    bar_.Tool(QStringLiteral("mnuCut"))->SetCaption(QStringLiteral("Cut &Out"));
    // Only the start is compared, because the menu text goes on after the caption with a tab and
    // the shortcut.
    EXPECT_TRUE(inMenu->text().startsWith(QStringLiteral("Cut &Out")));
    EXPECT_TRUE(inMenu->text().contains(QLatin1Char('\t'))) << "the shortcut is shown beside the caption";

    EXPECT_FALSE(actionOf(tools->actions(), QStringLiteral("mnuHidden"))->isVisible());
    // A separator comes before a tool that begins a group, never first.
    const QList<QAction*> menuActions = edit->actions();
    // Four tools and one separator: Cut, Copy, separator, Save, Print. The size is asserted first
    // because the next lines index into the list.
    ASSERT_EQ(menuActions.size(), 5);
    EXPECT_TRUE(menuActions[2]->isSeparator());
    EXPECT_EQ(menuActions[3]->data().toString(), QStringLiteral("mnuSave"));
}

TEST_F(CommandBarTest, ClickCarriesThePlaceNumberAndKeepsTheCheckMark)
{
    QList<QPair<QString, int>> clicks;
    QObject::connect(&bar_, &CommandBar::Click, [&clicks](CommandBarTool* tool, int value) {
        clicks.append({tool->Name(), value});
    });
    QMenu* edit = bar_.menuForBand(QStringLiteral("POPUPEDIT"));
    emit edit->aboutToShow();
    actionOf(edit->actions(), QStringLiteral("mnuPrint"))->trigger();
    actionOf(bar_.toolBar(QStringLiteral("tbMain"))->actions(), QStringLiteral("mnuPrint"))->trigger();
    // Bold starts out checked, and Qt flips a checkable action when it is triggered. The bar
    // therefore has to put the mark back from the tool's state, as the last two checks require.
    QAction* bold = actionOf(bar_.toolBar(QStringLiteral("tbMain"))->actions(), QStringLiteral("mnuBold"));
    bold->trigger();
    // A press on the tool bar's button runs its action.
    auto* copyButton = qobject_cast<QToolButton*>(bar_.toolBar(QStringLiteral("tbMain"))->widgetForAction(
        actionOf(bar_.toolBar(QStringLiteral("tbMain"))->actions(), QStringLiteral("mnuCopy"))));
    ASSERT_NE(copyButton, nullptr);
    copyButton->click();
    ASSERT_EQ(clicks.size(), 4);
    EXPECT_EQ(clicks[3].first, QStringLiteral("mnuCopy"));
    // The same tool reports different numbers: 1 from its place in the Edit menu and 0 from the
    // one on the tool bar.
    EXPECT_EQ(clicks[0], qMakePair(QStringLiteral("mnuPrint"), 1));
    EXPECT_EQ(clicks[1], qMakePair(QStringLiteral("mnuPrint"), 0));
    EXPECT_EQ(clicks[2].first, QStringLiteral("mnuBold"));
    // The handler, not the click, changes check marks.
    EXPECT_TRUE(bar_.Tool(QStringLiteral("mnuBold"))->Checked());
    EXPECT_TRUE(bold->isChecked());
}

TEST_F(CommandBarTest, PopupBandFilledWhenItOpens)
{
    QStringList diaries{QStringLiteral("Work"), QStringLiteral("Home"), QStringLiteral("Travel")};
    int opened = 0;
    QObject::connect(&bar_, &CommandBar::BandOpen, [&](CommandBarBand* band) {
        if (band->Name().toUpper() != QStringLiteral("POPUPDIARIES")) return;
        ++opened;
        // Emptying the band first keeps the second opening at three entries instead of adding the
        // same names again.
        band->RemoveAllTools();
        for (int i = 0; i < diaries.size(); ++i) {
            // A tool added through a band joins the bar's tools too and takes a place in the band.
            // The ids follow the list position, so Travel at index 2 becomes 6002.
            band->AddTool(6000 + i, QStringLiteral("mnuDIARY_") + diaries[i])->SetCaption(diaries[i]);
        }
    });
    QList<QPoint> shownAt;
    QObject::connect(&bar_, &CommandBar::PopupShown, [&](CommandBarBand* band, const QPoint& at) {
        EXPECT_EQ(band->Name(), QStringLiteral("POPUPDIARIES"));
        shownAt << at;
    });

    const int toolsBefore = bar_.ToolCount();
    // The second round proves that refilling does not pile up tools: the bar has 9 + 3 = 12 after
    // each opening, not 15 after the second.
    for (int round = 0; round < 2; ++round) {
        bar_.Band(QStringLiteral("popupdiaries"))->PopupMenu(-1, -1);
        // The menu is examined while it is still up, so PopupMenu has to return without waiting
        // for a choice.
        QMenu* menu = bar_.ActivePopup();
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = toolActions(menu->actions());
        ASSERT_EQ(items.size(), 3) << "round " << round;
        EXPECT_EQ(items[1]->text(), QStringLiteral("Home"));
        EXPECT_EQ(bar_.Tool(QStringLiteral("mnuDIARY_Travel"))->Id(), 6002);
        EXPECT_EQ(bar_.ToolCount(), toolsBefore + 3);
        menu->hide();
    }
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(shownAt.size(), 2);

    // Emptied at run time, the tools added at run time leave the bar.
    diaries.clear();
    // The handler now removes the run-time tools and adds none, so the bar's count has to fall
    // back from 12 to 9.
    bar_.Band(QStringLiteral("POPUPDIARIES"))->PopupMenu();
    EXPECT_TRUE(toolActions(bar_.ActivePopup()->actions()).isEmpty());
    EXPECT_EQ(bar_.ToolCount(), toolsBefore);
    bar_.ActivePopup()->hide();
}

TEST_F(CommandBarTest, MenuBarOpensItsBandThroughBandOpen)
{
    // The bar itself is never shown here, so isVisible() would be false. isVisibleTo asks whether
    // the menu bar would appear if its parent did.
    ASSERT_TRUE(bar_.menuBar()->isVisibleTo(&bar_));
    const QList<QAction*> top = bar_.menuBar()->actions();
    ASSERT_EQ(top.size(), 1);
    QMenu* menu = top[0]->menu();
    ASSERT_NE(menu, nullptr);
    QStringList opened;
    QObject::connect(&bar_, &CommandBar::BandOpen, [&](CommandBarBand* band) {
        opened << band->Name();
        // The handler sets states before the menu shows them.
        bar_.Tool(QStringLiteral("mnuCopy"))->SetEnabled(false);
    });
    emit menu->aboutToShow();
    // The band reported is the submenu named by mnuEdit, not mnuMain, which holds the menu bar
    // entry.
    EXPECT_EQ(opened, QStringList{QStringLiteral("POPUPEDIT")});
    EXPECT_FALSE(actionOf(menu->actions(), QStringLiteral("mnuCopy"))->isEnabled());
}

TEST_F(CommandBarTest, ComboTextListAndEvents)
{
    CommandBarTool* month = bar_.Tool(QStringLiteral("cboMonth"));
    CommandBarTool* fonts = bar_.Tool(QStringLiteral("cboFonts"));
    try {
        // February and January are the only entries, so this text is refused with number 383 and
        // the combo's text stays as it was.
        month->SetText(QStringLiteral("Smarch"));
        ADD_FAILURE() << "a list-only combo took a text it lacks";
    } catch (const ui::ControlError& e) {
        EXPECT_EQ(e.number(), 383);
    }
    EXPECT_EQ(month->Text(), QString());
    month->SetText(QStringLiteral("February"));
    EXPECT_EQ(month->Text(), QStringLiteral("February"));
    // Empty text is accepted although the list has no such entry; it clears the choice.
    month->SetText(QString());
    EXPECT_EQ(month->Text(), QString());
    fonts->SetText(QStringLiteral("Wingdings"));
    EXPECT_EQ(fonts->Text(), QStringLiteral("Wingdings"));
    fonts->ClearItems();
    fonts->AddItem(QStringLiteral("Courier"));
    EXPECT_EQ(fonts->ListCount(), 1);

    QStringList events;
    QObject::connect(&bar_, &CommandBar::ComboDropDown, [&](CommandBarTool* t) { events << "drop " + t->Name(); });
    QObject::connect(&bar_, &CommandBar::ComboSelChange, [&](CommandBarTool* t) { events << "sel " + t->Text(); });
    QObject::connect(&bar_, &CommandBar::TextChange, [&](CommandBarTool* t) { events << "text " + t->Text(); });

    // Boxes of earlier layouts of the tool bar go at the next event-loop pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A combo box has its tool's name as object name. An older box still waiting for deletion
    // would answer to the same name, so pending deletions have to run before this search.
    auto boxOf = [this](const QString& name) {
        return bar_.toolBar(QStringLiteral("tbMain"))->findChild<ui::CommandBarComboBox*>(name);
    };
    ui::CommandBarComboBox* monthBox = boxOf(QStringLiteral("cboMonth"));
    ui::CommandBarComboBox* fontBox = boxOf(QStringLiteral("cboFonts"));
    ASSERT_NE(monthBox, nullptr);
    ASSERT_NE(fontBox, nullptr);
    EXPECT_FALSE(monthBox->isEditable());
    EXPECT_TRUE(fontBox->isEditable());
    EXPECT_EQ(fontBox->count(), 1);
    EXPECT_TRUE(events.isEmpty()) << "changes made by the program raise nothing";

    monthBox->showPopup();
    monthBox->hidePopup();
    // Qt emits activated for a choice by the user, not for changes by the program. Emitting it
    // does not itself move the box's current index, so January has to come from the index the
    // signal carries.
    emit monthBox->activated(0); // the user picks January
    // This change by the program leaves no "text" entry in the expected list, and it empties the
    // box so that typing builds up C, Co, Cou.
    fonts->SetText(QString());
    for (const char c : {'C', 'o', 'u'}) { // the user types
        // The line edit inserts the event's text, so no key code is needed. sendEvent delivers at
        // once, so each letter has been handled before the next is sent.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(c)));
        QApplication::sendEvent(fontBox->lineEdit(), &press);
    }
    EXPECT_EQ(month->Text(), QStringLiteral("January"));
    EXPECT_EQ(fonts->Text(), QStringLiteral("Cou"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("drop cboMonth"), QStringLiteral("sel January"), QStringLiteral("text C"),
                                   QStringLiteral("text Co"), QStringLiteral("text Cou")}));
}

TEST_F(CommandBarTest, KeyHandlerRunsEnabledShortcutsOnly)
{
    QStringList clicked;
    QObject::connect(&bar_, &CommandBar::Click, [&](CommandBarTool* t, int) { clicked << t->Name(); });
    // Save has no place on the tool bar and the Edit menu has not been opened, so the shortcut is
    // found through the tool itself. The result is true only when a tool was run.
    EXPECT_TRUE(bar_.HandleKeyDown('S', ui::vbCtrlMask));
    EXPECT_FALSE(bar_.HandleKeyDown('S', 0));
    EXPECT_FALSE(bar_.HandleKeyDown('Q', ui::vbCtrlMask));
    // A disabled tool does not claim its key: the handler returns false and raises no Click.
    bar_.Tool(QStringLiteral("mnuCut"))->SetEnabled(false);
    EXPECT_FALSE(bar_.HandleKeyDown('X', ui::vbCtrlMask));
    EXPECT_EQ(clicked, QStringList{QStringLiteral("mnuSave")});
}

TEST_F(CommandBarTest, ResetRequestReloadsTheDefaultLayout)
{
    // The shipped default and the account's changed copy.
    const QString defaults = path(QStringLiteral("default.tb"));
    const QString account = path(QStringLiteral("account.tb"));
    bar_.SaveLayout(defaults);
    // These two changes make the account's file differ from the default, so the reset has
    // something to undo.
    bar_.Tool(QStringLiteral("mnuBold"))->SetChecked(false);
    bar_.Band(QStringLiteral("tbMain"))->RemoveAllTools();
    bar_.SaveLayout(account);

    CommandBar shown;
    shown.LoadLayout(account);
    EXPECT_EQ(shown.Band(QStringLiteral("tbMain"))->ToolCount(), 0);
    int requests = 0;
    // RequestReset loads nothing by itself; it raises this signal and the handler restores the
    // layout. The handler runs within the call, so the checks can follow directly.
    QObject::connect(&shown, &CommandBar::ResetRequested, [&](const QString&) {
        ++requests;
        // QFile::copy does not overwrite, so the account's file has to be removed before the
        // default can take its place.
        QFile::remove(account);
        ASSERT_TRUE(QFile::copy(defaults, account));
        shown.LoadLayout(account, QString());
        shown.RecalcLayout();
    });
    shown.RequestReset();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(shown.Band(QStringLiteral("tbMain"))->ToolCount(), 7);
    EXPECT_TRUE(shown.Tool(QStringLiteral("mnuBold"))->Checked());
    // Seven includes mnuHidden, whose action exists although it is not visible.
    EXPECT_EQ(toolActions(shown.toolBar(QStringLiteral("tbMain"))->actions()).size(), 7);
    EXPECT_EQ(readAll(account), readAll(defaults));
}

TEST_F(CommandBarTest, PointerEnteringAndLeavingToolsAndMenuItems)
{
    QStringList events;
    QObject::connect(&bar_, &CommandBar::ToolEnter, [&](CommandBarTool* t) { events << "enter " + t->Description(); });
    QObject::connect(&bar_, &CommandBar::ToolLeave, [&](CommandBarTool* t) { events << "leave " + t->Name(); });
    QObject::connect(&bar_, &CommandBar::MenuItemEnter, [&](CommandBarTool* t) { events << "item " + t->Name(); });
    QObject::connect(&bar_, &CommandBar::MenuItemLeave, [&](CommandBarTool* t) { events << "off " + t->Name(); });

    QToolBar* tools = bar_.toolBar(QStringLiteral("tbMain"));
    QWidget* copyButton = tools->widgetForAction(actionOf(tools->actions(), QStringLiteral("mnuCopy")));
    ASSERT_NE(copyButton, nullptr);
    // The button is sent its enter and leave events directly, so the test does not depend on where
    // the real pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(copyButton, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(copyButton, &leave);

    QMenu* edit = bar_.menuForBand(QStringLiteral("POPUPEDIT"));
    emit edit->aboutToShow();
    // QMenu reports which item is hovered but not which one was left. The bar has to work that
    // out, so moving on to Copy must first report leaving Cut, and hiding the menu must report
    // leaving Copy.
    emit edit->hovered(actionOf(edit->actions(), QStringLiteral("mnuCut")));
    emit edit->hovered(actionOf(edit->actions(), QStringLiteral("mnuCopy")));
    emit edit->aboutToHide();
    EXPECT_EQ(events, (QStringList{QStringLiteral("enter &Copy description"), QStringLiteral("leave mnuCopy"),
                                   QStringLiteral("item mnuCut"), QStringLiteral("off mnuCut"), QStringLiteral("item mnuCopy"),
                                   QStringLiteral("off mnuCopy")}));
}

TEST_F(CommandBarTest, HandlersMayLoadAnotherLayoutWhileTheClickRuns)
{
    // Closing the last open day swaps the editing bar's layout from inside
    // the click; so may a choice in a combo or a menu item.
    const QString other = path(QStringLiteral("other.tb"));
    bar_.SaveLayout(other);
    int loads = 0;
    // Takes no arguments, which Qt allows for a slot, so the same lambda serves two signals with
    // different parameters.
    auto reload = [&] {
        ++loads;
        bar_.LoadLayout(other);
    };
    QObject::connect(&bar_, &CommandBar::Click, reload);
    QObject::connect(&bar_, &CommandBar::ComboSelChange, reload);

    QToolBar* tools = bar_.toolBar(QStringLiteral("tbMain"));
    auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(actionOf(tools->actions(), QStringLiteral("mnuCopy"))));
    ASSERT_NE(button, nullptr);
    // The load replaces the tool bar's contents while this button is still handling its click, so
    // the old widgets must be deleted later and not on the spot. The next line runs those
    // deletions once the click is over.
    button->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QMenu* edit = bar_.menuForBand(QStringLiteral("POPUPEDIT"));
    // The menu is really opened here, so the load happens while it is up. It is used again after
    // the trigger and therefore has to outlive that load.
    edit->popup(QPoint(10, 10));
    actionOf(edit->actions(), QStringLiteral("mnuCut"))->trigger();
    edit->hide();

    // The tool bar and the box are looked up afresh, because a box found before the earlier loads
    // may be gone.
    auto* box = bar_.toolBar(QStringLiteral("tbMain"))->findChild<ui::CommandBarComboBox*>(QStringLiteral("cboMonth"));
    ASSERT_NE(box, nullptr);
    emit box->activated(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One load for the button, one for the menu item and one for the combo. A choice in the combo
    // raises ComboSelChange without a Click, or the count would be 4.
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(bar_.ToolCount(), 9);
}

TEST_F(CommandBarTest, UserHidesAToolOnOneToolBarOnly)
{
    QToolBar* tools = bar_.toolBar(QStringLiteral("tbMain"));
    // Stands in for a right click on the tool bar. The menu it opens is a named child of the bar
    // and is left open while the test goes on.
    emit tools->customContextMenuRequested(QPoint(2, 2));
    auto* menu = bar_.findChild<QMenu*>(QStringLiteral("barCustomizeMenu"));
    ASSERT_NE(menu, nullptr);
    QAction* reset = nullptr;
    QAction* copy = nullptr;
    QStringList offered;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        offered << a->text();
        // The entries show captions without the ampersand, so "&Copy" is listed as "Copy".
        if (a->text() == QLatin1String("Copy")) copy = a;
        if (a->text().contains(QLatin1String("Default"))) reset = a;
    }
    EXPECT_FALSE(offered.contains(QStringLiteral("Hidden"))) << "tools the program hides are not offered";
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(copy->isChecked());
    // setChecked emits toggled but not triggered, so the bar has to act on the change of the mark
    // itself.
    copy->setChecked(false);

    // An action is visible when both the tool and its place are. Only the tool bar's place was
    // switched off, so the tool stays visible and so does its entry in the Edit menu.
    EXPECT_FALSE(actionOf(bar_.toolBar(QStringLiteral("tbMain"))->actions(), QStringLiteral("mnuCopy"))->isVisible());
    EXPECT_TRUE(bar_.Tool(QStringLiteral("mnuCopy"))->Visible());
    QMenu* edit = bar_.menuForBand(QStringLiteral("POPUPEDIT"));
    emit edit->aboutToShow();
    EXPECT_TRUE(actionOf(edit->actions(), QStringLiteral("mnuCopy"))->isVisible());

    // The choice is part of the saved layout.
    bar_.SaveLayout(path(QStringLiteral("custom.tb")));
    CommandBar loaded;
    loaded.LoadLayout(path(QStringLiteral("custom.tb")));
    EXPECT_FALSE(loaded.Band(QStringLiteral("tbMain"))->Places()[1].shown);
    EXPECT_FALSE(actionOf(loaded.toolBar(QStringLiteral("tbMain"))->actions(), QStringLiteral("mnuCopy"))->isVisible());

    int resets = 0;
    QObject::connect(&bar_, &CommandBar::ResetRequested, [&resets](const QString&) { ++resets; });
    // The handler only counts, so the entry is shown to raise the request and nothing is reloaded
    // here.
    reset->trigger();
    EXPECT_EQ(resets, 1);
    menu->close();
}

TEST_F(CommandBarTest, ToolsWithoutThemeIconGetADrawnOne)
{
    CommandBarTool* tool = bar_.AddTool(QStringLiteral("mnuOdd"));
    tool->SetCaption(QStringLiteral("&Odd"));
    // No theme has an icon of this name, so a non-null icon must have been drawn by the bar.
    tool->SetIconName(QStringLiteral("no-such-icon-anywhere"));
    CommandBarTool* red = bar_.AddTool(QStringLiteral("mnuRedText"));
    // This form of icon name carries a colour instead of naming a theme icon.
    red->SetIconName(QStringLiteral("swatch:#FF0000"));
    bar_.Band(QStringLiteral("tbMain"))->AddPlace(QStringLiteral("mnuOdd"));
    bar_.Band(QStringLiteral("tbMain"))->AddPlace(QStringLiteral("mnuRedText"));
    const QList<QAction*> actions = bar_.toolBar(QStringLiteral("tbMain"))->actions();
    EXPECT_FALSE(actionOf(actions, QStringLiteral("mnuOdd"))->icon().isNull());
    const QImage swatch = actionOf(actions, QStringLiteral("mnuRedText"))->icon().pixmap(16, 16).toImage();
    // The pixel is taken from the middle of the 16 by 16 image, so the result does not depend on
    // how the edges are drawn.
    EXPECT_EQ(swatch.pixelColor(8, 8), QColor(Qt::red));
}

} // namespace
