// The list panels' commands: the bar's dispatch, the move to the recycle
// bin, the paste of copied rows, Save As and the bar's layout reset.
#include "panels/ListPanel.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsCDLG.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/frmAni.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsListViews.h"
#include "core/modDeclarationsText.h"
#include "core/modDeclarationsToolbars.h"
#include "exchange/clsIO.h"
#include "exchange/clsPrint.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsRecycleBin.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScreenPointer.h"

#include <QFile>
#include <stdexcept>

namespace {

// Code handed to SaveReport when pasted rows cannot be stored.
constexpr long kAddFailed = 4;
constexpr long kAniMoveToBin = 162;
// Thrown when a selected item has no row behind it; its text is looked up through clsErrors.
constexpr long kDeleteFailed = 7;
// Keys bound in one statement of a paste, well under the engine's limit.
constexpr int kKeysPerStatement = 500;

// One bar tool that works alike in the list panels: the key to match and what to do with the
// panel.
struct SharedKey {
    const char* name;
    std::function<void(ListPanel&)> action;
};

// The table is built on the first call and kept. The view actions dereference the panel's bar and
// list unchecked, so they may run only after SharedTool has found both.
const std::vector<SharedKey>& sharedKeys()
{
    static const std::vector<SharedKey> keys = {
        {"mnuLargeIcons", [](ListPanel& p) { modDeclarations::ChangeListView(*p.Bar(), ui::lvwIcon, *p.List()); }},
        {"mnuSmallIcons",
         [](ListPanel& p) { modDeclarations::ChangeListView(*p.Bar(), ui::lvwSmallIcon, *p.List()); }},
        {"mnuList", [](ListPanel& p) { modDeclarations::ChangeListView(*p.Bar(), ui::lvwList, *p.List()); }},
        {"mnuDetails", [](ListPanel& p) { modDeclarations::ChangeListView(*p.Bar(), ui::lvwReport, *p.List()); }},
        {"mnuSelectAll", [](ListPanel&) { modDeclarations::DoEditSelectAll(); }},
        {"mnuCut", [](ListPanel&) { modDeclarations::DoEditDelete(); }},
        {"mnuCopy", [](ListPanel&) { modDeclarations::DoEditCopy(); }},
        {"mnuPaste", [](ListPanel&) { modDeclarations::DoEditPaste(); }},
        {"mnuFind", [](ListPanel&) { modDeclarations::DoEditFind(); }},
        {"mnuPrint",
         [](ListPanel&) {
             if (gPrint) gPrint->PrintOutput(false, false);
         }},
        {"mnuPrintPreview",
         [](ListPanel&) {
             if (gPrint) gPrint->PrintOutput(true, false);
         }},
        {"mnuSaveAs", [](ListPanel& p) { p.DoSaveAs(); }},
    };
    return keys;
}

} // namespace

// Runs the tool under the hourglass. The action sits inside Logged so that the pointer is set back
// at the end even when it throws.
void ListPanel::ToolClick(const QString& name)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    frmContainer::LatchFreshenIfLoaded();
    // A tool whose action failed was one of the keys: its failure is
    // logged, its name is not shown.
    bool handled = true;
    ErrorSteps::Logged(desc_.className + QLatin1Char('.') + desc_.barName + QStringLiteral("_Click"), [&] {
        const QString key = desc_.upperCaseDispatch ? name.toUpper() : name;
        // The panel's own tools are tried first, so a panel can give a shared key its own meaning;
        // SharedTool is asked only when OwnTool returns false.
        handled = OwnTool(key) || SharedTool(key);
    });
    if (!handled && desc_.showUnknownTool) ui::MsgBox(name);
    ui::setScreenPointer(ui::Pointer::Default);
}

bool ListPanel::SharedTool(const QString& key)
{
    for (const SharedKey& shared : sharedKeys()) {
        const QString sharedName = QString::fromLatin1(shared.name);
        // With upper-case dispatch ToolClick has already raised the key, so the table's name is
        // raised too: "mnuFind" is compared as "MNUFIND".
        const bool equal = desc_.upperCaseDispatch ? key == sharedName.toUpper() : key == sharedName;
        if (!equal) continue;
        // The view commands need the panel's own list and bar.
        const bool view = sharedName == QLatin1String("mnuLargeIcons") ||
                          sharedName == QLatin1String("mnuSmallIcons") || sharedName == QLatin1String("mnuList") ||
                          sharedName == QLatin1String("mnuDetails");
        // A panel without the shared edit keys reports them as not handled, and ToolClick may then
        // show the name as unknown.
        if (!view && !desc_.sharedEditKeys) return false;
        // A view command without a list or bar does nothing, yet counts as handled, so no
        // unknown-tool message appears.
        if (!view || (list_ && bar_)) shared.action(*this);
        return true;
    }
    return false;
}

