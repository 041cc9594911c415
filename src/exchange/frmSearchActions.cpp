// The search window's result actions: open a found row in its panel, move
// found rows to the recycle bin, the results' popup and bar.
#include "exchange/frmSearch.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/frmAni.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsListViews.h"
#include "core/modDeclarationsToolbars.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsEdit.h"
#include "mainwindow/clsPanels.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsContacts.h"
#include "panels/clsFreeForm.h"
#include "panels/clsGoals.h"
#include "panels/clsHoardbox.h"
#include "panels/clsLists.h"
#include "panels/clsNotes.h"
#include "panels/clsPublic.h"
#include "panels/clsRecycleBin.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScreenPointer.h"

namespace {

// The mode handed to frmAni while rows are moved.
constexpr long kAniMoveToBin = 162;
// The error number raised when an update changes no row.
constexpr long kRowGone = 3021;

void logged(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, 999); }

// What the recycle bin needs of a deletable kind of result.
struct BinTarget {
    // The text in the result's Type column, compared exactly and with case.
    const char* type;
    // Table and key names are written into the SQL text itself, so they must be constants from
    // this table; the values are bound as parameters.
    const char* table;
    const char* key;
};
// An entry here makes a kind deletable for the popup, IsDeletableType and DeleteItems at once. A
// new kind also needs its branch in tellPanel, or its panel hears nothing of the move. The key
// column differs by table: PersonalID for contacts, ID for notes.
constexpr BinTarget kBinTargets[] = {
    {"Tallyforge", "LISTS", "EntryID"},  {"Goal", "GOAL_MANAGER", "EntryID"}, {"Contact", "CONTACTS", "PersonalID"},
    {"Sticky Note", "NOTES", "ID"},      {"Hoardbox", "HBox", "EntryID"},
};

// The pointer leads into the constant table, so it stays valid and is not to be freed. Null means
// the recycle bin does not take the kind, as with "Biography" or "Daily Diary".
const BinTarget* binTarget(const QString& type)
{
    for (const BinTarget& target : kBinTargets)
        if (type == QLatin1String(target.type)) return &target;
    return nullptr;
}

// Tells the owning panel, when it exists, that its rows went to the bin.
void tellPanel(const QString& type)
{
    // DeleteItems calls this after each moved row, so a panel is told once per row and not once
    // per kind.
    if (type == QLatin1String("Tallyforge")) {
        if (gLists) gLists->RecycleBinActivity(true);
    } else if (type == QLatin1String("Goal")) {
        if (gGoals) gGoals->RecycleBinActivity(true);
    } else if (type == QLatin1String("Contact")) {
        if (gContacts) gContacts->RecycleBinActivity(true);
    } else if (type == QLatin1String("Sticky Note")) {
        if (gNotes) gNotes->RecycleBinActivity(true);
    } else if (type == QLatin1String("Hoardbox")) {
        if (gHoardbox) gHoardbox->RecycleBinActivity(true);
    }
}

// Callers get a reference and need no null test; a main window that is closed or has no panels yet
// ends the caller's step with error 91.
clsPanels& panels()
{
    frmContainer* main = ui::loadedInstance<frmContainer>();
    if (!main || !main->Panels) throw NumberedError(91, QStringLiteral("The main window is not open."));
    return *main->Panels;
}

// Surrounding blanks are allowed, so " 12 " gives 12. Empty text, or a tag with a second part such
// as "12|X", raises error 13 instead of passing for 0.
long wholeNumber(const QString& text)
{
    bool ok = false;
    const long value = text.trimmed().toLong(&ok);
    if (!ok) throw NumberedError(13, QStringLiteral("The result's key is no number."));
    return value;
}

} // namespace

bool frmSearch::IsDeletableType(const QString& type) { return binTarget(type) != nullptr; }

