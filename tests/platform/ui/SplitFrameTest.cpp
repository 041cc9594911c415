/*
 * Exercises a frame that is divided into numbered cells, each of which can hold a control or be
 * split again into two. Every test starts from the same layout, built in SetUp, and splits cell 4
 * further where it needs cells 5 and 6. The tests follow the numbering, the controls as they move
 * between cells, the sizes in twips, and the signal raised when a user drags a divider. Sizes take
 * effect through Qt's layout, so events are processed before they are measured.
 */
#include "platform/ui/ControlError.h"
#include "platform/ui/SplitFrame.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <gtest/gtest.h>

using ui::SplitFrame;

namespace {

// The main window's frame: side bar left (cell 1), on the right a caption
// strip (cell 3) over the content cell 4, which panels split into 5 and 6.
class SplitFrameTest : public ::testing::Test {
protected:
    // The order gives the cells their numbers: splitting 0 makes 1 and 2, then splitting 2 makes 3
    // and 4. The frame is shown because isVisible() on an attached control is true only inside a
    // visible window.
    void SetUp() override
    {
        frame_.resize(800, 600);
        frame_.SetSplitLeftRight(0, SplitFrame::Split);
        frame_.SetSplitTopBottom(2, SplitFrame::Split);
        frame_.show();
        QApplication::processEvents();
    }

    SplitFrame frame_;
};

TEST_F(SplitFrameTest, CellsAreNumberedAsTheyAreMade)
{
    EXPECT_EQ(frame_.ChildCells(0), qMakePair(1, 2));
    EXPECT_EQ(frame_.ChildCells(2), qMakePair(3, 4));
    frame_.SetSplitLeftRight(4, SplitFrame::Split);
    EXPECT_EQ(frame_.ChildCells(4), qMakePair(5, 6));
    // Read back, a direction gives 2 when the cell is split that way and 1 when it is not.
    EXPECT_EQ(frame_.SplitLeftRight(4), 2);
    EXPECT_EQ(frame_.SplitTopBottom(4), 1);

    // Undone and split the other way: the same numbers come back.
    frame_.SetSplitLeftRight(4, SplitFrame::NotSplit);
    EXPECT_FALSE(frame_.HasCell(5));
    EXPECT_FALSE(frame_.HasCell(6));
    frame_.SetSplitTopBottom(4, SplitFrame::Split);
    EXPECT_EQ(frame_.ChildCells(4), qMakePair(5, 6));
    EXPECT_EQ(frame_.splitterOf(4)->orientation(), Qt::Vertical);
    // Cell 4 is split top and bottom now; the other direction is refused until that split is
    // undone.
    EXPECT_THROW(frame_.SetSplitLeftRight(4, SplitFrame::Split), ui::ControlError);
    // The label has the frame as its parent, so it is freed with the frame even though the attach
    // throws.
    EXPECT_THROW(frame_.AttachControl(new QLabel(&frame_), 4), ui::ControlError) << "a split cell holds no control";
    // Cell 9 was never made, which is an error, unlike detaching from a cell that exists but is
    // empty.
    EXPECT_THROW(frame_.DetachCell(9), ui::ControlError);
}

TEST_F(SplitFrameTest, AttachAndDetachKeepTheControls)
{
    auto* side = new QLabel(QStringLiteral("side"));
    // QPointer turns null when its widget is destroyed, so the assertions after the split is
    // undone can tell a detached panel from a deleted one.
    QPointer<QLabel> diary = new QLabel(QStringLiteral("diary"));
    QPointer<QLabel> bottom = new QLabel(QStringLiteral("bottom"));
    frame_.AttachControl(side, 1);
    EXPECT_EQ(frame_.CellControl(1), side);
    EXPECT_TRUE(side->isVisible());

    frame_.SetSplitTopBottom(4, SplitFrame::Split);
    frame_.AttachControl(diary, 5);
    frame_.AttachControl(bottom, 6);
    EXPECT_TRUE(diary->isVisible());

    // Undoing the split detaches the panels but never destroys them.
    frame_.SetSplitTopBottom(4, SplitFrame::NotSplit);
    ASSERT_TRUE(diary);
    ASSERT_TRUE(bottom);
    EXPECT_FALSE(diary->isVisible());
    // The frame stays the parent of a detached control, so it still owns it and the control can be
    // attached again.
    EXPECT_EQ(diary->parent(), &frame_);

    frame_.AttachControl(diary, 4);
    EXPECT_EQ(frame_.CellControl(4), diary.data());
    // DetachCell hands back the control it took out, and the cell is empty from then on.
    EXPECT_EQ(frame_.DetachCell(4), diary.data());
    EXPECT_EQ(frame_.CellControl(4), nullptr);
    EXPECT_EQ(frame_.DetachCell(4), nullptr) << "an empty cell detaches nothing";

    // Moving a control to another cell takes it out of the first.
    frame_.AttachControl(side, 4);
    EXPECT_EQ(frame_.CellControl(1), nullptr);
    EXPECT_EQ(frame_.CellControl(4), side);
}

TEST_F(SplitFrameTest, CellSizesInTwips)
{
    const double sideWidth = ui::toTwips(180);
    frame_.SetCellWidth(1, sideWidth);
    frame_.SetSplitTopBottom(4, SplitFrame::Split);
    // Cell 6 is the lower half of cell 4 and exists only after the split above, so the order of
    // these calls matters.
    frame_.SetCellHeight(6, ui::toTwipsY(150));
    QApplication::processEvents();
    // Two pixels of tolerance, since the splitter works in whole pixels and the sizes are in
    // twips.
    EXPECT_NEAR(frame_.CellWidth(1), sideWidth, ui::toTwips(2));
    EXPECT_NEAR(frame_.CellHeight(6), ui::toTwipsY(150), ui::toTwipsY(2));

    // The sized cells keep their sizes when the window grows.
    frame_.resize(1000, 800);
    QApplication::processEvents();
    EXPECT_NEAR(frame_.CellWidth(1), sideWidth, ui::toTwips(2));
    EXPECT_NEAR(frame_.CellHeight(6), ui::toTwipsY(150), ui::toTwipsY(2));

    frame_.SetCellOption(4, 1);
    EXPECT_EQ(frame_.CellOption(4), 1);
}

TEST_F(SplitFrameTest, DraggingADividerRaisesResizeCell)
{
    // Collects the cell numbers in the order in which the signals arrive.
    QList<int> resized;
    QObject::connect(&frame_, &SplitFrame::ResizeCell, [&](int cell) { resized << cell; });
    frame_.SetCellWidth(1, ui::toTwips(200));
    QApplication::processEvents();
    EXPECT_TRUE(resized.isEmpty()) << "sizes set by the program raise nothing";

    // Handle 0 of a QSplitter is never shown; handle 1 is the divider between its first two
    // widgets, here cells 1 and 2.
    QSplitterHandle* handle = frame_.splitterOf(0)->handle(1);
    ASSERT_NE(handle, nullptr);
    const QPointF start(handle->width() / 2.0, handle->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    const QPointF to = start + QPointF(60, 0);
    // A move has no button of its own, so the held left button goes in the second, buttons
    // argument; without it the splitter handle ignores the move.
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
    // One drag changes the cells on both sides of the divider, reported as 1 and then 2. Only the
    // first two signals are compared, so further ones do no harm.
    EXPECT_EQ(resized.mid(0, 2), (QList<int>{1, 2}));
    // 200 pixels set above and 60 dragged to the right make 260.
    EXPECT_NEAR(frame_.CellWidth(1), ui::toTwips(260), ui::toTwips(3));
}

} // namespace
