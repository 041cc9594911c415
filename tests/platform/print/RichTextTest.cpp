/*
 * Prints RTF text and pictures through the engine and checks the PDF that comes out, by its text,
 * its fonts and the colours of its rendered pages. The RTF sources are put together here from a
 * common head and handed to AddRichText, or to AddText when RTF detection is under test. Each test
 * finishes its document with EndDoc before printTo writes the file that the pdf helpers read.
 */
#include "PrintFixture.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QRegularExpression>

namespace {

// Leaves its outer group open, so whoever appends to it must also supply the closing brace. Colour
// 1 is red, colour 0 the automatic one, and \fs24 counts half points, so the text is 12 points
// high. The space at the end closes \fs24 and is not printed.
const QString kHead = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                                     "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24 ");

QString styledRtf()
{
    // After \b0 the first space only ends the control word; the second one is the space that gets
    // printed.
    return kHead + QStringLiteral("plain words \\b bold words\\b0  and \\cf1 red words\\cf0\\par}");
}

// A 40 by 40 pixel blue square as an RTF picture, 1440 twips wide.
QString pictureRtf()
{
    // The pixel size and the printed size are independent: 40 pixels are stretched to 1440 twips,
    // one inch.
    QImage square(40, 40, QImage::Format_RGB32);
    square.fill(QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    // RTF carries picture bytes as hexadecimal digits, hence toHex on the PNG data.
    return kHead + QStringLiteral("before\\par {\\pict\\pngblip\\picw40\\pich40\\picwgoal1440\\pichgoal1440 ")
         + QString::fromLatin1(png.toHex()) + QStringLiteral("}\\par after\\par}");
}

// Pixels of a colour (by a test) on a page.
int countPixels(const QImage& image, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y))) ++n;
    return n;
}

// Ranges rather than exact values, since smoothing blends the edges of letters with the white
// paper.
bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90; }
bool isBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }

} // namespace

using RichTextTest = PrintFixture;

TEST_F(RichTextTest, BoldAndColourAreKept)
{
    engine_.StartDoc();
    engine_.AddRichText(styledRtf());
    engine_.EndDoc();
    const QString pdf = printTo(QStringLiteral("styled.pdf"));
    EXPECT_EQ(lines(pdfText(pdf)).join(' ').simplified(), QStringLiteral("plain words bold words and red words"));
    const QStringList fonts = pdfFonts(pdf);
    // The pattern is tied to the end of the name only, so a subset prefix before it does not
    // matter while a longer style name such as BoldItalic is not counted.
    EXPECT_EQ(fonts.filter(QRegularExpression(QStringLiteral("LiberationSerif-Bold$"))).size(), 1)
        << fonts.join(' ').toStdString();
    const QImage page = pdfPage(pdf, 1, 144).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(countPixels(page, isRed), 50);
}

TEST_F(RichTextTest, PlainTextOperationReadsRtfOnlyWhenAsked)
{
    struct Case {
        bool autoRtf;
        QString expected;
    };
    // With AutoRTF off the source itself is printed, control words and all, so only its start is
    // compared.
    for (const Case& c : {Case{true, QStringLiteral("plain words bold words and red words")},
                          Case{false, QStringLiteral("{\\rtf1")}}) {
        engine_.SetAutoRTF(c.autoRtf);
        engine_.StartDoc();
        engine_.AddText(styledRtf());
        engine_.EndDoc();
        const QString text = lines(pdfText(printTo(QStringLiteral("auto%1.pdf").arg(c.autoRtf)))).join(' ').simplified();
        if (c.autoRtf) EXPECT_EQ(text, c.expected);
        else EXPECT_TRUE(text.startsWith(c.expected)) << text.toStdString();
    }
}

