/*
 * Builds documents with the print engine, prints them to PDF files and reads these back: page
 * count, text, positions of words, fonts and pixels. A test sets up the engine, calls StartDoc,
 * adds text, lines or pages, and calls EndDoc before it counts pages or prints. The engine
 * measures in twips, twenty to a point, and the PDF is read in points, so one side is converted
 * before they are compared. Header and footer are drawn when a page ends, not when it begins, and
 * several tests depend on that order.
 */
#include "PrintFixture.h"

#include "platform/print/PreviewSurface.h"

#include <QImage>
#include <QPageSize>
#include <QRegularExpression>

namespace {

// Numbers the lines from 1 and puts CR LF between them but not after the last, so a missing or
// repeated line shows up as a gap in the numbers.
QString numberedLines(int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i) rows << QStringLiteral("Line %1 of the long entry").arg(i);
    return rows.join(QStringLiteral("\r\n"));
}

} // namespace

using DocumentTest = PrintFixture;

TEST_F(DocumentTest, HeaderAndFooterCarryThePageNumberOnEveryPage)
{
    // The bars divide the text into a left, a centre and a right part, and %d becomes the page
    // number. The footer below leaves its centre part empty, and its right part must still go to
    // the right margin.
    engine_.SetHeader(QStringLiteral("Diary of Ann|Middle %d|Right side"));
    engine_.SetFooter(QStringLiteral("Printed by Ann||Page %d"));
    engine_.StartDoc();
    engine_.AddText(QStringLiteral("first page body"));
    engine_.NewPage();
    engine_.AddText(QStringLiteral("second page body"));
    engine_.NewPage();
    engine_.AddText(QStringLiteral("third page body"));
    engine_.EndDoc();
    // StartDoc begins the first page itself, so two calls of NewPage make three pages.
    ASSERT_EQ(engine_.PageCount(), 3);

    const QString pdf = printTo(QStringLiteral("header.pdf"));
    ASSERT_EQ(pdfPages(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        const QStringList rows = lines(pdfText(pdf, page));
        ASSERT_GE(rows.size(), 3) << page;
        const QString header = rows.first().simplified();
        const QString footer = rows.last().simplified();
        EXPECT_EQ(header, QStringLiteral("Diary of Ann Middle %1 Right side").arg(page));
        EXPECT_EQ(footer, QStringLiteral("Printed by Ann Page %1").arg(page));
        // The left part starts at the left margin, the right part ends at
        // the right margin, the centre part is centred between them (points).
        const auto words = pdfWords(pdf, page);
        // The page width in points less a margin of 72 points, which is one inch: a page of 612
        // points has its right margin at 540.
        const double right = engine_.PageWidth() / 20 - 72;
        EXPECT_NEAR(findWord(words, QStringLiteral("Diary")).left, 72, 1.5);
        EXPECT_NEAR(findWord(words, QStringLiteral("side")).right, right, 1.5);
        const Word middle = findWord(words, QStringLiteral("Middle"));
        const Word number = findWord(words, QString::number(page));
        // The centre part runs from the left edge of "Middle" to the right edge of the number, and
        // its midpoint has to be that of the space between the margins.
        EXPECT_NEAR((middle.left + number.right) / 2, (72 + right) / 2, 2);
        EXPECT_NEAR(findWord(words, QStringLiteral("Printed")).left, 72, 1.5);
        const Word pageWord = findWord(words, QStringLiteral("Page"));
        EXPECT_GT(pageWord.left, right - 60);
        // the header sits above the top margin, the footer below the bottom one
        EXPECT_LT(findWord(words, QStringLiteral("Diary")).bottom, 72);
        EXPECT_GT(pageWord.top, engine_.PageHeight() / 20 - 72);
        const QStringList bodies{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
        // The header is the first row, so the body is the second; each body has its own word,
        // which shows that no text slipped to another page.
        EXPECT_TRUE(rows[1].contains(bodies[page - 1] + QStringLiteral(" page body"))) << rows[1].toStdString();
    }
}

TEST_F(DocumentTest, HeaderTextsAreThoseInForceWhenThePageEnds)
{
    // Texts changed while a page is built apply to that page, as the job
    // sets its heading after starting the document.
    struct Case {
        QString header;
        QString expected;
    };
    // A text without bars is all left part, leading bars leave the parts before them empty, and
    // anything after a third bar is dropped.
    const std::vector<Case> cases{
        {QStringLiteral("|Centred %d"), QStringLiteral("Centred 1")},
        {QStringLiteral("Only left"), QStringLiteral("Only left")},
        {QStringLiteral("||Right only"), QStringLiteral("Right only")},
        {QStringLiteral("a|b|c|dropped"), QStringLiteral("a b c")},
    };
    int n = 0;
    for (const Case& c : cases) {
        // This text must never be printed: it is replaced after StartDoc, before the page ends. It
        // also clears the header of the case before.
        engine_.SetHeader(QStringLiteral("start"));
        engine_.StartDoc();
        engine_.SetHeader(c.header);
        engine_.AddText(QStringLiteral("body"));
        engine_.EndDoc();
        const QString pdf = printTo(QStringLiteral("case%1.pdf").arg(++n));
        const QStringList rows = lines(pdfText(pdf, 1));
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first().simplified(), c.expected) << c.header.toStdString();
    }
}

TEST_F(DocumentTest, LongTextBreaksBetweenLinesAndPreviewCountsTheSamePages)
{
    // Many short paragraphs, and one paragraph wrapped over many lines.
    QStringList words;
    for (int i = 1; i <= 3000; ++i) words << QStringLiteral("w%1").arg(i);
    struct Case {
        QString text;
        QString pattern;
        int count;
    };
    // The pattern captures the number of each line or word, so one check of the order serves both
    // texts.
    const std::vector<Case> cases{
        {numberedLines(160), QStringLiteral("Line (\\d+) of the long entry"), 160},
        {words.join(QLatin1Char(' ')), QStringLiteral("\\bw(\\d+)\\b"), 3000},
    };
    int n = 0;
    for (const Case& c : cases) {
        engine_.SetFooter(QStringLiteral("||Page %d"));
        engine_.StartDoc();
        engine_.AddText(c.text);
        engine_.EndDoc();
        const int pages = engine_.PageCount();
        ASSERT_GE(pages, 3);

        const QString pdf = printTo(QStringLiteral("long%1.pdf").arg(++n));
        EXPECT_EQ(pdfPages(pdf), pages);
        print::PreviewSurface* surface = engine_.Surface();
        // The surface is refreshed first, so that its count is that of the document just built and
        // not of the case before.
        surface->Refresh();
        EXPECT_EQ(surface->pageCount(), pages);

        // Every line is printed once, whole, in order, above the bottom margin.
        const QRegularExpression item(c.pattern);
        // Goes up by one with each match, so a lost, doubled or moved item fails at its place; 160
        // lines leave it at 161.
        int expected = 1;
        for (auto match = item.globalMatch(pdfText(pdf)); match.hasNext();) {
            EXPECT_EQ(match.next().captured(1).toInt(), expected);
            ++expected;
        }
        EXPECT_EQ(expected, c.count + 1);
        const double bottom = engine_.PageHeight() / 20 - 72;
        for (int page = 1; page <= pages; ++page) {
            int below = 0;
            // The footer's own words, "Page" and the number, belong below the margin and are not
            // counted. One point is allowed for rounding.
            for (const Word& w : pdfWords(pdf, page))
                if (w.text != QStringLiteral("Page") && w.text != QString::number(page) && w.bottom > bottom + 1) ++below;
            EXPECT_EQ(below, 0) << page;
            EXPECT_TRUE(pdfText(pdf, page).contains(QStringLiteral("Page %1").arg(page)));
            // pages before the last are filled down to the bottom margin
            if (page < pages) {
                // A 12-point line is about 13.5 points high, so a page of 792 points, with 648
                // between its margins, holds about 48 lines. Fewer than 41 would mean that a page
                // was cut too early.
                EXPECT_GT(lines(pdfText(pdf, page)).size(), 40) << page;
            }
        }
    }
}

TEST_F(DocumentTest, NewPageHandlerHeadsEveryFollowingPage)
{
    // A handler that writes a heading at the top of every page after the
    // first, as the print job does, gets its heading on pages the text
    // itself began.
    QObject::connect(&engine_, &print::PrintEngine::pageStarted, &engine_, [this] {
        // StartDoc reports the first page as well; its heading is set after that call, so the
        // handler passes it over.
        if (engine_.CurrentPage() > 1) {
            engine_.SetHeader(QStringLiteral("|Heading"));
            engine_.SetCurrentY(engine_.CurrentY() + 240);
        }
    });
    engine_.StartDoc();
    engine_.SetHeader(QStringLiteral("|Heading"));
    // NewPage is not called in this test, so each page after the first is begun by the text
    // running over, and the handler must be called for those too.
    engine_.AddText(numberedLines(150));
    engine_.EndDoc();
    const QString pdf = printTo(QStringLiteral("heading.pdf"));
    ASSERT_GE(pdfPages(pdf), 3);
    for (int page = 1; page <= pdfPages(pdf); ++page)
        EXPECT_EQ(lines(pdfText(pdf, page)).first().simplified(), QStringLiteral("Heading")) << page;
}

TEST_F(DocumentTest, PositionFollowsTextAndLinesDoNotMoveIt)
{
    engine_.SetMarginLeft(1000);
    engine_.SetMarginTop(2000);
    engine_.StartDoc();
    EXPECT_DOUBLE_EQ(engine_.CurrentX(), 1000);
    EXPECT_DOUBLE_EQ(engine_.CurrentY(), 2000);
    engine_.SetCurrentX(3000);
    engine_.AddText(QStringLiteral("one line"));
    // AddText ends its paragraph and goes back to the left margin, whatever X was set before it.
    EXPECT_DOUBLE_EQ(engine_.CurrentX(), 1000);
    const double afterOne = engine_.CurrentY();
    EXPECT_GT(afterOne, 2000 + 200);  // a 12-point line is about 270 twips
    EXPECT_LT(afterOne, 2000 + 400);
    engine_.AddText(QStringLiteral("two\r\nlines\r\n"));  // the final break ends the paragraph
    // Two lines move the position by twice the height of one. If the final break began a line of
    // its own, it would be three times.
    EXPECT_NEAR(engine_.CurrentY() - afterOne, 2 * (afterOne - 2000), 2);
    const double y = engine_.CurrentY();
    engine_.DrawLine(0, 0, 5000, 5000);
    EXPECT_DOUBLE_EQ(engine_.CurrentY(), y);
    engine_.EndDoc();
    EXPECT_EQ(engine_.PageCount(), 1);
}

TEST_F(DocumentTest, OrientationTurnsThePaper)
{
    struct Case {
        qint16 orientation;
        bool landscape;
    };
    // Any of the values that is not 0 turns the paper, and -1 is read back as 1. The paper size is
    // set again each time, so no case starts from the turned paper of the one before.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{-1, true}}) {
        engine_.SetPaperSize(QPageSize::A4);
        engine_.SetOrientation(c.orientation);
        EXPECT_EQ(engine_.Orientation(), c.landscape ? 1 : 0);
        EXPECT_EQ(engine_.PageWidth() > engine_.PageHeight(), c.landscape);
        engine_.StartDoc();
        engine_.AddText(QStringLiteral("turned"));
        engine_.EndDoc();
        const QString pdf = printTo(QStringLiteral("orientation%1.pdf").arg(c.orientation));
        // The size reads like "612 x 792", so the parts around the "x" at index 1 are the width
        // and the height.
        const QStringList size = pdfInfo(pdf, QStringLiteral("Page size")).split(QLatin1Char(' '));
        ASSERT_GE(size.size(), 3);
        const double width = size[0].toDouble();
        const double height = size[2].toDouble();
        EXPECT_EQ(width > height, c.landscape);
        // 20 twips are one point, the room left for rounding to whole points.
        EXPECT_NEAR(width * 20, engine_.PageWidth(), 20);
        EXPECT_NEAR(height * 20, engine_.PageHeight(), 20);
        // The shorter side of A4, 210 mm, is about 595 points whichever way the paper is turned.
        EXPECT_NEAR(std::min(width, height), 595, 1);  // A4
    }
    // Another paper, and a value that names none, which changes nothing.
    engine_.SetOrientation(0);
    engine_.SetPaperSize(QPageSize::Letter);
    engine_.SetPaperSize(-7);
    EXPECT_EQ(engine_.PaperSize(), QPageSize::Letter);
    // Even a document with nothing added to it prints a page, whose size can be read.
    engine_.StartDoc();
    engine_.EndDoc();
    EXPECT_EQ(pdfInfo(printTo(QStringLiteral("letter.pdf")), QStringLiteral("Page size")).left(9), QStringLiteral("612 x 792"));
}

