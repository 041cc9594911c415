/*
 * Ties one rich text box and one command bar to the controller and routes their signals to its
 * handlers. The host binds both through the rtfEdit and abEdit setters before calling
 * MyInitialize, and may bind others later. Both are held as QPointers, so a control its window has
 * destroyed reads as null. Work on them goes through Box and Tool, which throw error 91 when
 * nothing is bound, and Step turns such a throw into a log entry so the next step still runs. The
 * busy flag keeps Cut and Copy from being refreshed while the box is being set up.
 */
#include "editor/clsEditBot.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsStatus.h"
#include "core/modDeclarationsToolbars.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/EditStateWatch.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"

#include <QWidget>

clsEditBot::clsEditBot()
{
    // The bar's Cut and Copy follow the field the user is in; a bar without
    // them has nothing to follow.
    connect(new ui::EditStateWatch(this), &ui::EditStateWatch::Changed, this, [this] {
        // Checked with FindTool first, so a bar lacking either tool is passed over before
        // UpdateCutCopy is tried.
        if (mbBusy || !bar_ || !bar_->FindTool(QStringLiteral("mnuCut")) || !bar_->FindTool(QStringLiteral("mnuCopy")))
            return;
        ErrorSteps::Quietly([this] { UpdateCutCopy(); });
    });
}

// Disconnecting here, while the members still exist, matters: QObject's own destructor would cut
// the connections only after they are gone.
clsEditBot::~clsEditBot()
{
    // The controls belong to the host's window; only the bindings go.
    if (rtf_) rtf_->disconnect(this);
    if (bar_) bar_->disconnect(this);
}

void clsEditBot::rtfEdit(ui::RichTextBox* box)
{
    // The old box is cut off before the pointer moves on. Without this its events would still
    // arrive here, and binding the same box twice would run each handler twice per event. Passing
    // null just unbinds.
    if (rtf_) rtf_->disconnect(this);
    rtf_ = box;
    if (!box) return;
    connect(box, &ui::RichTextBox::GotFocus, this, &clsEditBot::rtfEdit_GotFocus);
    connect(box, &ui::RichTextBox::Click, this, &clsEditBot::rtfEdit_Click);
    connect(box, &ui::RichTextBox::KeyDown, this, &clsEditBot::rtfEdit_KeyDown);
    connect(box, &ui::RichTextBox::KeyUp, this, &clsEditBot::rtfEdit_KeyUp);
    connect(box, &ui::RichTextBox::MouseMove, this, &clsEditBot::rtfEdit_MouseMove);
    connect(box, &ui::RichTextBox::MouseUp, this, &clsEditBot::rtfEdit_MouseUp);
    connect(box, &ui::RichTextBox::SelChange, this, &clsEditBot::rtfEdit_SelChange);
    connect(box, &ui::RichTextBox::ObjectDblClick, this, &clsEditBot::rtfEdit_ObjectDblClick);
}

void clsEditBot::abEdit(ui::CommandBar* bar)
{
    if (bar_) bar_->disconnect(this);
    bar_ = bar;
    if (!bar) return;
    connect(bar, &ui::CommandBar::Click, this, [this](ui::CommandBarTool* tool, int) { abEditClick(tool); });
    connect(bar, &ui::CommandBar::BandOpen, this, &clsEditBot::abEdit_BandOpen);
    connect(bar, &ui::CommandBar::ResetRequested, this, &clsEditBot::ResetToolbar);
    connect(bar, &ui::CommandBar::ToolEnter, this, &clsEditBot::abEdit_ToolEnter);
    connect(bar, &ui::CommandBar::ToolLeave, this, &clsEditBot::abEdit_ToolLeave);
    // Menu items share the tools' handlers, so hovering over either shows its description in the
    // status bar.
    connect(bar, &ui::CommandBar::MenuItemEnter, this, &clsEditBot::abEdit_ToolEnter);
    connect(bar, &ui::CommandBar::MenuItemLeave, this, &clsEditBot::abEdit_ToolLeave);
    connect(bar, &ui::CommandBar::ComboDropDown, this, &clsEditBot::abEdit_ComboDropDown);
    connect(bar, &ui::CommandBar::ComboSelChange, this, &clsEditBot::abEdit_ComboSelChange);
    connect(bar, &ui::CommandBar::TextChange, this, &clsEditBot::abEdit_TextChange);
}

ui::RichTextBox& clsEditBot::Box() const
{
    if (!rtf_) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    return *rtf_;
}

ui::CommandBarTool& clsEditBot::Tool(const char* key) const
{
    if (!bar_) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    return *bar_->Tool(QString::fromLatin1(key));
}

void clsEditBot::Step(const char* member, const std::function<void()>& work)
{
    ErrorSteps::Logged(QStringLiteral("clsEditBot.") + QLatin1String(member), work);
}

void clsEditBot::LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

void clsEditBot::CanEdit(bool pbCanEdit)
{
    // Enabling and colouring are separate steps: if one fails, the other and the diary strip below
    // are still tried.
    Step("CanEdit", [&] { Box().setEnabled(pbCanEdit); });
    Step("CanEdit", [&] { Box().SetBackColor(pbCanEdit ? ui::kSystemWindow : ui::kSystemButtonFace); });
    // The insert strip under the daily diary is that editor's alone.
    if (!dailyDiaryHost_) return;
    Step("CanEdit", [&] {
        frmContainer* main = ui::loadedInstance<frmContainer>();
        if (!main || !main->picDiaryBottomInsert)
            throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
        main->picDiaryBottomInsert->setVisible(pbCanEdit);
    });
}

QVariant clsEditBot::OverrideDefaults()
{
    mbBusy = false;
    return {};
}

void clsEditBot::MyInitialize()
{
    // The combos are filled before SetupEditBox sets them. Since Step absorbs a failure, the busy
    // flag is cleared even when the set-up fails.
    Step("MyInitialize", [this] { FillDropDowns(); });
    mbBusy = true;
    Step("MyInitialize", [this] { SetupEditBox(); });
    mbBusy = false;
}

QString clsEditBot::LayoutFileForFunction(long functionCode)
{
    switch (functionCode) {
    case 1: return QStringLiteral("diary.tb");
    case 5: return QStringLiteral("bio.tb");
    case 6: return QStringLiteral("scraps.tb");
    case 7: return QStringLiteral("lists.tb");
    case 8: return QStringLiteral("fform.tb");
    case 11: return QStringLiteral("csedit.tb");
    default: return {};
    }
}

void clsEditBot::ResetToolbar(const QString&)
{
    if (!bar_) return;
    // The host's own full layout; a host that named none is the panel in
    // front, whose function code tells its layout.
    QString file = hostLayout_;
    // With no host layout and current function 6, this gives "scraps.tb"; a code without a layout,
    // such as 2, gives an empty name and the bar stays as it is.
    if (file.isEmpty() && gConductor) file = LayoutFileForFunction(gConductor->CurrentFunction());
    if (file.isEmpty()) return;
    modDeclarations::OpenToolbarFile(*bar_, file);
}

void clsEditBot::abEdit_ToolEnter(ui::CommandBarTool* tool)
{
    // Qt does not support exceptions leaving a slot, so a failing status message is dropped here.
    try {
        if (tool && gStatus) gStatus->DisplaySBMessage(tool->Description());
    } catch (...) {
    }
}

void clsEditBot::abEdit_ToolLeave(ui::CommandBarTool*)
{
    try {
        if (gStatus) gStatus->ClearSBMessage();
    } catch (...) {
    }
}
