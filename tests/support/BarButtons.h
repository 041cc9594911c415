#pragma once

#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarCombo.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QString>
#include <QToolBar>
#include <QToolButton>

// The tool bar button that shows a bar's tool, if any: what a test clicks
// with the mouse.
inline QToolButton* barButton(const ui::CommandBar* bar, const QString& name)
{
    for (QToolBar* strip : bar->findChildren<QToolBar*>()) {
        for (QAction* action : strip->actions()) {
            if (action->data().toString() == name) return qobject_cast<QToolButton*>(strip->widgetForAction(action));
        }
    }
    return nullptr;
}

// Clicks the item of an open popup that stands for the tool `name` and closes
// the popup; false when it lists no such item.
inline bool clickPopupItem(QMenu* menu, const QString& name)
{
    if (!menu) return false;
    for (QAction* action : menu->actions()) {
        if (action->data().toString() != name) continue;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        menu->hide();
        return true;
    }
    menu->hide();
    return false;
}

// Clicks a bar's tool with the mouse: its button on a tool bar, or its item
// in the popup band that lists it (a menu). False when no place shows it.
inline bool clickBarTool(ui::CommandBar* bar, const QString& name)
{
    if (QToolButton* shown = barButton(bar, name)) {
        QTest::mouseClick(shown, Qt::LeftButton);
        return true;
    }
    for (int i = 1; i <= bar->BandCount(); ++i) {
        ui::CommandBarBand* band = bar->Band(i);
        if (band->BandKind() != ui::CommandBarBand::Kind::Popup) continue;
        bool lists = false;
        for (const auto& place : band->Places()) lists = lists || place.tool == name;
        if (!lists) continue;
        band->PopupMenu(-1, -1);
        if (clickPopupItem(bar->ActivePopup(), name)) return true;
    }
    return false;
}

// Drops a bar combo's list down and picks `entry` with the keyboard, as a
// user does; false when the list has no such entry.
inline bool pickComboEntry(ui::CommandBarComboBox* combo, const QString& entry)
{
    const int row = combo->findText(entry);
    if (row < 0) return false;
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    return true;
}
