/*
 * Prepares a panel of the main window when it is first shown and, where needed, refreshes it on
 * later activations. A typical first activation loads the toolbar layout, gets the panel's global
 * object, hands it the window's controls and then initialises it; a flag per panel sends later
 * calls down the shorter path. The actions run as separate steps of a Steps object, so a failure
 * in one does not keep the rest from running. Panels that need it also go through
 * AllDiaries_FirstActivate, whose work is done once for all of them.
 */
#include "mainwindow/clsPanelEvents.h"

#include "periphery/clsPlumeToday.h"

#include "accounts/clsProperties.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "diary/clsEdit.h"
#include "diary/clsRatings.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsContacts.h"
#include "panels/clsFreeForm.h"
#include "panels/clsGoals.h"
#include "panels/clsHoardbox.h"
#include "panels/clsLists.h"
#include "panels/clsNotes.h"
#include "panels/clsPublic.h"
#include "periphery/clsPlumeToday.h"
#include "panels/clsRecycleBin.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TreeView.h"

namespace {

// The main window whose controls the panels use.
frmContainer& Main()
{
    frmContainer* main = ui::loadedInstance<frmContainer>();
    // Steps call this anew instead of sharing one reference, so a missing window fails the single
    // step that asked for it.
    if (!main) throw NumberedError(91, QStringLiteral("Object variable not set"));
    return *main;
}

// Runs the steps of one activation in order; a failing step is logged
// silently under the activation's name and the next one runs.
class Steps {
public:
    explicit Steps(const char* source) : source_(QString::fromLatin1(source)) {}
    Steps& operator()(const std::function<void()>& step)
    {
        // The step runs before this call returns, so its lambda may capture locals by reference.
        // Exceptions not derived from std::exception pass through and end the activation.
        try {
            step();
        } catch (const std::exception& e) {
            if (gErrors) gErrors->ErrorRaise(e, source_, QString(), true);
        }
        return *this;
    }

private:
    QString source_;
};

// Loads the account's layout file into a bar and lays the bar out.
void LoadBarLayout(ui::CommandBar* bar, const char* fileName)
{
    if (!bar || !gUserOptions) throw NumberedError(91, QStringLiteral("Object variable not set"));
    // The file name is appended as it is, so ToolbarPath() has to end with its separator.
    bar->LoadLayout(gUserOptions->ToolbarPath() + QString::fromLatin1(fileName), QString());
    bar->RecalcLayout();
}

// Large icons, small icons and the column headers' sort icons.
void SetThreeImageLists(ui::ListView* list)
{
    if (!list) throw NumberedError(91, QStringLiteral("Object variable not set"));
    frmContainer& main = Main();
    list->SetIcons(&main.imglstLargeIcons);
    list->SetSmallIcons(&main.imglstSmallIcons);
    // Headers and rows share the small icons, so a change to the order of that list affects both.
    list->SetColumnHeaderIcons(&main.imglstSmallIcons);
}

// Turns an empty global pointer into an error for the surrounding step. When an object could not
// be created, each later step that needs it fails here and logs its own entry.
template <class T>
T& Need(const std::unique_ptr<T>& object)
{
    if (!object) throw NumberedError(91, QStringLiteral("Object variable not set"));
    return *object;
}

} // namespace

void clsPanelEvents::ContactsPanel_Activate()
{
    Steps step("clsPanelEvents.ContactsPanel_Activate");
    if (!contactsFirstDone_) {
        // Raised before the steps, so a call that arrives while they run takes the later path, and
        // a failed step is not tried again on the next activation.
        contactsFirstDone_ = true;
        step([this] { AllDiaries_FirstActivate(); });
        step([] {
            // An object that already exists is kept with its state; only a missing one is created.
            if (!gContacts) gContacts = std::make_unique<clsContacts>();
        });
        step([] { LoadBarLayout(Main().abContacts, "contact.tb"); });
        // The object gets its bar and list before MyInitialize, the last step, so that it finds
        // them set.
        step([] { Need(gContacts).abContacts = Main().abContacts; });
        step([] { Need(gContacts).lvwContacts = Main().lvwContacts; });
        step([] { SetThreeImageLists(Main().lvwContacts); });
        step([] { Need(gContacts).MyInitialize(); });
        return;
    }
    step([] {
        // The data is read again only when RecycleBinActivity returns true; otherwise the list
        // stays as it was.
        if (Need(gContacts).RecycleBinActivity()) gContacts->GetData();
    });
}

