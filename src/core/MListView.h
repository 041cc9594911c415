#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace ui {
class ListView;
}

// Sorting a list by the values of one column rather than its texts.
namespace MListView {

enum SortKind { SortDate = 0, SortNumber = 1 };

// The value a cell sorts by: an empty cell, or one that is no date (or no
// number) of its kind, sorts as 0.
double SortValue(const QString& cell, int kind);
// Sorts the list by column `sortKey` (0 the item texts, n sub-item n) in
// `sortOrder` (0 ascending, 1 descending), converting each cell once.
void SortListItems(ui::ListView& list, int sortKey, int kind, int sortOrder);
// -1, 0 or 1 as a is before, level with or after b; reversed for order 1.
int CompareListItems(double a, double b, int sortOrder);
// Nothing is kept between sorts; kept for the shutdown's release order.
void ReleaseSortValues();

} // namespace MListView