TEST_F(RichTextTest, PicturesArePrinted)
{
    // On the first page, and on a later page of a longer text.
    QString filler;
    // Seventy lines of 12 points need at least 840 points, more than one page holds between its
    // margins, so the picture lands on page 2.
    for (int i = 0; i < 70; ++i) filler += QStringLiteral("filler line\\par ");
    struct Case {
        QString rtf;
        int page;
    };
    const QString picture = pictureRtf();
    // The second row cuts the source right behind kHead and puts the filler in there, so the font
    // and colour tables still come first.
    const std::vector<Case> cases{
        {picture, 1},
        {picture.left(kHead.size()) + filler + picture.mid(kHead.size()), 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        engine_.StartDoc();
        engine_.AddRichText(c.rtf);
        engine_.EndDoc();
        const QString pdf = printTo(QStringLiteral("picture%1.pdf").arg(++n));
        const QImage page = pdfPage(pdf, c.page, 72).convertToFormat(QImage::Format_RGB32);
        // 1440 twips are 72 pixels at 72 dots per inch.
        const int blue = countPixels(page, isBlue);
        // The full square is 72 by 72, 5184 pixels; the bounds of 3600 and 6400 allow for rounded
        // edges but not for a picture at a clearly wrong scale.
        EXPECT_GT(blue, 60 * 60) << c.page;
        EXPECT_LT(blue, 80 * 80) << c.page;
        const auto words = pdfWords(pdf, c.page);
        // The gap between the two words must hold the picture's 72 points, less a little
        // tolerance, so text may not overlap it.
        EXPECT_GT(findWord(words, QStringLiteral("after")).top - findWord(words, QStringLiteral("before")).bottom, 70);
    }
}

TEST_F(RichTextTest, LongRichTextBreaksBetweenLinesKeepingItsFormat)
{
    QString rtf = kHead;
    // Odd paragraphs are bold and even ones red, so both formats occur on every page, the last
    // included.
    for (int i = 1; i <= 130; ++i)
        rtf += (i % 2 ? QStringLiteral("\\b Para %1\\b0\\par ") : QStringLiteral("\\cf1 Para %1\\cf0\\par ")).arg(i);
    rtf += QLatin1Char('}');
    engine_.StartDoc();
    engine_.AddRichText(rtf);
    engine_.EndDoc();
    ASSERT_GE(engine_.PageCount(), 3);
    const QString pdf = printTo(QStringLiteral("longrich.pdf"));
    int expected = 1;
    const QRegularExpression para(QStringLiteral("Para (\\d+)"));
    // The number expected next goes up with each match, so a paragraph lost, doubled or out of
    // order at a page break shows; after 130 matches it stands at 131.
    for (auto m = para.globalMatch(pdfText(pdf)); m.hasNext(); ++expected) EXPECT_EQ(m.next().captured(1).toInt(), expected);
    EXPECT_EQ(expected, 131);
    // the last page still has its red and its bold lines
    const QImage last = pdfPage(pdf, engine_.PageCount(), 144).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(countPixels(last, isRed), 50);
    EXPECT_EQ(pdfFonts(pdf).filter(QRegularExpression(QStringLiteral("LiberationSerif-Bold$"))).size(), 1);
}

TEST_F(RichTextTest, PictureTallerThanAPageGetsAPageOfItsOwn)
{
    // A picture taller than the space between the margins is not cut: it
    // moves to a new page, where it is placed whole, and the text goes on.
    QString tall = pictureRtf();
    // 20000 twips are 1000 points, while the width stays at 72 points.
    tall.replace(QStringLiteral("\\pichgoal1440"), QStringLiteral("\\pichgoal20000"));
    engine_.StartDoc();
    engine_.AddText(QStringLiteral("text first"));
    engine_.AddRichText(tall);
    engine_.EndDoc();
    ASSERT_EQ(engine_.PageCount(), 3);
    const QString pdf = printTo(QStringLiteral("tall.pdf"));
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("text first")));
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("before")));
    EXPECT_TRUE(pdfText(pdf, 2).trimmed().isEmpty());
    // At its former size the square would give only 5184 blue pixels; 25000 can be reached only by
    // a picture that fills most of the page's height.
    EXPECT_GT(countPixels(pdfPage(pdf, 2, 72).convertToFormat(QImage::Format_RGB32), isBlue), 50 * 500);
    EXPECT_TRUE(pdfText(pdf, 3).contains(QStringLiteral("after")));
}
