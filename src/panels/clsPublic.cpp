// The public diary panel: its list on the shared list mechanism, the chosen
// entry's text and the author's deletion.
#include "panels/clsPublic.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsText.h"
#include "mainwindow/frmContainer.h"
#include "panels/ListPanel.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

namespace {

// The entries of every account that has a USERS row, but never those of the
// pseudo-account 999 of default rows.
const char* const kEntries = "SELECT * FROM PUBLIC_DIARY INNER JOIN USERS ON PUBLIC_DIARY.UserID = USERS.UserID "
                             "WHERE PUBLIC_DIARY.UserID <> 999 ORDER BY USERS.UserID, DateCreated, "
                             "PUBLIC_DIARY.EntryID";
// Codes 3 and 7 pick message texts: 3 is looked up through GetErrorDescription for a row that
// cannot be found, 7 goes through Shown to ErrorRaise. 99 is the number thrown when the row to
// delete is gone.
constexpr long kReadFailed = 3;
constexpr long kDeleteFailed = 7;
constexpr long kNoRowToDelete = 99;
constexpr long kPublicDiaryFunction = 2;

} // namespace

// The public diary's list: read-only rows of every account, no bar, the
// chosen entry shown in the text box, the Delete key for the author's
// deletion.
class PublicListPanel : public ListPanel {
public:
    // The owner creates this panel from its own constructor and holds it in a unique_ptr, so the
    // reference stays valid for the panel's whole life. Only the reference is stored here; the
    // owner is not called while it is still being built.
    explicit PublicListPanel(clsPublic& owner) : ListPanel(clsPublic::ListDescription()), owner_(owner) {}

    // The entry to choose after the next fill (else the first item).
    std::optional<long> chosen;

    // The text box showing the chosen entry; its pointer moves count as
    // activity.
    void ShowIn(ui::RichTextBox* box)
    {
        // Attached runs this at nearly every entry point, so the usual case is the same box again
        // and nothing is reconnected. On a change the old box is disconnected first, so that its
        // pointer moves stop counting.
        if (box == text_) return;
        if (text_) disconnect(text_, nullptr, this, nullptr);
        text_ = box;
        if (text_)
            connect(text_, &ui::RichTextBox::MouseMove, this,
                    [](int, int, double, double) { frmContainer::LatchFreshenIfLoaded(); });
    }

    // Puts the item's entry into the text box; a missing row is only logged
    // and the box keeps what it showed.
    void ShowEntry(ui::ListItem& item)
    {
        frmContainer::LatchFreshenIfLoaded();
        ui::setScreenPointer(ui::Pointer::Hourglass);
        // The lookup and the read run inside Logged, which keeps a failure from leaving here, so
        // the pointer is put back below even when the row is missing.
        Logged("ItemClick", [&] {
            if (!FindRow(item)) throw NumberedError(999, clsErrors::GetErrorDescription(kReadFailed));
            if (text_) text_->SetTextRTF(Rows()->Fields(QStringLiteral("DiaryEntry")).asText());
        });
        ui::setScreenPointer(ui::Pointer::Default);
    }

protected:
    double PanelWidth() const override
    {
        return gUserOptions ? static_cast<double>(gUserOptions->SplitPublicV()) : 0.0;
    }

    std::unique_ptr<db::Recordset> OpenRows() override
    {
        if (!gDBC) throw NumberedError(91, QStringLiteral("The database is not open."));
        return gDBC->ExecuteQuery(QString::fromLatin1(kEntries), true);
    }

    void AfterEmpty() override
    {
        // Without this the box would go on showing the last entry after it was deleted.
        if (text_) text_->SetText(QString());
    }

    void AfterFill() override
    {
        Logged("CreateIcons", [this] {
            ui::ListView& list = *List();
            // Items are found by their tag, which holds the EntryID as text: a chosen 42 looks for
            // "42". An entry that is not listed falls back to the first item; the collection
            // counts from 1.
            ui::ListItem* item = chosen ? list.FindItem(QString::number(*chosen), ui::lvwTag) : nullptr;
            if (!item) item = list.ListItems().Item(1);
            // Selection and text are set together, because DeleteEntry acts on the selected item
            // and the user judges by the text shown.
            list.SetSelectedItem(item);
            ShowEntry(*item);
        });
    }

    void ItemClicked(ui::ListItem* item) override
    {
        // A null item leaves the box as it is.
        if (item) ShowEntry(*item);
    }

    void ShowFound(ui::ListItem& item) override { ShowEntry(item); }

    void DeleteKey() override
    {
        ui::setScreenPointer(ui::Pointer::Hourglass);
        owner_.DeleteEntry();
        ui::setScreenPointer(ui::Pointer::Default);
    }

private:
    clsPublic& owner_;
    ui::RichTextBox* text_ = nullptr;
};

clsPublic::clsPublic() : panel_(std::make_unique<PublicListPanel>(*this)) {}

// Defined here because the header only declares PublicListPanel, and the unique_ptr needs the
// complete type to destroy it.
clsPublic::~clsPublic() = default;