void clsPanelEvents::NotesPanel_Activate()
{
    Steps step("clsPanelEvents.NotesPanel_Activate");
    if (!notesFirstDone_) {
        notesFirstDone_ = true;
        // The setup follows the contacts panel's, but without AllDiaries_FirstActivate.
        step([] {
            if (!gNotes) gNotes = std::make_unique<clsNotes>();
        });
        step([] { LoadBarLayout(Main().abNotes, "notes.tb"); });
        step([] { Need(gNotes).abNotes = Main().abNotes; });
        step([] { Need(gNotes).lvwNotes = Main().lvwNotes; });
        step([] { SetThreeImageLists(Main().lvwNotes); });
        step([] { Need(gNotes).MyInitialize(); });
        return;
    }
    step([] {
        if (Need(gNotes).RecycleBinActivity()) gNotes->GetData();
    });
}

void clsPanelEvents::RecycleBin_Activate()
{
    Steps step("clsPanelEvents.RecycleBin_Activate");
    if (!binFirstDone_) {
        binFirstDone_ = true;
        step([] { LoadBarLayout(Main().abBin, "rbin.tb"); });
        // The bin object is not created here: it has to exist before the first activation, or the
        // steps that use it only log errors.
        step([] { Need(gRecycleBin).abBin = Main().abBin; });
        step([] { Need(gRecycleBin).lvwBin = Main().lvwBin; });
        step([] { SetThreeImageLists(Main().lvwBin); });
    }
    // Every activation, the first included, rebuilds the bin's list.
    step([] { Need(gRecycleBin).DisplayItems(false); });
}

void clsPanelEvents::Scrapbook_Activate()
{
    Steps step("clsPanelEvents.Scrapbook_Activate");
    // There is no refresh path: later activations leave the editor and its text as they are.
    if (scrapbookFirstDone_) return;
    step([] { LoadBarLayout(Main().abScrapbook, "scraps.tb"); });
    step([this] { AllDiaries_FirstActivate(); });
    // A new editor replaces whatever the pointer held, unlike the panels that keep an existing
    // object.
    step([] { gEditScrapbook = std::make_unique<clsEdit>(); });
    step([] { Need(gEditScrapbook).rtfEdit(Main().rtfScrapbook); });
    step([] { Need(gEditScrapbook).abEditbar(Main().abScrapbook); });
    // The same class serves the scrapbook, the biography and the daily diary, so the mode has to
    // be set before MyInitialize runs.
    step([] { Need(gEditScrapbook).EditMode(clsEdit::Scrapbook); });
    step([] { Need(gEditScrapbook).MyInitialize(); });
    // Raised after the steps, but their logged failures do not stop the method, so a setup that
    // partly failed is not repeated either.
    scrapbookFirstDone_ = true;
}

void clsPanelEvents::FreeFormPanel_Activate()
{
    Steps step("clsPanelEvents.FreeFormPanel_Activate");
    if (freeFormFirstDone_) {
        // Stays true for an editor with no changes, so its tree is read again. A save that returns
        // but leaves the editor dirty turns it false.
        bool saved = true;
        step([&saved] {
            if (!Need(gFreeForm).IsDirty()) return;
            gFreeForm->SaveData();
            saved = !gFreeForm->IsDirty();
        });
        // A save that failed has told the user; the tree is not read again
        // over the text it could not write, which stays on screen.
        if (saved) step([] { Need(gFreeForm).ReOpenTree(); });
        return;
    }
    step([this] { AllDiaries_FirstActivate(); });
    step([] { LoadBarLayout(Main().abFreeForm, "fform.tb"); });
    step([] { LoadBarLayout(Main().abFreeFormTree, "fftree.tb"); });
    step([] { gFreeForm = std::make_unique<clsFreeForm>(); });
    step([] { Need(gFreeForm).tvwFreeForm = Main().tvwFreeForm; });
    step([] {
        // Taken from the object, not from the window, so this step also depends on the assignment
        // before it.
        ui::TreeView* tree = Need(gFreeForm).tvwFreeForm;
        if (!tree) throw NumberedError(91, QStringLiteral("Object variable not set"));
        tree->SetImageList(&Main().imglstSmallIcons);
    });
    step([] { Need(gFreeForm).rtfEdit(Main().rtfFreeForm); });
    step([] { Need(gFreeForm).abEditbar(Main().abFreeForm); });
    step([] { Need(gFreeForm).abTreebar = Main().abFreeFormTree; });
    step([] { Need(gFreeForm).MyInitialize(); });
    freeFormFirstDone_ = true;
}