TEST_F(DocumentTest, EventsComeInOrderAndHandlersShapeHeaderAndFooter)
{
    QStringList events;
    QObject::connect(&engine_, &print::PrintEngine::docStarted, &engine_, [&] { events << QStringLiteral("doc"); });
    QObject::connect(&engine_, &print::PrintEngine::pageStarted, &engine_,
                     [&] { events << QStringLiteral("page%1").arg(engine_.CurrentPage()); });
    QObject::connect(&engine_, &print::PrintEngine::beforeHeader, &engine_, [&] {
        events << QStringLiteral("before");
        // The handler changes the font just before the header is drawn and the one after it
        // changes it back, so the footer, drawn later with the same settings, must come out
        // smaller and not bold.
        engine_.SetHdrFontBold(true);
        engine_.SetHdrFontSize(14);
    });
    QObject::connect(&engine_, &print::PrintEngine::afterHeader, &engine_, [&] {
        events << QStringLiteral("after");
        engine_.SetHdrFontBold(false);
        engine_.SetHdrFontSize(12);
    });
    QObject::connect(&engine_, &print::PrintEngine::docEnded, &engine_, [&] { events << QStringLiteral("end"); });
    engine_.SetHdrFontName(QStringLiteral("Times New Roman"));
    engine_.SetHeader(QStringLiteral("|Heading"));
    engine_.SetFooter(QStringLiteral("Footing||Page %d"));
    engine_.StartDoc();
    engine_.AddText(QStringLiteral("one"));
    engine_.NewPage();
    engine_.AddText(QStringLiteral("two"));
    engine_.EndDoc();
    // The header events of page 1 come before page 2 starts, and those of the last page come
    // within EndDoc, before the end is reported.
    EXPECT_EQ(events, (QStringList{QStringLiteral("doc"), QStringLiteral("page1"), QStringLiteral("before"),
                                   QStringLiteral("after"), QStringLiteral("page2"), QStringLiteral("before"),
                                   QStringLiteral("after"), QStringLiteral("end")}));

    const QString pdf = printTo(QStringLiteral("events.pdf"));
    for (int page = 1; page <= 2; ++page) {
        const auto words = pdfWords(pdf, page);
        const Word heading = findWord(words, QStringLiteral("Heading"));
        const Word footing = findWord(words, QStringLiteral("Footing"));
        // 14 points over 12 points
        EXPECT_NEAR((heading.bottom - heading.top) / (footing.bottom - footing.top), 14.0 / 12.0, 0.05) << page;
    }
    const QStringList fonts = pdfFonts(pdf);
    // Times New Roman is expected to be replaced by Liberation Serif. The pattern is tied only to
    // the end of the name, since a font embedded in a PDF may have a prefix before it.
    EXPECT_EQ(fonts.filter(QRegularExpression(QStringLiteral("LiberationSerif-Bold$"))).size(), 1);
}

