// The free-form panel's entries: opening a node, the rows of the items, saving.
#include "panels/clsFreeForm.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsText.h"
#include "diary/clsDiaryMgr.h"
#include "editor/clsEditBot.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsTree.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"

namespace {

const QString kLeaf = QStringLiteral("LEAF");
const QString kOpened = QStringLiteral("OPENED");
const QString kRootKey = QStringLiteral("R1");

constexpr long kReadFailed = 3;
constexpr long kUpdateFailed = 6;

QString now() { return modDeclarations::FormatGeneralDate(db::Value(os::Clock::now())); }

// What makes a node an item is its image, not its place or its children. The root is ruled out by
// its key whatever image it shows, so it is treated as a folder.
bool isItem(const ui::TreeNode* node) { return node->Image() == kLeaf && node->Key() != kRootKey; }

// Reports a caught exception under the given code and does nothing when gErrors is not set.
// Callers still have to return their own failure result.
void tell(long code, const char* source, const std::exception& e)
{
    if (gErrors) gErrors->ErrorRaise(code, QString::fromLatin1(source), QString(), false, ErrorInfo::from(e));
}

} // namespace

// ---- opening a node -------------------------------------------------------------------

void clsFreeForm::tvwFreeForm_NodeClick(ui::TreeNode* node)
{
    // The entry being left is dealt with before the clicked node is opened, because SaveData works
    // from entryID_, entryKey_ and the box, all of which OpenItem and OpenFolder replace.
    if (!node || !tvwFreeForm) return;
    dragCancelled_ = false;
    frmContainer::LatchFreshenIfLoaded();
    ClearOpenFolderIcons();
    dragNode_ = tvwFreeForm->SelectedItem();

    const bool item = isItem(node);
    // The entry being left is written first; when it cannot be, it stays open
    // with its text, and so does its item.
    if (IsDirty()) {
        SaveData();
        // The result of SaveData is not used, as it is also false when only the tree could not be
        // written. The editor's own flag tells whether entry text is still unsaved; a failed tree
        // write alone does not hold the user on the old item.
        if (editor_->IsDirty()) {
            ReselectOpenNode();
            return;
        }
    }
    if (item) {
        if (!OpenItem(node)) {
            // Nothing is open: the main window's edit tools have nothing to act on.
            ErrorSteps::Logged("clsFreeForm.NodeClick", [] { modDeclarations::EnableEditTools(false); });
            return;
        }
    } else {
        // A node without a parent counts as the root even under another key, which keeps Delete
        // off for it.
        OpenFolder(node, node->Key() == kRootKey || !node->Parent());
    }
    NewToolsFollowSelection();
    // entryOpen_ is true after OpenItem and false after OpenFolder, so the edit tools follow what
    // was just opened.
    ErrorSteps::Logged("clsFreeForm.NodeClick", [this] { modDeclarations::EnableEditTools(entryOpen_); });
}

void clsFreeForm::NewToolsFollowSelection()
{
    // Stays false when nothing is selected, which switches both tools off. The root counts as a
    // folder here, since isItem rules it out.
    bool folder = false;
    ErrorSteps::Logged("clsFreeForm.NewToolsFollowSelection", [&] {
        const ui::TreeNode* selected = tvwFreeForm ? tvwFreeForm->SelectedItem() : nullptr;
        folder = selected && !isItem(selected);
    });
    TreeTool("mnuNewItem", folder);
    TreeTool("mnuNewFolder", folder);
}

