#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class clsPanelEvents;
namespace ui {
class SplitFrame;
}

// Switches the main window's content panel. Panel numbers: 1 home, 2 daily
// diary, 3 goals, 4 safe, 5 public diary, 6 biography, 7 lists, 8 free-form
// diary, 9 scrapbook, 10 recycle bin, 11 sticky notes, 12 contacts.
//
// The panel cell of the main splitter is cell 4; a panel with two areas
// divides it into cells 5 and 6 (upper and lower, or left and right).
class clsPanels {
public:
    clsPanels();
    ~clsPanels();
    clsPanels(const clsPanels&) = delete;
    clsPanels& operator=(const clsPanels&) = delete;

    // The main window's splitter; set before the first switch.
    ui::SplitFrame* SplitFrame() const { return splitFrame_; }
    void SetSplitFrame(ui::SplitFrame* frame) { splitFrame_ = frame; }

    // Shows a panel: saves the list layout of the panel being left, sets the
    // captions and the main bar's edit tools, activates the panel, records
    // the switch with the conductor, enables or disables the edit tools and
    // lays the panel into the splitter. `diaryID` names the diary for panels
    // 2 and 8 (0 for the others).
    void ChangePanel(long panelNumber, long diaryID);

    // Enables or disables the edit commands for the panel shown; set by the
    // main window. Unset, the switch only works out the state.
    std::function<void(bool)> EnableEditTools;

    // The main area placed by the last completed switch, and its number.
    QWidget* CurrentScrollPanel() const { return currentScrollPanel_; }
    long CurrentPanelNumber() const { return currentPanelNumber_; }

    clsPanelEvents& PanelEvents() { return *panelEvents_; }

private:
    ui::SplitFrame* splitFrame_ = nullptr;
    QPointer<QWidget> currentScrollPanel_;
    std::unique_ptr<clsPanelEvents> panelEvents_;
    long currentPanelNumber_ = 0;
    // What the last layout placed; no value before the first layout.
    std::optional<std::vector<QPointer<QWidget>>> placedPanels_;
    bool firstLayoutDone_ = false;
};
