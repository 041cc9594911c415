/*
 * Drives a data grid with synthetic mouse and key events over a source held in memory, then
 * compares the source's rows, what the grid reads back and the failures it reported. A typed text
 * travels from the cell's editor to the source, which either stores it or throws; the text of the
 * exception comes back through the grid's Error hook and is collected in a list. The fixture seeds
 * two rows and allows adding and deleting, so the grid starts with two data rows and an empty new
 * row at index 2. The window has to be active before any typing, because the keys follow the
 * focus.
 */
#include "platform/ui/DataGrid.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// Rows held in memory, as a recordset would write them; "refuse" in a
// change makes the write fail.
class MemorySource : public ui::DataGridSource {
public:
    std::vector<std::vector<QString>> rows;
    std::vector<QString> names{QStringLiteral("message"), QStringLiteral("id")};
    int nextId = 100;
    // Counts successful cell writes only; a refused change and an added row leave it alone.
    int writes = 0;

    int rowCount() override { return static_cast<int>(rows.size()); }
    int columnCount() override { return static_cast<int>(names.size()); }
    QString columnName(int column) override { return names.at(static_cast<size_t>(column)); }
    QString value(int row, int column) override { return rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)); }
    void setValue(int row, int column, const QString& text) override
    {
        // Thrown before anything is touched, so a refused write leaves both the old text and the
        // count as they were.
        if (text.contains(QLatin1String("refuse"))) throw std::runtime_error("Field too long");
        ++writes;
        rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = text;
    }
    void addRow(int column, const QString& text) override
    {
        if (text.contains(QLatin1String("refuse"))) throw std::runtime_error("Cannot add");
        std::vector<QString> row(names.size());
        // The id goes in before the typed text, so text typed into column 1 replaces the generated
        // id. A refused add has thrown by now and uses up no number.
        row[1] = QString::number(nextId++);
        row[static_cast<size_t>(column)] = text;
        rows.push_back(row);
    }
    void deleteRow(int row) override
    {
        // Looks at the first column, the message. A row out of range throws from at() here, before
        // erase could be given a bad iterator.
        if (rows.at(static_cast<size_t>(row)).front().contains(QLatin1String("locked")))
            throw std::runtime_error("Row is locked");
        rows.erase(rows.begin() + row);
    }
};

// What the grid's error hook was told, kept past the hook.
struct Told {
    ui::DataGridFailure::Change change;
    int row;
    int column;
    QString text;
    QString description;
};

class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.rows = {{QStringLiteral("alpha"), QStringLiteral("1")}, {QStringLiteral("beta"), QStringLiteral("2")}};
        window.resize(600, 400);
        grid = new ui::DataGrid(&window);
        grid->setGeometry(10, 10, 560, 360);
        grid->SetDataSource(&source);
        grid->SetAllowAddNew(true);
        grid->SetAllowDelete(true);
        // The description is fetched while the failure is still at hand and stored as a string, so
        // a test can compare it after the hook has returned.
        grid->Error = [this](const ui::DataGridFailure& f) {
            errors.push_back({f.change, f.row, f.column, f.text, f.description()});
        };
        window.show();
        window.activateWindow();
        // Without an active window QApplication::focusWidget() is null, and typeInto could not
        // find the cell's editor.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QPoint centreOf(int row, int column) const
    {
        // The rectangle is in viewport coordinates, so clicks at this point must be sent to
        // grid->viewport(), not to the grid. A row equal to Rows() gives the new row.
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    // Types a whole new text into a cell: click it, type, Enter.
    void typeInto(int row, int column, const QString& text)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(row, column));
        // The first key opens the cell's editor with that key typed; the
        // rest go to the editor, which has the focus then.
        QTest::keyClicks(grid, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        // A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_NE(editor, grid) << "typing opens the cell's editor";
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid takes the text once the key's queued commit has run.
        QCoreApplication::processEvents();
    }

    // Declared before the window and so destroyed after it: the grid, a child of the window, was
    // given a pointer to this source.
    MemorySource source;
    QWidget window;
    ui::DataGrid* grid = nullptr;
    std::vector<Told> errors;
};

TEST_F(DataGridTest, WidthsHiddenColumnsAndRowHeightInTwips)
{
    grid->SetColumnWidth(0, 5400);
    grid->SetColumnVisible(1, false);
    grid->SetRowHeight(450);
    // A width is rounded to whole pixels, so reading it back may differ from 5400 by up to one
    // pixel's worth of twips.
    EXPECT_NEAR(grid->ColumnWidth(0), 5400, ui::twipsPerPixelX());
    EXPECT_EQ(grid->columnWidth(0), ui::twips(5400));
    EXPECT_FALSE(grid->ColumnVisible(1));
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_EQ(grid->RowHeight(), 450);
    // Runs over the model's rows, not Rows(), so the new row's height is checked too.
    for (int row = 0; row < grid->model()->rowCount(); ++row) EXPECT_EQ(grid->rowHeight(row), ui::twipsY(450)) << row;
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->model()->rowCount(), 3) << "the new row at the end";
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("message"));
}