TEST_F(DocumentTest, PageCountsGoBeyondSixteenBits)
{
    engine_.SetFooter(QStringLiteral("||%d"));
    engine_.StartDoc();
    // Starting at 1 makes 39999 pages beside the one from StartDoc. The total of 40000 is above
    // 32767, the largest signed 16-bit number, where a short counter would turn negative.
    for (int i = 1; i < 40000; ++i) engine_.NewPage();
    EXPECT_EQ(engine_.CurrentPage(), 40000);
    engine_.AddText(QStringLiteral("last"));
    engine_.EndDoc();
    EXPECT_EQ(engine_.PageCount(), 40000);
    engine_.SetPreviewPage(39999);
    EXPECT_EQ(engine_.PreviewPage(), 39999);
}

TEST_F(DocumentTest, TextAlignmentAndColourApplyToPlainText)
{
    struct Case {
        qint16 align;
        double expectedLeft;  // points; <0: right edge at the margin, 0: centred
    };
    engine_.SetTextColor(0x0000FF);  // red in the low byte
    engine_.StartDoc();
    // Alignment 0 is left, 1 is right and 2 is centred. The second value says which edge to check:
    // 72 is the left margin itself, a negative value asks for the right edge, and 0 for the
    // middle.
    const std::vector<Case> cases{{0, 72}, {1, -1}, {2, 0}};
    for (const Case& c : cases) {
        engine_.SetTextAlign(c.align);
        engine_.AddText(QStringLiteral("aligned%1").arg(c.align));
    }
    engine_.EndDoc();
    const QString pdf = printTo(QStringLiteral("align.pdf"));
    const auto words = pdfWords(pdf, 1);
    const double right = engine_.PageWidth() / 20 - 72;
    for (const Case& c : cases) {
        const Word w = findWord(words, QStringLiteral("aligned%1").arg(c.align));
        ASSERT_FALSE(w.text.isEmpty()) << c.align;
        if (c.expectedLeft > 0) EXPECT_NEAR(w.left, c.expectedLeft, 1.5);
        else if (c.expectedLeft < 0) EXPECT_NEAR(w.right, right, 1.5);
        else EXPECT_NEAR((w.left + w.right) / 2, (72 + right) / 2, 1.5);
    }
    const QImage page = pdfPage(pdf, 1, 144).convertToFormat(QImage::Format_RGB32);
    // Counts pixels that are strongly red. Had the colour's bytes been taken in the other order,
    // the text would be blue and the count would stay at 0.
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 90) ++red;
    EXPECT_GT(red, 100);
}

