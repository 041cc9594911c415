/*
 * Shows named tools and the bands that place them as a menu bar, tool bars and popup menus, and
 * turns clicks, hovers and shortcuts back into signals that carry the tool. Changes to the bands
 * lead to rebuild(), which compares what a container shows with what its band asks for and
 * replaces the entries only when the two differ. Entries carry their tool's name, not a pointer,
 * so a handler looks the tool up again and does nothing once it is gone. While a batch is open
 * rebuild() puts the work off, so whoever opens a batch rebuilds after closing it.
 */
#include "platform/ui/CommandBar.h"

#include "platform/ui/PlainTip.h"

#include "platform/ui/BarIcon.h"
#include "platform/ui/CommandBarCombo.h"
#include "platform/ui/CommandBarLayout.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// Dynamic property names: the place's number and hidden flag on an action, the tool's name on a
// tool bar widget, and on a menu the mark that popupBand() has already raised BandOpen.
const char* kPlaceValue = "barPlaceValue";
const char* kOpenRaised = "barOpenRaised";
const char* kToolName = "barToolName";
const char* kPlaceHidden = "barPlaceHidden";

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Keeps the bands from being laid out again for every tool a load adds.
class Batch {
public:
    // A counter, not a flag, because batches nest: LoadLayout() opens one and calls Clear(), which
    // opens a second, and the count goes 1, 2, 1, so the rebuild() at the end of Clear() is still
    // put off.
    explicit Batch(int& counter) : counter_(counter) { ++counter_; }
    ~Batch() { --counter_; }

private:
    int& counter_;
};

} // namespace

CommandBar::CommandBar(QWidget* parent) : QWidget(parent)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    // Keeps the menu bar inside this widget's layout on platforms that would otherwise move it to
    // a global menu bar.
    menuBar_->setNativeMenuBar(false);
    menuBar_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(menuBar_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showResetMenu(menuBar_, pos); });
    connect(menuBar_, &QMenuBar::hovered, this, [this](QAction* action) { hoverMenuTool(action->data().toString()); });
    layout_->addWidget(menuBar_);
    // Hidden until rebuild() finds a band of the menu bar kind.
    menuBar_->hide();
}

CommandBar::~CommandBar()
{
    // The menus go before the tools they show.
    for (QMenu* menu : std::as_const(menus_)) menu->disconnect(this);
    // The menus are disconnected by now, so no signal raised while they are deleted runs a handler
    // of this half-destroyed bar.
    qDeleteAll(menus_);
    menus_.clear();
    for (QAction* action : std::as_const(comboActions_)) delete action;
    comboActions_.clear();
}

// Replaces the whole layout. A file that cannot be opened, or a ControlError while reading it,
// leaves the bar empty rather than half filled, and the error goes on to the caller.
void CommandBar::LoadLayout(const QString& path, const QString&)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Clear();
        throw ControlError(53, QStringLiteral("File not found: %1").arg(path));
    }
    const QByteArray bytes = file.readAll();
    try {
        // Ends with the try block, so both the rebuild() below and the Clear() in the handler take
        // effect at once.
        Batch batch(batch_);
        Clear();
        readBarLayout(*this, bytes);
    } catch (const ControlError&) {
        Clear();
        throw;
    }
    rebuild();
}

void CommandBar::SaveLayout(const QString& path, const QString&) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save keeps the earlier file. An error during write() also makes commit() fail.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw ControlError(75, QStringLiteral("Path/File access error: %1").arg(path));
    file.write(writeBarLayout(*this));
    if (!file.commit()) throw ControlError(75, QStringLiteral("Path/File access error: %1").arg(path));
}

void CommandBar::RecalcLayout() { rebuild(); }

void CommandBar::Clear()
{
    {
        Batch batch(batch_);
        // Must come before the tools are destroyed: it reads their names and removes the combo
        // actions that are kept by tool pointer.
        for (const auto& tool : tools_) forgetTool(tool.get());
        tools_.clear();
        bands_.clear();
        runTime_.clear();
    }
    rebuild();
}

CommandBarTool* CommandBar::FindTool(const QString& name) const
{
    for (const auto& tool : tools_) {
        if (sameName(tool->Name(), name)) return tool.get();
    }
    return nullptr;
}