TEST_F(DataGridTest, TypedEditsAreWrittenThroughAtOnce)
{
    typeInto(1, 0, QStringLiteral("gamma"));
    EXPECT_EQ(source.rows[1][0], QStringLiteral("gamma"));
    EXPECT_EQ(grid->Text(1, 0), QStringLiteral("gamma"));
    // One write for the whole word: the text reaches the source on Enter, not key by key.
    EXPECT_EQ(source.writes, 1);

    // Typing in the new row adds a row, and a new empty row follows it.
    typeInto(2, 0, QStringLiteral("delta"));
    ASSERT_EQ(source.rows.size(), 3u);
    EXPECT_EQ(source.rows[2][0], QStringLiteral("delta"));
    // The source made this id, the first from nextId; the grid has to read it back to show it
    // below.
    EXPECT_EQ(source.rows[2][1], QStringLiteral("100"));
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->Text(2, 1), QStringLiteral("100"));
    EXPECT_EQ(grid->rowHeight(3), grid->rowHeight(0));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataGridTest, RefusedChangesAreReportedWithWhatWasTypedAndTheSourceShown)
{
    using Change = ui::DataGridFailure::Change;
    typeInto(0, 0, QStringLiteral("refuse me"));
    EXPECT_EQ(source.rows[0][0], QStringLiteral("alpha"));
    EXPECT_EQ(grid->Text(0, 0), QStringLiteral("alpha"));
    typeInto(1, 1, QStringLiteral("refuse 7"));
    EXPECT_EQ(grid->Text(1, 1), QStringLiteral("2"));
    // With two rows in the source, index 2 is the new row, so this goes through addRow and not
    // setValue.
    typeInto(2, 0, QStringLiteral("refuse too"));
    EXPECT_EQ(source.rows.size(), 2u);
    EXPECT_EQ(grid->Rows(), 2);
    // A row the source will not delete stays.
    source.rows[1][0] = QStringLiteral("locked beta");
    // The row was changed behind the grid's back, so the grid is told to read the source again.
    grid->Refresh();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(1, 0));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(source.rows.size(), 2u);
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->Text(1, 0), QStringLiteral("locked beta"));

    // Stops the test on a wrong count, as the loop below indexes the four expected entries by the
    // position in errors.
    ASSERT_EQ(errors.size(), 4u);
    const Told expected[] = {
        {Change::Edit, 0, 0, QStringLiteral("refuse me"), QStringLiteral("Field too long")},
        {Change::Edit, 1, 1, QStringLiteral("refuse 7"), QStringLiteral("Field too long")},
        {Change::NewRow, 2, 0, QStringLiteral("refuse too"), QStringLiteral("Cannot add")},
        {Change::Delete, 1, -1, QString(), QStringLiteral("Row is locked")},
    };
    for (size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].change, expected[i].change) << i;
        EXPECT_EQ(errors[i].row, expected[i].row) << i;
        EXPECT_EQ(errors[i].column, expected[i].column) << i;
        EXPECT_EQ(errors[i].text, expected[i].text) << i;
        EXPECT_EQ(errors[i].description, expected[i].description) << i;
    }
}

TEST_F(DataGridTest, DeleteKeyDeletesTheCurrentRowUnlessCancelled)
{
    // The expected remainder is given as the messages in column 0, in row order.
    struct Case {
        bool cancel;
        bool allowDelete;
        int row;
        std::vector<QString> left;
    };
    const Case cases[] = {
        {false, true, 0, {QStringLiteral("beta")}},
        {true, true, 0, {QStringLiteral("alpha"), QStringLiteral("beta")}},
        {false, false, 0, {QStringLiteral("alpha"), QStringLiteral("beta")}},
        {false, true, 2, {QStringLiteral("alpha"), QStringLiteral("beta")}},  // the new row
    };
    for (const Case& c : cases) {
        // Seeded again for each case, since the first one really deletes "alpha".
        source.rows = {{QStringLiteral("alpha"), QStringLiteral("1")}, {QStringLiteral("beta"), QStringLiteral("2")}};
        grid->Refresh();
        grid->SetAllowDelete(c.allowDelete);
        std::vector<int> asked;
        // Set in each pass because it refers to that pass's list and case.
        grid->BeforeDelete = [&](int row, bool& cancel) {
            asked.push_back(row);
            cancel = c.cancel;
        };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(c.row, 0));
        QTest::keyClick(grid, Qt::Key_Delete);
        std::vector<QString> left;
        for (const auto& row : source.rows) left.push_back(row[0]);
        EXPECT_EQ(left, c.left) << c.cancel << c.allowDelete << c.row;
        EXPECT_EQ(grid->Rows(), static_cast<int>(c.left.size()));
        // BeforeDelete is asked once when deleting is allowed and the row is one of the two seeded
        // ones, even if it then cancels. With deleting off, or on the new row (2 < 2 is false), it
        // is not asked at all.
        EXPECT_EQ(asked.size(), c.allowDelete && c.row < 2 ? 1u : 0u);
    }
}

TEST_F(DataGridTest, NoSourceIsAnEmptyGrid)
{
    // Adding is still allowed from SetUp, yet without a source there is no new row either: the
    // model has 0 rows, not 1.
    grid->SetDataSource(nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->columnCount(), 0);
    EXPECT_EQ(grid->Rows(), 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClicks(grid, QStringLiteral("abc"));
    EXPECT_TRUE(errors.empty());
}

} // namespace
