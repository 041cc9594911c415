#pragma once

#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"

#include <QHash>
#include <QIcon>
#include <QPoint>
#include <QSet>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QVBoxLayout;

namespace ui {

// A window's menus, tool bars and popup menus in one control. The tools and
// the bands that show them come from a layout file the user's changes are
// saved to; the program finds tools and bands by name and answers the events.
class CommandBar : public QWidget {
    Q_OBJECT
public:
    explicit CommandBar(QWidget* parent = nullptr);
    ~CommandBar() override;

    // Replaces the bar's tools and bands by those of a layout file. Throws
    // ControlError 53 when the file cannot be read and 321 when it is not a
    // layout; the bar is then left empty. The second argument is not used.
    void LoadLayout(const QString& path, const QString& unused = {});
    // Writes the bar's tools and bands; throws ControlError 75 when the file
    // cannot be written.
    void SaveLayout(const QString& path, const QString& unused = {}) const;
    // Lays the bands out again after changes.
    void RecalcLayout();
    // Kept for the callers that re-attach the bar after a modal dialog; the
    // bar needs nothing then.
    void ResetHooks() {}
    // A bar holding at least two tools counts as loaded.
    bool IsLoaded() const { return ToolCount() >= 2; }
    // Removes every tool and band.
    void Clear();

    int ToolCount() const { return static_cast<int>(tools_.size()); }
    // The tool of that name (letter case ignored); throws ControlError 35601
    // when the bar has none.
    CommandBarTool* Tool(const QString& name) const;
    // The tool at `index`, 1-based, in the bar's order.
    CommandBarTool* Tool(int index) const;
    CommandBarTool* FindTool(const QString& name) const;
    CommandBarTool* AddTool(const QString& name, int id = 0);
    void RemoveTool(const QString& name);

    int BandCount() const { return static_cast<int>(bands_.size()); }
    // The band of that name (letter case ignored); throws ControlError 35601.
    CommandBarBand* Band(const QString& name) const;
    CommandBarBand* Band(int index) const;
    CommandBarBand* FindBand(const QString& name) const;
    CommandBarBand* AddBand(const QString& name, CommandBarBand::Kind kind);
    void RemoveAllBands();

    // The window's key handler: a key that is the shortcut of an enabled,
    // visible tool raises that tool's Click and returns true.
    bool HandleKeyDown(int keyCode, int shift);
    // The user's request to go back to the default layout.
    void RequestReset();

    // The popup menu last shown, and the menu of a band (made on first use).
    QMenu* ActivePopup() const { return activePopup_; }
    QMenu* menuForBand(const QString& bandName);
    QMenuBar* menuBar() const { return menuBar_; }
    QToolBar* toolBar(const QString& bandName) const;

    // Used by tools and bands.
    void toolChanged(const CommandBarTool* tool);
    void toolPlacementChanged();
    void markRunTime(const QString& toolName) { runTime_.insert(toolName.toUpper()); }
    void dropIfUnplaced(const QString& toolName);
    void popupBand(CommandBarBand* band, double x, double y);

signals:
    // A tool was clicked; `placeValue` is the number of the place it was
    // clicked in (0 for a shortcut key).
    void Click(ui::CommandBarTool* tool, int placeValue);
    // A menu or popup band is about to open; its handler may refill it.
    void BandOpen(ui::CommandBarBand* band);
    void ComboDropDown(ui::CommandBarTool* tool);
    void ComboSelChange(ui::CommandBarTool* tool);
    void TextChange(ui::CommandBarTool* tool);
    // The user asked for the default layout back.
    void ResetRequested(const QString& text);
    // The pointer came onto or left a tool button, or a menu item.
    void ToolEnter(ui::CommandBarTool* tool);
    void ToolLeave(ui::CommandBarTool* tool);
    void MenuItemEnter(ui::CommandBarTool* tool);
    void MenuItemLeave(ui::CommandBarTool* tool);
    // A band was shown as a popup at a screen position in pixels.
    void PopupShown(ui::CommandBarBand* band, const QPoint& at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shows the popup; does not wait for a choice.
    virtual void showPopup(QMenu* menu, const QPoint& at);

private:
    QAction* placeAction(CommandBarTool* tool, const CommandBarBand::Place& place, QWidget* container);
    void applyTool(QAction* action, const CommandBarTool& tool);
    QStringList shapeOf(const std::vector<CommandBarBand::Place>& places) const;
    static QStringList shownShape(const QWidget* container);
    static QString shapeLine(const QString& tool, int value, bool hidden, bool group, bool combo, const QString& opens);
    // True when the container already shows that shape; its entries are
    // then brought up to date.
    bool keepsShape(QWidget* container, const QStringList& shape);
    void discardActions(QWidget* container);
    void fillMenu(QMenu* menu, const CommandBarBand& band);
    void fillToolBar(QToolBar* toolBar, const CommandBarBand& band);
    void rebuild();
    void showResetMenu(QWidget* from, const QPoint& pos);
    void forgetTool(const CommandBarTool* tool);
    QList<QAction*> allPlaceActions() const;
    void hoverMenuTool(const QString& name);
    // A popup grabs the mouse: the tool button it was opened from is not
    // told that the mouse left it, and would go on looking pressed. Once a
    // popup has closed, a button the mouse is no longer over is left.
    void leaveButtonsNotUnderMouse();

    std::vector<std::unique_ptr<CommandBarTool>> tools_;
    std::vector<std::unique_ptr<CommandBarBand>> bands_;
    QSet<QString> runTime_;
    // One shared action per combo tool; buttons get an action per place.
    QHash<const CommandBarTool*, QAction*> comboActions_;
    QHash<QString, QIcon> icons_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QToolBar*> toolBars_;
    QVBoxLayout* layout_;
    QMenuBar* menuBar_;
    QMenu* activePopup_ = nullptr;
    QString hoveredMenuTool_;
    int batch_ = 0;
    bool dirty_ = false;
};

} // namespace ui