CommandBarTool* CommandBar::Tool(const QString& name) const
{
    CommandBarTool* tool = FindTool(name);
    if (!tool) throw ControlError(35601, QStringLiteral("Element not found: %1").arg(name));
    return tool;
}

CommandBarTool* CommandBar::Tool(int index) const
{
    if (index < 1 || index > ToolCount()) throw ControlError(35600, QStringLiteral("Index out of bounds"));
    return tools_[static_cast<size_t>(index - 1)].get();
}

// Names must differ by more than case. Nothing is rebuilt here, since a tool appears only once a
// band has a place for it.
CommandBarTool* CommandBar::AddTool(const QString& name, int id)
{
    if (name.isEmpty() || FindTool(name)) throw ControlError(35602, QStringLiteral("Key is not unique in collection"));
    tools_.push_back(std::make_unique<CommandBarTool>(this, name, id));
    return tools_.back().get();
}

void CommandBar::RemoveTool(const QString& name)
{
    CommandBarTool* tool = FindTool(name);
    if (!tool) return;
    {
        // Holds back any rebuild until the tool is gone from the bands, the entries and the list;
        // the one after this block then sees a consistent state.
        Batch batch(batch_);
        const QString key = tool->Name();
        for (const auto& band : bands_) {
            std::vector<CommandBarBand::Place> kept;
            for (const auto& place : band->Places()) {
                if (!sameName(place.tool, key)) kept.push_back(place);
            }
            band->setPlaces(std::move(kept));
        }
        // Has to precede the erase below, which destroys the tool.
        forgetTool(tool);
        runTime_.remove(key.toUpper());
        std::erase_if(tools_, [tool](const auto& t) { return t.get() == tool; });
    }
    rebuild();
}

CommandBarBand* CommandBar::FindBand(const QString& name) const
{
    for (const auto& band : bands_) {
        if (sameName(band->Name(), name)) return band.get();
    }
    return nullptr;
}

CommandBarBand* CommandBar::Band(const QString& name) const
{
    CommandBarBand* band = FindBand(name);
    if (!band) throw ControlError(35601, QStringLiteral("Element not found: %1").arg(name));
    return band;
}

CommandBarBand* CommandBar::Band(int index) const
{
    if (index < 1 || index > BandCount()) throw ControlError(35600, QStringLiteral("Index out of bounds"));
    return bands_[static_cast<size_t>(index - 1)].get();
}

CommandBarBand* CommandBar::AddBand(const QString& name, CommandBarBand::Kind kind)
{
    if (name.isEmpty() || FindBand(name)) throw ControlError(35602, QStringLiteral("Key is not unique in collection"));
    bands_.push_back(std::make_unique<CommandBarBand>(this, name, kind));
    toolPlacementChanged();
    return bands_.back().get();
}

// The tools stay, so bands added later can place them again.
void CommandBar::RemoveAllBands()
{
    bands_.clear();
    rebuild();
}