void clsPanelEvents::ListsPanel_Activate()
{
    Steps step("clsPanelEvents.ListsPanel_Activate");
    if (listsFirstDone_) {
        step([] { Need(gLists).ShowAgain(); });
        return;
    }
    step([] { LoadBarLayout(Main().abLists, "lists.tb"); });
    step([] { LoadBarLayout(Main().abListsTree, "ltree.tb"); });
    step([this] { AllDiaries_FirstActivate(); });
    step([] { gLists = std::make_unique<clsLists>(); });
    step([] { Need(gLists).lvwLists = Main().lvwLists; });
    // Reads the list back from gLists, so it must follow the assignment above; a list not set
    // there fails the check in SetThreeImageLists.
    step([] { SetThreeImageLists(Need(gLists).lvwLists); });
    step([] { Need(gLists).rtfEdit = Main().rtfLists; });
    step([] { Need(gLists).abEditbar = Main().abLists; });
    step([] { Need(gLists).abTree = Main().abListsTree; });
    step([] { Need(gLists).MyInitialize(); });
    listsFirstDone_ = true;
}

void clsPanelEvents::BioPanel_Activate()
{
    Steps step("clsPanelEvents.BioPanel_Activate");
    if (bioFirstDone_) return;
    step([] { LoadBarLayout(Main().abBio, "bio.tb"); });
    step([this] { AllDiaries_FirstActivate(); });
    // Set up as the scrapbook is: a fresh editor, its controls, the mode, then MyInitialize.
    step([] { gEditBio = std::make_unique<clsEdit>(); });
    step([] { Need(gEditBio).rtfEdit(Main().rtfBio); });
    step([] { Need(gEditBio).abEditbar(Main().abBio); });
    step([] { Need(gEditBio).EditMode(clsEdit::Biography); });
    step([] { Need(gEditBio).MyInitialize(); });
    bioFirstDone_ = true;
}

void clsPanelEvents::PublicDiaryPanel_Activate()
{
    Steps step("clsPanelEvents.PublicDiary_Activate");
    if (publicFirstDone_) {
        // Refreshed on each later activation, without asking about the recycle bin first as the
        // contacts, notes, goals and safe panels do.
        step([] { Need(gPublic).RefreshData(); });
        return;
    }
    publicFirstDone_ = true;
    step([] {
        if (!gPublic) gPublic = std::make_unique<clsPublic>();
    });
    step([] { Need(gPublic).rtfPublic = Main().rtfPublic; });
    step([] { Need(gPublic).lvwPublic = Main().lvwPublic; });
    step([] {
        ui::ListView* list = Need(gPublic).lvwPublic;
        if (!list) throw NumberedError(91, QStringLiteral("Object variable not set"));
        // Only the headers get icons here; the rows get neither large nor small ones.
        list->SetColumnHeaderIcons(&Main().imglstSmallIcons);
    });
    step([] { Need(gPublic).MyInitialize(); });
}

void clsPanelEvents::GoalsPanel_Activate()
{
    Steps step("clsPanelEvents.GoalsPanel_Activate");
    if (!goalsFirstDone_) {
        goalsFirstDone_ = true;
        step([] { LoadBarLayout(Main().abGoals, "goals.tb"); });
        step([] {
            if (!gGoals) gGoals = std::make_unique<clsGoals>();
        });
        step([] { Need(gGoals).abGoals = Main().abGoals; });
        // The window calls this list lvUse and the goals object calls it lvwGoal; both names mean
        // the same control.
        step([] { Need(gGoals).lvwGoal = Main().lvUse; });
        step([] { SetThreeImageLists(Main().lvUse); });
        step([] { Need(gGoals).MyInitialize(); });
        return;
    }
    step([] {
        if (Need(gGoals).RecycleBinActivity()) gGoals->GetData();
    });
}

