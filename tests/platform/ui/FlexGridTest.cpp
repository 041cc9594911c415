#include "platform/ui/ControlError.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"
#include "support/ControlErrors.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

namespace {

// One pixel's worth of twips: the most a size given in twips can move when
// it is rounded to whole pixels.
double onePixel() { return ui::twipsPerPixelX(); }

// A shown grid of 6 rows and 5 columns, one fixed row and column, in a
// window large enough for every cell.
class FlexGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(900, 600);
        grid = new ui::FlexGrid(&window);
        grid->setGeometry(10, 20, 800, 500);
        grid->SetRows(6);
        grid->SetCols(5);
        window.show();
    }

    QPoint centreOf(int row, int col) const { return grid->visualItemRect(grid->item(row, col)).center(); }

    QWidget window;
    ui::FlexGrid* grid = nullptr;
};

} // namespace

TEST_F(FlexGridTest, ShapeFixedAreaAndCellTexts)
{
    ui::FlexGrid fresh;
    EXPECT_EQ(fresh.Rows(), 2);
    EXPECT_EQ(fresh.Cols(), 2);
    EXPECT_EQ(fresh.FixedRows(), 1);
    EXPECT_EQ(fresh.FixedCols(), 1);
    EXPECT_EQ(fresh.Row(), 1);
    EXPECT_EQ(fresh.Col(), 1);

    // Headings through TextMatrix, body cells through the current cell.
    grid->SetTextMatrix(0, 1, QStringLiteral("Mispelling"));
    grid->SetRow(3);
    grid->SetCol(2);
    grid->SetText(QStringLiteral("teh"));
    EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("teh"));
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("Mispelling"));
    EXPECT_EQ(grid->Text(), QStringLiteral("teh"));
    EXPECT_EQ(grid->currentRow(), 3) << "the highlight follows the current cell";
    EXPECT_EQ(grid->currentColumn(), 2);

    // Headings can neither be selected nor chosen; body cells can.
    EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(grid->item(2, 0)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(grid->item(1, 1)->flags() & Qt::ItemIsSelectable);
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    EXPECT_TRUE(grid->item(0, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("Mispelling")) << "texts survive a change of the fixed area";

    // Shrinking cuts rows off and brings the current cell back inside;
    // growing again gives empty cells.
    grid->SetRows(3);
    EXPECT_EQ(grid->Row(), 2);
    grid->SetRows(6);
    EXPECT_EQ(grid->TextMatrix(3, 2), QString());
    grid->SetTextMatrix(5, 4, QStringLiteral("x"));
    grid->Clear();
    EXPECT_EQ(grid->TextMatrix(5, 4), QString());
    EXPECT_EQ(grid->TextMatrix(0, 1), QString());
    EXPECT_EQ(grid->Rows(), 6) << "Clear keeps the shape";
}

TEST_F(FlexGridTest, RefusesShapesAndCellsOutsideTheGrid)
{
    const struct {
        const char* name;
        std::function<void()> call;
        long number;
    } cases[] = {
        {"no row under the fixed row", [&] { grid->SetRows(1); }, 30009},
        {"no column beside the fixed column", [&] { grid->SetCols(1); }, 30010},
        {"every row fixed", [&] { grid->SetFixedRows(6); }, 30009},
        {"negative fixed columns", [&] { grid->SetFixedCols(-1); }, 30010},
        {"row past the end", [&] { grid->TextMatrix(6, 0); }, 381},
        {"column past the end", [&] { grid->SetTextMatrix(0, 5, QStringLiteral("x")); }, 381},
        {"current row past the end", [&] { grid->SetRow(6); }, 381},
        {"current column negative", [&] { grid->SetCol(-1); }, 381},
        {"width of a missing column", [&] { grid->ColWidth(7); }, 381},
        {"negative width", [&] { grid->SetColWidth(1, -5); }, 380},
        {"unknown alignment", [&] { grid->SetCellAlignment(10); }, 380},
        {"font of no size", [&] { grid->SetFontSize(0); }, 380},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorNumber(c.call), c.number);
    }
    EXPECT_EQ(grid->Rows(), 6);
    EXPECT_EQ(grid->Cols(), 5);
    EXPECT_EQ(grid->FixedRows(), 1);
}

TEST_F(FlexGridTest, SizesAreInTwipsAndCellOffsetsFollowThem)
{
    grid->SetColWidth(-1, 600);
    grid->SetColWidth(1, 400);
    grid->SetRowHeight(-1, 300);
    grid->SetRowHeight(2, 450);
    EXPECT_NEAR(grid->ColWidth(0), 600, onePixel());
    EXPECT_NEAR(grid->ColWidth(1), 400, onePixel());
    EXPECT_NEAR(grid->ColWidth(4), 600, onePixel());
    EXPECT_NEAR(grid->RowHeight(1), 300, onePixel());
    EXPECT_NEAR(grid->RowHeight(2), 450, onePixel());

    // A bigger font makes rows taller, except the ones given a height.
    grid->SetFontSize(20);
    EXPECT_NEAR(grid->RowHeight(2), 450, onePixel());
    EXPECT_NEAR(grid->RowHeight(1), 300, onePixel()) << "every row was given a height";
    ui::FlexGrid other;
    const double before = other.RowHeight(1);
    other.SetFontSize(24);
    EXPECT_GT(other.RowHeight(1), before);
    EXPECT_NEAR(other.RowHeight(1), 24 * 20 * 1.5, onePixel());

    // Offsets of cell (3, 2) from the grid's corner: the frame, then the
    // cells before it.
    grid->SetRow(3);
    grid->SetCol(2);
    const int frame = grid->frameWidth();
    const int left = frame + grid->columnWidth(0) + grid->columnWidth(1);
    const int top = frame + grid->rowHeight(0) + grid->rowHeight(1) + grid->rowHeight(2);
    EXPECT_EQ(grid->CellRect(), QRect(left, top, grid->columnWidth(2), grid->rowHeight(3)));
    EXPECT_NEAR(grid->CellLeft(), ui::toTwips(left), 0.01);
    EXPECT_NEAR(grid->CellTop(), ui::toTwipsY(top), 0.01);
    EXPECT_NEAR(grid->CellWidth(), 600, onePixel());
    EXPECT_NEAR(grid->CellHeight(), 300, onePixel());
    // The same place the view paints the cell at.
    const QRect painted = grid->visualItemRect(grid->item(3, 2)).translated(grid->viewport()->pos());
    EXPECT_EQ(grid->CellRect().topLeft(), painted.topLeft());
}

