#pragma once

#include "platform/ui/SideBar.h"
#include "platform/ui/Twips.h"
#include "support/Drops.h"

#include <QApplication>
#include <QMimeData>
#include <QPointF>
#include <optional>

// Drags onto the main window's side bar, as the desktop delivers them.
namespace sideBarDrops {

// A point of the bar (twips) over what `matches` accepts.
template <class Match>
std::optional<QPointF> find(const ui::SideBar& bar, Match matches)
{
    for (int y = 1; y < bar.height(); y += 3)
        for (int x = 4; x < bar.width(); x += 8) {
            const double tx = ui::toTwips(x), ty = ui::toTwipsY(y);
            if (matches(tx, ty)) return QPointF(tx, ty);
        }
    return std::nullopt;
}

// Opens the item's group and finds the item; none when it is not shown.
inline std::optional<QPointF> itemPoint(ui::SideBar& bar, const QString& key)
{
    bar.SetCurrentGroup(bar.ItemGroup(key));
    QApplication::processEvents();
    return find(bar, [&](double x, double y) {
        return bar.HitTest(x, y) == ui::SideBar::HitItem && bar.ItemAt(x, y).compare(key, Qt::CaseInsensitive) == 0;
    });
}

// Drags data from outside the bar over it to a point and drops it there.
inline void dragAndDrop(ui::SideBar& bar, const QPointF& at, const QMimeData& data)
{
    ::dragAndDrop(bar, QPoint(ui::twips(at.x()), ui::twipsY(at.y())), data);
}

} // namespace sideBarDrops