TEST_F(DocumentTest, EveryPageOfLongTextStartsAtTheTopMargin)
{
    // Short paragraphs; one paragraph wrapped over many lines; paragraphs
    // with blank lines between them, so that pages are cut at blank lines.
    QStringList words;
    for (int i = 1; i <= 3000; ++i) words << QStringLiteral("w%1").arg(i);
    QStringList spaced;
    // Each round adds a paragraph and an empty string, and joining them with CR LF turns the empty
    // one into a blank line between paragraphs.
    for (int i = 1; i <= 40; ++i)
        spaced << QStringLiteral("Para%1 ").arg(i) + words.mid(0, 60).join(QLatin1Char(' ')) << QString();
    const std::vector<QString> texts{numberedLines(200), words.join(QLatin1Char(' ')),
                                     spaced.join(QStringLiteral("\r\n"))};
    int n = 0;
    for (const QString& text : texts) {
        ++n;
        // A heading over a rule on the first page, as a printout has.
        engine_.StartDoc();
        engine_.SetHeader(QStringLiteral("Heading"));
        // The rule lies on the top margin and does not move the position, so the text is moved
        // down by hand: 240 twips, or 12 points.
        engine_.DrawLine(engine_.CurrentX(), engine_.CurrentY(), engine_.PageWidth() - engine_.MarginRight(),
                         engine_.CurrentY());
        engine_.SetCurrentY(engine_.CurrentY() + 240);
        engine_.AddText(text);
        engine_.EndDoc();
        ASSERT_GE(engine_.PageCount(), 3) << n;
        const QString pdf = printTo(QStringLiteral("tops%1.pdf").arg(n));
        const double margin = engine_.MarginTop() / 20;
        for (int page = 1; page <= engine_.PageCount(); ++page) {
            // The smallest top of all words but the heading is the first line of the text. On a
            // page without any text it would stay at 1e9 and fail the check, so a page left empty
            // by a blank line is caught too.
            double top = 1e9;
            for (const Word& w : pdfWords(pdf, page))
                if (w.text != QStringLiteral("Heading")) top = std::min(top, w.top);
            // The first page's text starts below the rule, the others at the margin.
            EXPECT_NEAR(top, page == 1 ? margin + 12 : margin, 0.5) << "text " << n << " page " << page;
        }
    }
    // No paragraph is lost where blank lines are left out.
    const QRegularExpression para(QStringLiteral("Para(\\d+) "));
    // Only the third text has these paragraphs, and it was printed to tops3.pdf. Forty of them in
    // order leave the counter at 41.
    int expected = 1;
    for (auto match = para.globalMatch(pdfText(file(QStringLiteral("tops3.pdf")))); match.hasNext(); ++expected)
        EXPECT_EQ(match.next().captured(1).toInt(), expected);
    EXPECT_EQ(expected, 41);
}