bool clsFreeForm::OpenItem(ui::TreeNode* node)
{
    // Fills the box in one of three ways: from the stored row, from the diary's template for a new
    // row, or empty for a new row without a template. On an exception, or when the row cannot be
    // added, the box ends up empty and locked with no entry open; without a box nothing is touched
    // at all.
    ui::RichTextBox* box = rtfEdit();
    if (!box) return false;
    const QString key = node->Key();
    try {
        const QString table = QuotedTable();
        if (table.isEmpty()) throw NumberedError(3078, QStringLiteral("The diary has no table of entries."));
        // The ordering makes the choice stable: if a key has several rows, the one with the lowest
        // EntryID opens each time.
        auto rows = ConnectedDatabase().openRecordset(
            QStringLiteral("SELECT EntryID, DiaryEntry, BackColor FROM %1 WHERE NodeKey = ? ORDER BY EntryID LIMIT 1")
                .arg(table),
            db::RecordsetKind::Snapshot, {key});
        // The box is unlocked before it is filled; the background comes from
        // the row or the template.
        AllowForEdit(true);
        editor_->DropUndoSnapshot();
        if (rows->IsEOF()) {
            // The item's first opening: its row, then its start.
            if (!AddEntry(key, node->Text())) {
                box->SetText(QString());
                AllowForEdit(false);
                ForgetOpenEntry();
                return false;
            }
            std::optional<clsDiaryMgr::Template> start;
            ErrorSteps::Logged("clsFreeForm.NodeClick", [&] {
                if (gDiaryMgr) start = gDiaryMgr->GetTemplate(diaryID_);
            });
            if (start) {
                box->SetBackColor(start->backColor);
                box->SetTextRTF(start->richText);
                // The template's text reaches the row at the next save.
                editor_->IsDirty(true);
                // The box now holds text that the row does not have yet, so it must not be
                // recorded as the stored state; the other two branches call Take instead.
                entryShown_.Forget();
            } else {
                box->SetText(QString());
                editor_->UpdateNewTextStyle(QStringLiteral("Normal"));
                box->SetBackColor(gUserOptions ? static_cast<qint32>(gUserOptions->DefaultBackColor())
                                               : ui::kSystemWindow);
                // Takes back the mark that filling and styling the box may have set through
                // Change, so an empty item that is left untouched is not written again.
                editor_->IsDirty(false);
                entryShown_.Take(*box);
            }
        } else {
            const qint64 entry = rows->Fields(QStringLiteral("EntryID")).toLong();
            box->SetTextRTF(rows->Fields(QStringLiteral("DiaryEntry")).asText());
            const db::Value back = rows->Fields(QStringLiteral("BackColor"));
            if (!back.isNull()) box->SetBackColor(static_cast<qint32>(back.toLong()));
            entryID_ = entry;
            // The version comes from the row as stored, not from the box, which may hand the same
            // RTF back in another form. What the box returns is recorded separately in
            // entryShown_.
            entryVersion_ = EntryText(*rows).version;
            entryShown_.Take(*box);
            // Showing the stored text is no change of it.
            editor_->IsDirty(false);
        }
    } catch (const std::exception& e) {
        // The row may already have been added when filling the box fails, and entryID_ then names
        // it. ForgetOpenEntry comes last: it clears that number and the mark set by emptying the
        // box, so the empty text is not saved into the row.
        tell(kReadFailed, "clsFreeForm.NodeClick", e);
        // Nothing half-loaded stays editable, and no row is written from it.
        ErrorSteps::Quietly([&] { box->SetText(QString()); });
        AllowForEdit(false);
        ForgetOpenEntry();
        return false;
    }
    // Reached only when the box is filled and entryID_ names a row, so an open entry always has a
    // row to be saved to.
    entryKey_ = key;
    entryOpen_ = true;
    TreeTool("mnuDelete", true);
    ErrorSteps::Logged("clsFreeForm.NodeClick", [&] {
        if (ui::TreeNode* parent = node->Parent()) parent->SetImage(kOpened);
    });
    return true;
}

void clsFreeForm::OpenFolder(ui::TreeNode*, bool root)
{
    // Relies on NodeClick having saved the entry being left. The box is emptied before
    // ForgetOpenEntry, which then clears the change mark this may have set. Of the clicked node
    // only the root flag matters, as it decides whether Delete is offered.
    ErrorSteps::Logged("clsFreeForm.NodeClick", [this] {
        if (ui::RichTextBox* box = rtfEdit()) box->SetText(QString());
    });
    ForgetOpenEntry();
    AllowForEdit(false);
    TreeTool("mnuDelete", !root);
    ErrorSteps::Quietly([this] { tvwFreeForm->SetFocus(); });
}

void clsFreeForm::ReselectOpenNode()
{
    // Moves the selection back without going through OpenItem, which would read the stored row
    // into the box and lose the unsaved text. The parent's image is set again because NodeClick
    // has already closed all folder images.
    ErrorSteps::Quietly([this] {
        if (!tvwFreeForm) return;
        if (entryKey_.isEmpty()) return;
        ui::TreeNode* open = tvwFreeForm->Nodes().Item(entryKey_);
        open->SetSelected(true);
        if (ui::TreeNode* parent = open->Parent()) parent->SetImage(kOpened);
        dragNode_ = open;
    });
}

