#pragma once

#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarCombo.h"
#include "platform/ui/CommandBarTool.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <vector>

// The ways a user runs a bar's commands: a tool's key; a menu entry from
// the keyboard (Alt and the menu's letter, then each entry's letter) where
// its letter is its own, else with the mouse; a tool bar button with the
// mouse; a popup band as its window shows it. Every command of every bar of
// a window, as its layout gave it.
namespace commandRoutes {

struct Command {
    ui::CommandBar* bar = nullptr;
    QString band;  // empty: the tool's key
    QString tool;
    QString label;
};

struct Outcome {
    bool modalLoopLeftOpen = false;
};

// Tools that end the program or the session: run on their own, not in a
// sequence of commands.
inline QStringList SessionEnders() { return {QStringLiteral("mnuExit")}; }

// Closes the open menus with Escape, as the user does, and leaves the menu
// bar's keyboard mode.
inline void closePopups()
{
    for (int i = 0; i < 20; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) break;
        QTest::keyClick(popup, Qt::Key_Escape);
        if (QApplication::activePopupWidget() == popup) popup->close();
    }
    if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget())) QTest::keyClick(bar, Qt::Key_Escape);
}

inline QString barName(const ui::CommandBar* bar)
{
    return bar->objectName().isEmpty() ? QStringLiteral("bar") : bar->objectName();
}

// The commands of every shown bar of `window`: each shown place of each
// band, and each key of a tool, but the tools named in `skipped`.
inline std::vector<Command> commandsOf(QWidget& window, const QStringList& skipped)
{
    std::vector<Command> commands;
    const auto skip = [&skipped](const QString& tool) { return skipped.contains(tool, Qt::CaseInsensitive); };
    for (ui::CommandBar* bar : window.findChildren<ui::CommandBar*>()) {
        if (!bar->isVisible() || bar->window() != &window) continue;
        for (int b = 1; b <= bar->BandCount(); ++b) {
            const ui::CommandBarBand* band = bar->Band(b);
            for (const auto& place : band->Places()) {
                const ui::CommandBarTool* tool = bar->FindTool(place.tool);
                if (!tool || !place.shown || !tool->Visible() || skip(tool->Name())) continue;
                commands.push_back({bar, band->Name(), tool->Name(),
                                    barName(bar) + QLatin1Char(' ') + band->Name() + QStringLiteral(" > ") + tool->Name()});
            }
        }
        for (int t = 1; t <= bar->ToolCount(); ++t) {
            const ui::CommandBarTool* tool = bar->Tool(t);
            if (tool->Shortcut().isEmpty() || !tool->Visible() || skip(tool->Name())) continue;
            commands.push_back(
                {bar, QString(), tool->Name(), barName(bar) + QStringLiteral(" key ") + tool->Shortcut() + QStringLiteral(" (") + tool->Name() + QLatin1Char(')')});
        }
    }
    return commands;
}

inline QWidget* keyTarget(QWidget& window)
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : &window;
}

// The letter of an entry's caption (after '&'); 0 when it has none.
inline int mnemonicKey(const QString& text)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    return mnemonic.isEmpty() ? 0 : int(mnemonic[0].key());
}

// Runs `next` once the code below has opened a menu: right away when the
// menu was opened without waiting, or inside the loop of a menu that waits
// for its choice (a tool bar button's menu).
class WhenOpen {
public:
    explicit WhenOpen(std::function<void()> next) : next_(std::move(next))
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { runOnce(); });
        timer_.start(0);
    }
    void opened()
    {
        timer_.stop();
        runOnce();
    }

private:
    void runOnce()
    {
        if (done_) return;
        done_ = true;
        next_();
    }
    std::function<void()> next_;
    QTimer timer_;
    bool done_ = false;
};

// Chooses the entry of the open menu that shows `tool`: its letter where no
// other entry has it, else a click.
inline void choose(const QString& tool)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->isVisible() && action->data().toString().compare(tool, Qt::CaseInsensitive) == 0) entry = action;
    if (!entry) {
        closePopups();
        return;
    }
    const int key = mnemonicKey(entry->text());
    int sharing = 0;
    for (QAction* action : menu->actions())
        if (action->isVisible() && key != 0 && mnemonicKey(action->text()) == key) ++sharing;
    if (sharing == 1) QTest::keyClick(menu, Qt::Key(key));
    else QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

// The band and tool whose entry opens `bandName` as its menu, if any.
inline std::pair<const ui::CommandBarBand*, const ui::CommandBarTool*> opener(const ui::CommandBar& bar,
                                                                            const QString& bandName)
{
    for (int b = 1; b <= bar.BandCount(); ++b) {
        const ui::CommandBarBand* band = bar.Band(b);
        for (const auto& place : band->Places()) {
            const ui::CommandBarTool* tool = bar.FindTool(place.tool);
            if (tool && place.shown && tool->Visible() && tool->SubBand().compare(bandName, Qt::CaseInsensitive) == 0
                && band->Name().compare(bandName, Qt::CaseInsensitive) != 0)
                return {band, tool};
        }
    }
    return {nullptr, nullptr};
}

