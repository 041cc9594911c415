#pragma once

#include "platform/ui/CommandBar.h"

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
