/*
 * Lists the account's diaries as icons and runs the commands that create, export, rename, delete
 * and restore them or set a default template. GetDiaryNames fills rows_ and the list together, and
 * LoadTemplateNames fills the combo and templateIDs_ in step. Commands find their diary through
 * the selected item's tag, while ClickedIndex, cleared by a mouse press and set by an item click,
 * gates delete, undelete and rename. Changes are stored first and shown afterwards, and dirty_
 * tells the owner that diaries were added, deleted, restored or renamed.
 */
#include "diary/frmDiaryMgr.h"

#include "core/ErrorSteps.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/SaveOutcome.h"
#include "core/clsCDLG.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsForms.h"
#include "diary/DiaryTemplateChoices.h"
#include "diary/clsDiaryMgr.h"
#include "diary/frmNewDiary.h"
#include "exchange/clsIO.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/clsPanels.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Value.h"
#include "platform/ui/BarIcon.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QLabel>
#include <algorithm>
#include <functional>

namespace {

// Caption of combo entry 0, which pairs with ID 0 in templateIDs_. ShowDefaultTemplate also shows
// it for a diary without a default.
const QString kNoTemplate = QStringLiteral("[No Template]");
// "There was an error updating the changes to this record."
constexpr long kSaveAsFailed = 6;
// Shares its message number with the other two failures; the lead text handed over with it tells
// the user which action failed.
constexpr long kRenameFailed = 6;
constexpr long kTemplateChoiceFailed = 6;

// Runs one step of a procedure; a failure is logged silently under the
// procedure's name and the next step runs.
void logged(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, 999); }

// Called when the user clicks an item, releases a key or moves or releases the mouse over the
// list.
void latchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

clsDiaryMgr& diaries()
{
    // Throwing here spares the callers a null test. They call this inside a logged step or a try
    // block, so the exception ends their command and does not leave the event handler.
    if (!gDiaryMgr) throw NumberedError(91, QStringLiteral("The diaries are not loaded."));
    return *gDiaryMgr;
}

// The diary an item stands for (its tag).
long diaryOf(const ui::ListItem& item) { return item.Tag().toLong(); }

// The diary open in the main window; 0 when none is.
long currentDiaryID() { return gConductor ? gConductor->CurrentDiaryID() : 0; }

} // namespace

frmDiaryMgr::frmDiaryMgr() : ui::Form(QStringLiteral("frmDiaryMgr"))
{
    setWindowTitle(QStringLiteral("Diary Manager"));
    // Sizes are in twips, 1440 to the inch: at 96 dpi a pixel is 15 twips, so 6900 by 4800 comes
    // to 460 by 320 pixels.
    resize(ui::twips(6900), ui::twipsY(4800));

    // The two keys tell a daily diary (DAY) from the other kind (FF). GetDiaryNames picks one per
    // row, and the rename handler reads the item's icon key back to decide how to build the main
    // window's title, so a changed key must change in all three places.
    imglstDiary.Add(QStringLiteral("DAY"), ui::barIcon(QStringLiteral("x-office-calendar"), QStringLiteral("DAY")));
    imglstDiary.Add(QStringLiteral("FF"), ui::barIcon(QStringLiteral("folder"), QStringLiteral("FF")));

    abDiaryMgr = new ui::CommandBar(this);
    abDiaryMgr->setObjectName(QStringLiteral("abDiaryMgr"));
    BuildBar();

    lvwDiaryMgr = new ui::ListView(this);
    lvwDiaryMgr->SetName(QStringLiteral("lvwDiaryMgr"));
    lvwDiaryMgr->SetIcons(&imglstDiary);
    lvwDiaryMgr->SetSmallIcons(&imglstDiary);
    // A click on the selected item opens its name for editing.
    lvwDiaryMgr->SetLabelEdit(ui::lvwAutomatic);

    StatusBar1 = new ui::StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->AddPanel();

    connect(abDiaryMgr, &ui::CommandBar::Click, this, [this](ui::CommandBarTool* tool, int) { abDiaryMgr_Click(tool); });
    connect(abDiaryMgr, &ui::CommandBar::ComboSelChange, this, &frmDiaryMgr::cboTemplate_Chosen);
    connect(lvwDiaryMgr, &ui::ListView::ItemClick, this, &frmDiaryMgr::lvwDiaryMgr_ItemClick);
    // Names are edited only on an item the user has clicked (F2, a click on
    // the selected item, the rename command), as the other commands act.
    connect(lvwDiaryMgr, &ui::ListView::BeforeLabelEdit, this, [this](int& cancel) {
        if (ClickedIndex == -1) cancel = 1;
    });
    connect(lvwDiaryMgr, &ui::ListView::AfterLabelEdit, this, &frmDiaryMgr::lvwDiaryMgr_AfterLabelEdit);
    connect(lvwDiaryMgr, &ui::ListView::KeyUp, this, &frmDiaryMgr::lvwDiaryMgr_KeyUp);
    connect(lvwDiaryMgr, &ui::ListView::MouseDown, this, &frmDiaryMgr::lvwDiaryMgr_MouseDown);
    connect(lvwDiaryMgr, &ui::ListView::MouseMove, this, [] { latchFreshen(); });
    connect(lvwDiaryMgr, &ui::ListView::MouseUp, this, &frmDiaryMgr::lvwDiaryMgr_MouseUp);
}

