/*
 * Keeps one diary's tree in step between its stored text and a tree view. GetData comes first: it
 * picks the diary, keeps the parsed lines as a base, builds the nodes and decides whether saving
 * is allowed. The control is then the working copy, which adding and deleting nodes change without
 * writing the tree. SaveTree reads the stored text again under a write lock, merges it when it
 * differs from the base, and writes what the control then shows. Keys used since the load are
 * remembered, so that a new node does not get the key of a deleted one.
 */
#include "panels/clsTree.h"

#include <algorithm>

#include "accounts/NewAccountDefaults.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsListViews.h"
#include "diary/clsDiaryMgr.h"
#include "panels/TreeMerge.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"

namespace {

// Image names for the nodes. The leaf image is more than looks: saving reads it back to tell an
// item from a folder.
const QString kClosed = QStringLiteral("CLOSED");
const QString kOpened = QStringLiteral("OPENED");
const QString kLeaf = QStringLiteral("LEAF");

// Seeded once for the program's run.
std::mt19937& keyGenerator()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

// Does nothing when no error object exists, so it can be called at any stage.
void logSilently(long number, const QString& description, const char* source)
{
    if (gErrors) gErrors->ErrorRaise(number, QString::fromLatin1(source), QString(), true, {number, description});
}

// A stored text that holds no line at all: nothing of a tree is lost when it
// is replaced.
bool holdsNoLine(const QString& text)
{
    // An empty text and one of bare line breaks both give true; a single space already gives
    // false.
    for (const QChar c : text)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) return false;
    return true;
}

} // namespace

clsTree::clsTree() = default;

clsTree::~clsTree() = default;

// ---- loading --------------------------------------------------------------------

void clsTree::GetData(long diaryID)
{
    diaryID_ = diaryID;
    // Cleared before anything can fail, so that each early return below leaves SaveTree refusing
    // to write over the stored tree.
    loaded_ = false;
    rootKey_.clear();
    usedKeys_.clear();
    if (tvwTree) tvwTree->Nodes().Clear();
    // Only a diary of the logged-in account has a table; another's tree is
    // neither shown nor written.
    table_ = clsDiaryMgr::TranslateDiaryTableName(diaryID);
    if (table_.isEmpty()) return;
    std::optional<QString> stored;
    // Tells a failed read from a diary without a tree, as both leave the text empty. Without it, a
    // passing database error would show the default tree and the next save would write that over
    // the real one.
    bool read = false;
    ErrorSteps::Logged("clsTree.GetData", [&] {
        stored = StoredText();
        read = true;
    });
    if (!read) return;
    // A diary without a stored tree (or with an empty one) starts as a new
    // diary does; its row is written at the first save.
    if (!stored || holdsNoLine(*stored)) stored = NewAccountDefaults::FirstTreeData();
    // What this copy started from; SaveTree compares the stored tree with it to see whether
    // another copy has saved since.
    base_ = TreeText::Parse(*stored).nodes;
    BuildTree(*stored);
    // A text that built no root stays as it is stored: it is never saved over.
    loaded_ = tvwTree && tvwTree->Nodes().Count() > 0;
}

// Lines are added in the order of the text, so a parent must stand before its children. A line
// whose node cannot be added is logged and the rest are still built; its own children then find no
// parent and are logged too.
void clsTree::BuildTree(const QString& treeData)
{
    if (!tvwTree) return;
    const TreeText::Parsed parsed = TreeText::Parse(treeData);
    for (const TreeText::SkippedLine& skipped : parsed.skipped) {
        if (skipped.reason == TreeText::Skip::Malformed)
            logSilently(5, QStringLiteral("Invalid procedure call or argument"), "clsTree.BuildTree");
        else if (skipped.reason == TreeText::Skip::DuplicateKey)
            logSilently(35602, QStringLiteral("Key is not unique in collection"), "clsTree.BuildTree");
    }
    ui::TreeNodes& nodes = tvwTree->Nodes();
    for (const TreeText::NodeLine& line : parsed.nodes) {
        ErrorSteps::Logged("clsTree.BuildTree", [&] {
            ui::TreeNode* node = nullptr;
            // A line without a parent key is the root, and its key is kept for CollapseAll.
            if (line.parentKey.isEmpty()) {
                node = nodes.Add(QString(), ui::tvwLast, line.key, line.text, kClosed, kOpened);
                rootKey_ = line.key;
            } else {
                ui::TreeNode* parent = nodes.Item(line.parentKey);
                node = nodes.Add(parent, ui::tvwChild, line.key, line.text, line.item ? kLeaf : kClosed,
                                 line.item ? QString() : kOpened);
                // Every node is built visible, as adding it one by one shows it.
                parent->SetExpanded(true);
            }
            // The tag repeats the key, and ShowMerged changes both together.
            node->SetTag(line.key);
            usedKeys_.insert(line.key);
        });
    }
    if (nodes.Count() == 0) return;
    nodes.Item(1)->SetSelected(true);
    // Taking the focus may fail without harm, as the tree is already built.
    ErrorSteps::Quietly([&] { tvwTree->SetFocus(); });
}

