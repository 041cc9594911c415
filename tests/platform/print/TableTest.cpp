/*
 * Prints tables through AddTable and reads the rows back from the PDF as lines of text and as
 * words with positions in points. A table is given as a column format, a heading and a body,
 * either as ready cell values or as text that the engine splits. Separators, border and fonts are
 * engine settings and must be set before AddTable, which lays the table out between StartDoc and
 * EndDoc.
 */
#include "PrintFixture.h"

#include <QRegularExpression>

using TableTest = PrintFixture;

TEST_F(TableTest, CellsGivenAsValuesKeepTheirSeparators)
{
    engine_.StartDoc();
    engine_.SetTableBorder(7);
    // The format gives each column's alignment and width in twips, with "|" between columns. Cells
    // passed as TableRows are not split, so "left|right" stays one cell and "Odd^one" one row; the
    // empty first list means no heading.
    engine_.AddTable(QStringLiteral("<-2000|<-3000"), print::PrintEngine::TableRows{},
                     print::PrintEngine::TableRows{{QStringLiteral("Caption"), QStringLiteral("left|right")},
                                                   {QStringLiteral("Odd^one"), QStringLiteral("plain")}});
    engine_.EndDoc();
    const QString pdf = printTo(QStringLiteral("values.pdf"));
    const QStringList rows = lines(pdfText(pdf, 1));
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0].simplified(), QStringLiteral("Caption left|right"));
    EXPECT_EQ(rows[1].simplified(), QStringLiteral("Odd^one plain"));

    // The value sits in the second column, 2000 twips (100 points) right of the first.
    const auto words = pdfWords(pdf, 1);
    const Word caption = findWord(words, QStringLiteral("Caption"));
    const Word value = findWord(words, QStringLiteral("left|right"));
    EXPECT_NEAR(value.left - caption.left, 100, 1.5);
    // Equal tops show that both cells stand on the same row.
    EXPECT_NEAR(caption.top, findWord(words, QStringLiteral("left|right")).top, 0.5);
}

TEST_F(TableTest, TextFormSplitsAtTheSeparators)
{
    struct Case {
        QString separators;
        QString body;
        QStringList expected;
    };
    // A row separator at the very end, as in the first and third cases, adds no empty row.
    const std::vector<Case> cases{
        {QStringLiteral("|^"), QStringLiteral("Day:|Monday^Rating:|5^"),
         {QStringLiteral("Day: Monday"), QStringLiteral("Rating: 5")}},
        {QStringLiteral("|^"), QStringLiteral("a|b^c|d"), {QStringLiteral("a b"), QStringLiteral("c d")}},
        {QStringLiteral(";\n"), QStringLiteral("x;y\nz;w\n"), {QStringLiteral("x y"), QStringLiteral("z w")}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The first character parts cells and the second parts rows. The setting outlasts a
        // document, so each turn sets its own.
        engine_.SetTableSeparators(c.separators);
        engine_.StartDoc();
        engine_.AddTable(QStringLiteral("<1500|<1500"), QString(), c.body);
        engine_.EndDoc();
        QStringList rows = lines(pdfText(printTo(QStringLiteral("split%1.pdf").arg(++n)), 1));
        // Reduces the gap between two columns to one space, so the widths do not matter here.
        for (QString& row : rows) row = row.simplified();
        EXPECT_EQ(rows, c.expected) << c.body.toStdString();
    }
}

TEST_F(TableTest, CellEventNumbersRowsAndColumnsAndSetsTheCellFont)
{
    std::vector<std::pair<int, int>> seen;
    // The handler runs within AddTable, once for each cell, and may replace the text through the
    // reference. It holds the local seen by reference and stays connected as long as engine_
    // lives, so no table may be added after this test's variables are gone.
    QObject::connect(&engine_, &print::PrintEngine::tableCell, &engine_, [&](int row, int column, QString& text) {
        seen.emplace_back(row, column);
        engine_.SetFontBold(row == 1);
        if (text == QStringLiteral("secret")) text = QStringLiteral("hidden");
    });
    engine_.SetFontName(QStringLiteral("Times New Roman"));
    engine_.StartDoc();
    // The heading counts as row 1, so the body starts at row 2. That makes "Title" and "Kind" the
    // only bold cells.
    engine_.AddTable(QStringLiteral("<2000|<2000"), QStringLiteral("Title|Kind^"),
                     QStringLiteral("first|secret^second|other"));
    EXPECT_FALSE(engine_.FontBold());  // the body font is back as it was
    engine_.AddText(QStringLiteral("after the table"));
    engine_.EndDoc();

    const std::vector<std::pair<int, int>> expected{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    EXPECT_EQ(seen, expected);
    const QString pdf = printTo(QStringLiteral("cells.pdf"));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("hidden")));
    EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    const QStringList fonts = pdfFonts(pdf);
    // Both faces must be in the file: bold from the heading, regular from the body rows and the
    // text after the table.
    EXPECT_TRUE(fonts.filter(QRegularExpression(QStringLiteral("LiberationSerif-Bold$"))).size() == 1) << fonts.join(' ').toStdString();
    EXPECT_TRUE(fonts.filter(QRegularExpression(QStringLiteral("LiberationSerif$"))).size() == 1) << fonts.join(' ').toStdString();
}

