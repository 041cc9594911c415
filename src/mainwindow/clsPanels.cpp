/*
 * Switches the main window from one content panel to another. A fixed table holds a row for each
 * panel number, and ChangePanel follows that row: captions and tools first, then activation and
 * history in the order the row asks for, then the placing of the widgets in the splitter. The
 * panel number, main area and placed widgets of the last switch are kept between calls; they
 * decide which list layout is stored, whether the splitter can stay as it is and which widgets are
 * hidden. A frmContainer must be loaded and the splitter set before the first switch.
 */
#include "mainwindow/clsPanels.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsListViews.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsEdit.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/clsPanelEvents.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsContacts.h"
#include "panels/clsFreeForm.h"
#include "panels/clsGoals.h"
#include "panels/clsHoardbox.h"
#include "panels/clsLists.h"
#include "panels/clsNotes.h"
#include "panels/clsPublic.h"
#include "platform/os/DateText.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/SplitFrame.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"

#include <QLabel>

namespace {

// The numbers follow the order of the divisions. frmContainer divides cell 0 into 1 and 2, then
// cell 2 into 3 and 4; dividing cell 4 here gives 5 and 6.
constexpr int kPanelCell = 4;
constexpr int kFirstPart = 5;
constexpr int kSecondPart = 6;

// Single puts one area straight into cell 4; the other two divide that cell first and fill both
// parts.
enum class Layout { Single, TopBottom, LeftRight };
// A tool of the main bar shown, hidden, or left as it is.
enum class Show { Yes, No, Keep };

using Area = QWidget* frmContainer::*;
using List = ui::ListView* frmContainer::*;

// One row of the panel table. The areas are pointers to members, so the table can be built without
// a window and is applied to the loaded frmContainer at each switch.
struct Panel {
    const char* prefix;  // the window caption's; empty for the diaries
    const char* title;   // the caption strip's; empty for the diaries
    Show edit, undo, replace;
    Layout layout;
    Area main;
    // The second area of a divided panel, null for a single one. The main area can be on either
    // side: it is the left part for the public diary and the right part for the lists.
    Area other;
    Area cell5;
    Area cell6;
    // The code recorded with the conductor, which is not the panel number: goals is panel 3 but
    // code 4, the public diary panel 5 but code 2. frmContainer::splMain_ResizeCell tests the
    // codes of the divided panels (1, 2, 7 and 8), so both places must change together.
    long functionCode;
    bool historyFirst;
    std::function<void(clsPanelEvents&, long diaryID, long previousDiaryID)> activate;
    // Asked only after the activation, because the object it reads may be created by the panel's
    // first activation.
    std::function<bool()> editTools;
};

// Turns a missing global object into error 91 at the point of use instead of a null dereference,
// so the step that needed it ends there.
template <class T>
T& Need(const std::unique_ptr<T>& object)
{
    if (!object) throw NumberedError(91, QStringLiteral("Object variable not set"));
    return *object;
}

// Does no range check of its own: the number must be 1 to 12, which ChangePanel tests before
// calling.
const Panel& PanelFor(long number)
{
    using E = clsPanelEvents;
    // The position of a row is its panel number, so rows can't be reordered or inserted without
    // renumbering the panels. Built once, on the first call.
    static const Panel panels[] = {
        {"[HOME]   ", "Home", Show::No, Show::Keep, Show::Keep, Layout::Single, &frmContainer::pnlWelcome, nullptr,
         nullptr, nullptr, 0, false, [](E& e, long, long) { e.WelcomePanel_Activate(); }, [] { return true; }},
        {"", "", Show::Yes, Show::Yes, Show::Yes, Layout::TopBottom, &frmContainer::pnlDiary,
         &frmContainer::pnlDiaryBottom, &frmContainer::pnlDiary, &frmContainer::pnlDiaryBottom, 1, true,
         [](E& e, long id, long previous) { e.DiaryPanel_Activate(id, previous); },
         [] { return Need(gEditDiary).OpenEntryIs(); }},
        {"[GOAL MANAGER]   ", "Goal Manager", Show::Yes, Show::No, Show::No, Layout::Single, &frmContainer::pnlGrid,
         nullptr, nullptr, nullptr, 4, false, [](E& e, long, long) { e.GoalsPanel_Activate(); },
         [] { return Need(gGoals).DataPresent(); }},
        {"[HOARDBOX]   ", "Hoardbox", Show::Yes, Show::No, Show::No, Layout::Single, &frmContainer::pnlSafe, nullptr,
         nullptr, nullptr, 3, false, [](E& e, long, long) { e.HBoxPanel_Activate(); },
         [] { return Need(gHoardbox).DataPresent(); }},
        {"[PUBLIC DIARY]   ", "Public Diary", Show::No, Show::Keep, Show::Keep, Layout::LeftRight,
         &frmContainer::pnlTree, &frmContainer::pnlPublicDiary, &frmContainer::pnlTree,
         &frmContainer::pnlPublicDiary, 2, true, [](E& e, long, long) { e.PublicDiaryPanel_Activate(); },
         [] { return Need(gPublic).DataPresent(); }},
        {"[BIOGRAPHY]   ", "Biography", Show::Yes, Show::Yes, Show::Yes, Layout::Single, &frmContainer::pnlBio,
         nullptr, nullptr, nullptr, 5, true, [](E& e, long, long) { e.BioPanel_Activate(); },
         [] { return Need(gEditBio).DataPresent(); }},
        {"[TALLYFORGE]   ", "Tallyforge", Show::Yes, Show::Yes, Show::Yes, Layout::LeftRight, &frmContainer::pnlLists,
         &frmContainer::pnlListsTree, &frmContainer::pnlListsTree, &frmContainer::pnlLists, 7, true,
         [](E& e, long, long) { e.ListsPanel_Activate(); }, [] { return Need(gLists).DataPresent(); }},
        {"", "", Show::Yes, Show::Yes, Show::Yes, Layout::LeftRight, &frmContainer::pnlFreeForm,
         &frmContainer::pnlFreeFormTree, &frmContainer::pnlFreeFormTree, &frmContainer::pnlFreeForm, 8, true,
         [](E& e, long, long) { e.FreeFormPanel_Activate(); }, [] { return Need(gFreeForm).OpenEntryIs(); }},
        {"[SCRAPBOOK]   ", "Scrapbook", Show::Yes, Show::Yes, Show::Yes, Layout::Single, &frmContainer::pnlScrapbook,
         nullptr, nullptr, nullptr, 6, true, [](E& e, long, long) { e.Scrapbook_Activate(); },
         [] { return Need(gEditScrapbook).DataPresent(); }},
        {"[RECYCLE BIN]   ", "Recycle Bin", Show::No, Show::Keep, Show::Keep, Layout::Single, &frmContainer::pnlBin,
         nullptr, nullptr, nullptr, 9, false, [](E& e, long, long) { e.RecycleBin_Activate(); },
         [] { return false; }},
        {"[STICKY NOTES]   ", "Sticky Notes", Show::Yes, Show::No, Show::No, Layout::Single, &frmContainer::pnlNotes,
         nullptr, nullptr, nullptr, 10, false, [](E& e, long, long) { e.NotesPanel_Activate(); },
         [] { return Need(gNotes).DataPresent(); }},
        {"[CONTACTS]   ", "Contacts", Show::Yes, Show::No, Show::No, Layout::Single, &frmContainer::pnlContacts,
         nullptr, nullptr, nullptr, 11, false, [](E& e, long, long) { e.ContactsPanel_Activate(); },
         [] { return Need(gContacts).DataPresent(); }},
    };
    // Panel numbers start at 1 and the array at 0: contacts, panel 12, is row 11.
    return panels[number - 1];
}

// The list whose layout is stored when its panel is left.
List ListOfPanel(long number)
{
    // Panels 1, 2, 6, 8 and 9 have no list to store. Neither has 0, the number held before the
    // first switch, so they all give null.
    switch (number) {
    case 12: return &frmContainer::lvwContacts;
    case 3: return &frmContainer::lvUse;
    case 7: return &frmContainer::lvwLists;
    case 11: return &frmContainer::lvwNotes;
    case 5: return &frmContainer::lvwPublic;
    case 10: return &frmContainer::lvwBin;
    case 4: return &frmContainer::lvwSafe;
    default: return nullptr;
    }
}

// Drops whatever the work throws, also what is not a std::exception. The rest of the failed work
// is skipped, so steps that must not depend on each other need a call each.
void Ignoring(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
    }
}

