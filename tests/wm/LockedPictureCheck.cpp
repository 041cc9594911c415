// Runs on a real X display without the shared memory extension (MIT-SHM),
// as a remote display is, with a window manager (scripts/check-unlock-window
// starts one). There the toolkit keeps what it painted of each window in a
// pixmap of its own in the X server, which any client of the display can
// read once it knows the id: the resource extension lists every resource of
// the client that made a window. While the program is locked, no pixmap of
// the program holds what its main window, or a menu opened over it, showed;
// the unlock paints the window afresh.
#include "wm/LockedProgram.h"

#include <QHash>
#include <QImage>
#include <QTest>

namespace {

using lockways::Way;
using lockways::WayCase;

const QString kDay = QStringLiteral("Dear diary the key is under the mat");

// Whether `candidate` holds `picture`: most of the picture's marks (its
// pixels not of its most common colour: letters, lines, icons) are there,
// at their places.
bool holdsPicture(const QImage& candidate, const QImage& picture)
{
    if (candidate.size() != picture.size() || picture.isNull()) return false;
    QHash<QRgb, int> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) ++colours[picture.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = colours.cbegin(); it != colours.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    long marks = 0;
    long kept = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (pixel == background) continue;
            ++marks;
            if (candidate.pixel(x, y) == pixel) ++kept;
        }
    return marks > 0 && kept * 2 > marks;
}

class LockedPictureCheck : public LockedProgram, public testing::WithParamInterface<WayCase> {
protected:
    // How many pixmaps of the program's connection to the display hold
    // `picture`; the program's client is the one that made `window`.
    int pixmapsHolding(const QImage& picture, WId window)
    {
        int holding = 0;
        for (const uint32_t pixmap : other.PixmapsOfClientOf(window))
            if (holdsPicture(other.Picture(pixmap), picture)) ++holding;
        return holding;
    }

    // What the window shows once a pixmap of the program holds it too (the
    // toolkit has painted it there and put it on the screen); null when
    // none comes to hold it.
    QImage shownAndKept(WId window)
    {
        QImage picture;
        const bool kept = waitFor([&] {
            picture = other.Picture(window);
            return !picture.isNull() && pixmapsHolding(picture, window) > 0;
        });
        return kept ? picture : QImage();
    }
};

TEST_P(LockedPictureCheck, NoPixmapOfTheProgramHoldsWhatItsWindowsShowed)
{
    if (other.HasExtension("MIT-SHM"))
        GTEST_SKIP() << "the display has MIT-SHM, with which the toolkit keeps no picture in a pixmap: "
                        "scripts/check-unlock-window runs this check on a display without it";
    const Way way = GetParam().way;
    ASSERT_EQ(typeTodayAndSave(kDay), kDay);
    QImage menuPicture;
    openAndCloseAMenu([&](QMenu& menu) { menuPicture = shownAndKept(menu.winId()); });
    if (HasFatalFailure()) return;
    ASSERT_FALSE(menuPicture.isNull()) << "no pixmap of the program held the open menu's picture";
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->txtDiary->setFocus();
    const WId window = main->winId();
    const QImage mainPicture = shownAndKept(window);
    ASSERT_FALSE(mainPicture.isNull()) << "no pixmap of the program held the main window's picture";

    lockBy(way);
    if (HasFatalFailure()) return;
    // Whatever the program does once locked has been done.
    QTest::qWait(500);
    EXPECT_EQ(pixmapsHolding(mainPicture, window), 0) << "the main window's picture stays readable while locked";
    EXPECT_EQ(pixmapsHolding(menuPicture, window), 0) << "the menu's picture stays readable while locked";

    unlock();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitFor([&] { return shown(main->winId()); }, 10000)) << "the unlock did not show the window";
    EXPECT_TRUE(waitFor([&] { return holdsPicture(other.Picture(main->winId()), mainPicture); }, 10000))
        << "the window does not show what it showed before the lock";
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, LockedPictureCheck, testing::ValuesIn(lockways::kWays),
                         [](const testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

} // namespace