// Runs the first tool, in the order of the list, whose shortcut equals the pressed key; true tells
// the caller that the key was used. With the Ctrl bit set and the key S, a tool whose shortcut is
// "Ctrl+S" is clicked.
bool CommandBar::HandleKeyDown(int keyCode, int shift)
{
    const int key = qtKeyFromVb(keyCode);
    if (key == 0) return false;
    Qt::KeyboardModifiers modifiers;
    if (shift & vbShiftMask) modifiers |= Qt::ShiftModifier;
    if (shift & vbCtrlMask) modifiers |= Qt::ControlModifier;
    if (shift & vbAltMask) modifiers |= Qt::AltModifier;
    const QKeySequence pressed(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
    for (const auto& tool : tools_) {
        // Combo boxes and disabled or hidden tools do not react, and a later tool with the same
        // shortcut may still match.
        if (tool->Shortcut().isEmpty() || tool->IsCombo() || !tool->Enabled() || !tool->Visible()) continue;
        if (QKeySequence::fromString(tool->Shortcut(), QKeySequence::PortableText) == pressed) {
            // The number is 0 because no place was clicked. Returning at once matters: the handler
            // may add or remove tools, which would invalidate this loop.
            emit Click(tool.get(), 0);
            return true;
        }
    }
    return false;
}

void CommandBar::RequestReset() { emit ResetRequested(QString()); }

QToolBar* CommandBar::toolBar(const QString& bandName) const { return toolBars_.value(bandName.toUpper()); }

// Returns the one menu of a band, making it empty on first use. It is filled only when it opens,
// so bands that open each other cause no endless recursion here.
QMenu* CommandBar::menuForBand(const QString& bandName)
{
    const QString key = bandName.toUpper();
    if (QMenu* menu = menus_.value(key)) return menu;
    auto* menu = new QMenu(this);
    // shownShape() reads this name to tell which band an entry opens.
    menu->setObjectName(bandName);
    if (CommandBarBand* band = FindBand(bandName)) menu->setTitle(band->Caption());
    connect(menu, &QMenu::aboutToShow, this, [this, menu, key] {
        // popupBand() has already raised BandOpen and filled the menu, so this opening must not do
        // either again.
        if (menu->property(kOpenRaised).toBool()) {
            menu->setProperty(kOpenRaised, false);
            return;
        }
        // The handler may change the band or remove it, so the band is looked up afresh before the
        // menu is filled from it.
        if (CommandBarBand* band = FindBand(key)) emit BandOpen(band);
        if (CommandBarBand* band = FindBand(key)) fillMenu(menu, *band);
    });
    connect(menu, &QMenu::hovered, this, [this](QAction* action) { hoverMenuTool(action->data().toString()); });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        hoverMenuTool(QString());
        // Queued, so the buttons are checked after the menu has finished hiding.
        QMetaObject::invokeMethod(this, &CommandBar::leaveButtonsNotUnderMouse, Qt::QueuedConnection);
    });
    menus_.insert(key, menu);
    return menu;
}

// Opens a band as a popup menu at a position in twips; a negative x or y means the mouse position.
// BandOpen comes first so that its handler can still change what the menu will show.
void CommandBar::popupBand(CommandBarBand* band, double x, double y)
{
    const QString name = band->Name();
    const QPoint at = (x < 0 || y < 0) ? QCursor::pos() : QPoint(twips(x), twipsY(y));
    emit BandOpen(band);
    // The handler may have removed or replaced the band, so the old pointer is not used again.
    band = FindBand(name);
    if (!band) return;
    QMenu* menu = menuForBand(name);
    fillMenu(menu, *band);
    activePopup_ = menu;
    menu->setProperty(kOpenRaised, true);
    showPopup(menu, at);
    // The aboutToShow handler normally clears the mark. Should the menu not have opened, a mark
    // left standing would make its next opening skip BandOpen and the filling.
    menu->setProperty(kOpenRaised, false);
    emit PopupShown(band, at);
}

void CommandBar::showPopup(QMenu* menu, const QPoint& at) { menu->popup(at); }

// Pairs the enter and leave signals: going from tool A to tool B raises leave for A, then enter
// for B. An empty name, as a hiding menu sends, only ends the current hover, and a repeated name
// raises nothing.
void CommandBar::hoverMenuTool(const QString& name)
{
    if (sameName(name, hoveredMenuTool_) && !name.isEmpty()) return;
    if (!hoveredMenuTool_.isEmpty()) {
        if (CommandBarTool* before = FindTool(hoveredMenuTool_)) emit MenuItemLeave(before);
    }
    hoveredMenuTool_ = name;
    if (!name.isEmpty()) {
        if (CommandBarTool* now = FindTool(name)) emit MenuItemEnter(now);
    }
}

// Ends the hover of tool bar buttons that still count as under the mouse although the cursor has
// left them, as can happen while a popup menu holds the mouse.
void CommandBar::leaveButtonsNotUnderMouse()
{
    const QPoint cursor = QCursor::pos();
    for (QToolBar* bar : std::as_const(toolBars_)) {
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (!button->testAttribute(Qt::WA_UnderMouse) || button->rect().contains(button->mapFromGlobal(cursor)))
                continue;
            button->setAttribute(Qt::WA_UnderMouse, false);
            QEvent leave(QEvent::Leave);
            // The sent event also passes through eventFilter(), so ToolLeave is raised for the
            // button's tool.
            QCoreApplication::sendEvent(button, &leave);
            button->update();
        }
    }
}

