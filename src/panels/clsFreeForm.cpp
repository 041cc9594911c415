/*
 * Ties a tree control and a rich text editor to the conductor's current diary, and builds the rows
 * for printing. The text box and both bars are handed over first; MyInitialize then connects the
 * events, clears the tree control, loads the tree and the table name through GetData, and leaves
 * the editor locked with no entry open. ReOpenTree repeats the load later on. The open entry is
 * described by entryID_, entryKey_, entryVersion_, entryShown_ and entryOpen_, which
 * ForgetOpenEntry resets together. Saving and printing rely on these members to find the row that
 * the editor's text belongs to.
 */
#include "panels/clsFreeForm.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsText.h"
#include "diary/clsDiaryMgr.h"
#include "editor/clsEditBot.h"
#include "mainwindow/clsConductor.h"
#include "panels/EditorLock.h"
#include "panels/clsTree.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"

#include <QSet>

namespace {

// Image keys of a folder's two states. clsFreeFormEntries.cpp sets the same "OPENED" on a parent
// node, and ClearOpenFolderIcons finds it by exact comparison, so the spellings must agree.
const QString kClosed = QStringLiteral("CLOSED");
const QString kOpened = QStringLiteral("OPENED");

// Each tree level is indented by this many twips.
constexpr double kIndentation = 50;

} // namespace

clsFreeForm::clsFreeForm()
{
    // The controller exists before any control is handed over, because the setters for the box and
    // the bar use editor_ without testing it.
    ErrorSteps::Logged("clsFreeForm.Class_Initialize", [this] {
        editor_ = std::make_unique<clsEditBot>();
        editor_->HostLayoutFile(QStringLiteral("fform.tb"));
    });
}

clsFreeForm::~clsFreeForm()
{
    // The handlers capture this, and the controls are not owned and may live longer than the
    // panel. The links are therefore cut before the members they use go away.
    for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
    QObject::disconnect(changed_);
    ErrorSteps::Quietly([this] {
        tree_.reset();
        editor_.reset();
    });
    newNode_ = nullptr;
    dragNode_ = nullptr;
    nodeUnderPointer_ = nullptr;
    tvwFreeForm = nullptr;
    abTreebar = nullptr;
}

// ---- controls ---------------------------------------------------------------------

void clsFreeForm::rtfEdit(ui::RichTextBox* box)
{
    ErrorSteps::Logged("clsFreeForm.rtfEdit(Set)", [&] {
        // The earlier box is let go first, so that typing in it no longer marks the editor
        // changed. A null box leaves no connection behind.
        QObject::disconnect(changed_);
        editor_->rtfEdit(box);
        // Typing reaches the controller; changes made by other means (the
        // main menu's cut and paste, drops) count as well.
        if (box) changed_ = QObject::connect(box, &ui::RichTextBox::Change, [this] { editor_->IsDirty(true); });
    });
}

// The controller holds the only record of the box, so callers test the result for null before
// using it.
ui::RichTextBox* clsFreeForm::rtfEdit() const { return editor_ ? editor_->rtfEdit() : nullptr; }

void clsFreeForm::abEditbar(ui::CommandBar* bar)
{
    ErrorSteps::Logged("clsFreeForm.abEditBar(Set)", [&] {
        editor_->abEdit(bar);
        editor_->MyInitialize();
    });
}

ui::CommandBar* clsFreeForm::abEditbar() const { return editor_ ? editor_->abEdit() : nullptr; }

void clsFreeForm::ConnectEvents()
{
    // MyInitialize and ReOpenTree both come through here. The test for the same control keeps a
    // click from being handled twice; a different control first loses its predecessor's
    // connections.
    if (!tvwFreeForm || connectedTree_ == tvwFreeForm) return;
    for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
    connections_.clear();
    connectedTree_ = tvwFreeForm;
    connections_.push_back(QObject::connect(tvwFreeForm, &ui::TreeView::NodeClick,
                                            [this](ui::TreeNode* node) { tvwFreeForm_NodeClick(node); }));
    ConnectTreeEditing();
}

// ---- state ------------------------------------------------------------------------

bool clsFreeForm::OpenEntryIs() const { return entryOpen_; }

bool clsFreeForm::IsDirty() const
{
    // Starts from the tree's own flag, which needs no controller. Either kind of change is enough
    // to make the panel dirty.
    bool dirty = treeChanged_;
    ErrorSteps::Logged("clsFreeForm.IsDirty(Get)", [&] { dirty = editor_->IsDirty() || treeChanged_; });
    return dirty;
}