TEST_F(FlexGridTest, CellAlignmentAndFonts)
{
    grid->SetRow(1);
    grid->SetCol(1);
    EXPECT_EQ(grid->CellAlignment(), ui::flexAlignGeneral);
    // General: numbers on the right, words on the left.
    grid->SetText(QStringLiteral("12.5"));
    EXPECT_EQ(grid->item(1, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    grid->SetText(QStringLiteral("word"));
    EXPECT_EQ(grid->item(1, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    const struct {
        int alignment;
        Qt::Alignment qt;
    } alignments[] = {{ui::flexAlignLeftTop, Qt::AlignLeft | Qt::AlignTop},
                      {ui::flexAlignCenterCenter, Qt::AlignCenter},
                      {ui::flexAlignRightBottom, Qt::AlignRight | Qt::AlignBottom},
                      {ui::flexAlignCenterTop, Qt::AlignHCenter | Qt::AlignTop}};
    for (const auto& a : alignments) {
        grid->SetCellAlignment(a.alignment);
        EXPECT_EQ(grid->CellAlignment(), a.alignment);
        EXPECT_EQ(grid->item(1, 1)->textAlignment(), int(a.qt));
    }
    EXPECT_EQ(grid->item(1, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter)) << "only the current cell";

    // Cells without a font of their own follow the grid's.
    grid->SetFontName(QStringLiteral("Courier New"));
    grid->SetFontSize(12);
    EXPECT_EQ(grid->FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(grid->CellFontName(), QStringLiteral("Courier New"));
    grid->SetCellFontBold(true);
    grid->SetCellFontName(QStringLiteral("Symbol"));
    grid->SetCellFontSize(16);
    grid->SetFontName(QStringLiteral("Wingdings"));
    EXPECT_EQ(grid->CellFontName(), QStringLiteral("Symbol"));
    EXPECT_TRUE(grid->CellFontBold());
    EXPECT_DOUBLE_EQ(grid->CellFontSize(), 16);
    EXPECT_EQ(grid->item(1, 1)->font().family(), QStringLiteral("Symbol")) << "the cell is drawn in its font";
    grid->SetCol(2);
    EXPECT_EQ(grid->CellFontName(), QStringLiteral("Wingdings"));
    EXPECT_FALSE(grid->CellFontBold());
    EXPECT_DOUBLE_EQ(grid->CellFontSize(), 12);
}

// A click moves the current cell first, then raises Click; a click on a
// heading raises Click without moving it; other buttons raise nothing.
TEST_F(FlexGridTest, MouseClicksChooseCellsThenRaiseClick)
{
    std::vector<std::pair<int, int>> seen;
    QObject::connect(grid, &ui::FlexGrid::Click, [&] { seen.emplace_back(grid->Row(), grid->Col()); });

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(4, 3));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), std::make_pair(4, 3));
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Col(), 3);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(0, 2));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back(), std::make_pair(4, 3)) << "a heading never becomes current";

    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, centreOf(2, 2));
    EXPECT_EQ(seen.size(), 2u);

    // Moving the current cell by code raises nothing.
    grid->SetRow(1);
    grid->SetCol(1);
    EXPECT_EQ(seen.size(), 2u);
}

// Arrow keys move the current cell within the body; KeyDown sees each key
// first and may swallow it.
TEST_F(FlexGridTest, KeysMoveTheCurrentCellAfterKeyDown)
{
    QSignalSpy clicks(grid, &ui::FlexGrid::Click);
    std::vector<std::pair<int, int>> keys;
    bool swallow = false;
    QObject::connect(grid, &ui::FlexGrid::KeyDown, [&](int& code, int shift) {
        keys.emplace_back(code, shift);
        if (swallow) code = 0;
    });
    grid->setFocus();

    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    // The Shift key itself comes too, before the arrow it shifts.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], std::make_pair(int(ui::vbKeyRight), 0));
    EXPECT_EQ(keys[2].first, int(ui::vbKeyShift));
    EXPECT_EQ(keys[3], std::make_pair(int(ui::vbKeyDown), int(ui::vbShiftMask)));

    // The arrows stop at the headings.
    for (int i = 0; i < 4; ++i) QTest::keyClick(grid, Qt::Key_Up);
    for (int i = 0; i < 4; ++i) QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);

    swallow = true;
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1) << "a swallowed key does not move the cell";
    EXPECT_EQ(clicks.count(), 0) << "keys raise no Click";
}