// Updates a tool's entries where they stand, without a rebuild. A tool placed in several
// containers has an action in each, so all are searched.
void CommandBar::toolChanged(const CommandBarTool* tool)
{
    for (QAction* action : allPlaceActions()) {
        if (action->data().toString() == tool->Name()) applyTool(action, *tool);
    }
    // The combo action is found by tool, so it is brought up to date even when no container holds
    // it at the moment.
    if (auto* combo = qobject_cast<CommandBarComboAction*>(comboActions_.value(tool))) {
        combo->setEnabled(tool->Enabled());
        combo->setVisible(tool->Visible());
        combo->refresh();
    }
}

void CommandBar::toolPlacementChanged() { rebuild(); }

// Destroys a tool once no band has a place for it, but only if its name is in runTime_; other
// tools stay in the list unplaced. It does not rebuild.
void CommandBar::dropIfUnplaced(const QString& toolName)
{
    if (!runTime_.contains(toolName.toUpper())) return;
    for (const auto& band : bands_) {
        for (const auto& place : band->Places()) {
            if (sameName(place.tool, toolName)) return;
        }
    }
    CommandBarTool* tool = FindTool(toolName);
    if (!tool) return;
    forgetTool(tool);
    runTime_.remove(toolName.toUpper());
    std::erase_if(tools_, [tool](const auto& t) { return t.get() == tool; });
}

// Cuts the ties between the entries and a tool about to be destroyed; the tool must still exist,
// as its name is read here.
void CommandBar::forgetTool(const CommandBarTool* tool)
{
    for (QAction* action : allPlaceActions()) {
        // No tool can have an empty name, so a click on such a leftover entry finds nothing, and
        // the next comparison of shapes sees a difference.
        if (action->data().toString() == tool->Name()) action->setData(QString());
    }
    // A tool without a combo action gives null here, which delete accepts. A deleted QAction takes
    // itself out of the widgets that show it.
    delete comboActions_.take(tool);
    if (sameName(hoveredMenuTool_, tool->Name())) hoveredMenuTool_.clear();
}

QList<QAction*> CommandBar::allPlaceActions() const
{
    QList<QAction*> actions = menuBar_->actions();
    for (QToolBar* bar : toolBars_) actions += bar->actions();
    for (QMenu* menu : menus_) actions += menu->actions();
    return actions;
}

// Gives the action for one place of a tool. An ordinary tool gets a new action owned by the
// container; a combo box has a single action, owned by the bar and shared by all its places.
QAction* CommandBar::placeAction(CommandBarTool* tool, const CommandBarBand::Place& place, QWidget* container)
{
    const int value = place.value;
    if (tool->IsCombo()) {
        // A reference into the map, so assigning to it further down stores the new action for
        // later calls.
        QAction*& shared = comboActions_[tool];
        if (!shared) {
            auto* combo = new CommandBarComboAction(tool, this);
            combo->setData(tool->Name());
            connect(combo, &CommandBarComboAction::droppedDown, this, &CommandBar::ComboDropDown);
            connect(combo, &CommandBarComboAction::chosen, this, &CommandBar::ComboSelChange);
            connect(combo, &CommandBarComboAction::edited, this, &CommandBar::TextChange);
            combo->setEnabled(tool->Enabled());
            combo->setVisible(tool->Visible());
            shared = combo;
        }
        return shared;
    }
    auto* action = new QAction(container);
    action->setData(tool->Name());
    action->setProperty(kPlaceValue, value);
    // Set before applyTool(), which reads it to decide whether the entry is visible.
    action->setProperty(kPlaceHidden, !place.shown);
    applyTool(action, *tool);
    if (!tool->SubBand().isEmpty() && FindBand(tool->SubBand())) action->setMenu(menuForBand(tool->SubBand()));
    connect(action, &QAction::triggered, this, [this, action] {
        // Looked up at the time of the click, because the tool may have been removed since the
        // action was made.
        CommandBarTool* clicked = FindTool(action->data().toString());
        if (!clicked) return;
        // The check mark is the program's to change, not the click's.
        action->setChecked(clicked->Checked());
        emit Click(clicked, action->property(kPlaceValue).toInt());
    });
    return action;
}

