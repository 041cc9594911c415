// The free-form panel's tree editing: the tree bar's tools and its layout
// reset, the keys of the tree, new folders and items, renaming a node's
// label, deleting a node with its subtree, and the editor's tab stop.
// Dragging nodes is in clsFreeFormTreeDrag.cpp.
#include "panels/clsFreeForm.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsToolbars.h"
#include "editor/clsEditBot.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsTree.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbInput.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QTreeWidget>

namespace {

const QString kLeaf = QStringLiteral("LEAF");
constexpr int kKeyF2 = ui::vbKeyF1 + 1;
constexpr long kDeleteFailed = 7;

const QString kRootPrompt =
    QStringLiteral("The root folder cannot be deleted. Rename it to change the diary or delete the entire diary.");
const QString kRootTitle = QStringLiteral("Root cannot be deleted");
// Keys stay taken by removed items (their rows are kept), so a delete frees none.
const QString kFullPrompt =
    QStringLiteral("This diary's tree is full: no more folders or items can be added to it.");
const QString kFullTitle = QStringLiteral("Tree Full");
const QString kRenameTitle = QStringLiteral("Rename");

// The main window leaves the keys typed into a label to the label.
void setKeyPreview(bool on)
{
    if (frmContainer* main = ui::loadedInstance<frmContainer>()) main->SetKeyPreview(on);
}

// A step of the delete: a failure is reported to the user and the delete
// goes on with its next step.
void deleteStep(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(kDeleteFailed, QStringLiteral("clsFreeForm.DeleteItem"), QString(), false,
                                ErrorInfo::from(e));
    }
}

} // namespace

void clsFreeForm::ConnectTreeEditing()
{
    // Connections made for an earlier tree or bar go with the old context.
    treeEditContext_ = std::make_unique<QObject>();
    QObject* context = treeEditContext_.get();
    if (abTreebar) {
        QObject::connect(abTreebar, &ui::CommandBar::Click, context,
                         [this](ui::CommandBarTool* tool, int) { abTreebar_Click(tool); });
        QObject::connect(abTreebar, &ui::CommandBar::ResetRequested, context,
                         [this](const QString&) { abTreebar_Reset(); });
    }
    ui::TreeView* tree = tvwFreeForm;
    if (!tree) return;
    QObject::connect(tree, &ui::TreeView::KeyUp, context,
                     [this](int keyCode, int shift) { tvwFreeForm_KeyUp(keyCode, shift); });
    QObject::connect(tree, &ui::TreeView::BeforeLabelEdit, context,
                     [this](int& cancel) { tvwFreeForm_BeforeLabelEdit(cancel); });
    QObject::connect(tree, &ui::TreeView::AfterLabelEdit, context,
                     [this](int& cancel, QString& newString) { tvwFreeForm_AfterLabelEdit(cancel, newString); });
    QObject::connect(tree, &ui::TreeView::MouseDown, context,
                     [this](int button, int shift, double x, double y) { tvwFreeForm_MouseDown(button, shift, x, y); });
    QObject::connect(tree, &ui::TreeView::MouseMove, context,
                     [this](int button, int shift, double x, double y) { tvwFreeForm_MouseMove(button, shift, x, y); });
    QObject::connect(tree, &ui::TreeView::MouseUp, context,
                     [this](int button, int shift, double x, double y) { tvwFreeForm_MouseUp(button, shift, x, y); });
    QObject::connect(tree, &ui::TreeView::DragOver, context,
                     [this](QWidget*, double x, double y, int state) { tvwFreeForm_DragOver(x, y, state); });
    QObject::connect(tree, &ui::TreeView::DragDrop, context,
                     [this](QWidget*, double x, double y) { tvwFreeForm_DragDrop(x, y); });
    QObject::connect(tree, &ui::TreeView::GotFocus, context, [this] { tvwFreeForm_GotFocus(); });
    // A node removed or a tree reloaded while its label is edited takes the
    // edit with it, without the edit's end.
    if (QAbstractItemModel* model = tree->Widget()->model()) {
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, [this] { EndLostLabelEdit(); });
        QObject::connect(model, &QAbstractItemModel::modelReset, context, [this] { EndLostLabelEdit(); });
    }
}

// ---- the tree bar -----------------------------------------------------------------