bool clsFreeForm::AddEntry(const QString& nodeKey, const QString& nodeText)
{
    try {
        const QString table = QuotedTable();
        if (table.isEmpty()) throw NumberedError(3078, QStringLiteral("The diary has no table of entries."));
        db::Database& database = ConnectedDatabase();
        // One reading of the clock serves both columns, so a new row starts with equal created and
        // updated dates.
        const QString made = now();
        database.execute(QStringLiteral("INSERT INTO %1 (BackColor, NodeKey, NodeText, DiaryEntry, CleanText, "
                                        "DateCreated, DateUpdated) VALUES (?, ?, ?, '', '', ?, ?)")
                             .arg(table),
                         {ui::kSystemWindow, nodeKey, nodeText, made, made});
        // Read straight after the INSERT on the same database object, before another insert could
        // change the answer.
        entryID_ = database.lastInsertId();
        // Has to describe exactly the text and background inserted above. If the two drifted
        // apart, the first save would take the row for one that another copy had changed.
        entryVersion_ = StoredVersion::Of({QString(), ui::kSystemWindow});
        return true;
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsFreeForm.AddEntry"), QString(), true);
        // The item cannot be opened without its row.
        tell(kReadFailed, "clsFreeForm.NodeClick", e);
        return false;
    }
}

// ---- saving -------------------------------------------------------------------------

bool clsFreeForm::SaveData()
{
    // The entry is saved before the tree, because writing it can show that the stored tree lacks
    // its item and has to be saved too. An editor without changes skips SaveEntry and counts as
    // saved.
    bool typedHere = false;
    const bool entrySaved = !(editor_ && editor_->IsDirty()) || SaveEntry(&typedHere);
    // An item another copy removed from the tree (with its folder, maybe)
    // while its entry was written here goes back into the tree, which keeps
    // a node in use here; the save of the tree tells the user.
    if (typedHere && !treeChanged_ && tree_ && !entryKey_.isEmpty())
        ErrorSteps::Logged("clsFreeForm.SaveData", [&] { treeChanged_ = !tree_->StoredHolds(entryKey_); });
    // A failed entry does not keep the tree from being written. If the entry fails and the tree
    // succeeds, treeChanged_ is cleared and the result is still false.
    if (!treeChanged_ || !tree_) return entrySaved;
    clsTree::Merged merged;
    if (tree_->SaveTree(NodesInUse(), &merged)) {
        treeChanged_ = false;
        FollowMergedTree(merged);
        return entrySaved;
    }
    // A tree that never loaded is not written over the stored one; there is
    // nothing more to try. A failed write keeps the change for the next save.
    if (!tree_->Loaded() || !tvwFreeForm || tvwFreeForm->Nodes().Count() == 0) {
        treeChanged_ = false;
        return entrySaved;
    }
    tell(kUpdateFailed, "clsFreeForm.SaveData", NumberedError(3020, QStringLiteral("The tree was not written.")));
    return false;
}

QSet<QString> clsFreeForm::NodesInUse() const
{
    // A set, so an item that is both open and selected is listed once. newNode_ is looked up in
    // the tree before its key is read, because the node may have been removed since the pointer
    // was stored.
    QSet<QString> keys;
    ErrorSteps::Quietly([&] {
        if (!entryKey_.isEmpty()) keys.insert(entryKey_);
        if (!labelNodeKey_.isEmpty()) keys.insert(labelNodeKey_);
        if (newNode_ && InTree(newNode_)) keys.insert(newNode_->Key());
        if (ui::TreeNode* selected = tvwFreeForm ? tvwFreeForm->SelectedItem() : nullptr) keys.insert(selected->Key());
    });
    return keys;
}

