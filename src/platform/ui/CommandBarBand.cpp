/*
 * Edits a band's list of places and tells the bar after each change, so that it can bring its
 * menus and tool bars up to date. A place holds a tool's name, not a pointer, and the bar looks
 * the tool up when asked.
 */
#include "platform/ui/CommandBarBand.h"

#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"

namespace ui {

void CommandBarBand::SetCaption(const QString& caption)
{
    caption_ = caption;
    bar_->toolPlacementChanged();
}

CommandBarTool* CommandBarBand::ToolAt(int index) const
{
    if (index < 1 || index > ToolCount()) return nullptr;
    return bar_->FindTool(places_[static_cast<size_t>(index - 1)].tool);
}

CommandBarTool* CommandBarBand::AddTool(int id, const QString& name)
{
    CommandBarTool* tool = bar_->FindTool(name);
    if (tool) {
        tool->SetId(id);
    } else {
        tool = bar_->AddTool(name, id);
        bar_->markRunTime(name);
    }
    places_.push_back({tool->Name(), 0, true});
    bar_->toolPlacementChanged();
    return tool;
}

void CommandBarBand::AddPlace(const QString& toolName, int value, bool shown)
{
    places_.push_back({toolName, value, shown});
    bar_->toolPlacementChanged();
}

void CommandBarBand::SetPlaceShown(int index, bool shown)
{
    if (index < 1 || index > ToolCount()) return;
    places_[static_cast<size_t>(index - 1)].shown = shown;
    bar_->toolPlacementChanged();
}

void CommandBarBand::RemoveAllTools()
{
    std::vector<Place> removed;
    // The places are taken out first, so that this band no longer counts as showing the tools when
    // the bar checks each one for removal.
    removed.swap(places_);
    for (const Place& place : removed) bar_->dropIfUnplaced(place.tool);
    bar_->toolPlacementChanged();
}

void CommandBarBand::PopupMenu(double x, double y) { bar_->popupBand(this, x, y); }

} // namespace ui