inline QAction* placeAction(QWidget* container, const QString& tool)
{
    if (!container) return nullptr;
    for (QAction* action : container->actions())
        if (action->data().toString().compare(tool, Qt::CaseInsensitive) == 0) return action;
    return nullptr;
}

// Clicks a tool bar's button for `tool`; `whenOpen` runs once a menu it
// opens is showing (or right after the click when it opens none).
inline void clickButton(ui::CommandBar& bar, const QString& band, const QString& tool, const std::function<void()>& whenOpen)
{
    QToolBar* strip = bar.toolBar(band);
    QAction* action = placeAction(strip, tool);
    QWidget* button = action ? strip->widgetForAction(action) : nullptr;
    if (!button || !button->isVisible()) {
        whenOpen();
        return;
    }
    WhenOpen next(whenOpen);
    // The press opens a button's menu and waits for its choice, which may
    // take the button away.
    QPointer<QWidget> pressed(button);
    QTest::mousePress(button, Qt::LeftButton);
    if (pressed) QTest::mouseRelease(pressed, Qt::LeftButton);
    next.opened();
}

// Opens the menu of `bandName` as the user reaches it, then runs `next`.
inline void openBand(QWidget& window, ui::CommandBar& bar, const QString& bandName, const std::function<void()>& next, int depth = 0)
{
    const auto [parent, tool] = opener(bar, bandName);
    if (!parent || depth > 5) {
        bar.Band(bandName)->PopupMenu(-1, -1);
        next();
        return;
    }
    const QString toolName = tool->Name();
    switch (parent->BandKind()) {
    case ui::CommandBarBand::Kind::MenuBar: {
        QAction* top = placeAction(bar.menuBar(), toolName);
        const int key = top ? mnemonicKey(top->text()) : 0;
        if (key) QTest::keyClick(keyTarget(window), Qt::Key(key), Qt::AltModifier);
        else if (top) QTest::mouseClick(bar.menuBar(), Qt::LeftButton, {}, bar.menuBar()->actionGeometry(top).center());
        next();
        return;
    }
    case ui::CommandBarBand::Kind::ToolBar: clickButton(bar, parent->Name(), toolName, next); return;
    case ui::CommandBarBand::Kind::Popup:
        openBand(window, bar, parent->Name(), [toolName, next] {
            choose(toolName);
            next();
        }, depth + 1);
        return;
    }
}

inline void pickAnotherEntry(ui::CommandBar& bar, const QString& band, const QString& tool)
{
    QToolBar* strip = bar.toolBar(band);
    QAction* action = placeAction(strip, tool);
    auto* combo = action ? qobject_cast<ui::CommandBarComboBox*>(strip->widgetForAction(action)) : nullptr;
    if (!combo || !combo->isVisible() || !combo->isEnabled()) return;
    if (combo->count() == 0) {
        if (!combo->isEditable()) return;
        combo->setFocus();
        QTest::keyClicks(combo, QStringLiteral("12"));
        QTest::keyClick(combo, Qt::Key_Return);
        return;
    }
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(list->model()->index((combo->currentIndex() + 1) % combo->count(), 0));
    QTest::keyClick(list, Qt::Key_Return);
}

// Runs one command as the user would. A modal loop still open after ten
// seconds is closed, and told.
inline Outcome run(QWidget& window, const Command& command)
{
    Outcome outcome;
    const int baseLevel = QThread::currentThread()->loopLevel();
    QElapsedTimer since;
    since.start();
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() <= baseLevel || since.elapsed() < 10000) return;
        outcome.modalLoopLeftOpen = true;
        closePopups();
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    watchdog.start(100);

    ui::CommandBar& bar = *command.bar;
    const ui::CommandBarTool* tool = bar.FindTool(command.tool);
    const ui::CommandBarBand* band = command.band.isEmpty() ? nullptr : bar.FindBand(command.band);
    if (tool && !band) {
        const QKeySequence keys = QKeySequence::fromString(tool->Shortcut(), QKeySequence::PortableText);
        if (!keys.isEmpty()) QTest::keyClick(keyTarget(window), keys[0].key(), keys[0].keyboardModifiers());
    } else if (tool && band) {
        switch (band->BandKind()) {
        case ui::CommandBarBand::Kind::MenuBar: {
            QAction* top = placeAction(bar.menuBar(), command.tool);
            if (const int key = top ? mnemonicKey(top->text()) : 0)
                QTest::keyClick(keyTarget(window), Qt::Key(key), Qt::AltModifier);
            break;
        }
        case ui::CommandBarBand::Kind::ToolBar:
            if (tool->IsCombo()) pickAnotherEntry(bar, command.band, command.tool);
            else clickButton(bar, command.band, command.tool, [] { closePopups(); });
            break;
        case ui::CommandBarBand::Kind::Popup: {
            const QString name = command.tool;
            // An entry that opens a menu of its own leaves it open: the user closes it.
            openBand(window, bar, command.band, [name] {
                choose(name);
                closePopups();
            });
            break;
        }
        }
    }
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    closePopups();
    QCoreApplication::processEvents();
    return outcome;
}

} // namespace commandRoutes
