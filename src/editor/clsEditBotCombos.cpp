#include "editor/clsEditBot.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "editor/clsFillDropDowns.h"
#include "editor/clsTextStyles.h"
#include "editor/modFonts.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace {

// The sizes a user may type into the size combo, in points.
constexpr int kSmallestSize = 1;
constexpr int kLargestSize = 72;

NumberedError notSet() { return NumberedError(91, QStringLiteral("Object variable or With block variable not set")); }

// A text as a number, in the user's notation or else the plain one.
std::optional<double> readNumber(const QString& text)
{
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    if (!ok) value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Rounds to the nearest whole number; a half goes to the even one.
double roundHalfToEven(double value)
{
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest < 0.5) return down;
    if (rest > 0.5) return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

// The first name of the list that begins with the typed text, without
// regard to case.
std::optional<QString> firstNameBeginningWith(const QStringList& names, const QString& typed)
{
    for (const QString& name : names) {
        if (name.startsWith(typed, Qt::CaseInsensitive)) return name;
    }
    return std::nullopt;
}

} // namespace

void clsEditBot::FillDropDowns()
{
    // Filling the lists raises the bar's combo events; they must not act.
    // The callers clear the flag.
    mbBusy = true;
    clsFillDropDowns filler;
    filler.SetabBar(bar_);
    Step("FillDropDowns", [&] { filler.RepaintTextStyles(); });
    Step("FillDropDowns", [] {
        if (!gTextStyles) throw notSet();
        gTextStyles->SetChangedIs(false);
    });
    // A layout saved at logout keeps the names and sizes it listed; both
    // lists are filled afresh so that each name and size is listed once.
    Step("FillDropDowns", [this] {
        if (!bar_) throw notSet();
        Tool("cboFonts").ClearItems();
    });
    Step("FillDropDowns", [&] {
        modFonts::EnsureFontList();
        filler.UpdateFonts();
    });
    Step("FillDropDowns", [this] {
        if (!bar_) throw notSet();
        Tool("cboSizes").ClearItems();
    });
    Step("FillDropDowns", [&] { filler.AddFontSizes(); });
}

void clsEditBot::RefreshDropDowns()
{
    try {
        FillDropDowns();
    } catch (...) {
    }
    mbBusy = false;
    // The next refresh of the tools rewrites the font and size combos.
    msLastFontName.clear();
    miLastFontSize = -1;
    try {
        UpdateTools();
    } catch (...) {
    }
}

void clsEditBot::UpdateNewTextStyle(const QString& psNewStyleName)
{
    const auto step = [](const std::function<void()>& work) { Step("UpdateNewTextStyle", work); };
    std::shared_ptr<clsTextStyle> style;
    step([&] {
        if (!gTextStyles) throw notSet();
        style = gTextStyles->Item(psNewStyleName);
    });
    // Without the style each step that needs it fails and is logged.
    const auto s = [&style]() -> const clsTextStyle& {
        if (!style) throw notSet();
        return *style;
    };
    // The style is one step of the box's history: one Undo takes it back.
    std::optional<ui::RichTextBox::EditStep> oneStep;
    if (rtf_) oneStep.emplace(*rtf_);
    step([&] { Box().SetSelFontName(s().FontName); });
    step([&] { Box().SetSelFontSize(s().FontSize); });
    step([&] { Box().SetSelAlignment(s().FontAlign); });
    step([&] { Box().SetSelColor(s().FontColor); });
    step([&] { Box().SetSelBold(s().FontBold); });
    step([&] { Box().SetSelItalic(s().FontItalics); });
    step([&] { Box().SetSelUnderline(s().FontUnderline); });
    step([&] { Box().SetSelStrikeThru(s().FontStrike); });
    step([&] { Box().SetSelBullet(s().FontBullet); });
    step([&] { Box().SetSelIndent(s().SelIndent); });
    step([&] { Tool("cboFonts").SetText(s().FontName); });
    step([&] { Tool("cboSizes").SetText(QString::number(s().FontSize)); });
    step([&] {
        msLastFontName = s().FontName;
        miLastFontSize = s().FontSize;
    });
    // Protection last: a protected style must not stop its own attributes.
    step([&] { Box().SetSelProtected(s().Protected); });
    step([&] { Tool("cboTextStyle").SetText(psNewStyleName); });
}

void clsEditBot::abEdit_ComboDropDown(ui::CommandBarTool* tool)
{
    mbComboDropped = true;
    if (!tool || tool->Name() != QLatin1String("cboTextStyle")) return;
    // Styles added or removed in the style editor show at once; the flag
    // stays set until the next full fill.
    if (!gTextStyles || !gTextStyles->ChangedIs()) return;
    clsFillDropDowns filler;
    filler.SetabBar(bar_);
    filler.RepaintTextStyles();
}

void clsEditBot::abEdit_ComboSelChange(ui::CommandBarTool* tool)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // Each failure is shown to the user and the next step runs.
    const auto step = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& e) {
            if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsEditBot.abEdit_ComboSelChange"), QString(), false);
        }
    };
    if (!mbBusy) {
        const QString key = tool ? tool->Name() : QString();
        step([&] {
            if (key == QLatin1String("cboSizes")) {
                const std::optional<double> size = readNumber(tool->Text().trimmed());
                if (!size) throw NumberedError(13, QStringLiteral("Type mismatch"));
                Box().SetSelFontSize(*size);
            } else if (key == QLatin1String("cboFonts")) {
                Box().SetSelFontName(tool->Text());
            } else if (key == QLatin1String("cboTextStyle")) {
                UpdateNewTextStyle(tool->Text());
            }
        });
        if (key != QLatin1String("cboTextStyle")) {
            // A font or size chosen on its own no longer matches a style.
            mbBusy = true;
            step([this] { Tool("cboTextStyle").SetText(QString()); });
            mbBusy = false;
        }
        if (mbComboDropped) {
            try {
                Box().setFocus();
            } catch (...) {
            }
            mbComboDropped = false;
        }
    }
    // Also a choice that was not applied counts as a change.
    dirty_ = true;
    ui::setScreenPointer(ui::Pointer::Default);
}

void clsEditBot::abEdit_TextChange(ui::CommandBarTool* tool)
{
    ui::setScreenPointer(ui::Pointer::ArrowHourglass);
    const auto step = [](const std::function<void()>& work) { Step("abEdit_TextChange", work); };
    const QString key = tool ? tool->Name() : QString();
    if (key == QLatin1String("cboSizes")) {
        step([&] {
            const std::optional<double> typed = readNumber(tool->Text().trimmed());
            const double size = typed ? roundHalfToEven(*typed) : 0;
            if (!typed || size < kSmallestSize || size > kLargestSize) {
                ui::Beep();
                return;
            }
            Box().SetSelFontSize(size);
        });
    } else if (key == QLatin1String("cboFonts")) {
        std::optional<QString> name;
        step([&] {
            if (!modFonts::gFontList) throw NumberedError(9, QStringLiteral("Subscript out of range"));
            name = firstNameBeginningWith(*modFonts::gFontList, tool->Text());
        });
        if (name) {
            // The typed beginning is completed to the whole name.
            step([&] { tool->SetText(*name); });
            step([&] { Box().SetSelFontName(*name); });
            if (mbComboDropped) {
                mbComboDropped = false;
                try {
                    Box().setFocus();
                } catch (...) {
                }
            }
        }
    }
    ui::setScreenPointer(ui::Pointer::Default);
}
