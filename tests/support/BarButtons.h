#pragma once

#include "platform/ui/CommandBar.h"

#include <QAction>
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
