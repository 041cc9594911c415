#include "editor/clsEditBot.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/modDeclarationsEdit.h"
#include "editor/clsAutoCorrect.h"
#include "editor/modRTFHyperLinks.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/VbInput.h"

namespace {

// The letters and keys of the formatting shortcuts.
constexpr int kKeyB = ui::vbKeyA + ('B' - 'A');
constexpr int kKeyI = ui::vbKeyA + ('I' - 'A');
constexpr int kKeyT = ui::vbKeyA + ('T' - 'A');
constexpr int kKeyU = ui::vbKeyA + ('U' - 'A');
constexpr int kKeyF7 = ui::vbKeyF1 + 6;

} // namespace

void clsEditBot::rtfEdit_GotFocus()
{
    // Tab moves on from the editor's neighbour, not back into the box; the
    // neighbour gives the box its tab stop back when it gets the focus.
    if (rtf_) rtf_->setFocusPolicy(Qt::ClickFocus);
}

void clsEditBot::rtfEdit_Click()
{
    try {
        modRTFHyperLinks::OpenLinkUnderMouse();
    } catch (...) {
    }
}

void clsEditBot::rtfEdit_KeyDown(int& keyCode, int shift)
{
    // Every key counts as a change and replaces the undo snapshot; the key
    // itself goes on to the box.
    keyDown_ = {keyCode, shift};
    dirty_ = true;
    Step("rtfEdit_KeyDown", [] { ui::DoEvents(); });
    Step("rtfEdit_KeyDown", [] { LatchFreshen(); });
    Step("rtfEdit_KeyDown", [] { ui::DoEvents(); });
    Step("rtfEdit_KeyDown", [this] { TakeUndoSnapshot(); });
}

void clsEditBot::rtfEdit_KeyUp(int& keyCode, int shift)
{
    // Each action ignores its own failure (a change refused by protected
    // text leaves the selection as it was).
    const auto quietly = ErrorSteps::Quietly;
    const int code = keyCode;
    // The shift keys held when the key went down: Ctrl is often let go
    // before the letter.
    if (code != 0 && code == keyDown_.first) {
        shift = keyDown_.second;
        keyDown_ = {0, 0};
    }
    if (code == ui::vbKeySpace) {
        mbBusy = true;
        quietly([&] {
            if (gAutoCorrect) gAutoCorrect->DoKeyUp(rtf_, code, shift);
        });
        quietly([&] { FormatLinkBeforeCaret(code); });
        mbBusy = false;
    } else if (code == kKeyB && shift == ui::vbCtrlMask) {
        quietly([this] { ToggleAttribute(1); });
    } else if (code == kKeyI && shift == ui::vbCtrlMask) {
        quietly([this] { ToggleAttribute(2); });
    } else if (code == kKeyU && shift == ui::vbCtrlMask) {
        quietly([this] { ToggleAttribute(3); });
    } else if (code == kKeyT && shift == ui::vbCtrlMask) {
        quietly([this] { ToggleAttribute(4); });
    } else if (code == kKeyF7 && shift == ui::vbShiftMask) {
        quietly([this] { DoThesaurus(); });
    } else if (code == kKeyF7 && shift == 0) {
        quietly([this] { DoSpellCheck(); });
        quietly([this] { Box().SetSelStart(Box().Text().size()); });
    }
}

void clsEditBot::rtfEdit_MouseMove(int, int, double x, double y)
{
    try {
        // Also the pointer: the hand over a link.
        modRTFHyperLinks::TrackWordUnderMouse(rtf_, x, y);
        LatchFreshen();
    } catch (...) {
    }
}

void clsEditBot::rtfEdit_MouseUp(int button, int, double, double)
{
    if (button != ui::vbRightButton) return;
    try {
        if (bar_) bar_->Band(QStringLiteral("PopupEdit"))->PopupMenu(-1, -1);
    } catch (...) {
    }
}

void clsEditBot::rtfEdit_SelChange()
{
    // Whether the box holds a character, without reading all of a long entry.
    Step("rtfEdit_SelChange", [this] { modDeclarations::EnableEditTools(!Box().TextMid(0, 1).isEmpty()); });
    UpdateTools();
}

void clsEditBot::TakeUndoSnapshot()
{
    ui::RichTextBox& box = Box();
    undo_ = UndoSnapshot{box.MarkEditPoint(), box.SelStart(), box.SelLength()};
}

void clsEditBot::FormatLinkBeforeCaret(int keyCode)
{
    if (keyCode != ui::vbKeySpace && keyCode != ui::vbKeyReturn) return;
    // The key's own characters stand just before the caret: a space, or the
    // two of a paragraph break.
    modRTFHyperLinks::MarkLinkBeforeCaret(Box(), keyCode == ui::vbKeyReturn ? 2 : 1);
}

void clsEditBot::ToggleAttribute(long Which)
{
    using Getter = std::optional<bool> (ui::RichTextBox::*)() const;
    using Setter = void (ui::RichTextBox::*)(bool);
    struct Attribute {
        Getter get;
        Setter set;
        const char* tool;
    };
    static const Attribute attributes[] = {
        {&ui::RichTextBox::SelBold, &ui::RichTextBox::SetSelBold, "mnuBold"},
        {&ui::RichTextBox::SelItalic, &ui::RichTextBox::SetSelItalic, "mnuItalics"},
        {&ui::RichTextBox::SelUnderline, &ui::RichTextBox::SetSelUnderline, "mnuUnderline"},
        {&ui::RichTextBox::SelStrikeThru, &ui::RichTextBox::SetSelStrikeThru, "mnuStrikethru"},
    };
    if (Which < 1 || Which > 4) return;
    const Attribute& a = attributes[Which - 1];
    ui::RichTextBox& box = Box();
    // Off only when the whole selection has it; a mixed selection gets it.
    const bool newValue = !(box.*a.get)().value_or(false);
    // The box may refuse (protected text): the tool then keeps its mark.
    (box.*a.set)(newValue);
    Tool(a.tool).SetChecked(newValue);
}

void clsEditBot::UndoLastChange()
{
    // Without a snapshot (nothing typed or done since the entry was shown)
    // there is nothing to undo.
    if (!undo_) return;
    ui::RichTextBox& box = Box();
    const int selStart = box.SelStart();
    const int selLength = box.SelLength();
    // The content was replaced since (another entry shown): nothing to undo.
    if (!box.SwapWithEditPoint(undo_->point)) {
        undo_.reset();
        return;
    }
    box.SetSelStart(undo_->selStart);
    box.SetSelLength(undo_->selLength);
    undo_->selStart = selStart;
    undo_->selLength = selLength;
    UpdateTools();
}