// ---- saving ---------------------------------------------------------------------

void clsTree::collect(ui::TreeNode* node, std::vector<TreeText::NodeLine>& into) const
{
    // Writes a node before its children and siblings in their order, as BuildTree needs it. A root
    // R holding folder F with item A, then item B, gives R, F, A, B. A node without a parent is
    // stored as a folder whatever its image.
    const ui::TreeNode* parent = node->Parent();
    into.push_back({parent ? parent->Key() : QString(), node->Text(), node->Key(), parent && node->Image() == kLeaf});
    for (ui::TreeNode* child = node->Child(); child; child = child->Next()) collect(child, into);
}

std::vector<TreeText::NodeLine> clsTree::SaveChildren() const
{
    std::vector<TreeText::NodeLine> lines;
    if (tvwTree && tvwTree->Nodes().Count() > 0) collect(tvwTree->Nodes().Item(1)->Root(), lines);
    return lines;
}

// No value means that the diary has no row, an empty string that its row holds no text. If there
// are several rows, the one with the lowest rowid is read. Errors pass to the caller.
std::optional<QString> clsTree::StoredText() const
{
    auto rows = ConnectedDatabase().openRecordset(
        QStringLiteral("SELECT TreeData FROM DIARY_TREE_STRUCTURE WHERE DiaryID = ? ORDER BY rowid LIMIT 1"),
        db::RecordsetKind::Snapshot, {static_cast<qint64>(diaryID_)});
    if (rows->IsEOF()) return std::nullopt;
    return rows->Fields(QStringLiteral("TreeData")).asText();
}

// Gives true only after the commit. When a merge took place, the caller's record receives the
// changed keys, old to new, and the notes, so that whatever else refers to a node by key can
// follow.
bool clsTree::SaveTree(const QSet<QString>& inUse, Merged* merged)
{
    if (!loaded_ || !tvwTree || tvwTree->Nodes().Count() == 0) {
        // The stored tree is kept rather than replaced by what did not load.
        logSilently(3021, QStringLiteral("No current record."), "clsTree.SaveTree");
        return false;
    }
    bool saved = false;
    ErrorSteps::Logged("clsTree.SaveTree", [&] {
        db::Database& database = ConnectedDatabase();
        // The stored tree is read and written under the write lock, so that
        // no other copy's save falls between.
        db::Transaction transaction(database, db::Transaction::Lock::Immediate);
        const std::optional<QString> stored = StoredText();
        std::vector<TreeText::NodeLine> theirs;
        if (stored && !holdsNoLine(*stored)) theirs = TreeText::Parse(*stored).nodes;
        // A stored tree without lines has nothing to merge and is simply replaced. One equal to
        // the base means that no other copy has saved, so the control is written as it stands.
        if (!theirs.empty() && theirs != base_) {
            // Another copy stored the tree since this one read it: its tree,
            // with what was changed here applied to it.
            const TreeMerge::Result result =
                TreeMerge::Merge(base_, SaveChildren(), theirs, inUse, [](const QSet<QString>& taken) {
                    return TreeText::FreeNodeKey(taken, keyGenerator());
                });
            // The merge result must be in the control before the lines are collected below, since
            // what is written is read from there. If the write then fails, the base already
            // matches the merged control, and a second try does not apply the same changes twice.
            ShowMerged(result.nodes, result.rekeyed);
            // The control is the stored tree with this copy's changes on it.
            base_ = theirs;
            if (merged) {
                merged->rekeyed.insert(result.rekeyed.begin(), result.rekeyed.end());
                merged->notes << result.notes;
            }
        }
        const std::vector<TreeText::NodeLine> lines = SaveChildren();
        const QString treeData = TreeText::Write(lines);
        const qint64 diary = diaryID_;
        // The update comes first; only when it meets no row, as for a diary never saved before, is
        // one inserted.
        database.execute(QStringLiteral("UPDATE DIARY_TREE_STRUCTURE SET TreeData = ? WHERE DiaryID = ?"),
                         {treeData, diary});
        if (database.changes() == 0)
            database.execute(QStringLiteral("INSERT INTO DIARY_TREE_STRUCTURE (DiaryID, TreeData) VALUES (?, ?)"),
                             {diary, treeData});
        transaction.commit();
        // Moved on only after the commit, so that a failed save does not leave a base that was
        // never stored.
        base_ = lines;
        saved = true;
    });
    return saved;
}