frmDiaryMgr::~frmDiaryMgr() = default;

// Diary 12 gets the key "D12". The letter keeps the key from being a bare number; code that needs
// the ID reads the item's tag instead.
QString frmDiaryMgr::ItemKey(long diaryID) { return QStringLiteral("D") + QString::number(diaryID); }

void frmDiaryMgr::BuildBar()
{
    struct ToolEntry {
        const char* name;
        const char* caption;
        const char* tip;
        const char* icon;
    };
    // The names are the link between the parts: the bands below place tools by name and
    // abDiaryMgr_Click picks the command by name. A tool added here also needs a place in a band
    // and a branch there, or its click ends in the "Else:" message box.
    const ToolEntry tools[] = {
        {"mnuNew", "&New", "New Diary...", "document-new"},
        {"mnuSaveAs", "&Save As...", "Save As...", "document-save-as"},
        {"mnuDelete", "&Delete", "Delete Selected Diary...", "edit-delete"},
        {"mnuRename", "&Rename...", "Rename selected diary...", ""},
        {"mnuShowDeleted", "S&how Deleted Diaries...", "Show all Diaries including Deleted", ""},
        {"mnuUndelete", "&Undelete Diary", "Undelete selected diary", ""},
        {"cboTemplate", "Default Template", "Default Template for new entry", ""},
    };
    for (const ToolEntry& entry : tools) {
        ui::CommandBarTool* tool = abDiaryMgr->AddTool(QString::fromLatin1(entry.name));
        tool->SetCaption(QString::fromLatin1(entry.caption));
        tool->SetToolTipText(QString::fromLatin1(entry.tip));
        tool->SetCategory(QStringLiteral("Actions"));
        // An empty string in the table means the tool has no icon, so no icon name is set.
        if (*entry.icon) tool->SetIconName(QString::fromLatin1(entry.icon));
    }
    abDiaryMgr->Tool(QStringLiteral("mnuSaveAs"))->SetDescription(QStringLiteral("Saves selected item(s) to disk"));
    ui::CommandBarTool* combo = abDiaryMgr->Tool(QStringLiteral("cboTemplate"));
    // Only the account's templates can be chosen, never typed.
    combo->MakeCombo(ui::CommandBarTool::ComboStyle::ListOnly);
    combo->SetComboWidth(2400);

    // One toolbar and three popup menus share the same tools. The popups match the three cases of
    // a right click: on a diary, on empty space, and on a deleted diary, which is the one place
    // that offers undelete.
    const std::pair<const char*, std::vector<const char*>> bands[] = {
        {"tbActions", {"mnuNew", "mnuSaveAs", "mnuDelete", "cboTemplate"}},
        {"popupRightMenu", {"mnuNew", "mnuSaveAs", "mnuRename", "mnuDelete", "mnuShowDeleted"}},
        {"popupRightListview", {"mnuShowDeleted"}},
        {"popupGhosted", {"mnuUndelete", "mnuShowDeleted"}},
    };
    for (const auto& [name, places] : bands) {
        const bool toolBar = QLatin1String(name) == QLatin1String("tbActions");
        ui::CommandBarBand* band = abDiaryMgr->AddBand(
            QString::fromLatin1(name), toolBar ? ui::CommandBarBand::Kind::ToolBar : ui::CommandBarBand::Kind::Popup);
        if (toolBar) band->SetCaption(QStringLiteral("Actions Toolbar"));
        for (const char* place : places) band->AddPlace(QString::fromLatin1(place));
    }
    abDiaryMgr->RecalcLayout();
}

