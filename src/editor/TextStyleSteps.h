#pragma once

#include <QString>
#include <functional>

class clsTextStyle;
namespace ui {
class RichTextBox;
}

// Puts a text style on a rich text box step by step, in this order: the
// box's font name and size; the selection's font name, size, colour, bold,
// italics, underline, strike-through and bullet; the account's default back
// colour (when asked); the selection's alignment; its indent (when asked).
// A size of 0 or less is refused (380) by both size steps.
namespace TextStyleSteps {

// Runs one step under its caller's error handling: logged under the caller's
// own source, ignored, or let through so that it ends the caller's set-up.
using StepRunner = std::function<void(const std::function<void()>& step)>;

struct Options {
    StepRunner run;
    bool backColor = false;  // the account's default back colour, before the alignment
    bool indent = false;     // the style's left indent, as the last step
};

// Each step that needs the style looks it up in the account's collection, so
// a missing style fails each of them (91 without a collection, the
// collection's own error for a name it does not hold); the back colour runs
// all the same.
void Apply(ui::RichTextBox& box, const QString& styleName, const Options& options);
// The same with a style the caller already holds.
void Apply(ui::RichTextBox& box, const clsTextStyle& style, const Options& options);

} // namespace TextStyleSteps
