#include "editor/clsEditBot.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "editor/clsTextStyles.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TextFields.h"
#include "platform/ui/WorkingFocus.h"

#include <cmath>
#include <utility>

namespace {

// The box's refusal to change protected text, and a list-only combo's
// refusal of a text that is not in its list.
constexpr long kProtectedText = 32011;
constexpr long kNotInList = 383;

} // namespace

void clsEditBot::UpdateTools(const QVariant&)
{
    if (mbBusy) return;
    // Each step that fails is logged and the next one runs, except a refusal
    // by protected text, which is shown and ends the update.
    bool ended = false;
    const auto step = [&](const std::function<void()>& work) {
        if (ended) return;
        try {
            work();
        } catch (const std::exception& e) {
            if (ErrorInfo::from(e).number == kProtectedText) {
                ui::MsgBox(QStringLiteral("There is protected text within the selection. Unprotect the protected text "
                                          "to change its attributes."),
                           ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Unable to Change Text"));
                ended = true;
            } else if (gErrors) {
                gErrors->ErrorRaise(e, QStringLiteral("clsEditBot.UpdateTools"), QString(), true);
            }
        }
    };

    step([] { ui::DoEvents(); });
    step([] { LatchFreshen(); });
    step([this] { UpdateCutCopy(); });
    step([] { ui::DoEvents(); });
    step([this] {
        const std::optional<int> alignment = Box().SelAlignment();
        if (!alignment || (*alignment != ui::RichTextBox::rtfLeft && *alignment != ui::RichTextBox::rtfRight
                           && *alignment != ui::RichTextBox::rtfCenter))
            return;
        Tool("mnuLeftJustify").SetChecked(*alignment == ui::RichTextBox::rtfLeft);
        Tool("mnuCenterJustify").SetChecked(*alignment == ui::RichTextBox::rtfCenter);
        Tool("mnuRightJustify").SetChecked(*alignment == ui::RichTextBox::rtfRight);
    });

    using Getter = std::optional<bool> (ui::RichTextBox::*)() const;
    static const struct {
        Getter get;
        const char* tool;
    } marks[] = {
        {&ui::RichTextBox::SelBold, "mnuBold"},           {&ui::RichTextBox::SelItalic, "mnuItalics"},
        {&ui::RichTextBox::SelUnderline, "mnuUnderline"}, {&ui::RichTextBox::SelStrikeThru, "mnuStrikethru"},
        {&ui::RichTextBox::SelBullet, "mnuBullets"},      {&ui::RichTextBox::SelProtected, "mnuProtected"},
    };
    for (const auto& mark : marks) {
        step([] { ui::DoEvents(); });
        // A mixed selection shows the tool unchecked.
        step([&] { Tool(mark.tool).SetChecked((Box().*mark.get)().value_or(false)); });
    }
    step([] { ui::DoEvents(); });
    step([this] { UpdateSelFont(); });
}

QWidget* clsEditBot::OtherFieldInFocus() const
{
    if (!bar_ || !bar_->isVisible()) return nullptr;
    QWidget* field = ui::editableTextOf(ui::workingFocusOf(bar_->window()));
    if (!field || field == rtf_) return nullptr;
    // A bar's own combos (the font, the size, the address) are no field.
    for (const QWidget* w = field; w; w = w->parentWidget()) {
        if (qobject_cast<const ui::CommandBar*>(w)) return nullptr;
    }
    return field;
}

void clsEditBot::UpdateCutCopy()
{
    bool cut = false, copy = false, paste = false;
    if (const QWidget* field = OtherFieldInFocus()) {
        const ui::TextEditState state = ui::editStateOf(field);
        cut = state.cut;
        copy = state.copy;
        paste = state.paste;
    } else {
        cut = copy = Box().SelLength() >= 1;
        paste = ui::editStateOf(&Box()).paste;
    }
    for (const auto& [name, enabled] : {std::pair{"mnuCut", cut}, std::pair{"mnuCopy", copy}}) {
        ui::CommandBarTool& tool = Tool(name);
        if (tool.Enabled() != enabled) tool.SetEnabled(enabled);
    }
    // Paste, where the bar has it, while there is something the box takes.
    ui::CommandBarTool* pasteTool = bar_ ? bar_->FindTool(QStringLiteral("mnuPaste")) : nullptr;
    if (pasteTool && pasteTool->Enabled() != paste) pasteTool->SetEnabled(paste);
}

void clsEditBot::UpdateSelFont()
{
    std::optional<QString> name;
    std::optional<double> size;
    Step("UpdateSelFont", [&] {
        name = Box().SelFontName();
        size = Box().SelFontSize();
    });
    // A mixed name or size counts as unchanged: the combos keep their text
    // while the caret moves through text of one font.
    const bool nameDiffers = name && *name != msLastFontName;
    const bool sizeDiffers = size && *size != miLastFontSize;
    if (!nameDiffers && !sizeDiffers) return;

    if (name) {
        Step("UpdateSelFont", [&] {
            if (bar_ && bar_->FindTool(QStringLiteral("cboFonts"))) Tool("cboFonts").SetText(*name);
        });
        msLastFontName = *name;
    }

    if (size) {
        std::optional<ErrorInfo> failure;
        try {
            // A bar without a size combo only leaves the size unshown.
            if (bar_ && bar_->FindTool(QStringLiteral("cboSizes"))) Tool("cboSizes").SetText(QString::number(*size));
        } catch (const std::exception& e) {
            failure = ErrorInfo::from(e);
        }
        miLastFontSize = static_cast<int>(std::lround(*size));
        // A list-only size combo refusing a size it does not list is no fault.
        if (failure && failure->number != kNotInList) {
            ui::MsgBox(QStringLiteral("Error: ") + QString::number(failure->number) + QStringLiteral("\r\n")
                           + failure->description,
                       ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Quillory Error Handler"));
        }
    }

    try {
        // The style shown no longer describes the selection: the style
        // whose formatting it has is shown instead, or none.
        if (bar_ && bar_->FindTool(QStringLiteral("cboTextStyle"))) Tool("cboTextStyle").SetText(StyleOfSelection());
    } catch (...) {
    }
}

QString clsEditBot::StyleOfSelection() const
{
    if (!gTextStyles) return QString();
    const ui::RichTextBox& box = Box();
    const std::optional<QString> name = box.SelFontName();
    const std::optional<double> size = box.SelFontSize();
    const std::optional<qint32> color = box.SelColor();
    const std::optional<bool> bold = box.SelBold(), italic = box.SelItalic(), underline = box.SelUnderline(),
                              strike = box.SelStrikeThru();
    // A selection of mixed formatting is in no one style.
    if (!name || !size || !color || !bold || !italic || !underline || !strike) return QString();
    for (const auto& style : *gTextStyles) {
        if (style->FontName == *name && style->FontSize == std::lround(*size) && style->FontColor == *color
            && style->FontBold == *bold && style->FontItalics == *italic && style->FontUnderline == *underline
            && style->FontStrike == *strike)
            return style->StyleName;
    }
    return QString();
}

void clsEditBot::SetupEditBox()
{
    const auto step = [](const std::function<void()>& work) { Step("SetupEditBox", work); };
    std::shared_ptr<clsTextStyle> normal;
    step([&] {
        if (!gTextStyles) throw NumberedError(91, QStringLiteral("The text styles are not loaded"));
        normal = gTextStyles->Item("Normal");
    });
    if (!normal) {
        // Without the style the box keeps its formatting; only the
        // background is the account's.
        step([this] {
            if (gUserOptions) Box().SetBackColor(static_cast<qint32>(gUserOptions->DefaultBackColor()));
        });
        return;
    }
    const clsTextStyle& s = *normal;
    step([&] {
        QFont font = Box().Font();
        font.setFamily(s.FontName);
        if (s.FontSize > 0) font.setPointSize(s.FontSize);
        Box().SetFont(font);
    });
    step([&] { Box().SetSelFontName(s.FontName); });
    step([&] { Box().SetSelFontSize(s.FontSize); });
    step([&] { Box().SetSelColor(s.FontColor); });
    step([&] { Box().SetSelBold(s.FontBold); });
    step([&] { Box().SetSelItalic(s.FontItalics); });
    step([&] { Box().SetSelUnderline(s.FontUnderline); });
    step([&] { Box().SetSelStrikeThru(s.FontStrike); });
    step([&] { Box().SetSelBullet(s.FontBullet); });
    step([this] {
        if (gUserOptions) Box().SetBackColor(static_cast<qint32>(gUserOptions->DefaultBackColor()));
    });
    step([&] { Box().SetSelAlignment(s.FontAlign); });
    step([&] { Tool("cboFonts").SetText(s.FontName); });
    step([&] { Tool("cboSizes").SetText(QString::number(s.FontSize)); });
    step([&] { Box().SetSelIndent(s.SelIndent); });
    step([&] { Tool("cboTextStyle").SetText(s.StyleName); });
    msLastFontName = s.FontName;
    miLastFontSize = s.FontSize;
}