void SetToolVisible(frmContainer& main, const char* tool, Show show)
{
    // Tested before the bar is, so a row that keeps a tool as it is makes no demand on the bar.
    if (show == Show::Keep) return;
    if (!main.abMainCoolbar) throw NumberedError(91, QStringLiteral("Object variable not set"));
    main.abMainCoolbar->Tool(QString::fromLatin1(tool))->SetVisible(show == Show::Yes);
}

// The same check for plain widget pointers. Some callers drop the result and use it only to stop
// before a null member is used.
QWidget* Need(QWidget* widget)
{
    if (!widget) throw NumberedError(91, QStringLiteral("Object variable not set"));
    return widget;
}

// A day tab's caption in the long date form (as it stands when it is no date).
QString LongDateOf(const QString& caption)
{
    // A caption that can't be read as a date gives no value and is returned unchanged.
    const std::optional<QDateTime> date = os::parseDateText(caption);
    return date ? os::longDate(date->date()) : caption;
}

} // namespace

// Both this and the destructor are defined here because the header only declares clsPanelEvents,
// and a unique_ptr needs the full type to delete it.
clsPanels::clsPanels() : panelEvents_(std::make_unique<clsPanelEvents>()) {}

clsPanels::~clsPanels() = default;

// The stored state changes only at the end of a completed layout. A switch that fails earlier
// therefore still counts the old panel as the current one, though captions, tools or history may
// already have changed.
void clsPanels::ChangePanel(long panelNumber, long diaryID)
{
    try {
        frmContainer* found = ui::loadedInstance<frmContainer>();
        if (!found) throw NumberedError(91, QStringLiteral("Object variable not set"));
        frmContainer& main = *found;

        // The layout of the list being left. A failure to store it is logged
        // and does not keep the user from the next panel.
        if (const List list = ListOfPanel(currentPanelNumber_); list && main.*list) {
            try {
                modDeclarations::SaveListViewSettings(*(main.*list));
            } catch (const std::exception& e) {
                if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsPanels.ChangePanel"), QString(), true);
            }
        }

        // Keeps the index into the panel table within its 12 rows. A wrong number leaves the
        // captions, the history and the splitter untouched.
        if (panelNumber < 1 || panelNumber > 12) {
            ui::MsgBox(QStringLiteral("Unhandled ChangePanel ") + QString::number(panelNumber), ui::vbOKOnly);
            return;
        }
        const Panel& panel = PanelFor(panelNumber);
        const bool diary = panelNumber == 2 || panelNumber == 8;
        const bool home = panelNumber == 1;

        QString diaryName;
        if (diary) diaryName = Need(gDiaryMgr).TranslateDiaryFriendlyName(diaryID);
        // A diary called Travel gives a window caption of "[Travel]   " followed by the program
        // name, and plain "Travel" in the caption strip; other panels take both texts from their
        // row.
        const QString prefix =
            diary ? QStringLiteral("[") + diaryName + QStringLiteral("]   ") : QString::fromLatin1(panel.prefix);
        main.SetCaption(prefix + clsProgramInfo::ProgramName());
        Need(main.lblTitle);
        main.lblTitle->setText(diary ? diaryName : QString::fromLatin1(panel.title));

        // Home goes on whatever fails from here to the hiding of the old panel.
        const auto step = [home](const std::function<void()>& work) {
            if (home)
                Ignoring(work);
            else
                work();
        };

        step([&] { SetToolVisible(main, "mnuEdit", panel.edit); });
        step([&] { SetToolVisible(main, "mnuUndo", panel.undo); });
        step([&] { SetToolVisible(main, "mnuReplace", panel.replace); });

        QWidget* mainPanel = main.*(panel.main);
        long previousDiaryID = 0;
        // Has to be read before the history call, which makes the chosen diary the current one;
        // afterwards the previous diary could no longer be told. Other panels pass 0.
        if (panelNumber == 2) previousDiaryID = Need(gConductor).CurrentDiaryID();

        // The editors are activated after the history call (which saves the
        // editor being left and makes the chosen diary current); the others
        // before it.
        const auto record = [&] {
            if (diary)
                Need(gConductor).RecordHistory(panel.functionCode, diaryID);
            else
                Need(gConductor).RecordHistory(panel.functionCode);
        };
        const auto activate = [&] { panel.activate(*panelEvents_, diaryID, previousDiaryID); };
        if (panel.historyFirst) {
            step(record);
            step(activate);
        } else {
            step(activate);
            step(record);
        }
        step([&] {
            // The state is worked out even when no callback is set, so a missing panel object
            // still ends the switch here, except for home.
            const bool enable = panel.editTools();
            if (EnableEditTools) EnableEditTools(enable);
        });

        // The same panel again: the splitter stays as it is.
        bool same = false;
        // The stored pointer is a QPointer and turns null if the widget is destroyed, which counts
        // as a different panel. Activation and history have already run by now, so choosing the
        // same panel again still refreshes it.
        step([&] { same = currentScrollPanel_ && currentScrollPanel_ == mainPanel; });
        if (same) return;

        Need(splitFrame_);
        ui::SplitFrame& frame = *splitFrame_;

        // Undo the last division of the panel cell.
        bool divided = false;
        // If the state of the cell can't be read, it is treated as undivided and only cell 4
        // itself is emptied.
        Ignoring([&] {
            divided = frame.SplitTopBottom(kPanelCell) == ui::SplitFrame::Split ||
                      frame.SplitLeftRight(kPanelCell) == ui::SplitFrame::Split;
        });
        if (divided) {
            // The parts are emptied before the division is taken back. Both directions are reset
            // without asking which was in force, and a failure in one step does not hold up the
            // next.
            Ignoring([&] { frame.DetachCell(kFirstPart); });
            Ignoring([&] { frame.DetachCell(kSecondPart); });
            Ignoring([&] { frame.SetSplitTopBottom(kPanelCell, ui::SplitFrame::NotSplit); });
            Ignoring([&] { frame.SetSplitLeftRight(kPanelCell, ui::SplitFrame::NotSplit); });
        } else {
            Ignoring([&] { frame.DetachCell(kPanelCell); });
        }

        // Hide what the last layout placed.
        if (placedPanels_) {
            // A widget destroyed since the last layout has become null here; Need then throws, and
            // the loop goes on with the next one.
            for (const QPointer<QWidget>& placed : *placedPanels_) {
                Ignoring([&] {
                    Need(placed.data())->setVisible(false);
                    placed->lower();
                });
            }
        }

        std::vector<QPointer<QWidget>> placed;
        switch (panel.layout) {
        case Layout::TopBottom: {
            QWidget* upper = Need(main.*(panel.cell5));
            QWidget* lower = Need(main.*(panel.cell6));
            // The hold covers the dividing and the sizing from the stored height, the same option
            // that splMain_ResizeCell writes when a cell changes size.
            Need(gUserOptions).SplitHoldIs(true);
            frame.SetSplitTopBottom(kPanelCell, ui::SplitFrame::Split);
            // The stored value is the height of the lower part, which is also the one
            // splMain_ResizeCell reads back.
            frame.SetCellHeight(kSecondPart, static_cast<float>(gUserOptions->SplitDiaryH()));
            gUserOptions->SplitHoldIs(false);
            frame.AttachControl(upper, kFirstPart);
            frame.AttachControl(lower, kSecondPart);
            upper->setVisible(true);
            lower->setVisible(true);
            // False only until a first layout of whatever kind is done, so a program that opens on
            // the diary leaves the caption strip and the focus alone.
            if (firstLayoutDone_) {
                // The caption strip names the open day; the text gets the focus.
                Ignoring([&] {
                    Need(main.tabDiary);
                    const QString caption = main.tabDiary->TabCaption(main.tabDiary->SelectedIndex());
                    if (caption != clsEdit::kNoOpenEntries)
                        main.lblTitle->setText(Need(gDiaryMgr).TranslateDiaryFriendlyName(
                                                   Need(gConductor).CurrentDiaryID()) +
                                               QStringLiteral(" -- ") + LongDateOf(caption));
                });
                // Apart from the caption step, so a failure there does not cost the text its
                // focus.
                Ignoring([&] { Need(main.txtDiary)->setFocus(); });
            } else {
                firstLayoutDone_ = true;
            }
            placed = {upper, lower};
            frame.SetCellOption(kPanelCell, 1);
            break;
        }
        case Layout::LeftRight: {
            QWidget* left = Need(main.*(panel.cell5));
            QWidget* right = Need(main.*(panel.cell6));
            QWidget* other = Need(main.*(panel.other));
            Need(gUserOptions).SplitHoldIs(true);
            frame.SetSplitLeftRight(kPanelCell, ui::SplitFrame::Split);
            // One stored width serves the three left-right panels, so moving the divider in one of
            // them changes the others too.
            frame.SetCellWidth(kFirstPart, static_cast<float>(gUserOptions->SplitPublicV()));
            gUserOptions->SplitHoldIs(false);
            frame.AttachControl(left, kFirstPart);
            frame.AttachControl(right, kSecondPart);
            Need(mainPanel)->setVisible(true);
            other->setVisible(true);
            // Wider when the names or the column captions of the left part
            // need it, up to a third of the panel; the stored width stays.
            Ignoring([&] {
                ui::fitTexts(left);
                // All in twips. With a cell 9000 wide and names needing 3600, the limit is 3000: a
                // left part of 2400 grows to 3000, while one of 3200 stays, as this step only ever
                // widens.
                const double names = std::min(ui::toTwips(ui::widthForItems(left)), frame.CellWidth(kPanelCell) / 3);
                if (names > frame.CellWidth(kFirstPart)) frame.SetCellWidth(kFirstPart, static_cast<float>(names));
            });
            firstLayoutDone_ = true;
            placed = {left, right};
            frame.SetCellOption(kPanelCell, 1);
            break;
        }
        case Layout::Single:
            frame.AttachControl(Need(mainPanel), kPanelCell);
            firstLayoutDone_ = true;
            mainPanel->setVisible(true);
            placed = {mainPanel};
            break;
        }
        // Replaced only once the layout has succeeded; after a failure the older list is still
        // there for the next switch to hide.
        placedPanels_ = placed;

        Need(main.abMainCoolbar);
        main.abMainCoolbar->RecalcLayout();
        currentScrollPanel_ = mainPanel;
        currentPanelNumber_ = panelNumber;
    } catch (const std::exception& e) {
        // Steps already done are not undone; the error is reported and the window goes on running.
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsPanels.ChangePanel"), QString(), true);
    }
}
