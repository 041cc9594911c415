#include "core/MListView.h"
#include "core/modDeclarationsListViews.h"
#include "platform/os/DateText.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* caption;
    const char* cell;
};

QStringList captions(const ui::ListView& list)
{
    QStringList texts;
    for (int i = 1; i <= list.ListItems().Count(); ++i) texts << list.ListItems().Item(i)->Text();
    return texts;
}

} // namespace

// A click on a date column's header orders the rows by the dates their cells
// write, in every form the list shows: cells that are no date sort as 0, and
// rows of the same date keep their order.
TEST(DateColumnSort, RowsFollowTheDatesTheirCellsWrite)
{
    const Row rows[] = {
        {"a", "1/2/2026"},
        {"b", "12/31/1999 11:59:59 PM"},
        {"c", ""},
        {"d", "2026-01-02 09:30:00"},
        {"e", "9:30:00 AM"},
        {"f", "not a date"},
        {"g", "1/2/2026 12:30:00 AM"},
        {"h", " 1/2/2026 "},
        {"i", "2/30/2026"},
        {"j", "1/1/1905"},
        {"k", "1/2/2026 12:00:00 PM"},
    };
    ui::ListView list;
    list.ColumnHeaders().Add(QStringLiteral("Caption"), 1440);
    list.ColumnHeaders().Add(QStringLiteral("Date"), 2000);
    list.SetView(ui::lvwReport);
    for (const Row& row : rows) {
        ui::ListItem* item = list.ListItems().Add(0, QString(), QString::fromLatin1(row.caption));
        item->SetSubItems(1, QString::fromLatin1(row.cell));
    }

    ui::ColumnHeader& date = *list.ColumnHeaders().Item(2);
    modDeclarations::SortListView(list, date);
    EXPECT_EQ(list.SortOrder(), 1);
    EXPECT_EQ(captions(list), (QStringList{"k", "d", "g", "a", "h", "b", "j", "e", "c", "f", "i"}));
    modDeclarations::SortListView(list, date);
    EXPECT_EQ(list.SortOrder(), 0);
    EXPECT_EQ(captions(list), (QStringList{"c", "f", "i", "e", "j", "b", "a", "h", "g", "d", "k"}));

    // Each cell's key is the value the text reads to.
    for (const Row& row : rows) {
        const auto read = os::parseDateText(QString::fromLatin1(row.cell));
        const double expected =
            read ? os::zeroDate().daysTo(read->date()) + read->time().msecsSinceStartOfDay() / 86400000.0 : 0.0;
        EXPECT_DOUBLE_EQ(MListView::SortValue(QString::fromLatin1(row.cell), MListView::SortDate), expected)
            << row.cell;
    }
}