void clsFreeForm::FollowMergedTree(const clsTree::Merged& merged)
{
    // The nodes the other copy removed are gone from the control.
    if (!InTree(dragNode_)) dragNode_ = nullptr;
    if (!InTree(nodeUnderPointer_)) nodeUnderPointer_ = nullptr;
    if (!InTree(newNode_)) newNode_ = nullptr;
    // Keys the merge did not change are left alone. If it turned "N7" into "N12", an entryKey_ of
    // "N7" becomes "N12"; otherwise ReselectOpenNode and SaveEntry would look for a node that is
    // no longer there.
    const auto follow = [&](QString& key) {
        if (const auto it = merged.rekeyed.find(key); it != merged.rekeyed.end()) key = it->second;
    };
    follow(entryKey_);
    follow(labelNodeKey_);
    if (merged.notes.isEmpty()) return;
    // Told once the tree is stored, outside its write.
    ui::MsgBox(QStringLiteral("The tree of this diary was changed by another copy of Quillory after you opened it "
                              "here. The changes of both copies are kept; where they met:\n\n") +
                   merged.notes.join(QLatin1Char('\n')),
               ui::vbOKOnly | ui::vbInformation, QStringLiteral("Changed by another copy"));
}

bool clsFreeForm::SaveEntry(bool* typedHere)
{
    // SaveOneRow gets two callbacks: the first reads the row as it is stored now, the second
    // writes this editor's text and returns its version. The outcome then decides what the box
    // shows and whether the editor counts as clean.
    ui::RichTextBox* box = rtfEdit();
    // No entry open (a folder or the root): the editor holds nothing to write.
    if (!box || entryID_ == 0) {
        editor_->IsDirty(false);
        return true;
    }
    try {
        const QString table = QuotedTable();
        if (table.isEmpty()) throw NumberedError(3078, QStringLiteral("The diary has no table of entries."));
        db::Database& database = ConnectedDatabase();
        // RTF, background and plain text are read once, before the stored row is looked at, so the
        // columns written and the version returned all describe the same state of the box.
        const QString rtf = box->TextRTF();
        const qint32 back = box->BackColor();
        const QString plain = box->Text();
        QString item;
        // The label serves the messages and is stored as NodeText if the row has to be added
        // again. A node that cannot be found only changes the wording: "Milk" gives The entry
        // "Milk", no label gives This entry.
        ErrorSteps::Quietly([&] {
            if (tvwFreeForm && !entryKey_.isEmpty()) item = tvwFreeForm->Nodes().Item(entryKey_)->Text();
        });
        const QString what = item.isEmpty() ? QStringLiteral("This entry") : QStringLiteral("The entry \"%1\"").arg(item);
        SaveConflict::StoredText theirs;
        bool gone = false;
        // Has to be worked out before the save, because Take below makes the box's content the new
        // basis for comparison.
        const bool changedHere = entryShown_.Changed(*box, editor_->IsDirty());
        const SaveConflict::Saved saved = SaveConflict::SaveOneRow(
            database, entryVersion_, changedHere, what,
            QStringLiteral("Free-Form Diary"), rtf,
            [&]() -> std::optional<SaveConflict::StoredText> {
                auto row = database.openRecordset(
                    QStringLiteral("SELECT DiaryEntry, BackColor FROM %1 WHERE EntryID = ?").arg(table),
                    db::RecordsetKind::Snapshot, {entryID_});
                // The write callback depends on this flag, so the read has to run first. With the
                // flag still false for a removed row, the UPDATE would match nothing and the text
                // would not be stored.
                gone = row->IsEOF();
                if (gone) return std::nullopt;
                return EntryText(*row);
            },
            [&] {
                // The row is added under its old EntryID, so entryID_ keeps pointing at the open
                // entry.
                if (gone) {
                    // Another copy of the program removed the row: the entry
                    // typed here is stored in it again, under its item.
                    database.execute(QStringLiteral("INSERT INTO %1 (EntryID, NodeKey, NodeText, DiaryEntry, CleanText, "
                                                    "BackColor, DateCreated, DateUpdated) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                                         .arg(table),
                                     {entryID_, entryKey_, item, rtf, plain, back, db::Value(os::Clock::now()),
                                      db::Value(os::Clock::now())});
                } else {
                    database.execute(QStringLiteral("UPDATE %1 SET DiaryEntry = ?, DateUpdated = ?, BackColor = ?, "
                                                    "CleanText = ? WHERE EntryID = ?")
                                         .arg(table),
                                     {rtf, now(), back, plain, entryID_});
                }
                // Covers the RTF and the background, the same pair EntryText reads, and leaves out
                // CleanText and the dates. Both places have to use the same columns for versions
                // to be comparable.
                return StoredVersion::Of({rtf, back});
            },
            &theirs);
        // Leaves before the change mark is cleared, so the text still counts as unsaved and
        // NodeClick stays on this item.
        if (saved == SaveConflict::Saved::NotSaved) return false;
        // True only when text changed here really reached the row; keeping the other copy's entry
        // does not count. SaveData uses it to decide whether to look for the item in the stored
        // tree.
        if (typedHere) *typedHere = changedHere && saved == SaveConflict::Saved::Written;
        if (saved == SaveConflict::Saved::KeptTheirs) {
            // The editor shows the entry the other copy saved, as stored.
            box->SetTextRTF(theirs.rtf);
            if (theirs.backColor) box->SetBackColor(*theirs.backColor);
            editor_->DropUndoSnapshot();
        }
        // Comes after the other copy's text may have been put into the box, so that this text
        // becomes the basis for later comparisons. The change mark is cleared last, since filling
        // the box may have set it.
        entryShown_.Take(*box);
        editor_->IsDirty(false);
        return true;
    } catch (const std::exception& e) {
        // Nothing was written: the text stays in the editor and still counts
        // as changed.
        tell(kUpdateFailed, "clsFreeForm.SaveData", e);
        return false;
    }
}

SaveConflict::StoredText clsFreeForm::EntryText(const db::Recordset& row)
{
    // A NULL background is passed on as no value instead of 0, which would be black; SaveEntry
    // then leaves the box's background as it is. The version is made from the two raw column
    // values.
    const db::Value entry = row.Fields(QStringLiteral("DiaryEntry"));
    const db::Value back = row.Fields(QStringLiteral("BackColor"));
    return {entry.asText(), back.isNull() ? std::nullopt : std::optional<qint32>(static_cast<qint32>(back.toLong())),
            StoredVersion::Of({entry, back})};
}

// ---- going to an entry ------------------------------------------------------------------

void clsFreeForm::NavigateTo(long entryID)
{
    // Replaces the box's content without looking at IsDirty(), so changes to the open entry have
    // to be saved before the call. The row and its node are looked up before anything is changed:
    // an unknown EntryID, an item no longer in the tree or a key that belongs to a folder leaves
    // the open entry as it was.
    ErrorSteps::Logged("clsFreeForm.NavigateTo", [&] {
        ui::RichTextBox* box = rtfEdit();
        const QString table = QuotedTable();
        if (!box || !tvwFreeForm || table.isEmpty()) return;
        auto rows = ConnectedDatabase().openRecordset(
            QStringLiteral("SELECT EntryID, NodeKey, DiaryEntry, BackColor FROM %1 WHERE EntryID = ?").arg(table),
            db::RecordsetKind::Snapshot, {static_cast<qint64>(entryID)});
        if (rows->IsEOF()) return;
        const QString key = rows->Fields(QStringLiteral("NodeKey")).asText();
        // A row whose item has left the tree has nothing to show it under.
        ui::TreeNode* node = nullptr;
        // Looking up a key that is not in the tree raises ControlError. It is caught here because
        // this is an expected case and not an error to log.
        try {
            node = tvwFreeForm->Nodes().Item(key);
        } catch (const ui::ControlError&) {
            return;
        }
        if (!isItem(node)) return;
        AllowForEdit(true);
        editor_->DropUndoSnapshot();
        box->SetTextRTF(rows->Fields(QStringLiteral("DiaryEntry")).asText());
        const db::Value back = rows->Fields(QStringLiteral("BackColor"));
        if (!back.isNull()) box->SetBackColor(static_cast<qint32>(back.toLong()));
        entryID_ = rows->Fields(QStringLiteral("EntryID")).toLong();
        entryVersion_ = EntryText(*rows).version;
        entryShown_.Take(*box);
        entryKey_ = node->Key();
        entryOpen_ = true;
        editor_->IsDirty(false);
        TreeTool("mnuDelete", true);
        // Set directly instead of through NewToolsFollowSelection, which reads the selection; that
        // is moved to the item only by FindNode below.
        TreeTool("mnuNewItem", false);
        TreeTool("mnuNewFolder", false);
        ClearOpenFolderIcons();
        tree_->FindNode(entryKey_, 3);
        dragNode_ = node;
        modDeclarations::EnableEditTools(true);
    });
}