void clsPanelEvents::HBoxPanel_Activate()
{
    Steps step("clsPanelEvents.HBoxPanel_Activate");
    if (!hboxFirstDone_) {
        hboxFirstDone_ = true;
        step([] {
            if (!gHoardbox) gHoardbox = std::make_unique<clsHoardbox>();
        });
        step([] { LoadBarLayout(Main().abSafe, "safe.tb"); });
        // The bar is abSafe on the window and abHBox in the object.
        step([] { Need(gHoardbox).abHBox = Main().abSafe; });
        step([] { Need(gHoardbox).lvwSafe = Main().lvwSafe; });
        step([] { SetThreeImageLists(Main().lvwSafe); });
        step([] { Need(gHoardbox).MyInitialize(); });
        return;
    }
    step([] {
        if (Need(gHoardbox).RecycleBinActivity()) gHoardbox->GetData();
    });
}

void clsPanelEvents::WelcomePanel_Activate()
{
    if (welcomeFirstDone_) return;
    // A missing or unreadable page leaves the box as it was; it is not tried
    // again.
    try {
        const QString page = clsPlumeToday::PageFile();
        // An empty path skips the load and still counts as done, so a page that appears later in
        // the run is not picked up here.
        if (!page.isEmpty()) Main().rtfWelcome->LoadFile(page);
    } catch (...) {
    }
    welcomeFirstDone_ = true;
}

void clsPanelEvents::DiaryPanel_Activate(long diaryID, long previousDiaryID)
{
    Steps step("clsPanelEvents.DiaryPanel_Activate");
    // Set on each activation, before either path and outside the steps.
    gFlags.DiaryPanelOpened = true;
    if (!diaryFirstDone_) {
        // The editor opens the conductor's current diary, which the history
        // call has just set.
        step([] { LoadBarLayout(Main().abEdit, "d_diary.tb"); });
        step([this] { AllDiaries_FirstActivate(); });
        step([] { gEditDiary = std::make_unique<clsEdit>(); });
        // Has to run between creating the editor and EditMode: it hands over the controls that the
        // editor needs when it opens the diary.
        step([this] { SetupEditObject(); });
        step([] { Need(gEditDiary).EditMode(clsEdit::DailyDiary, false); });
    } else {
        // DiarySwitch takes the diary being left first, the reverse of this method's order: an
        // activation with diary 5 after diary 2 calls DiarySwitch(2, 5).
        step([diaryID, previousDiaryID] { Need(gEditDiary).DiarySwitch(previousDiaryID, diaryID); });
    }
    diaryFirstDone_ = true;
}

void clsPanelEvents::AllDiaries_FirstActivate()
{
    if (allDiariesFirstDone_) return;
    // Contacts, scrapbook, free-form, lists, biography and daily diary all call this, and
    // whichever is opened first does the work. The flag goes up beforehand, so a failure is not
    // tried again by the next panel.
    allDiariesFirstDone_ = true;
    // A failure is logged under this method's own name and ends here, so the calling panel's step
    // goes on as if it had succeeded.
    Steps("clsPanelEvents.AllDiaries_FirstActivate")([] { clsProperties().PopulateUDSArray(); });
}

void clsPanelEvents::SetupEditObject()
{
    Steps step("clsPanelEvents.SetupEditObject");
    step([] { Need(gEditDiary).rtfEdit(Main().txtDiary); });
    step([] { Need(gEditDiary).abEditbar(Main().abEdit); });
    step([] { Need(gEditDiary).tabDiary(Main().tabDiary); });
    // gRatings is not created here either; without it the combo is left unfilled, an error is
    // logged and the remaining step still runs.
    step([] { Need(gRatings).UpdateCombo(*Main().cboRatings); });
    // Comes last, once the editor has its text box, bar and tabs.
    step([] { Need(gEditDiary).SetupDiaryBottom(); });
}