// ---- loading ------------------------------------------------------------------

void frmDiaryMgr::Form_Load()
{
    logged("frmDiaryMgr.Form_Load", [this] { modDeclarations::CenterForm(this); });
    // The view and its sorting are set before the diaries are added. The templates can come last
    // because the combo's text is not set from a diary until an item is clicked.
    SetupListView();
    GetDiaryNames();
    LoadTemplateNames();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmDiaryMgr::Form_Activate() { ui::setScreenPointer(ui::Pointer::Default); }

void frmDiaryMgr::SetupListView()
{
    const char* source = "frmDiaryMgr.SetupListView";
    logged(source, [this] { lvwDiaryMgr->SetView(ui::lvwIcon); });
    logged(source, [this] { lvwDiaryMgr->SetSorted(true); });
    logged(source, [this] { lvwDiaryMgr->SetSortKey(0); });
    logged(source, [this] { lvwDiaryMgr->SetSortOrder(ui::lvwAscending); });
    // Without loaded user options, hot tracking is off.
    logged(source, [this] { lvwDiaryMgr->SetHotTracking(gUserOptions && gUserOptions->HotTracking()); });
    logged(source, [this] { lvwDiaryMgr->SetArrange(ui::lvwAutoTop); });
    logged(source, [this] { lvwDiaryMgr->SetOLEDragMode(ui::oleDragAutomatic); });
    logged(source, [this] { lvwDiaryMgr->SetHideSelection(false); });
}

void frmDiaryMgr::GetDiaryNames()
{
    const char* source = "frmDiaryMgr.GetDiaryNames";
    logged(source, [this] { lvwDiaryMgr->ListItems().Clear(); });
    // rows_ is emptied along with the list, so that neither keeps a diary the other no longer has.
    rows_.clear();
    // Stays null when the query step fails. The failure is then already logged, and the method
    // leaves with an empty list.
    std::unique_ptr<db::Recordset> rows;
    logged(source, [&] {
        if (!gDBC || !gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
        QString sql = QStringLiteral("SELECT DiaryID, DiaryName, DailyDiary, DeletedIs, DefaultTemplateID "
                                     "FROM DIARY_MANAGER WHERE UserID = ?");
        // Deleted diaries keep their row with DeletedIs set, so showing them needs no more than
        // leaving out this condition.
        if (!ShowDeleted) sql += QStringLiteral(" AND DeletedIs = 0");
        rows = gDBC->ExecuteQuery(sql, true, {gUserOptions->UserID()});
        if (!rows) throw NumberedError(3021, QStringLiteral("The account's diaries could not be read."));
    });
    // BOF and EOF together mean that the result has no rows, so there is no first row to move to.
    if (!rows || (rows->IsBOF() && rows->IsEOF())) return;
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
        // Each row is its own logged step: a row that cannot be read is skipped and the loop goes
        // on with the next one.
        logged(source, [&] {
            DiaryRow row;
            row.id = static_cast<long>(rows->Fields(QStringLiteral("DiaryID")).toLong());
            row.name = rows->Fields(QStringLiteral("DiaryName")).asText();
            row.daily = rows->Fields(QStringLiteral("DailyDiary")).toBool();
            row.deleted = rows->Fields(QStringLiteral("DeletedIs")).toBool();
            const db::Value templateID = rows->Fields(QStringLiteral("DefaultTemplateID"));
            // A null default is stored as 0, the same value the "[No Template]" entry has.
            row.defaultTemplateID = templateID.isNull() ? 0 : static_cast<long>(templateID.toLong());
            rows_.insert(row.id, row);
            ui::ListItem* item = lvwDiaryMgr->ListItems().Add(0, ItemKey(row.id), row.name,
                                                              row.daily ? QStringLiteral("DAY") : QStringLiteral("FF"));
            item->SetTag(QString::number(row.id));
            // The ghosted look doubles as the deleted mark: the right click menu tests it to offer
            // undelete.
            item->SetGhosted(row.deleted);
        });
    }
}

void frmDiaryMgr::LoadTemplateNames()
{
    const char* source = "frmDiaryMgr.LoadTemplateNames";
    ui::CommandBarTool* combo = nullptr;
    logged(source, [&] { combo = abDiaryMgr->Tool(QStringLiteral("cboTemplate")); });
    if (!combo) return;
    // templateIDs_ runs parallel to the captions, so position n in one belongs to position n in
    // the other. With templates 7 and 9 it holds 0, 7, 9 beside "[No Template]" and their two
    // captions. Adding to one without the other would store the wrong template for a choice.
    templateIDs_.clear();
    QStringList captions;
    logged(source, [&] {
        combo->ClearItems();
        captions << kNoTemplate;
        templateIDs_.push_back(0);
        for (const DiaryTemplateChoice& choice : AccountTemplateChoices()) {
            captions << choice.caption;
            templateIDs_.push_back(choice.id);
        }
    });
    // A step of its own, so if reading the templates fails, the captions gathered up to then still
    // reach the combo.
    logged(source, [&] { combo->SetList(captions); });
}

// ---- the window ---------------------------------------------------------------

void frmDiaryMgr::Form_Resize()
{
    try {
        const int barHeight = abDiaryMgr->sizeHint().height();
        const int statusHeight = StatusBar1->sizeHint().height();
        abDiaryMgr->setGeometry(0, 0, width(), barHeight);
        StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
        const int margin = ui::twips(60);
        // One margin is left on either side and 60 twips above and below, hence twice the margin
        // and 120. The lower bound of 1 keeps width and height positive when the window is smaller
        // than its bars.
        lvwDiaryMgr->setGeometry(margin, barHeight + ui::twipsY(60), std::max(1, width() - 2 * margin),
                                 std::max(1, height() - barHeight - statusHeight - ui::twipsY(120)));
    } catch (...) {
    }
}

void frmDiaryMgr::Form_QueryUnload(bool& cancel, ui::UnloadMode mode)
{
    // The close box only puts the dialog away: its owner reads IsDirty and
    // then unloads it.
    if (mode == ui::UnloadMode::User && !gFlags.Closing) {
        // Unloads by code, and any unload while the program is closing, are not cancelled here.
        cancel = true;
        Hide();
    }
}

// ---- the bar ------------------------------------------------------------------

void frmDiaryMgr::abDiaryMgr_Click(ui::CommandBarTool* tool)
{
    const char* source = "frmDiaryMgr.abDiaryMgr.Click";
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // Failures end inside this step, so the hourglass set above is replaced by the default pointer
    // whichever command ran and however it ended.
    logged(source, [&] {
        if (!tool) throw NumberedError(91, QStringLiteral("No tool was clicked."));
        const QString name = tool->Name();
        if (name == QLatin1String("mnuNew")) {
            DoNew();
        } else if (name == QLatin1String("mnuDelete")) {
            DoDelete();
        } else if (name == QLatin1String("mnuRename")) {
            DoRename();
        } else if (name == QLatin1String("mnuSaveAs")) {
            DoSaveAs();
        } else if (name == QLatin1String("mnuShowDeleted")) {
            // The check mark is flipped first and then copied to ShowDeleted, which GetDiaryNames
            // reads when it builds its query.
            tool->SetChecked(!tool->Checked());
            ShowDeleted = tool->Checked();
            GetDiaryNames();
        } else if (name == QLatin1String("mnuUndelete")) {
            DoUndelete();
        } else {
            ui::MsgBox(QStringLiteral("Else: ") + name, ui::vbOKOnly);
        }
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmDiaryMgr::cboTemplate_Chosen(ui::CommandBarTool* tool)
{
    logged("frmDiaryMgr.abDiaryMgr.ComboSelChange", [&] {
        if (!tool || tool->Name() != QLatin1String("cboTemplate")) return;
        const std::optional<long> diary = SelectedDiaryID();
        if (!diary) return;
        // The chosen entry's own ID: "[No Template]" (and an empty text) is 0.
        const qsizetype entry = tool->List().indexOf(tool->Text());
        // With IDs 0, 7, 9, the third caption has index 2 and gives 9. Index 0 and the -1 for a
        // text not in the list both give 0, and the size test keeps the index inside the vector.
        const long templateID =
            entry > 0 && static_cast<size_t>(entry) < templateIDs_.size() ? templateIDs_[static_cast<size_t>(entry)] : 0;
        if (!gDBC || !gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
        try {
            // The account's ID is part of the condition, so a diary of another account cannot be
            // changed from here.
            ConnectedDatabase().execute(
                QStringLiteral("UPDATE DIARY_MANAGER SET DefaultTemplateID = ? WHERE DiaryID = ? AND UserID = ?"),
                {static_cast<qint64>(templateID), static_cast<qint64>(*diary), gUserOptions->UserID()});
        } catch (const std::exception& e) {
            // The diary keeps its stored default: the combo shows it again,
            // and the user learns why the choice was not taken.
            const auto row = rows_.constFind(*diary);
            const QString name = row != rows_.cend() ? row->name : QString();
            // This can restore the old choice because rows_ still holds the stored default: it is
            // changed further down, after the update has succeeded.
            logged("frmDiaryMgr.abDiaryMgr.ComboSelChange", [&] { ShowDefaultTemplate(*diary); });
            SaveOutcome::Tell({kTemplateChoiceFailed, QStringLiteral("frmDiaryMgr.cboTemplate_Chosen"),
                               QStringLiteral("The default template of the diary \"%1\" was not changed: ").arg(name)},
                              ErrorInfo::from(e));
            return;
        }
        if (auto row = rows_.find(*diary); row != rows_.end()) row->defaultTemplateID = templateID;
        // The register answers the editors' template look-ups: read it again.
        if (gDiaryMgr) gDiaryMgr->EnumerateDiaries(true);
    });
}

// ---- commands -----------------------------------------------------------------

void frmDiaryMgr::DoNew()
{
    const char* source = "frmDiaryMgr.DoNew";
    // Put away for good: once this command ends, the owner's modal wait for
    // the manager is over and the new-diary dialog stands in its place.
    logged(source, [this] {
        ui::setScreenPointer(ui::Pointer::Hourglass);
        Hide();
    });
    // Stays null if the dialog cannot be created; the later steps test for that.
    frmNewDiary* dialog = nullptr;
    logged(source, [&] {
        dialog = &ui::defaultInstance<frmNewDiary>();
        dialog->Show(ui::vbModal);
        abDiaryMgr->ResetHooks();
    });
    logged(source, [&] {
        // The dialog's result is read before it is unloaded in the next step. The list is read
        // again when a diary was made, and dirty_ passes the news on to this window's own owner.
        if (dialog && dialog->IsDirty()) {
            dirty_ = true;
            GetDiaryNames();
        }
    });
    logged(source, [&] {
        if (dialog) dialog->Unload();
    });
}

void frmDiaryMgr::DoSaveAs()
{
    const QString source = QStringLiteral("frmDiaryMgr.DoSaveAs");
    // Acts on the selected item, whatever was clicked last.
    clsCDLG dialog;
    // An empty path means there is nothing to write; the window is then simply shown again.
    const QString path = dialog.ShowSaveAs(0);
    Hide();
    if (!path.isEmpty()) {
        modDeclarations::ShowProgress(QStringLiteral("Saving Item(s)..."), 10);
        modDeclarations::StepProgress();
        try {
            const long format = dialog.FileType();
            std::optional<QStringList> content;
            // With no item selected, content stays unset and the list of entries below is empty.
            if (const std::optional<long> diary = SelectedDiaryID()) content = diaries().OutputDiary(*diary);
            // Entry 0 of the output is always empty; the entries follow it.
            QStringList entries = content ? *content : QStringList();
            // An output of "", A, B becomes A, B. The test matters because removing from an empty
            // list is not allowed.
            if (!entries.isEmpty()) entries.removeFirst();
            // The write logs its failure without a word: the user must not
            // take the file as saved.
            if (const long failed = clsIO().SaveFile(format, path, IOData{TextKind::Rich, entries}, true, 0); failed != 0)
                throw NumberedError(failed, QStringLiteral("\"%1\" could not be saved.").arg(path));
        } catch (const std::exception& e) {
            // Told as a failed update, with what went wrong as the further text.
            const ErrorInfo failure = ErrorInfo::from(e);
            if (gErrors) gErrors->ErrorRaise(kSaveAsFailed, source, failure.description, false, failure);
        }
        // Reached after success and failure alike, since the catch above keeps standard exceptions
        // from leaving; otherwise the progress window would stay open.
        modDeclarations::StepProgress();
        modDeclarations::CloseProgress();
    }
    // Back to the user, the export done or not.
    Show(ui::vbModal);
    abDiaryMgr->ResetHooks();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmDiaryMgr::DoDelete()
{
    // The last mouse press hit empty space. The list may still have a selected item then, and this
    // keeps the command from acting on it.
    if (ClickedIndex == -1) return;
    logged("frmDiaryMgr.DoDelete", [this] {
        const std::optional<long> diary = SelectedDiaryID();
        if (!diary || !diaries().DeleteDiary(*diary)) return;
        // The diary open in the main window is gone: show the welcome page.
        if (*diary == currentDiaryID()) {
            // Skipped when the main window is not loaded or has no panels.
            if (frmContainer* main = ui::loadedInstance<frmContainer>(); main && main->Panels)
                main->Panels->ChangePanel(1, 0);
        }
        dirty_ = true;
        GetDiaryNames();
    });
}

void frmDiaryMgr::DoUndelete()
{
    if (ClickedIndex == -1) return;
    try {
        if (const std::optional<long> diary = SelectedDiaryID()) diaries().UnDeleteDiary(*diary);
    } catch (...) {
    }
    dirty_ = true;
    // Reading the list again is what removes the ghosted look from a restored diary, as that look
    // is set while the rows are read.
    GetDiaryNames();
}

void frmDiaryMgr::DoRename()
{
    if (ClickedIndex == -1) return;
    try {
        // This merely opens the name for editing. The rename itself happens in
        // lvwDiaryMgr_AfterLabelEdit once the user has finished typing.
        lvwDiaryMgr->StartLabelEdit();
    } catch (...) {
    }
}

// ---- the list -----------------------------------------------------------------

std::optional<long> frmDiaryMgr::SelectedDiaryID() const
{
    // An empty optional means that no item is selected, which callers must tell apart from an ID.
    const ui::ListItem* item = lvwDiaryMgr->SelectedItem();
    if (!item) return std::nullopt;
    return diaryOf(*item);
}

void frmDiaryMgr::lvwDiaryMgr_ItemClick(ui::ListItem* item)
{
    latchFreshen();
    logged("frmDiaryMgr.lvwDiaryMgr_ItemClick", [&] {
        if (!item) return;
        // Undoes the -1 set by the mouse press, so after a click on a diary the gated commands
        // work.
        ClickedIndex = item->Index();
        ShowDefaultTemplate(diaryOf(*item));
    });
}

void frmDiaryMgr::ShowDefaultTemplate(long diary)
{
    ui::CommandBarTool* combo = abDiaryMgr->Tool(QStringLiteral("cboTemplate"));
    const auto row = rows_.constFind(diary);
    // A diary not found in rows_ is treated like one without a default.
    const long templateID = row != rows_.cend() ? row->defaultTemplateID : 0;
    if (templateID <= 0) {
        combo->SetText(kNoTemplate);
        return;
    }
    // The template's caption; empty when it is gone (or in the bin).
    const auto entry = std::find(templateIDs_.cbegin() + 1, templateIDs_.cend(), templateID);
    // The position found in templateIDs_ is also the caption's position: for ID 9 in 0, 7, 9 it is
    // 2, so caption 2 is shown. The search starts behind entry 0, which stands for no template.
    combo->SetText(entry == templateIDs_.cend() ? QString() : combo->List().at(entry - templateIDs_.cbegin()));
}

void frmDiaryMgr::lvwDiaryMgr_AfterLabelEdit(int& cancel, QString& newString)
{
    // An edit the user abandoned renames nothing.
    if (newString.isNull()) return;
    try {
        const ui::ListItem* item = lvwDiaryMgr->SelectedItem();
        // Without an item there is no diary to rename, so the edit is cancelled and the old name
        // stays.
        if (!item) {
            cancel = 1;
            return;
        }
        const long diary = diaryOf(*item);
        clsDiaryMgr& manager = diaries();
        // Copied before newString is handed to RenameDiary, so the failure message quotes the text
        // as the user typed it.
        const QString typed = newString;
        QString refusal;
        // A failure to store the name gets its own handler, because the user must be told of it.
        // The outer one logs other failures silently.
        try {
            refusal = manager.RenameDiary(diary, newString);
        } catch (const std::exception& e) {
            // The name was not stored, and the list shows the stored name
            // again: the box holds the name typed, so that it can be typed
            // again, and why it was not stored.
            cancel = 1;
            SaveOutcome::Tell({kRenameFailed, QStringLiteral("clsDiaryMgr.RenameDiary"),
                               QStringLiteral("The diary was not renamed to \"%1\": ").arg(typed)},
                              ErrorInfo::from(e));
            return;
        }
        // A text returned here is the reason the name was turned down; an empty one means the
        // rename went through.
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::vbOKOnly);
            cancel = 1;
            return;
        }
        dirty_ = true;
        // The main window's title names the open diary, so it changes only when that is the one
        // renamed.
        if (diary == currentDiaryID()) {
            if (frmContainer* main = ui::loadedInstance<frmContainer>()) {
                if (item->Icon() == QLatin1String("DAY")) {
                    main->lblTitle->setText(newString);
                    // For a daily diary the title also carries the selected tab: "Work" with the
                    // tab "Monday" gives "Work -- Monday". With no open entries it is just "Work".
                    const QString tab = main->tabDiary->TabCaption(main->tabDiary->SelectedIndex());
                    if (tab != QLatin1String("No Open Entries"))
                        main->lblTitle->setText(newString + QStringLiteral(" -- ") + tab);
                } else {
                    main->lblTitle->setText(newString);
                }
            }
        }
        // The list is not read again after a rename, so the cached name is updated here; the
        // message about a refused template choice quotes it.
        if (auto row = rows_.find(diary); row != rows_.end()) row->name = newString;
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(999, QStringLiteral("frmDiaryMgr.lvwDiaryMgr_AfterLableEdit"), QString(), true,
                                ErrorInfo::from(e));
    }
}

void frmDiaryMgr::lvwDiaryMgr_KeyUp(int keyCode, int)
{
    latchFreshen();
    if (ClickedIndex == -1) return;
    try {
        if (keyCode == ui::vbKeyDelete)
            DoDelete();
        else if (keyCode == ui::vbKeyF1 + 1)
            DoRename();
    } catch (...) {
    }
}

// Assumes a press on empty space until lvwDiaryMgr_ItemClick reports an item. Without this reset,
// commands would go on acting on the diary clicked before.
void frmDiaryMgr::lvwDiaryMgr_MouseDown(int, int, double, double) { ClickedIndex = -1; }

void frmDiaryMgr::lvwDiaryMgr_MouseUp(int button, int, double, double)
{
    latchFreshen();
    if (button != ui::vbRightButton) return;
    logged("frmDiaryMgr.lvwDiaryMgr_MouseUp", [this] {
        // Default for a right click on empty space, where showing deleted diaries is the one
        // command that needs no diary.
        QString band = QStringLiteral("popupRightListview");
        if (ClickedIndex != -1) {
            const ui::ListItem* item = lvwDiaryMgr->SelectedItem();
            // If no item is selected although one was clicked, the ordinary menu is used.
            band = item && item->Ghosted() ? QStringLiteral("popupGhosted") : QStringLiteral("popupRightMenu");
        }
        abDiaryMgr->Band(band)->PopupMenu(-1, -1);
    });
}
