// The style editor's sample bar: every tool formats the whole working
// sample, and the tools follow its formatting.
#include "editor/frmEditStyles.h"
#include "editor/TextColorTools.h"

#include "core/ErrorSteps.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsCDLG.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsToolbars.h"
#include "editor/clsFillDropDowns.h"
#include "editor/modFonts.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace {

constexpr int kIndentStep = 500;
// A list-only combo's refusal of a text that is not in its list.
constexpr long kNotInList = 383;

// A failure inside one step goes to the error log under source and the caller carries on, which is
// why the handlers below split their work into several small calls.
void logged(const QString& source, const std::function<void()>& step) { ErrorSteps::Logged(source, step, 999); }

void quietly(const std::function<void()>& step) { ErrorSteps::Quietly(step); }

QString sourceOf(const char* member) { return QStringLiteral("frmEditStyles.") + QLatin1String(member); }

} // namespace

// Runs one tool on the whole sample: select everything, match the tool's name to a branch, format,
// deselect. A null tool or an unknown name matches no branch and formats nothing, yet still marks
// the style as changed.
void frmEditStyles::abEdit_Click(ui::CommandBarTool* tool)
{
    const QString source = sourceOf("abEdit_Click");
    const auto step = [&source](const std::function<void()>& work) { logged(source, work); };
    styleChangedIs_ = true;
    ui::setScreenPointer(ui::Pointer::Hourglass);
    step([] { modDeclarations::PlaySound(modDeclarations::SoundClick); });
    SelectSampleText();

    ui::RichTextBox& box = *rtfEdit;
    const QString key = tool ? tool->Name() : QString();
    const auto setTool = [this](const char* name, bool checked) {
        abEdit->Tool(QString::fromLatin1(name))->SetChecked(checked);
    };
    using Getter = std::optional<bool> (ui::RichTextBox::*)() const;
    using Setter = void (ui::RichTextBox::*)(bool);
    static const struct {
        const char* key;
        Getter get;
        Setter set;
    } attributes[] = {
        {"mnuBold", &ui::RichTextBox::SelBold, &ui::RichTextBox::SetSelBold},
        {"mnuItalics", &ui::RichTextBox::SelItalic, &ui::RichTextBox::SetSelItalic},
        {"mnuUnderline", &ui::RichTextBox::SelUnderline, &ui::RichTextBox::SetSelUnderline},
        {"mnuStrikethru", &ui::RichTextBox::SelStrikeThru, &ui::RichTextBox::SetSelStrikeThru},
    };
    static const struct {
        const char* key;
        int alignment;
    } alignments[] = {
        {"mnuLeftJustify", ui::RichTextBox::rtfLeft},
        {"mnuCenterJustify", ui::RichTextBox::rtfCenter},
        {"mnuRightJustify", ui::RichTextBox::rtfRight},
    };
    const auto* attribute = std::find_if(std::begin(attributes), std::end(attributes),
                                         [&key](const auto& a) { return key == QLatin1String(a.key); });
    const auto* alignment = std::find_if(std::begin(alignments), std::end(alignments),
                                         [&key](const auto& a) { return key == QLatin1String(a.key); });
    // Empty when the tool stands for no text color. The branch below tests for presence, not
    // value, so a color of 0 still counts as chosen.
    const std::optional<qint32> color = TextColorOfTool(key);

    if (attribute != std::end(attributes)) {
        // On when it is off or mixed; off when the whole sample has it.
        bool on = false;
        // A read that fails leaves on false, so the two steps below then switch the attribute on.
        step([&] { on = (box.*attribute->get)().value_or(false); });
        step([&] { setTool(attribute->key, !on); });
        step([&] { (box.*attribute->set)(!on); });
    } else if (alignment != std::end(alignments)) {
        step([&] { box.SetSelAlignment(alignment->alignment); });
        // Compares addresses within the one static table, so just the clicked row matches:
        // mnuCenterJustify checks the center tool and unchecks left and right.
        for (const auto& a : alignments) step([&] { setTool(a.key, &a == alignment); });
    } else if (key == QLatin1String("mnuBullets") || key == QLatin1String("mnuProtected")) {
        // Decided by the tool's own check mark, not by the sample.
        const bool bullets = key == QLatin1String("mnuBullets");
        bool checked = false;
        // UpdateTools shows a mixed sample as unchecked, so a click then turns the setting on
        // throughout.
        step([&] { checked = abEdit->Tool(key)->Checked(); });
        step([&] { abEdit->Tool(key)->SetChecked(!checked); });
        step([&] {
            if (bullets) box.SetSelBullet(!checked);
            else box.SetSelProtected(!checked);
        });
    } else if (key == QLatin1String("mnuIncrease") || key == QLatin1String("mnuDecrease")) {
        const bool increase = key == QLatin1String("mnuIncrease");
        step([&] {
            const std::optional<int> indent = box.SelIndent();
            // A mixed indent comes back empty; the throw ends this step and the indent stays as it
            // was.
            if (!indent) throw NumberedError(94, QStringLiteral("Invalid use of Null"));
            // Held at 0 from below: an indent of 700 goes to 200 on one decrease, then to -300,
            // which is stored as 0. The next increase gives 500.
            const int moved = increase ? *indent + kIndentStep : *indent - kIndentStep;
            box.SetSelIndent(moved <= 0 ? 0 : moved);
        });
    } else if (color) {
        step([&] { box.SetSelColor(*color); });
    } else if (key == QLatin1String("mnuOtherColor") || key == QLatin1String("mnuFontColor")) {
        clsCDLG dialog;
        // Stays -1 when the dialog throws as well, so a failed dialog is treated like a cancelled
        // one.
        long chosen = -1;
        step([&] { chosen = dialog.ShowColor(); });
        // A cancelled dialog changes nothing.
        if (chosen != -1) step([&] { box.SetSelColor(static_cast<qint32>(chosen)); });
    }

    DeselectSampleText();
    styleChangedIs_ = true;
    // Pending events run after the sample is deselected and the changed mark is set, so a list
    // click waiting in the queue already finds the mark.
    ui::DoEvents();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmEditStyles::abEdit_ComboSelChange(ui::CommandBarTool* tool)
{
    const QString source = sourceOf("abEdit_ComboSelChange");
    styleChangedIs_ = true;
    const QString key = tool ? tool->Name() : QString();
    // The combo is read before the sample is selected, because a selection change can lead through
    // rtfEdit_SelChange to UpdateSelFont, which overwrites both combos with the sample's present
    // font.
    int size = 0;
    QString fontName;
    if (key == QLatin1String("cboSizes")) {
        logged(source, [&] {
            bool ok = false;
            const double value = tool->Text().trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(value)) throw NumberedError(13, QStringLiteral("Type mismatch"));
            size = static_cast<int>(std::trunc(value));
        });
    } else if (key == QLatin1String("cboFonts")) {
        logged(source, [&] { fontName = tool->Text(); });
    }
    SelectSampleText();
    if (key == QLatin1String("cboSizes")) {
        logged(source, [&] {
            // Also reached when the text above was no number, as size is then still 0; the sample
            // keeps its size.
            if (size <= 0) throw NumberedError(380, QStringLiteral("Invalid property value"));
            rtfEdit->SetSelFontSize(size);
        });
    } else if (key == QLatin1String("cboFonts")) {
        logged(source, [&] { rtfEdit->SetSelFontName(fontName); });
    }
    DeselectSampleText();
}