// Copies a tool's state to one entry. A caption "&Save" with the shortcut "Ctrl+S" gives the text
// "&Save", a tab and "Ctrl+S", while the icon text is plain "Save".
void CommandBar::applyTool(QAction* action, const CommandBarTool& tool)
{
    QString text = tool.Caption();
    if (!tool.Shortcut().isEmpty()) {
        // Shown beside the caption; the window's key handler runs it.
        text += QLatin1Char('\t')
            + QKeySequence::fromString(tool.Shortcut(), QKeySequence::PortableText).toString(QKeySequence::NativeText);
    }
    action->setText(text);
    const QString plain = QString(tool.Caption()).remove(QLatin1Char('&'));
    action->setIconText(plain);
    action->setToolTip(plainTip(tool.ToolTipText().isEmpty() ? plain : tool.ToolTipText()));
    action->setStatusTip(tool.Description());
    // The icon is made from both name and caption, so both form the cache key; the line break
    // keeps them apart.
    const QString iconKey = tool.IconName() + QLatin1Char('\n') + tool.Caption();
    auto icon = icons_.find(iconKey);
    if (icon == icons_.end()) icon = icons_.insert(iconKey, barIcon(tool.IconName(), tool.Caption()));
    action->setIcon(*icon);
    action->setEnabled(tool.Enabled());
    // Checkable only while checked, so a click does not put a check mark on an unchecked entry.
    action->setCheckable(tool.Checked());
    action->setChecked(tool.Checked());
    // An entry shows only if both its tool and its place are visible.
    action->setVisible(tool.Visible() && !action->property(kPlaceHidden).toBool());
}

// What a container shows, one line per entry: the tool, the place's number
// and whether the place is hidden, whether a group begins there, whether it
// is a combo box and the band it opens. A container that already shows what
// its band asks for keeps its entries: a menu open under the user's keys or
// mouse is not rebuilt for a change elsewhere in the bar.
QStringList CommandBar::shapeOf(const std::vector<CommandBarBand::Place>& places) const
{
    QStringList shape;
    bool first = true;
    for (const auto& place : places) {
        const CommandBarTool* tool = FindTool(place.tool);
        // Places without a tool are left out here just as the fill methods leave them out;
        // otherwise the shapes would differ each time.
        if (!tool) continue;
        const bool combo = tool->IsCombo();
        const bool opens = !combo && !tool->SubBand().isEmpty() && FindBand(tool->SubBand());
        // A combo box counts with number 0 because its shared action belongs to no single place;
        // shownShape() does the same.
        shape << shapeLine(tool->Name(), combo ? 0 : place.value, !place.shown, tool->BeginGroup() && !first, combo,
                           opens ? tool->SubBand() : QString());
        first = false;
    }
    return shape;
}

// Reads the shape back from the actions in a container. A separator gives no line of its own but
// marks the next entry as beginning a group.
QStringList CommandBar::shownShape(const QWidget* container)
{
    QStringList shape;
    bool group = false;
    for (const QAction* action : container->actions()) {
        if (action->isSeparator()) {
            group = true;
            continue;
        }
        const bool combo = qobject_cast<const CommandBarComboAction*>(action) != nullptr;
        const QMenu* opens = combo ? nullptr : action->menu();
        shape << shapeLine(action->data().toString(), combo ? 0 : action->property(kPlaceValue).toInt(),
                           !combo && action->property(kPlaceHidden).toBool(), group, combo,
                           opens ? opens->objectName() : QString());
        group = false;
    }
    return shape;
}

// A tool "Save" with number 3, shown, beginning a group, no combo box and opening nothing gives
// "SAVE|3|0|1|0|". Upper-casing keeps a mere change of case from counting as a difference.
QString CommandBar::shapeLine(const QString& tool, int value, bool hidden, bool group, bool combo, const QString& opens)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(tool.toUpper())
        .arg(value)
        .arg(hidden)
        .arg(group)
        .arg(combo)
        .arg(opens.toUpper());
}