ListPanelDescription clsPublic::ListDescription()
{
    ListPanelDescription d;
    d.className = QStringLiteral("clsPublic");
    d.table = QStringLiteral("PUBLIC_DIARY");
    d.keyColumn = QStringLiteral("EntryID");
    d.functionCode = kPublicDiaryFunction;
    d.columns = {
        {QStringLiteral("UserName"), 0.63, ui::lvwColumnLeft,
         [](const db::Recordset& r) { return r.Fields(QStringLiteral("UserName")).asText(); }},
        {QStringLiteral("Date Created"), 0.4, ui::lvwColumnRight,
         [](const db::Recordset& r) {
             return modDeclarations::FormatGeneralDate(r.Fields(QStringLiteral("DateCreated")));
         }},
    };
    // Pairs the step names given to Logged with this panel's own procedure names, so ItemClick
    // stands against lvwPublic_ItemClick.
    d.procedureNames = {{QStringLiteral("GetData"), QStringLiteral("RefreshData")},
                        {QStringLiteral("CreateIcons"), QStringLiteral("CreateList")},
                        {QStringLiteral("ItemClick"), QStringLiteral("lvwPublic_ItemClick")}};
    d.view = ui::lvwReport;
    d.arrange = false;
    // DeleteEntry and the text box both work on one entry at a time.
    d.multiSelect = false;
    d.narrowColumnWidth = 800;
    d.pressPopupBand = QStringLiteral("popupRightGeneral");
    return d;
}

// The pointer is not owned by the caller and is valid only as long as this object.
ListPanel* clsPublic::Panel() const { return panel_.get(); }

PublicListPanel& clsPublic::Attached()
{
    // The main window may set the controls after construction, so they are compared at each use
    // and the list is attached only when it differs. The null is the bar, which this panel does
    // not have.
    if (panel_->List() != lvwPublic) panel_->Attach(lvwPublic, nullptr);
    panel_->ShowIn(rtfPublic);
    return *panel_;
}

void clsPublic::MyInitialize()
{
    PublicListPanel& panel = Attached();
    // The entries are read here, never written back from the box.
    ErrorSteps::Quietly([this] {
        if (rtfPublic) rtfPublic->SetLocked(true);
    });
    panel.MyInitialize();
}

void clsPublic::RefreshData(std::optional<long> entryID)
{
    PublicListPanel& panel = Attached();
    // Before the panel's first showing there is no list to fill, and the
    // main bar's tools belong to the panel in front.
    if (!lvwPublic) return;
    panel.chosen = entryID;
    panel.GetData();
    // The choice counts for this one fill, where AfterFill reads it; a later fill without an ID
    // starts at the first item again.
    panel.chosen.reset();
}

bool clsPublic::DataPresent() const { return panel_->DataPresent(); }

void clsPublic::NavigateTo(long itemID) { Attached().NavigateTo(itemID); }

QString clsPublic::OutputText() const { return rtfPublic ? rtfPublic->TextRTF() : QString(); }

bool clsPublic::RecycleBinActivity() const { return panel_->RecycleBinActivity(); }

void clsPublic::RecycleBinActivity(bool value) { Attached().RecycleBinActivity(value); }

// Returns normally after a caught failure, so a caller that must know whether the step worked has
// to record it itself, as DeleteEntry does with its flag. Only exceptions derived from
// std::exception are caught.
void clsPublic::Shown(long code, const char* procedure, const QString& lead, const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        const ErrorInfo info = ErrorInfo::from(e);
        if (gErrors)
            gErrors->ErrorRaise(code, QStringLiteral("clsPublic.") + QString::fromLatin1(procedure),
                                lead.isEmpty() ? QString() : lead + info.description, false, info);
    }
}

void clsPublic::DeleteEntry()
{
    Attached();
    if (!DataPresent()) return;
    // Nothing chosen, nothing to delete.
    const ui::ListItem* item = lvwPublic->SelectedItem();
    if (!item) return;
    const QString tag = item->Tag();
    // Declared outside the step so that the close at the end reaches it on every path, including a
    // refusal or a failure.
    std::unique_ptr<db::Recordset> row;
    bool deleted = false;
    Shown(kDeleteFailed, "DeleteEntry", {}, [&] {
        if (!gDBC || !gDBC->Database()) throw NumberedError(91, QStringLiteral("The database is not open."));
        if (!gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
        bool numeric = false;
        const qint64 id = tag.toLongLong(&numeric);
        // The row is read afresh by its key, so the author check and the deletion use what the
        // database holds now. A tag that is not a number leaves the row null and ends in the same
        // error as an entry that is gone.
        if (numeric)
            row = gDBC->Database()->openRecordset(QStringLiteral("SELECT * FROM PUBLIC_DIARY WHERE EntryID = ?"),
                                                  db::RecordsetKind::Dynaset, {id});
        if (!row || (row->IsBOF() && row->IsEOF()))
            throw NumberedError(kNoRowToDelete,
                                QStringLiteral("Could not find the record in the current set to delete it."));
        // Checked before the confirmation, so another author's entry is never asked about. The
        // return leaves only this step; the closing and the tool update below still run.
        if (row->Fields(QStringLiteral("UserID")).toLong() != gUserOptions->UserID()) {
            ui::MsgBox(QStringLiteral("Only the author of this entry can delete it."), ui::vbExclamation | ui::vbOKOnly,
                       QStringLiteral("No Permission to Delete"));
            return;
        }
        if (modDeclarations::ConfirmDelete() != ui::vbYes) return;
        row->Delete();
        // Reached only when Delete did not throw, so the sound and the reload never follow a
        // failed or declined deletion.
        deleted = true;
    });
    if (deleted) {
        // A step of its own, so that a sound that fails does not keep the list from being
        // reloaded.
        Shown(kDeleteFailed, "DeleteEntry", {}, [] { modDeclarations::PlaySound(modDeclarations::SoundDelete); });
        // With no ID given the first remaining entry is shown; when none is left, AfterEmpty
        // clears the box.
        RefreshData();
    }
    ErrorSteps::Quietly([&] {
        if (row) row->Close();
    });
    // Asked again after the reload, because the deletion may have removed the last entry.
    ErrorSteps::Quietly([this] { modDeclarations::EnableEditTools(DataPresent()); });
}