// BeforeDelete can call the whole thing off. AfterDelete also runs when nothing was selected or
// the user said no, since MoveSelectedToBin does not tell how it ended.
void ListPanel::DoDelete()
{
    if (!BeforeDelete()) return;
    MoveSelectedToBin();
    Logged("DoDelete", [this] { AfterDelete(); });
}

// Marks the selected rows as deleted instead of removing them. Each row is its own step, so one
// that fails does not hold back the others.
void ListPanel::MoveSelectedToBin()
{
    if (!list_ || !modDeclarations::AnyItemSelected(*list_)) return;
    if (modDeclarations::ConfirmDelete() != ui::vbYes) return;
    // Each step of the move goes on after a failure, logged or told.
    const auto step = [this](const std::function<void()>& statement) {
        if (desc_.deleteFailureCode > 0)
            Told(desc_.deleteFailureCode, statement);
        else
            Logged("DoDelete", statement);
    };
    step([] { ui::defaultInstance<frmAni>().Mode(kAniMoveToBin); });
    // The count can be taken once because marking a row leaves the list's items alone until
    // GetData reloads them.
    const int count = list_->ListItems().Count();
    // The time is read once, before the loop, so the rows of one delete carry the same DateDelete.
    const QDateTime now = os::Clock::now();
    const QString deletedOn = modDeclarations::FormatGeneralDate(
        desc_.deletedOnTheDay ? db::Value(now.date()) : db::Value(now));
    for (int i = 1; i <= count; ++i) {
        // Stays false when the item is not selected or its step fails, which keeps the bin from
        // being notified for that row.
        bool moved = false;
        step([&] {
            ui::ListItem* item = list_->ListItems().Item(i);
            if (!item->Selected()) return;
            // FindRow puts rows_ on the item's row, so it has to succeed before Edit. The throw
            // ends this step only; the loop goes on with the next item.
            if (!FindRow(*item)) throw NumberedError(kDeleteFailed, clsErrors::GetErrorDescription(kDeleteFailed));
            rows_->Edit();
            rows_->Fields(QStringLiteral("PendingDelete")) = true;
            rows_->Fields(QStringLiteral("DateDelete")) = deletedOn;
            rows_->Update();
            moved = true;
        });
        if (desc_.binNoticePerRow && moved)
            step([] {
                if (gRecycleBin) gRecycleBin->BinHasDataNow();
            });
    }
    step([] { modDeclarations::PlaySound(modDeclarations::SoundDelete); });
    // Panels that do not notify the bin row by row do it once here, after the loop.
    if (!desc_.binNoticePerRow)
        step([] {
            if (gRecycleBin) gRecycleBin->BinHasDataNow();
        });
    // Reloads the list now that the rows are marked.
    GetData();
    Logged("DoDelete", [] {
        if (frmAni* ani = ui::loadedInstance<frmAni>()) ani->KillForm();
    });
}

// Copies rows inside the database by key, then reloads the list. Needs paste columns, an open gDBC
// and the user options; without them it returns silently.
void ListPanel::PasteNewItems(const QStringList& keys)
{
    if (desc_.pasteColumns.isEmpty() || !gDBC || !gUserOptions) return;
    std::vector<qint64> ids;
    for (const QString& key : keys) {
        bool ok = false;
        const qint64 id = key.trimmed().toLongLong(&ok);
        // Text that is not a whole number is dropped: " 12 " gives 12, "abc" gives nothing.
        if (ok) ids.push_back(id);
    }
    if (ids.empty()) return;
    // Every copied row or none: the user is told when they cannot be
    // stored, and the list shows no new item.
    SaveOutcome::Closes(SaveReport(kAddFailed, "PasteNewItems", NotAddedLead()), [&] {
        QStringList columns;
        for (const QString& column : desc_.pasteColumns) columns << db::quoteIdentifier(column);
        const QString list = columns.join(QStringLiteral(", "));
        const QString table = db::quoteIdentifier(desc_.table);
        const QString key = db::quoteIdentifier(desc_.keyColumn);
        const QString owner = db::quoteIdentifier(desc_.ownerColumn);
        const qint64 user = gUserOptions->UserID();
        db::Database& database = ConnectedDatabase();
        // One transaction spans all batches, so a failure in a later batch leaves none of the
        // earlier rows behind.
        db::Transaction transaction(database, db::Transaction::Lock::Immediate);
        // 1200 keys run as three statements: 0 to 499, 500 to 999 and 1000 to 1199.
        for (size_t from = 0; from < ids.size(); from += kKeysPerStatement) {
            const size_t to = std::min(ids.size(), from + kKeysPerStatement);
            // Slot 0 holds the user for the owner test and the keys follow from slot 1, matching
            // the order of the question marks. A last batch of 200 keys has 201 values.
            db::Params params(to - from + 1, db::Value(user));
            QStringList marks;
            for (size_t i = from; i < to; ++i) {
                params[i - from + 1] = db::Value(static_cast<long long>(ids[i]));
                marks << QStringLiteral("?");
            }
            // Only rows owned by the current user are copied, whatever keys were given. A key
            // repeated within one batch is copied once, because IN tests membership.
            database.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE %3 = ? AND %4 IN (%5) "
                                            "ORDER BY %4")
                                 .arg(table, list, owner, key, marks.join(QStringLiteral(", "))),
                             params);
        }
        transaction.commit();
        return StoredRow::Saved::Written;
    });
    GetData();
}