void clsFreeForm::abTreebar_Click(ui::CommandBarTool* tool)
{
    if (!tool) return;
    ui::setScreenPointer(ui::Pointer::Hourglass);
    frmContainer::LatchFreshenIfLoaded();
    ErrorSteps::Logged("clsFreeForm.abTreeBar_Click", [&] {
        const QString key = tool->Name().toUpper();
        if (key == QLatin1String("MNUNEWFOLDER"))
            AddNode();
        else if (key == QLatin1String("MNUNEWITEM"))
            AddItem();
        else if (key == QLatin1String("MNUDELETE"))
            DeleteItem();
        else if (key == QLatin1String("MNURENAME"))
            RenameItem();
        else if (key == QLatin1String("MNUEXPANDALL")) {
            // Only the display changes: the tree is not marked changed.
            if (tree_) tree_->ExpandAll();
        } else if (key == QLatin1String("MNUCOLLAPSEALL")) {
            if (tree_) tree_->CollapseAll();
        }
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

void clsFreeForm::abTreebar_Reset()
{
    ErrorSteps::Logged("clsFreeForm.abTreeBar_Reset", [this] {
        if (abTreebar) modDeclarations::OpenToolbarFile(*abTreebar, QStringLiteral("fftree.tb"));
    });
}

// ---- keys ---------------------------------------------------------------------------

void clsFreeForm::tvwFreeForm_KeyUp(int keyCode, int shift)
{
    ErrorSteps::Logged("clsFreeForm.tvwFreeForm_KeyUp", [&] {
        if (keyCode == ui::vbKeyEscape && (dragging_ || (tvwFreeForm && tvwFreeForm->IsDragging()))) CancelDrag();
    });
    ErrorSteps::Logged("clsFreeForm.tvwFreeForm_KeyUp", [&] {
        // Keys typed while a label is edited belong to the label.
        if (labelEditing_ || (tvwFreeForm && tvwFreeForm->IsEditingLabel())) return;
        switch (keyCode) {
        case ui::vbKeyDelete: DeleteItem(); break;
        case ui::vbKeyInsert:
            if (shift == ui::vbShiftMask)
                AddItem();
            else
                AddNode();
            break;
        case kKeyF2: RenameItem(); break;
        default: break;
        }
    });
}

// ---- new folders and items ----------------------------------------------------------

void clsFreeForm::AddNode() { AddTreeNode(false); }

void clsFreeForm::AddItem() { AddTreeNode(true); }

void clsFreeForm::AddTreeNode(bool item)
{
    ErrorSteps::Logged(item ? "clsFreeForm.AddItem" : "clsFreeForm.AddNode", [&] {
        if (!tvwFreeForm || !tree_) return;
        // New nodes go only into folders.
        ui::TreeNode* folder = tvwFreeForm->SelectedItem();
        if (!folder || folder->Image() == kLeaf) return;
        const std::optional<QString> key = tree_->NewNodeKey();
        if (!key) {
            ui::MsgBox(kFullPrompt, ui::vbOKOnly | ui::vbExclamation, kFullTitle);
            return;
        }
        ui::TreeNode* added =
            tree_->AddNode(item ? QStringLiteral("New Item%") : QStringLiteral("New Folder"),
                           std::optional<QString>(folder->Tag()), *key);
        if (!added) return;
        treeChanged_ = true;
        newNodePending_ = true;
        newNode_ = added;
        // The tree selected the new node: its label opens for the name.
        tvwFreeForm->StartLabelEdit();
    });
}

// ---- renaming -------------------------------------------------------------------------

void clsFreeForm::RenameItem()
{
    treeChanged_ = true;
    ErrorSteps::Quietly([this] {
        if (tvwFreeForm) tvwFreeForm->StartLabelEdit();
    });
}

void clsFreeForm::tvwFreeForm_BeforeLabelEdit(int&)
{
    labelEditing_ = true;
    ErrorSteps::Quietly([this] {
        ui::TreeNode* node = tvwFreeForm ? tvwFreeForm->SelectedItem() : nullptr;
        labelNodeKey_ = node ? node->Key() : QString();
    });
    // Off for every label edit, a new node's too; on again when it ends.
    ErrorSteps::Quietly([] { setKeyPreview(false); });
}

QString clsFreeForm::LabelRefusal(const QString& text, bool folder)
{
    // The stored tree splits its lines at "|" and line breaks, and reads a
    // final "%" as the mark of an item.
    if (text.contains(QLatin1Char('|')))
        return QStringLiteral("A name cannot hold the character \"|\". The old name is kept.");
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return QStringLiteral("A name cannot hold a line break. The old name is kept.");
    if (folder && text.endsWith(QLatin1Char('%')))
        return QStringLiteral("A folder's name cannot end with \"%\". The old name is kept.");
    return {};
}

void clsFreeForm::tvwFreeForm_AfterLabelEdit(int& cancel, QString& newString)
{
    ErrorSteps::Quietly([&] {
        // A null text: the user abandoned the edit and the old text stays.
        if (newString.isNull() || !tvwFreeForm) return;
        ui::TreeNode* node = labelNodeKey_.isEmpty() ? nullptr : tvwFreeForm->Nodes().Item(labelNodeKey_);
        const bool folder = node && node->Image() != kLeaf;
        const QString refusal = LabelRefusal(newString, folder);
        if (refusal.isEmpty()) return;
        cancel = 1;
        ui::MsgBox(refusal, ui::vbOKOnly | ui::vbExclamation, kRenameTitle);
    });
    labelNodeKey_.clear();
    ErrorSteps::Quietly([this] {
        if (!newNodePending_ || !tvwFreeForm || !newNode_ || !newNode_->Parent()) return;
        // Once the edit has ended, and unless the user has chosen another node
        // meanwhile: a new item opens, ready for its text; after a new folder
        // its parent is selected again.
        ui::TreeView* tree = tvwFreeForm;
        const QString added = newNode_->Key();
        const QString folder = newNode_->Parent()->Key();
        const bool item = newNode_->Image() == kLeaf;
        // The panel's own context: the call goes with the panel.
        QMetaObject::invokeMethod(
            treeEditContext_.get(),
            [this, tree, added, folder, item] {
                ErrorSteps::Quietly([&] {
                    ui::TreeNode* selected = tree->SelectedItem();
                    if (!selected || selected->Key() != added) return;
                    if (!item) {
                        tree->SetSelectedItem(tree->Nodes().Item(folder));
                        return;
                    }
                    tvwFreeForm_NodeClick(selected);
                    ui::RichTextBox* box = rtfEdit();
                    if (entryOpen_ && entryKey_ == added && box) box->setFocus();
                });
            },
            Qt::QueuedConnection);
    });
    newNodePending_ = false;
    labelEditing_ = false;
    ErrorSteps::Quietly([] { setKeyPreview(true); });
}

void clsFreeForm::EndLostLabelEdit()
{
    if (!labelEditing_ || (tvwFreeForm && tvwFreeForm->IsEditingLabel())) return;
    labelEditing_ = false;
    labelNodeKey_.clear();
    newNodePending_ = false;
    ErrorSteps::Quietly([] { setKeyPreview(true); });
}

// ---- deleting -------------------------------------------------------------------------

void clsFreeForm::DeleteItem()
{
    ui::TreeNode* node = nullptr;
    deleteStep([&] { node = tvwFreeForm ? tvwFreeForm->SelectedItem() : nullptr; });
    if (!node) return;
    if (!node->Parent()) {
        ui::MsgBox(kRootPrompt, ui::vbOKOnly | ui::vbCritical, kRootTitle);
        return;
    }
    if (modDeclarations::ConfirmDelete() != ui::vbYes) return;
    // The editor is emptied below: typing in the open entry reaches its row
    // first, and stays on screen when that fails.
    if (EditBot().IsDirty() && !SaveEntry()) return;
    ui::TreeNode* parent = node->Parent();
    const QString key = node->Tag();
    treeChanged_ = true;
    // The rows of the removed items stay in the diary's table.
    deleteStep([&] {
        if (tree_) tree_->DeleteNode(key);
    });
    ErrorSteps::Quietly([&] {
        if (tvwFreeForm) tvwFreeForm->SetSelectedItem(parent);
    });
    ErrorSteps::Quietly([this] { AllowForEdit(false); });
    newNodePending_ = false;
    newNode_ = nullptr;
    ErrorSteps::Quietly([this] {
        if (ui::RichTextBox* box = rtfEdit()) box->SetText(QString());
    });
    // No entry is open any more (its typing was saved above); the folder
    // icons and the tools follow the folder now selected.
    ForgetOpenEntry();
    ClearOpenFolderIcons();
    ErrorSteps::Quietly([] { modDeclarations::EnableEditTools(false); });
    TreeTool("mnuDelete", parent->Parent() != nullptr);
    TreeTool("mnuNewFolder", true);
    TreeTool("mnuNewItem", true);
}

// ---- focus ------------------------------------------------------------------------------

void clsFreeForm::tvwFreeForm_GotFocus()
{
    // The editor's controller takes the box out of the tab order while the
    // box has the focus; the tree gives it back.
    if (ui::RichTextBox* box = rtfEdit()) box->setFocusPolicy(Qt::StrongFocus);
}