// With no tree stored there is nothing the key could be missing from, so the answer is true. The
// read is not wrapped here: a database error reaches the caller.
bool clsTree::StoredHolds(const QString& key) const
{
    const std::optional<QString> stored = StoredText();
    if (!stored || holdsNoLine(*stored)) return true;
    const std::vector<TreeText::NodeLine> lines = TreeText::Parse(*stored).nodes;
    return std::any_of(lines.begin(), lines.end(), [&](const TreeText::NodeLine& line) { return line.key == key; });
}

// Turns the control into the merged tree by changing nodes in place rather than rebuilding, so
// nodes that stay keep their state. The steps depend on each other: keys are changed, missing
// nodes added, children put in order, and only then leftovers removed.
void clsTree::ShowMerged(const std::vector<TreeText::NodeLine>& merged, const std::map<QString, QString>& rekeyed)
{
    ui::TreeNodes& nodes = tvwTree->Nodes();
    const auto find = [&](const QString& key) -> ui::TreeNode* {
        try {
            return nodes.Item(key);
        } catch (const ui::ControlError&) {
            return nullptr;
        }
    };
    // Done first to free the old keys. If both copies added a node N7 and the one here becomes N9,
    // the merged line N7 then finds no node and is added as the other copy's.
    for (const auto& [old, fresh] : rekeyed)
        if (ui::TreeNode* node = find(old)) {
            node->SetKey(fresh);
            node->SetTag(fresh);
            usedKeys_.insert(fresh);
        }
    QSet<QString> wanted;
    for (const TreeText::NodeLine& line : merged) {
        wanted.insert(line.key);
        ui::TreeNode* node = find(line.key);
        if (!node) {
            // Added by the other copy: shown as a build shows it.
            ui::TreeNode* parent = find(line.parentKey);
            if (!parent) continue;
            node = nodes.Add(parent, ui::tvwChild, line.key, line.text, line.item ? kLeaf : kClosed,
                             line.item ? QString() : kOpened);
            node->SetTag(line.key);
            parent->SetExpanded(true);
            usedKeys_.insert(line.key);
        } else if (node->Text() != line.text) {
            node->SetText(line.text);
        }
    }
    // Each folder's children in the merged order; a node put in another
    // folder moves there with what it holds. Parents come before their
    // children, so no folder is moved into one below itself.
    for (const TreeText::NodeLine& line : merged) {
        ui::TreeNode* folder = find(line.key);
        if (!folder) continue;
        QStringList want;
        for (const TreeText::NodeLine& child : merged)
            if (child.parentKey == line.key) want << child.key;
        // Nodes due for removal are still counted here, so the lists may differ although the order
        // is right; the children are then set again with the same result. Setting them one after
        // another gives the wanted order because each goes to the end of its folder.
        QStringList have;
        for (ui::TreeNode* child = folder->Child(); child; child = child->Next()) have << child->Key();
        if (have == want) continue;
        for (const QString& key : want)
            if (ui::TreeNode* child = find(key)) child->SetParent(folder);
    }
    // What the other copy removed, and nothing of this copy's kept it.
    QStringList gone;
    // Keys are gathered before anything is removed, as removing shifts the positions, which count
    // from 1. This comes after the moves, so that a kept node has already left a folder that goes.
    // Removing a folder takes its contents along, hence the second look for each key.
    for (int i = 1; i <= nodes.Count(); ++i)
        if (!wanted.contains(nodes.Item(i)->Key())) gone << nodes.Item(i)->Key();
    for (const QString& key : gone)
        if (find(key)) nodes.Remove(key);
}

// ---- nodes ----------------------------------------------------------------------

std::optional<QString> clsTree::NewNodeKey()
{
    // Joins the keys used since the load, those stored and those shown. A deleted node's key stays
    // in the first set and is not drawn again. No value is returned when no free key is found.
    QSet<QString> taken = usedKeys_ + storedKeys();
    if (tvwTree)
        for (int i = 1; i <= tvwTree->Nodes().Count(); ++i) taken.insert(tvwTree->Nodes().Item(i)->Key());
    return TreeText::FreeNodeKey(taken, keyGenerator());
}