QString clsFreeForm::OutputText() const
{
    QString text;
    ErrorSteps::Quietly([&] {
        if (ui::RichTextBox* box = rtfEdit()) text = box->TextRTF();
    });
    return text;
}

// An empty name stays empty instead of being quoted, so callers can test isEmpty() before they
// paste the result into SQL, where a table name cannot be bound as a parameter.
QString clsFreeForm::QuotedTable() const { return table_.isEmpty() ? QString() : db::quoteIdentifier(table_); }

// ---- set-up and loading -------------------------------------------------------------

void clsFreeForm::SetupDiary()
{
    ErrorSteps::Logged("clsFreeForm.SetupDiary", [this] {
        if (!tvwFreeForm) return;
        tvwFreeForm->Nodes().Clear();
        tvwFreeForm->SetIndentation(kIndentation);
        // Labels change only when the tree editing starts an edit.
        tvwFreeForm->SetLabelEdit(ui::TreeView::tvwManual);
        tvwFreeForm->SetLineStyle(ui::TreeView::tvwRootLines);
    });
}

void clsFreeForm::MyInitialize()
{
    ErrorSteps::Logged("clsFreeForm.MyInitialize", [this] { ConnectEvents(); });
    // Has to come before GetData: it clears the control's nodes and would wipe a tree that was
    // just loaded.
    SetupDiary();
    ErrorSteps::Logged("clsFreeForm.MyInitialize", [this] { GetData(); });
    ForgetOpenEntry();
    AllowForEdit(false);
    TreeTool("mnuDelete", false);
    // The tree shows its root selected: new folders and items go under it.
    NewToolsFollowSelection();
    ErrorSteps::Logged("clsFreeForm.MyInitialize", [] { ui::setScreenPointer(ui::Pointer::Default); });
}

void clsFreeForm::ReOpenTree()
{
    ErrorSteps::Logged("clsFreeForm.ReopenTree", [this] {
        ConnectEvents();
        GetData();
    });
    AllowForEdit(false);
    TreeTool("mnuDelete", false);
    NewToolsFollowSelection();
    ErrorSteps::Logged("clsFreeForm.ReopenTree", [this] {
        // Emptying the box may raise Change, which marks the editor dirty. ForgetOpenEntry clears
        // that mark, so it has to come after this step.
        if (ui::RichTextBox* box = rtfEdit()) box->SetText(QString());
    });
    // The caller saved before: the emptied editor holds no entry.
    ForgetOpenEntry();
}

void clsFreeForm::GetData()
{
    // Without a conductor the diary number is 0. The node pointers are dropped before the load
    // because they point into the tree being replaced, and treeChanged_ is cleared with them, so
    // unsaved changes of the old tree are lost unless SaveData ran before.
    const long diary = gConductor ? gConductor->CurrentDiaryID() : 0;
    diaryID_ = diary;
    treeChanged_ = false;
    newNode_ = nullptr;
    newNodePending_ = false;
    dragNode_ = nullptr;
    nodeUnderPointer_ = nullptr;
    ErrorSteps::Logged("clsFreeForm.GetData", [&] {
        // The nodes of the earlier tree go with it.
        tree_ = std::make_unique<clsTree>();
        tree_->tvwTree = tvwFreeForm;
        tree_->GetData(diary);
    });
    // Cleared before the lookup, so that a failure leaves no name rather than the previous
    // diary's. QuotedTable() is then empty and no row of the wrong diary is touched.
    table_.clear();
    ErrorSteps::Logged("clsFreeForm.GetData", [&] { table_ = clsDiaryMgr::TranslateDiaryTableName(diary); });
}

void clsFreeForm::ForgetOpenEntry()
{
    // SaveEntry takes a row number of 0 to mean that nothing is open, so a later save cannot write
    // the emptied box over the entry shown before.
    entryID_ = 0;
    entryKey_.clear();
    entryVersion_ = StoredVersion();
    entryShown_.Forget();
    entryOpen_ = false;
    // Emptying or locking the editor is no change of an entry.
    if (editor_) editor_->IsDirty(false);
}

// ---- the editor and the tree bar -------------------------------------------------

void clsFreeForm::AllowForEdit(bool allow)
{
    // The leading :: picks the free function; without it the name would find this one-argument
    // member.
    ErrorSteps::Logged("clsFreeForm.AllowForEdit", [&] { ::AllowForEdit(rtfEdit(), abEditbar(), allow); });
}

void clsFreeForm::TreeTool(const char* key, bool enabled)
{
    ErrorSteps::Logged("clsFreeForm.TreeTool", [&] {
        if (!abTreebar) return;
        if (ui::CommandBarTool* tool = abTreebar->FindTool(QString::fromLatin1(key))) tool->SetEnabled(enabled);
    });
}

