/*
 * Puts a text style on a rich text box as a series of small steps, each handed to the caller's
 * options.run, which decides how a step's exception affects the rest. The style is fetched anew
 * inside each step, so a failed lookup belongs to that step. The two Apply overloads differ only
 * in where the style comes from.
 */
#include "editor/TextStyleSteps.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "editor/clsTextStyles.h"
#include "platform/ui/RichTextBox.h"

namespace TextStyleSteps {

namespace {

using StyleSource = std::function<const clsTextStyle&()>;

// Rejects zero and negative sizes by throwing, before the box is touched.
qint16 sizeOf(const clsTextStyle& style)
{
    if (style.FontSize <= 0) throw NumberedError(380, QStringLiteral("Invalid property value"));
    return style.FontSize;
}

void applySteps(ui::RichTextBox& box, const StyleSource& style, const Options& options)
{
    // The lambdas capture by reference, so options.run has to call its argument before returning,
    // not store it for later.
    const auto step = [&](const std::function<void(const clsTextStyle&)>& apply) {
        options.run([&] { apply(style()); });
    };
    step([&](const clsTextStyle& s) {
        // Changes a copy of the box's font and sets it back, which keeps its other attributes.
        QFont font = box.Font();
        font.setFamily(s.FontName);
        box.SetFont(font);
    });
    step([&](const clsTextStyle& s) {
        const qint16 size = sizeOf(s);
        QFont font = box.Font();
        font.setPointSize(size);
        box.SetFont(font);
    });
    step([&](const clsTextStyle& s) { box.SetSelFontName(s.FontName); });
    step([&](const clsTextStyle& s) { box.SetSelFontSize(sizeOf(s)); });
    step([&](const clsTextStyle& s) { box.SetSelColor(s.FontColor); });
    step([&](const clsTextStyle& s) { box.SetSelBold(s.FontBold); });
    step([&](const clsTextStyle& s) { box.SetSelItalic(s.FontItalics); });
    step([&](const clsTextStyle& s) { box.SetSelUnderline(s.FontUnderline); });
    step([&](const clsTextStyle& s) { box.SetSelStrikeThru(s.FontStrike); });
    step([&](const clsTextStyle& s) { box.SetSelBullet(s.FontBullet); });
    // The back colour comes from the user options, not the style, so this step makes no style
    // lookup; without gUserOptions it changes nothing.
    if (options.backColor)
        options.run([&] {
            if (gUserOptions) box.SetBackColor(static_cast<qint32>(gUserOptions->DefaultBackColor()));
        });
    step([&](const clsTextStyle& s) { box.SetSelAlignment(s.FontAlign); });
    if (options.indent) step([&](const clsTextStyle& s) { box.SetSelIndent(s.SelIndent); });
}

} // namespace

void Apply(ui::RichTextBox& box, const QString& styleName, const Options& options)
{
    // Held for the step that looked it up: the collection may drop it meanwhile.
    std::shared_ptr<clsTextStyle> held;
    applySteps(
        box,
        [&]() -> const clsTextStyle& {
            if (!gTextStyles)
                throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
            // Keeping the pointer in held makes the returned reference valid until the next step's
            // lookup replaces it.
            held = gTextStyles->Item(styleName);
            if (!held) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
            return *held;
        },
        options);
}

void Apply(ui::RichTextBox& box, const clsTextStyle& style, const Options& options)
{
    // Every step gets the caller's own object, which must stay alive during the call.
    applySteps(box, [&style]() -> const clsTextStyle& { return style; }, options);
}

} // namespace TextStyleSteps
