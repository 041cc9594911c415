/*
 * Prints small documents to PDF, renders the pages back at 144 dots per inch and looks for ink at
 * chosen spots, so that borders, pen styles and table rules are judged by what reaches the page.
 * Each test runs its table of cases on one engine, building and printing a new document for every
 * case. Positions are twips from the top left corner of the page and become pixels only inside the
 * sampling helpers, where a grey below 160 counts as ink.
 */
#include "PrintFixture.h"

#include <QColor>
#include <QImage>

namespace {

constexpr int kDpi = 144;  // pixels of the rendered pages: 10 twips each

// The darkest grey within two pixels of (x, y), a point given in twips.
int darkest(const QImage& image, double xTwips, double yTwips)
{
    // One pixel is 10 twips, so x = 3440 gives column 344 and the search covers 342 to 346: a rule
    // up to 20 twips off is still found.
    const int cx = static_cast<int>(xTwips * kDpi / 1440.0);
    const int cy = static_cast<int>(yTwips * kDpi / 1440.0);
    // Starts at white, which is also the result when the whole square lies outside the image or
    // the image is null.
    int dark = 255;
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            if (image.valid(x, y)) dark = std::min(dark, qGray(image.pixel(x, y)));
    return dark;
}

bool inked(const QImage& image, double xTwips, double yTwips) { return darkest(image, xTwips, yTwips) < 160; }

// The share of pixels along a horizontal line (in twips) that carry ink.
double inkAlong(const QImage& image, double x1, double x2, double y)
{
    // Reads this row and its two neighbours without asking whether they exist, so y must lie at
    // least a pixel inside the page.
    const int row = static_cast<int>(y * kDpi / 1440.0);
    int total = 0;
    int dark = 0;
    for (int x = static_cast<int>(x1 * kDpi / 1440.0); x < static_cast<int>(x2 * kDpi / 1440.0); ++x) {
        int best = 255;
        for (int r = row - 1; r <= row + 1; ++r) best = std::min(best, qGray(image.pixel(x, r)));
        ++total;
        if (best < 160) ++dark;
    }
    // A range without a single pixel column gives 0 rather than a division by zero.
    return total ? static_cast<double>(dark) / total : 0.0;
}

} // namespace

using DrawingTest = PrintFixture;

TEST_F(DrawingTest, PageBordersFollowTheLayoutOnEveryPage)
{
    struct Case {
        qint16 layout;
        bool top, bottom, sides, outer;
    };
    const std::vector<Case> cases{
        {0, false, false, false, false}, {1, false, true, false, false}, {2, true, false, false, false},
        {3, true, true, false, false},   {4, true, true, true, false},   {5, false, false, true, false},
        {6, true, true, true, false},    {7, true, true, true, true},    {8, true, false, true, false},
        {9, false, true, true, false},
    };
    for (const Case& c : cases) {
        engine_.SetPageBorder(c.layout);
        engine_.SetPenStyle(0);
        // StartDoc gives the first page and NewPage the second. The test adds no text, so the
        // border alone should leave ink at the probes.
        engine_.StartDoc();
        engine_.NewPage();
        engine_.EndDoc();
        const QString pdf = printTo(QStringLiteral("border%1.pdf").arg(c.layout));
        const double w = engine_.PageWidth();
        const double h = engine_.PageHeight();
        for (int page = 1; page <= 2; ++page) {
            const QImage image = pdfPage(pdf, page, kDpi).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(image.isNull());
            const std::string at = "layout " + std::to_string(c.layout) + " page " + std::to_string(page);
            // The probes sit at the middle of each side, far from the corners, so one side cannot
            // be mistaken for its neighbour.
            EXPECT_EQ(inked(image, w / 2, 1440), c.top) << at;
            EXPECT_EQ(inked(image, w / 2, h - 1440), c.bottom) << at;
            EXPECT_EQ(inked(image, 1440, h / 2), c.sides) << at;
            EXPECT_EQ(inked(image, w - 1440, h / 2), c.sides) << at;
            EXPECT_EQ(inked(image, w / 2, 720), c.outer) << at;
        }
    }
}

TEST_F(DrawingTest, PenStylesDrawSolidDashedDottedOrNothing)
{
    struct Case {
        qint32 style;
        double least;
        double most;
    };
    const std::vector<Case> cases{
        {0, 0.95, 1.0}, {1, 0.5, 0.9}, {2, 0.2, 0.7}, {3, 0.4, 0.9},
        {4, 0.3, 0.85}, {5, 0.0, 0.0}, {6, 0.95, 1.0}, {42, 0.95, 1.0},
    };
    for (const Case& c : cases) {
        engine_.StartDoc();
        engine_.SetPenStyle(c.style);
        engine_.DrawLine(2000, 3000, 9000, 3000);
        engine_.EndDoc();
        const QImage image =
            pdfPage(printTo(QStringLiteral("pen%1.pdf").arg(c.style)), 1, kDpi).convertToFormat(QImage::Format_RGB32);
        // The span stops 100 twips short of both ends of the line, so the ends do not lower the
        // share: columns 210 to 889, 680 in all.
        const double ink = inkAlong(image, 2100, 8900, 3000);
        EXPECT_GE(ink, c.least) << c.style;
        EXPECT_LE(ink, c.most) << c.style;
        // the line itself is thin: nothing a few points above it
        EXPECT_EQ(inkAlong(image, 2100, 8900, 3100), 0.0) << c.style;
    }
}

TEST_F(DrawingTest, TableBordersDrawRulesBetweenRowsOnlyWhenAll)
{
    struct Case {
        qint32 border;
        bool rowRule;
        bool columnRule;
    };
    for (const Case c : {Case{0, false, false}, Case{7, true, true}, Case{4, false, false}, Case{5, false, true}}) {
        engine_.StartDoc();
        engine_.SetTableBorder(c.border);
        engine_.AddTable(QStringLiteral("<2000|<2000"), QString(), QStringLiteral("a|b^c|d"));
        engine_.EndDoc();
        const QImage image = pdfPage(printTo(QStringLiteral("table%1.pdf").arg(c.border)), 1, kDpi)
                                 .convertToFormat(QImage::Format_RGB32);
        const double top = 1440;
        // each row of 12-point text with its padding is about 350 twips high
        bool rule = false;
        // Moves down one pixel at a time, from 1740 to 1840 twips, because the row height is only
        // roughly known. The span stays inside the table's outer edges at 1440 and 5440, and a
        // share above 0.9 is more than a few letters could reach.
        for (double y = top + 300; y <= top + 400; y += 10) rule = rule || inkAlong(image, 1500, 5400, y) > 0.9;
        EXPECT_EQ(rule, c.rowRule) << c.border;
        // The boundary between the two 2000-twip columns, probed within the first row, clear of a
        // rule between the rows.
        EXPECT_EQ(inked(image, 1440 + 2000, top + 150), c.columnRule) << c.border;
    }
}
