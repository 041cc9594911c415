#pragma once

#include <QString>
#include <vector>

namespace ui {

class CommandBar;
class CommandBarTool;

// A band of a command bar: the menu bar, a tool bar or a popup menu. It lists
// the bar's tools it shows, in order; the same tool may appear in several
// bands. Each place carries a number of its own (0 unless the layout gives
// one), handed to the click of that place.
class CommandBarBand {
public:
    enum class Kind { MenuBar, ToolBar, Popup };

    struct Place {
        QString tool;
        int value = 0;
        // The user may hide a tool in one band and keep it in the others.
        bool shown = true;
    };

    CommandBarBand(CommandBar* bar, const QString& name, Kind kind) : bar_(bar), name_(name), kind_(kind) {}

    QString Name() const { return name_; }
    Kind BandKind() const { return kind_; }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    int ToolCount() const { return static_cast<int>(places_.size()); }
    // The tool at `index` (1-based); nullptr past the end.
    CommandBarTool* ToolAt(int index) const;
    const std::vector<Place>& Places() const { return places_; }

    // Adds a new tool of the bar (or the bar's tool of that name, which takes
    // the id) at the end of the band.
    CommandBarTool* AddTool(int id, const QString& name);
    // Adds an existing tool of the bar at the end of the band.
    void AddPlace(const QString& toolName, int value = 0, bool shown = true);
    // Removes every tool from the band; tools added at run time that no band
    // shows any more leave the bar.
    void RemoveAllTools();

    // Shows or hides the tool at `index` (1-based) in this band only.
    void SetPlaceShown(int index, bool shown);

    // Used by the bar: the places, replaced as a whole.
    void setPlaces(std::vector<Place> places) { places_ = std::move(places); }

    // Shows the band as a popup menu at a screen position in twips (-1, -1:
    // at the pointer). Raises BandOpen first.
    void PopupMenu(double x = -1, double y = -1);

private:
    CommandBar* bar_;
    QString name_;
    Kind kind_;
    QString caption_;
    std::vector<Place> places_;
};

} // namespace ui