// Reads keys from the diary's own table as well as from the stored tree, so that a new node does
// not take over rows still filed under an old key. The two reads are separate steps: if one fails,
// the keys of the other still count.
QSet<QString> clsTree::storedKeys() const
{
    QSet<QString> keys;
    if (table_.isEmpty()) return keys;
    ErrorSteps::Logged("clsTree.NewNodeKey", [&] {
        auto rows = ConnectedDatabase().openRecordset(
            QStringLiteral("SELECT NodeKey FROM %1").arg(db::quoteIdentifier(table_)), db::RecordsetKind::Snapshot);
        for (; !rows->IsEOF(); rows->MoveNext()) keys.insert(rows->Fields(0).asText());
    });
    ErrorSteps::Logged("clsTree.NewNodeKey", [&] {
        if (const std::optional<QString> stored = StoredText())
            for (const TreeText::NodeLine& line : TreeText::Parse(*stored).nodes) keys.insert(line.key);
    });
    return keys;
}

// Adds and selects a node. No parent key at all means a root, while one that is not in the tree
// gives null. The new node is stored only with the next SaveTree.
ui::TreeNode* clsTree::AddNode(QString text, const std::optional<QString>& parentKey, const QString& key)
{
    if (!tvwTree) return nullptr;
    ui::TreeNode* parent = nullptr;
    if (parentKey) {
        try {
            parent = tvwTree->Nodes().Item(*parentKey);
        } catch (const ui::ControlError&) {
            return nullptr;
        }
    }
    // A closing percent sign marks an item and is not part of its text: "Ideas%" becomes the item
    // "Ideas". Only one sign is cut, so "50%%" becomes "50%".
    const bool item = text.endsWith(QLatin1Char('%'));
    if (item) text.chop(1);
    QString nodeKey = key;
    // A key given by the caller is used as it is; one is drawn only when it is empty.
    if (nodeKey.isEmpty()) {
        const std::optional<QString> drawn = NewNodeKey();
        if (!drawn) return nullptr;
        nodeKey = *drawn;
    }
    ui::TreeNodes& nodes = tvwTree->Nodes();
    ui::TreeNode* node = nullptr;
    if (!parent) {
        node = nodes.Add(QString(), ui::tvwLast, nodeKey, text, kClosed, kOpened);
        rootKey_ = nodeKey;
    } else {
        node = nodes.Add(parent, ui::tvwChild, nodeKey, text, item ? kLeaf : kClosed, item ? QString() : kOpened);
    }
    node->SetTag(nodeKey);
    usedKeys_.insert(nodeKey);
    node->SetSelected(true);
    node->EnsureVisible();
    return node;
}

// Takes the parent as a node and passes on its key. A node of another tree view is turned down,
// since its key could name a different node here.
ui::TreeNode* clsTree::AddNode(QString text, ui::TreeNode* parent, const QString& key)
{
    // Only the root is added without a parent, and only by its key form.
    if (!tvwTree || !parent || parent->Owner() != tvwTree) return nullptr;
    return AddNode(std::move(text), std::optional<QString>(parent->Key()), key);
}

void clsTree::DeleteNode(const QString& key)
{
    // An unknown key is ignored. Children go with their folder, and their keys stay among the used
    // ones.
    ErrorSteps::Quietly([&] {
        if (tvwTree && !key.isEmpty()) tvwTree->Nodes().Remove(key);
    });
    modDeclarations::PlaySound(modDeclarations::SoundDelete);
}

// Mode 2 compares the text, mode 3 the key; any other mode matches nothing. The selection is
// cleared first, so a search without a match leaves nothing selected. With equal texts the first
// node in the control's order wins.
void clsTree::FindNode(const QString& find, int mode)
{
    if (!tvwTree) return;
    ErrorSteps::Logged("clsTree.FindNode", [&] {
        modDeclarations::ClearSelection(tvwTree);
        ui::TreeNodes& nodes = tvwTree->Nodes();
        for (int i = 1; i <= nodes.Count(); ++i) {
            ui::TreeNode* node = nodes.Item(i);
            const bool match = (mode == 2 && node->Text() == find) || (mode == 3 && node->Key() == find);
            if (!match) continue;
            node->SetSelected(true);
            node->EnsureVisible();
            // The folder holding the found item shows open.
            if (mode == 3)
                if (ui::TreeNode* parent = node->Parent()) parent->SetImage(kOpened);
            return;
        }
    });
}

void clsTree::ExpandAll()
{
    if (!tvwTree) return;
    for (int i = 1; i <= tvwTree->Nodes().Count(); ++i) tvwTree->Nodes().Item(i)->SetExpanded(true);
}

// Closes the root alone, which hides everything below it; the folders keep their own state for
// when it is opened again. A root that has since been deleted is passed over quietly.
void clsTree::CollapseAll()
{
    if (!tvwTree || rootKey_.isEmpty()) return;
    ErrorSteps::Quietly([&] { tvwTree->Nodes().Item(rootKey_)->SetExpanded(false); });
}