TEST_F(TableTest, RowsMoveWholeToTheNextPageUnderTheRepeatedHeading)
{
    engine_.SetTableBorder(7);
    engine_.StartDoc();
    QStringList body;
    for (int i = 1; i <= 90; ++i) body << QStringLiteral("row%1|value %1").arg(i);
    engine_.AddTable(QStringLiteral("<2000|<-3000"), QStringLiteral("Name|Value"), body.join(QLatin1Char('^')));
    engine_.EndDoc();
    ASSERT_GE(engine_.PageCount(), 2);
    const QString pdf = printTo(QStringLiteral("rows.pdf"));
    int expected = 1;
    // The count runs on across the pages while each page's first line must be the heading again. A
    // row lost, repeated or split at a page break puts the numbers out of step.
    for (int page = 1; page <= pdfPages(pdf); ++page) {
        const QStringList rows = lines(pdfText(pdf, page));
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first().simplified(), QStringLiteral("Name Value")) << page;
        for (int i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].simplified(), QStringLiteral("row%1 value %1").arg(expected));
            ++expected;
        }
        // PageHeight() is in twips, so dividing by 20 gives points; 72 is the bottom margin and 1
        // a tolerance. On a page of 15840 twips that is 792 - 72 + 1, so no word may reach 721.
        for (const Word& w : pdfWords(pdf, page)) EXPECT_LT(w.bottom, engine_.PageHeight() / 20 - 72 + 1);
    }
    EXPECT_EQ(expected, 91);
}

TEST_F(TableTest, WrappingColumnsGrowTheRowAndPlainColumnsStayOnOneLine)
{
    const QString longText = QStringLiteral("many words that do not fit in a narrow column at all");
    engine_.StartDoc();
    engine_.AddTable(QStringLiteral("<-1500|<1500"), QString(), longText + QLatin1Char('|') + longText);
    engine_.AddText(QStringLiteral("below"));
    engine_.EndDoc();
    const auto words = pdfWords(printTo(QStringLiteral("wrap.pdf")), 1);
    int wrapped = 0;
    int kept = 0;
    for (const Word& w : words) {
        // The first column starts at the 72-point margin and is 1500 twips, 75 points, wide, so a
        // word left of 147 belongs to it. "column" stands near the end of the text, where only the
        // wrapping cell still shows it.
        if (w.text == QStringLiteral("column")) (w.left < 72 + 75 ? wrapped : kept)++;
    }
    EXPECT_EQ(wrapped, 1);  // the wrapping column holds every word
    EXPECT_EQ(kept, 0);     // the plain column is shortened to its width
    const QStringList rows = lines(pdfText(file(QStringLiteral("wrap.pdf")), 1));
    ASSERT_FALSE(rows.isEmpty());
    // The plain column is the right-hand one, so its ellipsis ends the first printed line.
    EXPECT_TRUE(rows.first().trimmed().endsWith(QStringLiteral("…"))) << rows.first().toStdString();
    const Word below = findWord(words, QStringLiteral("below"));
    // The next text must start below the last lines of the wrapped cell, not below the single line
    // of the plain one.
    EXPECT_GT(below.top, findWord(words, QStringLiteral("column")).bottom);
}
