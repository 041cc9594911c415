/*
 * Sorts a list view by numbers or dates: SortListItems turns each cell into a double through
 * SortValue, then has the list order its items with CompareListItems.
 */
#include "core/MListView.h"

#include "platform/os/DateText.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"

#include <QHash>
#include <QLocale>

namespace MListView {

namespace {

// The user's locale is tried first, then the plain C form. Under a German locale "2,5" is read at
// once, while "2500.75" needs the second try.
std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (ok) return value;
    value = text.trimmed().toDouble(&ok);
    if (ok) return value;
    return std::nullopt;
}

} // namespace

double SortValue(const QString& cell, int kind)
{
    if (cell.isEmpty()) return 0.0;
    if (kind == SortNumber) return numberOf(cell).value_or(0.0);
    // Days since the zero date plus the part of the day gone: noon two days after it gives 2.5.
    if (const auto date = os::parseDateTextAsWritten(cell))
        return static_cast<double>(os::zeroDate().daysTo(date->date)) + date->time.msecsSinceStartOfDay() / 86400000.0;
    return 0.0;
}

int CompareListItems(double a, double b, int sortOrder)
{
    const int result = a < b ? -1 : (a > b ? 1 : 0);
    return sortOrder == 1 ? -result : result;
}

void SortListItems(ui::ListView& list, int sortKey, int kind, int sortOrder)
{
    list.SetSorted(false);
    list.SetSortKey(sortKey);
    list.SetSortOrder(sortOrder);
    QHash<const ui::ListItem*, double> values;
    for (int i = 1; i <= list.ListItems().Count(); ++i) {
        const ui::ListItem* item = list.ListItems().Item(i);
        values.insert(item, SortValue(sortKey == 0 ? item->Text() : item->SubItems(sortKey), kind));
    }
    list.SortByValues(sortKey, sortOrder, [&values](const ui::ListItem& a, const ui::ListItem& b) {
        // Compares ascending, as SortByValues is given the direction itself.
        return CompareListItems(values.value(&a), values.value(&b), 0);
    });
}

void ReleaseSortValues() {}

} // namespace MListView