void clsFreeForm::ClearOpenFolderIcons()
{
    ErrorSteps::Logged("clsFreeForm.ClearOpenFolderIcons", [this] {
        if (!tvwFreeForm) return;
        ui::TreeNodes& nodes = tvwFreeForm->Nodes();
        // Nodes count from 1, so the loop includes Count() itself. Items and closed folders keep
        // their image.
        for (int i = 1; i <= nodes.Count(); ++i) {
            ui::TreeNode* node = nodes.Item(i);
            if (node->Image() == kOpened) node->SetImage(kClosed);
        }
    });
}

// ---- printing ---------------------------------------------------------------------

QStringList clsFreeForm::PrintHeadersArray()
{
    // Titles and the cells made by printRow are matched by index: "Entry" is 5 in both.
    // PrintRichHeadersArray refers to that title by its text, so a new wording has to go into
    // both.
    return {QString(), QStringLiteral("Item"), QStringLiteral("Date Created"), QStringLiteral("Date Updated"),
            QStringLiteral("Diary"), QStringLiteral("Entry")};
}

QStringList clsFreeForm::PrintRichHeadersArray() { return {QStringLiteral("Entry")}; }

std::optional<QList<QVariantList>> clsFreeForm::PrintOutputArray(bool allEntries)
{
    const QString table = QuotedTable();
    // A diary without a table is an error for the caller; an absent value is kept for a table that
    // has nothing to print.
    if (table.isEmpty()) throw NumberedError(3021, QStringLiteral("No current record."));
    const QString diaryName = gDiaryMgr ? gDiaryMgr->TranslateDiaryFriendlyName(diaryID_) : QString();
    // The open entry prints as the editor shows it, unsaved changes included.
    const auto entryText = [this](const db::Recordset& rows) {
        if (entryOpen_ && rows.Fields(QStringLiteral("EntryID")).toLong() == entryID_) return OutputText();
        return rows.Fields(QStringLiteral("DiaryEntry")).asText();
    };
    const auto printRow = [&](const db::Recordset& rows, const QString& entry) {
        return QVariantList{QVariant(), rows.Fields(QStringLiteral("NodeText")).asText(),
                            modDeclarations::FormatGeneralDate(rows.Fields(QStringLiteral("DateCreated"))),
                            modDeclarations::FormatGeneralDate(rows.Fields(QStringLiteral("DateUpdated"))),
                            diaryName, entry};
    };
    db::Database& database = ConnectedDatabase();
    const QString columns =
        QStringLiteral("SELECT EntryID, NodeKey, NodeText, DateCreated, DateUpdated, DiaryEntry FROM ");
    QList<QVariantList> result{QVariantList()};

    if (!allEntries) {
        // Reserves entry 1, so the early returns below hand back two lists and result[1] is valid
        // once a row is found.
        result.append(QVariantList());
        ui::TreeNode* selected = tvwFreeForm ? tvwFreeForm->SelectedItem() : nullptr;
        if (!selected) return result;
        // If several rows share the key, the lowest EntryID wins, as in OpenItem, so the row
        // printed is the one that a click opens.
        auto rows =
            database.openRecordset(columns + table + QStringLiteral(" WHERE NodeKey = ? ORDER BY EntryID LIMIT 1"),
                                   db::RecordsetKind::Snapshot, {selected->Key()});
        if (rows->IsEOF()) return result;
        result[1] = printRow(*rows, entryText(*rows));
        return result;
    }

    // Only the items still in the tree print; removed items keep their rows.
    QSet<QString> inTree;
    // Keys are case-folded here and in the loop below, so "N5" and "n5" are the same item. Without
    // a tree control the set stays empty and no row prints.
    if (tvwFreeForm)
        for (int i = 1; i <= tvwFreeForm->Nodes().Count(); ++i)
            inTree.insert(tvwFreeForm->Nodes().Item(i)->Key().toCaseFolded());
    auto rows =
        database.openRecordset(columns + table + QStringLiteral(" ORDER BY EntryID"), db::RecordsetKind::Snapshot);
    for (; !rows->IsEOF(); rows->MoveNext()) {
        if (!inTree.contains(rows->Fields(QStringLiteral("NodeKey")).asText().toCaseFolded())) continue;
        result.append(printRow(*rows, entryText(*rows)));
    }
    // A size of 1 means that only the empty list at index 0 is there. Two printed rows give a size
    // of 3 and stand at 1 and 2.
    if (result.size() == 1) return std::nullopt;
    return result;
}

