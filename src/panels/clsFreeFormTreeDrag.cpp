// The free-form panel's drag and drop of tree nodes, and the tree's
// right-click popup. A node moves with its subtree into a folder; its key
// stays, so its entries keep their rows.
#include "panels/clsFreeForm.h"

#include "core/ErrorSteps.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbInput.h"

namespace {

const QString kLeaf = QStringLiteral("LEAF");

// A picture of the main window's large icons; none without the window.
QIcon largeIcon(const char* key)
{
    frmContainer* main = ui::loadedInstance<frmContainer>();
    return main ? main->imglstLargeIcons.Icon(QString::fromLatin1(key)) : QIcon();
}

} // namespace

bool clsFreeForm::DropRefused(ui::TreeNode* dragged, ui::TreeNode* target)
{
    if (!dragged || !target) return true;
    // Only folders take nodes, and never the node itself or one below it.
    if (target->Image() == kLeaf) return true;
    for (ui::TreeNode* above = target; above; above = above->Parent())
        if (above == dragged) return true;
    return false;
}

bool clsFreeForm::InTree(const ui::TreeNode* node) const
{
    if (!node || !tvwFreeForm) return false;
    const ui::TreeNodes& nodes = tvwFreeForm->Nodes();
    for (int i = 1; i <= nodes.Count(); ++i)
        if (nodes.Item(i) == node) return true;
    return false;
}

void clsFreeForm::tvwFreeForm_MouseDown(int button, int, double x, double y)
{
    if (button != ui::vbLeftButton) return;
    ErrorSteps::Quietly([&] {
        dragCancelled_ = false;
        dragNode_ = tvwFreeForm ? tvwFreeForm->HitTest(x, y) : nullptr;
    });
}

void clsFreeForm::tvwFreeForm_MouseMove(int button, int, double x, double y)
{
    if (button != ui::vbLeftButton || dragCancelled_ || dragging_) return;
    ErrorSteps::Logged("clsFreeForm.tvwFreeForm_MouseMove", [&] {
        if (!tvwFreeForm || !InTree(dragNode_)) return;
        ui::TreeNode* over = tvwFreeForm->HitTest(x, y);
        ui::TreeNode* selected = tvwFreeForm->SelectedItem();
        if (!over || (selected && over->Key() == selected->Key())) return;
        dragging_ = true;
        tvwFreeForm->SetDragIcon(largeIcon("node_dr"));
        tvwFreeForm->Drag(ui::TreeView::vbBeginDrag);
    });
}

void clsFreeForm::tvwFreeForm_DragOver(double x, double y, int)
{
    ErrorSteps::Quietly([&] {
        if (!tvwFreeForm) return;
        if (dragCancelled_) {
            EndDrag(false);
            return;
        }
        if (!dragging_) return;
        ui::TreeNode* over = tvwFreeForm->HitTest(x, y);
        tvwFreeForm->SetDropHighlight(over);
        nodeUnderPointer_ = over;
        // A node the drop would refuse shows "no_drop" while the pointer is on it.
        dropRefused_ = over && DropRefused(dragNode_, over);
        tvwFreeForm->SetDragIcon(largeIcon(dropRefused_ ? "no_drop" : "node_dr"));
    });
}

void clsFreeForm::tvwFreeForm_DragDrop(double, double)
{
    ErrorSteps::Logged("clsFreeForm.tvwFreeForm_DragDrop", [&] {
        if (!tvwFreeForm) return;
        ui::TreeNode* target = tvwFreeForm->DropHighlight();
        // Judged by the nodes themselves: onto itself, a node below it or an
        // item the drop changes nothing. A folder of the same text takes it.
        const bool moves = target && !dragCancelled_ && dragging_ && InTree(dragNode_) && !dropRefused_ &&
                           !DropRefused(dragNode_, target);
        EndDrag(false);
        if (!moves) return;
        dragNode_->SetParent(target);
        dragNode_->EnsureVisible();
        treeChanged_ = true;
    });
}

void clsFreeForm::CancelDrag()
{
    dragCancelled_ = true;
    EndDrag(true);
}

void clsFreeForm::EndDrag(bool keepCancelled)
{
    if (!keepCancelled) dragCancelled_ = false;
    dragging_ = false;
    dropRefused_ = false;
    nodeUnderPointer_ = nullptr;
    if (!tvwFreeForm) return;
    ErrorSteps::Quietly([this] { tvwFreeForm->Drag(ui::TreeView::vbCancelDrag); });
    ErrorSteps::Quietly([this] { tvwFreeForm->SetDragIcon(QIcon()); });
    ErrorSteps::Quietly([this] { tvwFreeForm->SetDropHighlight(nullptr); });
}

void clsFreeForm::tvwFreeForm_MouseUp(int button, int, double, double)
{
    ErrorSteps::Quietly([&] {
        if (button == ui::vbRightButton && abTreebar)
            abTreebar->Band(QStringLiteral("popupRightMenu"))->PopupMenu(-1, -1);
        if (tvwFreeForm) tvwFreeForm->SetDropHighlight(nullptr);
    });
}