// Reads the kind and tag of the selected row, switches to the matching panel and then asks that
// panel to go to the entry. The switch comes first, and the panel's pointer is tested only after
// it, in a step of its own.
void frmSearch::OpenItem()
{
    const char* source = "frmSearch.OpenItem";
    QString type;
    QString tag;
    logged(source, [&] {
        ui::ListItem* item = lvwSearch->SelectedItem();
        if (!item) throw NumberedError(91, QStringLiteral("No result is selected."));
        type = item->SubItems(1);
        tag = item->Tag();
    });
    // The kind is still empty when no row was selected, and then there is nothing to open.
    if (type.isEmpty()) return;
    // A diary row's tag has two parts with a bar between them: the entry or day, then the diary's
    // table name. For "17|X", part 0 is "17" and part 1 is "X"; a part that is absent comes back
    // empty.
    const auto diaryPart = [&tag](int part) { return tag.section(QLatin1Char('|'), part, part); };
    if (type == QLatin1String("Biography")) {
        logged(source, [] { panels().ChangePanel(6, 0); });
    } else if (type == QLatin1String("Scrapbook")) {
        logged(source, [] { panels().ChangePanel(9, 0); });
    } else if (type == QLatin1String("Free-Form Diary")) {
        // The two numbers are read in separate steps, so a bad entry number does not keep the
        // diary itself from being looked up.
        long entryID = 0;
        long diaryID = 0;
        logged(source, [&] { entryID = wholeNumber(diaryPart(0)); });
        logged(source, [&] {
            if (gDiaryMgr) diaryID = gDiaryMgr->TranslateDiaryIDFromTableName(diaryPart(1));
        });
        logged(source, [&] { panels().ChangePanel(8, diaryID); });
        logged(source, [&] {
            // A table name that could not be turned into a diary leaves the number at 0, and then
            // no entry is looked for.
            if (gFreeForm && diaryID > 0) gFreeForm->NavigateTo(entryID);
        });
    } else if (type == QLatin1String("Daily Diary")) {
        long diaryID = 0;
        logged(source, [&] {
            if (gDiaryMgr) diaryID = gDiaryMgr->TranslateDiaryIDFromTableName(diaryPart(1));
        });
        logged(source, [&] { panels().ChangePanel(2, diaryID); });
        logged(source, [&] {
            // The day is handed on as the text from the tag, so it does not pass through
            // wholeNumber.
            if (gEditDiary && diaryID > 0) gEditDiary->OpenDayForEdit(diaryPart(0), true);
        });
    } else if (type == QLatin1String("Public Diary")) {
        logged(source, [] { panels().ChangePanel(5, 0); });
        logged(source, [&] {
            if (gPublic) gPublic->NavigateTo(wholeNumber(tag));
        });
    } else {
        // The list panels: number and object by type.
        struct ListTarget {
            const char* type;
            long panel;
            // A function and not a pointer, because the table is built once: the panel object is
            // looked up at each opening and may be created or replaced in between.
            ListPanel* (*object)();
        };
        static const ListTarget targets[] = {
            {"Tallyforge", 7, [] { return static_cast<ListPanel*>(gLists.get()); }},
            {"Goal", 3, [] { return static_cast<ListPanel*>(gGoals.get()); }},
            {"Contact", 12, [] { return static_cast<ListPanel*>(gContacts.get()); }},
            {"Sticky Note", 11, [] { return static_cast<ListPanel*>(gNotes.get()); }},
            {"Hoardbox", 4, [] { return static_cast<ListPanel*>(gHoardbox.get()); }},
        };
        // A kind that matches no entry changes nothing.
        for (const ListTarget& target : targets) {
            if (type != QLatin1String(target.type)) continue;
            logged(source, [&] { panels().ChangePanel(target.panel, 0); });
            logged(source, [&] {
                if (ListPanel* panel = target.object()) panel->NavigateTo(wholeNumber(tag));
            });
        }
    }
}