void frmEditStyles::abEdit_Reset()
{
    quietly([this] { modDeclarations::OpenToolbarFile(*abEdit, QStringLiteral("esedit.tb")); });
    quietly([this] { LayOut(); });
}

void frmEditStyles::FillFonts()
{
    const QString source = sourceOf("FillFonts");
    clsFillDropDowns filler;
    filler.SetabBar(abEdit);
    // The font name list is built once per run, by the hidden font window.
    logged(source, [] { modFonts::EnsureFontList(); });
    logged(source, [&] { filler.UpdateFonts(); });
    // A step of its own, so the sizes are filled even if the font names failed.
    logged(source, [&] { filler.AddFontSizes(); });
}

// Reads the formatting at the working sample's selection and passes it on in separate steps, so
// one failure does not hold up the rest.
void frmEditStyles::UpdateTools()
{
    const QString source = sourceOf("UpdateTools");
    const auto step = [&source](const std::function<void()>& work) { logged(source, work); };
    const auto setTool = [this](const char* name, bool checked) {
        abEdit->Tool(QString::fromLatin1(name))->SetChecked(checked);
    };
    step([&] {
        // A mixed alignment leaves the three tools as they are.
        const std::optional<int> alignment = rtfEdit->SelAlignment();
        // Returning leaves this step alone, not UpdateTools; the marks, font and copy below still
        // follow.
        if (!alignment) return;
        if (*alignment != ui::RichTextBox::rtfLeft && *alignment != ui::RichTextBox::rtfRight &&
            *alignment != ui::RichTextBox::rtfCenter)
            return;
        setTool("mnuLeftJustify", *alignment == ui::RichTextBox::rtfLeft);
        setTool("mnuCenterJustify", *alignment == ui::RichTextBox::rtfCenter);
        setTool("mnuRightJustify", *alignment == ui::RichTextBox::rtfRight);
    });

    using Getter = std::optional<bool> (ui::RichTextBox::*)() const;
    static const struct {
        const char* tool;
        Getter get;
    } marks[] = {
        {"mnuBold", &ui::RichTextBox::SelBold},         {"mnuItalics", &ui::RichTextBox::SelItalic},
        {"mnuUnderline", &ui::RichTextBox::SelUnderline}, {"mnuStrikethru", &ui::RichTextBox::SelStrikeThru},
        {"mnuBullets", &ui::RichTextBox::SelBullet},     {"mnuProtected", &ui::RichTextBox::SelProtected},
    };
    // A mixed selection shows the tool unchecked.
    for (const auto& mark : marks) step([&] { setTool(mark.tool, (rtfEdit->*mark.get)().value_or(false)); });
    step([this] { UpdateSelFont(); });
    // The commands format rtfEdit alone, so this copy is what makes their effect visible.
    step([this] { rtfSample->SetTextRTF(rtfEdit->TextRTF()); });
}

