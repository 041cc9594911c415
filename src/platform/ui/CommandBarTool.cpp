/*
 * Holds a tool's settings and reports changes to the bar. Most setters go through changed(), which
 * tells the bar which tool to update; a new group start, sub-band or turn into a combo affects how
 * bands are laid out and is reported as a placement change.
 */
#include "platform/ui/CommandBarTool.h"

#include "platform/ui/CommandBar.h"
#include "platform/ui/ControlError.h"

namespace ui {

void CommandBarTool::SetCaption(const QString& caption)
{
    caption_ = caption;
    changed();
}

void CommandBarTool::SetToolTipText(const QString& text)
{
    toolTip_ = text;
    changed();
}

void CommandBarTool::SetIconName(const QString& name)
{
    iconName_ = name;
    changed();
}

void CommandBarTool::SetBeginGroup(bool begins)
{
    // An unchanged value stops here and spares the bar a placement change.
    if (beginGroup_ == begins) return;
    beginGroup_ = begins;
    bar_->toolPlacementChanged();
}

void CommandBarTool::SetShortcut(const QString& keys)
{
    shortcut_ = keys;
    changed();
}

void CommandBarTool::SetSubBand(const QString& bandName)
{
    subBand_ = bandName;
    bar_->toolPlacementChanged();
}

void CommandBarTool::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    changed();
}

void CommandBarTool::SetChecked(bool checked)
{
    checked_ = checked;
    changed();
}

void CommandBarTool::SetVisible(bool visible)
{
    visible_ = visible;
    changed();
}

void CommandBarTool::MakeCombo(ComboStyle style)
{
    comboStyle_ = style;
    // Only the step from another kind to a combo changes the placement; a later call with another
    // style is an ordinary change.
    if (kind_ != Kind::Combo) {
        kind_ = Kind::Combo;
        bar_->toolPlacementChanged();
    }
    changed();
}

void CommandBarTool::SetComboWidth(int twipsWidth)
{
    comboWidth_ = twipsWidth;
    changed();
}

void CommandBarTool::AddItem(const QString& item)
{
    items_ << item;
    changed();
}

void CommandBarTool::ClearItems()
{
    items_.clear();
    changed();
}

void CommandBarTool::SetList(const QStringList& items)
{
    items_ = items;
    changed();
}

void CommandBarTool::SetText(const QString& text)
{
    // With the items 10 and 12, a list-only combo takes 12 or an empty text, but 11 throws and
    // leaves the old text in place.
    if (kind_ == Kind::Combo && comboStyle_ == ComboStyle::ListOnly && !text.isEmpty() && !items_.contains(text)) {
        throw ControlError(383, QStringLiteral("'Text' property is read-only"));
    }
    text_ = text;
    changed();
}

void CommandBarTool::changed() { bar_->toolChanged(this); }

} // namespace ui