// Gives the texts of the selected items in list order, or no value when none could be read.
// Callers can so tell "nothing" from a list.
std::optional<QStringList> ListPanel::GetSelectedItemsArray()
{
    std::optional<QStringList> result;
    if (!list_) return result;
    const int count = list_->ListItems().Count();
    for (int i = 1; i <= count; ++i) {
        // Logged per item: one that fails is left out and the rest still come through.
        Logged("GetSelectedItemsArray", [&] {
            ui::ListItem* item = list_->ListItems().Item(i);
            if (!item->Selected() || !FindRow(*item)) return;
            // selectedText reads the current row of rows_, which FindRow has just set.
            const QString text = desc_.selectedText ? desc_.selectedText(*rows_) : item->Text();
            if (!result) result.emplace();
            result->append(text);
        });
    }
    return result;
}

// Works like GetSelectedItemsArray, but gives a row of values per item and can take the unselected
// items too.
std::optional<ListPanel::PrintRows> ListPanel::PrintOutputArray(bool allItems)
{
    std::optional<PrintRows> result;
    if (!list_) return result;
    const int count = list_->ListItems().Count();
    for (int i = 1; i <= count; ++i) {
        Logged("PrintOutputArray", [&] {
            ui::ListItem* item = list_->ListItems().Item(i);
            if (!(allItems || item->Selected()) || !FindRow(*item)) return;
            std::vector<db::Value> row;
            if (desc_.printRow) {
                row = desc_.printRow(*rows_);
            } else {
                row.reserve(desc_.printFields.size());
                // The values stand in the order of printFields.
                for (const QString& field : desc_.printFields) row.push_back(rows_->Fields(field));
            }
            if (!result) result.emplace();
            result->push_back(std::move(row));
        });
    }
    return result;
}

void ListPanel::DoSaveAs()
{
    Logged("DoSaveAs", [this] {
        clsCDLG dialog;
        const QString path = dialog.ShowSaveAs(desc_.saveAsType);
        // No path means there is nothing to save to, so no progress is shown.
        if (path.isEmpty()) return;
        modDeclarations::ShowProgress(QStringLiteral("Saving Item(s)..."), 10);
        modDeclarations::StepProgress();
        // A second Logged inside the first, so that the progress display is closed even when the
        // save throws.
        ErrorSteps::Logged(Source("DoSaveAs"), [&] {
            // With nothing selected this is empty, and SaveFile gets an empty list.
            const std::optional<QStringList> texts = GetSelectedItemsArray();
            // A private file is made owner-only while it is still the
            // scratch file beside its target: the target is replaced only
            // when complete and is never touched when the write fails.
            clsIO io;
            io.SetOwnerOnly(desc_.privateSaveAs);
            // The write logs its failure without a word: the user must not
            // take the file as saved.
            if (const long failed = io.SaveFile(dialog.FileType(), path,
                                                IOData{TextKind::Plain, texts.value_or(QStringList())}, true, 0);
                failed != 0 && gErrors)
                gErrors->ErrorRaise(NumberedError(failed, QStringLiteral("\"%1\" could not be saved.").arg(path)),
                                    Source("DoSaveAs"), QString(), false);
        });
        modDeclarations::StepProgress();
        modDeclarations::CloseProgress();
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

void ListPanel::ResetToolbar()
{
    Logged("ResetToolbar", [this] {
        if (bar_ && !desc_.layoutFile.isEmpty()) modDeclarations::OpenToolbarFile(*bar_, desc_.layoutFile);
    });
    // Outside Logged, so the paste tool is brought up to date after the layout step even if that
    // failed.
    UpdatePasteTool();
}