// A mixed font name or size comes back empty and leaves its combo's text alone.
void frmEditStyles::UpdateSelFont()
{
    const QString source = sourceOf("UpdateSelFont");
    logged(source, [this] {
        if (const std::optional<QString> name = rtfEdit->SelFontName())
            abEdit->Tool(QStringLiteral("cboFonts"))->SetText(*name);
    });
    // Read outside logged: an exception here leaves the method and is caught by the step in
    // UpdateTools that called it.
    const std::optional<double> size = rtfEdit->SelFontSize();
    if (!size) return;
    // Testing for null keeps a missing combo away from the try below, whose handler would open a
    // message box.
    ui::CommandBarTool* sizes = abEdit->FindTool(QStringLiteral("cboSizes"));
    if (!sizes) {
        // A bar without its size combo (a missing layout) is logged only.
        logged(source, [this] { abEdit->Tool(QStringLiteral("cboSizes")); });
        return;
    }
    try {
        // The number is written without trailing zeros, so 12.0 becomes "12" and can match a list
        // entry, while 10.5 stays "10.5".
        sizes->SetText(QString::number(*size));
    } catch (const std::exception& e) {
        // A size the list-only combo does not offer is no fault.
        const ErrorInfo failure = ErrorInfo::from(e);
        if (failure.number != kNotInList) {
            ui::MsgBox(QStringLiteral("Error: ") + QString::number(failure.number) + QStringLiteral("\r\n") +
                           failure.description,
                       ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Quillory Error Handler"));
        }
    }
}

// The Sel setters act on the current selection, so both command handlers call this before
// formatting. The length counts from the start position; an empty sample gets length 0.
void frmEditStyles::SelectSampleText()
{
    quietly([this] {
        rtfEdit->SetSelStart(0);
        rtfEdit->SetSelLength(rtfEdit->Text().size());
    });
}

void frmEditStyles::DeselectSampleText()
{
    quietly([this] {
        rtfEdit->SetSelStart(0);
        rtfEdit->SetSelLength(0);
    });
}

// Neither command handler above calls UpdateTools; selecting and deselecting the sample brings
// control here, which refreshes the tools and the visible copy.
void frmEditStyles::rtfEdit_SelChange()
{
    quietly([this] { UpdateTools(); });
    quietly([] {
        frmContainer::LatchFreshenIfLoaded();
    });
}
