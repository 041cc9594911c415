#pragma once

#include <QString>

class QWidget;

namespace ui {
class ColumnHeader;
class CommandBar;
class ListView;
} // namespace ui

// Item lists: the account's stored layout of each list (display mode,
// column widths, sort column), view switching, selection helpers and
// sorting by a clicked column.
namespace modDeclarations {

// Applies the account's stored layout; the first time, stores the present
// one (creating the ListViews table when it is missing).
void LoadListViewSettings(ui::ListView& list);
// Stores the list's present layout for the account.
void SaveListViewSettings(ui::ListView& list);
// Switches the display mode and checks the matching view tool of the bar.
void ChangeListView(ui::CommandBar& bar, int mode, ui::ListView& list);

bool AnyItemSelected(const ui::ListView& list);
bool MultipleItemsSelected(const ui::ListView& list);
// Deselects every item of a list view or node of a tree view.
void ClearSelection(QWidget* control);
void RemoveGhostedItems(ui::ListView& list);

// Sorts by the clicked column: dates by date, numbers by value, anything
// else as text; each click reverses the order and marks the header.
void SortListView(ui::ListView& list, ui::ColumnHeader& column);

} // namespace modDeclarations
