#pragma once

// What the controls of a window show the user, one line each, named by
// their place in the window: every widget's enabled state and whether it
// paints, and every action's enabled, checked and visible state (the
// buttons of a tool bar and the items of its menus). Two readings of the
// same window compare line by line, in the order of the lines' text (a
// window raised changes the order of its parent's children, not what any
// of them shows).
#include <QAction>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace controlstates {

// A widget's name, else its class.
inline QString nameOf(const QWidget& widget)
{
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                         : widget.objectName();
}

// A widget's place: the names of its parents and itself, each with its
// number among its parent's widgets of that name.
inline QString placeOf(const QWidget& widget)
{
    QStringList steps;
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        const QString name = nameOf(*w);
        int number = 0;
        if (const QWidget* parent = w->parentWidget()) {
            for (const QObject* sibling : parent->children()) {
                if (sibling == w) break;
                const auto* other = qobject_cast<const QWidget*>(sibling);
                if (other && nameOf(*other) == name) ++number;
            }
        }
        steps.prepend(name + QLatin1Char('#') + QString::number(number));
    }
    return steps.join(QLatin1Char('/'));
}

inline QString flag(const char* name, bool on)
{
    return QString::fromLatin1(name) + (on ? QLatin1String("+") : QLatin1String("-"));
}

inline QStringList of(const QWidget& window)
{
    QStringList states;
    QList<const QWidget*> widgets{&window};
    for (const QWidget* child : window.findChildren<QWidget*>()) widgets.append(child);
    for (const QWidget* widget : widgets) {
        const QString place = placeOf(*widget);
        states << place + QLatin1Char(' ') + flag("enabled", widget->isEnabled()) + QLatin1Char(' ') +
                      flag("updates", widget->updatesEnabled());
        const QList<QAction*> actions = widget->actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QAction* action = actions[i];
            if (action->isSeparator()) continue;
            const QString name = action->data().toString().isEmpty() ? action->text() : action->data().toString();
            states << place + QStringLiteral(" action#%1 %2 ").arg(i).arg(name) + flag("enabled", action->isEnabled()) +
                          QLatin1Char(' ') + flag("checked", action->isChecked()) + QLatin1Char(' ') +
                          flag("visible", action->isVisible());
        }
    }
    states.sort();
    return states;
}

// The lines of `after` that differ from `before`, for a failure's report.
inline QString changes(const QStringList& before, const QStringList& after)
{
    QStringList lines;
    for (const QString& line : before)
        if (!after.contains(line)) lines << QStringLiteral("was:  ") + line;
    for (const QString& line : after)
        if (!before.contains(line)) lines << QStringLiteral("now:  ") + line;
    return lines.join(QLatin1Char('\n'));
}

} // namespace controlstates