// Works in two stages. The first only reads: it checks the selection and asks the user. The second
// marks each row in its table, ghosts it in the list and clears the ghosted rows at the end.
// Nothing is written before the user has said yes.
void frmSearch::DeleteItems()
{
    const char* source = "frmSearch.DeleteItems";
    bool anyDeletable = false;
    try {
        if (!modDeclarations::AnyItemSelected(*lvwSearch)) return;
        // Kinds the recycle bin does not take are passed over before the question.
        for (int i = 1; i <= lvwSearch->ListItems().Count(); ++i) {
            ui::ListItem* item = lvwSearch->ListItems().Item(i);
            // One deletable row is enough to go on. With a goal and a biography selected, the
            // question is asked and later only the goal is moved.
            if (item->Selected() && binTarget(item->SubItems(1))) anyDeletable = true;
        }
        if (!anyDeletable) return;
        if (modDeclarations::ConfirmDelete() != ui::vbYes) return;
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(999, QString::fromLatin1(source), QString(), true, ErrorInfo::from(e));
        return;
    }

    // Run quietly and outside the try block below, since the animation is only decoration and the
    // move does not depend on it.
    ErrorSteps::Quietly([] { ui::defaultInstance<frmAni>().Mode(kAniMoveToBin); });
    const auto closeAnimation = [] {
        ErrorSteps::Quietly([] {
            // Looks for a loaded animation window only, so that closing does not first create one.
            if (frmAni* ani = ui::loadedInstance<frmAni>()) ani->KillForm();
        });
    };
    try {
        if (!gDBC || !gDBC->Database() || !gUserOptions)
            throw NumberedError(91, QStringLiteral("The database is not open."));
        db::Database& database = *gDBC->Database();
        // The count and the indexes hold for the whole loop because rows are only ghosted in it;
        // removing them at once would shift the ones that follow.
        const int count = lvwSearch->ListItems().Count();
        for (int i = 1; i <= count; ++i) {
            ui::ListItem* item = lvwSearch->ListItems().Item(i);
            if (!item->Selected()) continue;
            const QString type = item->SubItems(1);
            const BinTarget* target = binTarget(type);
            if (!target) continue;
            // The row is the account's own, found by its key.
            database.execute(QStringLiteral("UPDATE %1 SET PendingDelete = 1, DateDelete = ? WHERE %2 = ? AND UserID = ?")
                                 .arg(QLatin1String(target->table), QLatin1String(target->key)),
                             {db::Value(os::Clock::now()), static_cast<qint64>(wholeNumber(item->Tag())),
                              static_cast<qint64>(gUserOptions->UserID())});
            // Read straight after the update it belongs to. Zero means that no row with this key
            // belongs to the account any more; the throw ends the loop, so the rows after it are
            // not touched.
            if (database.changes() == 0) throw NumberedError(kRowGone, QStringLiteral("The found row is gone."));
            // Ghosted only once the table has been changed, because the ghost mark decides which
            // rows leave the list.
            item->SetGhosted(true);
            tellPanel(type);
        }
        // Reached only when every selected row of a deletable kind was moved; an error goes past
        // the removal, the sound and the notice to the bin.
        modDeclarations::RemoveGhostedItems(*lvwSearch);
        modDeclarations::PlaySound(modDeclarations::SoundDelete);
        if (gRecycleBin) gRecycleBin->BinHasDataNow();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(999, QString::fromLatin1(source), QString(), true, ErrorInfo::from(e));
    }
    // Stands after the try block, so the animation closes after a success and after a caught error
    // alike.
    closeAnimation();
}

void frmSearch::ShowSaveAsNotice() { ui::MsgBox(QStringLiteral("@@@Save Disabled for beta."), ui::vbOKOnly); }

void frmSearch::ShowPrintNotice() { ui::MsgBox(QStringLiteral("@@@Print Disabled for beta"), ui::vbOKOnly); }

// Sets the popup's tools to fit the selection and shows it, for the right button only. An empty
// list or no selection gives no popup.
void frmSearch::lvwSearch_MouseUp(int button)
{
    constexpr int kRightButton = 2;
    LatchFreshen();
    if (button != kRightButton) return;
    logged("frmSearch.lvwSearch_MouseUp", [this] {
        if (lvwSearch->ListItems().Count() == 0) return;
        if (!modDeclarations::AnyItemSelected(*lvwSearch)) return;
        // With several rows selected, the kind of this one item decides whether Delete is offered;
        // DeleteItems looks at each row again by itself.
        ui::ListItem* item = lvwSearch->SelectedItem();
        const QString type = item ? item->SubItems(1) : QString();
        const bool many = modDeclarations::MultipleItemsSelected(*lvwSearch);
        const auto enable = [this](const char* name, bool on) {
            // A layout may lack a tool, in which case there is nothing to switch.
            if (ui::CommandBarTool* tool = abFind->FindTool(QString::fromLatin1(name))) tool->SetEnabled(on);
        };
        enable("mnuOpenForEdit", !many);
        enable("mnuDelete", IsDeletableType(type));
        enable("mnuSaveAs", !many);
        enable("mnuPrint", true);
        // A bar without a loaded layout has no such band, and the right click then shows nothing.
        if (ui::CommandBarBand* band = abFind->FindBand(QStringLiteral("popupFind"))) band->PopupMenu(-1, -1);
    });
}

// A name that matches none of the four does nothing. The pointer is set back after the quiet step,
// so it covers each of the branches.
void frmSearch::abFind_Click(ui::CommandBarTool* tool)
{
    if (!tool) return;
    ui::setScreenPointer(ui::Pointer::Hourglass);
    ErrorSteps::Quietly([&] {
        const QString name = tool->Name();
        if (name == QLatin1String("mnuOpenForEdit"))
            OpenItem();
        else if (name == QLatin1String("mnuDelete"))
            DeleteItems();
        else if (name == QLatin1String("mnuSaveAs"))
            ShowSaveAsNotice();
        else if (name == QLatin1String("mnuPrint"))
            ShowPrintNotice();
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmSearch::abFind_Reset()
{
    // Opens a layout under the same file name that LoadToolbar uses for the account's own bar.
    ErrorSteps::Quietly([this] { modDeclarations::OpenToolbarFile(*abFind, QStringLiteral("find.tb")); });
}