// More than a test: when the shape matches, the entries take over the tools' current texts, icons
// and states, and the caller has nothing left to do. On false nothing has been touched.
bool CommandBar::keepsShape(QWidget* container, const QStringList& shape)
{
    if (shownShape(container) != shape) return false;
    for (QAction* action : container->actions()) {
        if (CommandBarTool* tool = action->isSeparator() ? nullptr : FindTool(action->data().toString());
            tool && !tool->IsCombo())
            applyTool(action, *tool);
    }
    return true;
}

// Takes a container's entries away. The entries it owns are deleted once
// control is back in the event loop: the change may come from the handler
// of a key or click on one of them, which Qt goes on using after it returns.
void CommandBar::discardActions(QWidget* container)
{
    const QList<QAction*> old = container->actions();
    for (QAction* action : old) {
        container->removeAction(action);
        // Combo actions have the bar as parent, so they are only taken out and can be added again.
        if (action->parent() == container) {
            // Until its deletion the old action must not raise Click any more.
            action->disconnect(this);
            action->deleteLater();
        }
    }
}

void CommandBar::fillMenu(QMenu* menu, const CommandBarBand& band)
{
    menu->setTitle(band.Caption());
    if (keepsShape(menu, shapeOf(band.Places()))) return;
    discardActions(menu);
    bool first = true;
    for (const auto& place : band.Places()) {
        CommandBarTool* tool = FindTool(place.tool);
        if (!tool) continue;
        // The first entry gets no separator, even if its tool begins a group.
        if (tool->BeginGroup() && !first) menu->addSeparator();
        menu->addAction(placeAction(tool, place, menu));
        first = false;
    }
}

void CommandBar::fillToolBar(QToolBar* toolBar, const CommandBarBand& band)
{
    toolBar->setWindowTitle(band.Caption());
    if (keepsShape(toolBar, shapeOf(band.Places()))) return;
    discardActions(toolBar);
    bool first = true;
    for (const auto& place : band.Places()) {
        CommandBarTool* tool = FindTool(place.tool);
        if (!tool) continue;
        if (tool->BeginGroup() && !first) toolBar->addSeparator();
        QAction* action = placeAction(tool, place, toolBar);
        toolBar->addAction(action);
        first = false;
        // The tool bar makes the widget when the action is added, so it can be fetched only now.
        // The name and the filter are what eventFilter() needs to raise ToolEnter and ToolLeave.
        if (QWidget* widget = toolBar->widgetForAction(action)) {
            widget->setProperty(kToolName, tool->Name());
            widget->installEventFilter(this);
            if (auto* button = qobject_cast<QToolButton*>(widget); button && action->menu()) {
                // A click opens the band's menu at once instead of waiting for a long press.
                button->setPopupMode(QToolButton::InstantPopup);
            }
        }
    }
}

// Brings the widgets into line with the bands: first the menu bar, then the tool bars, then the
// menus that exist already. Widgets whose band is gone are removed at the end, after the present
// bands are known.
void CommandBar::rebuild()
{
    if (batch_ > 0) {
        dirty_ = true;
        return;
    }
    dirty_ = false;

    // The first band of the menu bar kind is shown; further ones are passed over.
    const CommandBarBand* menuBand = nullptr;
    for (const auto& band : bands_) {
        if (band->BandKind() == CommandBarBand::Kind::MenuBar) {
            menuBand = band.get();
            break;
        }
    }
    // Without a menu bar band the bar is compared with an empty list, which empties it.
    const std::vector<CommandBarBand::Place> noPlaces;
    if (!keepsShape(menuBar_, shapeOf(menuBand ? menuBand->Places() : noPlaces))) {
        discardActions(menuBar_);
        if (menuBand) {
            for (const auto& place : menuBand->Places()) {
                if (CommandBarTool* tool = FindTool(place.tool)) menuBar_->addAction(placeAction(tool, place, menuBar_));
            }
        }
    }
    const bool hasMenuBar = menuBand != nullptr;
    QSet<QString> toolBandsNow;
    for (const auto& band : bands_) {
        if (band->BandKind() == CommandBarBand::Kind::MenuBar) {
            continue;
        } else if (band->BandKind() == CommandBarBand::Kind::ToolBar) {
            const QString key = band->Name().toUpper();
            toolBandsNow.insert(key);
            // A reference into the map: a band seen for the first time has a null entry, which the
            // new tool bar fills. Existing bars are reused and keep their place in the layout.
            QToolBar*& bar = toolBars_[key];
            if (!bar) {
                bar = new QToolBar(band->Name(), this);
                // showResetMenu() finds the band again by this name.
                bar->setObjectName(band->Name());
                bar->setIconSize(QSize(16, 16));
                bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
                bar->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(bar, &QWidget::customContextMenuRequested, this,
                        [this, bar](const QPoint& pos) { showResetMenu(bar, pos); });
                layout_->addWidget(bar);
            }
            fillToolBar(bar, *band);
        }
    }
    menuBar_->setVisible(hasMenuBar);
    for (auto it = toolBars_.begin(); it != toolBars_.end();) {
        if (toolBandsNow.contains(it.key())) {
            ++it;
        } else {
            // A click on one of its own buttons may be what took it away.
            QToolBar* gone = it.value();
            layout_->removeWidget(gone);
            gone->hide();
            gone->disconnect(this);
            gone->deleteLater();
            it = toolBars_.erase(it);
        }
    }
    for (auto it = menus_.begin(); it != menus_.end();) {
        CommandBarBand* band = FindBand(it.key());
        if (band) {
            it.value()->setTitle(band->Caption());
            // A hidden menu needs no filling here, since it is filled when it next opens.
            if (it.value()->isVisible()) fillMenu(it.value(), *band);
            ++it;
        } else if (!it.value()->isVisible()) {
            if (activePopup_ == it.value()) activePopup_ = nullptr;
            // Its own opening may be what took its band away.
            it.value()->disconnect(this);
            it.value()->deleteLater();
            it = menus_.erase(it);
        } else {
            // A menu still on screen outlives its band; a later rebuild removes it once it is
            // hidden.
            ++it;
        }
    }
}

bool CommandBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const QString name = watched->property(kToolName).toString();
        if (CommandBarTool* tool = name.isEmpty() ? nullptr : FindTool(name)) {
            if (event->type() == QEvent::Enter) emit ToolEnter(tool);
            else emit ToolLeave(tool);
        }
    }
    // The event is only observed, so the widget still receives it.
    return QWidget::eventFilter(watched, event);
}

void CommandBar::showResetMenu(QWidget* from, const QPoint& pos)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("barCustomizeMenu"));
    // Each request makes a new menu, which deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("&Reset to Default Layout"), this, &CommandBar::RequestReset);
    // On a tool bar the user chooses which of its tools it shows.
    if (CommandBarBand* band = qobject_cast<QToolBar*>(from) ? FindBand(from->objectName()) : nullptr) {
        menu->addSeparator();
        // The choices below keep the name, not the pointer, because the band may be replaced while
        // the menu is open.
        const QString bandName = band->Name();
        for (int i = 1; i <= band->ToolCount(); ++i) {
            const CommandBarBand::Place& place = band->Places()[static_cast<size_t>(i - 1)];
            const CommandBarTool* tool = FindTool(place.tool);
            // Skipped tools still count in i, so it stays the place's true number: with place 2
            // hidden, the second choice is for place 3.
            if (!tool || !tool->Visible()) continue;
            QAction* choice = menu->addAction(QString(tool->Caption()).remove(QLatin1Char('&')));
            choice->setCheckable(true);
            choice->setChecked(place.shown);
            // Connected after setChecked(), so setting the initial mark does not change the place.
            connect(choice, &QAction::toggled, this, [this, bandName, i](bool shown) {
                if (CommandBarBand* target = FindBand(bandName)) target->SetPlaceShown(i, shown);
            });
        }
    }
    // The position arrives in the coordinates of the bar that was clicked, while popup() expects
    // global ones.
    menu->popup(from->mapToGlobal(pos));
}

} // namespace ui
