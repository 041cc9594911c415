#include "PrintFormsFixture.h"

#include "platform/ui/CommandBar.h"
#include "platform/ui/StatusBar.h"
#include "support/BarButtons.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>
#include <QPushButton>
#include <QToolButton>
#include <tuple>

namespace {

using PreviewEventsTest = PrintFormsFixture;

// Long enough to run over three pages of plain text.
QString ThreePagesOfText()
{
    QStringList lines;
    for (int i = 1; i <= 130; ++i) lines << QStringLiteral("Line %1 of the entry").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

// The top (in points) of the first `word` on each page of a PDF file.
std::vector<double> firstWordTops(const QString& file, const QString& word)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    tool.waitForFinished(30000);
    std::vector<double> tops;
    bool found = true;
    static const QRegularExpression wordLine(QStringLiteral("yMin=\"([0-9.]+)\".*>([^<]*)</word>"));
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page "))) {
            found = false;
            continue;
        }
        const QRegularExpressionMatch match = wordLine.match(line);
        if (found || !match.hasMatch() || match.captured(2) != word) continue;
        tops.push_back(match.captured(1).toDouble());
        found = true;
    }
    return tops;
}

} // namespace

// While a document is generated the window sets the header fonts (the
// heading bold 14, the footer plain 12) and makes the captions bold: the
// first column in the memo layout, the heading row in the table layout.
TEST_F(PreviewEventsTest, HeaderFontsAndBoldCaptionsAreSetPerPageAndCell)
{
    frmPrintPreview& preview = ui::defaultInstance<frmPrintPreview>();
    std::vector<std::pair<bool, double>> beforeHeader, afterHeader;
    std::vector<std::tuple<int, int, bool>> cells;
    print::PrintEngine& e = engine();
    QObject::connect(&e, &print::PrintEngine::beforeHeader, &preview,
                     [&] { beforeHeader.emplace_back(e.HdrFontBold(), e.HdrFontSize()); });
    QObject::connect(&e, &print::PrintEngine::afterHeader, &preview,
                     [&] { afterHeader.emplace_back(e.HdrFontBold(), e.HdrFontSize()); });
    QObject::connect(&e, &print::PrintEngine::tableCell, &preview,
                     [&](int row, int column, QString&) { cells.emplace_back(row, column, e.FontBold()); });

    const struct {
        bool memo;
        std::vector<std::tuple<int, int, bool>> cells;
    } cases[] = {
        {true, {{1, 1, true}, {1, 2, false}, {2, 1, true}, {2, 2, false}, {3, 1, true}, {3, 2, false}}},
        {false, {{1, 1, true}, {1, 2, true}, {2, 1, false}, {2, 2, false}, {3, 1, false}, {3, 2, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo ? "memo layout" : "table layout");
        beforeHeader.clear();
        afterHeader.clear();
        cells.clear();
        preview.MemoStyle = c.memo;
        e.SetPreview(true);
        e.SetHdrFontBold(false);
        e.SetHdrFontSize(9);
        e.StartDoc();
        e.SetFontBold(false);
        e.AddTable(QStringLiteral("<1500|<-3000"), print::PrintEngine::TableRows{},
                   print::PrintEngine::TableRows{{QStringLiteral("Day"), QStringLiteral("Monday")},
                                                 {QStringLiteral("Keyword"), QStringLiteral("Trip | Sea")},
                                                 {QStringLiteral("Rating"), QStringLiteral("Good")}});
        e.NewPage();
        e.AddText(QStringLiteral("Second page"));
        e.EndDoc();
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(beforeHeader, (std::vector<std::pair<bool, double>>(2, {true, 14.0})));
        EXPECT_EQ(afterHeader, (std::vector<std::pair<bool, double>>(2, {false, 12.0})));
    }
}

// Every page after the first gets the job's heading from the window, also
// when the job prints at once and the window is never shown: in the PDF
// each page carries the alias name in bold serif over the text.
TEST_F(PreviewEventsTest, EveryPageCarriesTheHeading)
{
    const QString file = answerSaveWith(QStringLiteral("job.pdf"));
    gPrint->PrintOutput(false, false, ThreePagesOfText());
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_NE(ui::loadedInstance<frmPrintPreview>(), nullptr);
    EXPECT_FALSE(ui::loadedInstance<frmPrintPreview>()->isVisible());
    const QStringList pages = pdfPages(file);
    ASSERT_GE(pages.size(), 2) << "the text runs over several pages";
    EXPECT_EQ(pages.size(), engine().PageCount());
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_EQ(pages[i].count(QStringLiteral("Ann Walker")), 1);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1").arg(i + 1)));
    }
    EXPECT_TRUE(pdfFonts(file).contains(QStringLiteral("LiberationSerif-Bold")));
    // The heading keeps the text below it on every page, as on the first.
    const std::vector<double> tops = firstWordTops(file, QStringLiteral("Line"));
    ASSERT_EQ(tops.size(), static_cast<size_t>(pages.size()));
    for (size_t i = 1; i < tops.size(); ++i) EXPECT_GE(tops[i], tops[0] - 0.5) << "page " << i + 1;
}

// "Print..." prints the document shown and closes the window; with no
// printer installed the PDF file is asked for.
TEST_F(PreviewEventsTest, PrintFromThePreviewPrintsAndCloses)
{
    frmPrintPreview& preview = ui::defaultInstance<frmPrintPreview>();
    engine().SetPreview(true);
    engine().StartDoc();
    engine().AddText(QStringLiteral("First page"));
    engine().NewPage();
    engine().AddText(QStringLiteral("Second page"));
    engine().EndDoc();
    preview.InitializePreview();
    preview.show();
    const QString file = answerSaveWith(QStringLiteral("preview.pdf"));
    engine().SetDevice(print::PrintEngine::kPdfPrinter);
    QTest::mouseClick(barButton(preview.abPrintPreview, QStringLiteral("mnuPrint")), Qt::LeftButton);
    EXPECT_EQ(ui::loadedInstance<frmPrintPreview>(), nullptr) << "the window closes";
    ASSERT_TRUE(QFile::exists(file));
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("First page")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Second page")));
}

// "Print Setup..." in the open preview: confirmed, the document is drawn
// again into the same window (page 1 of the new document, tools renewed);
// cancelled, the preview stays as it was.
TEST_F(PreviewEventsTest, PrintSetupRedrawsTheOpenPreview)
{
    setFunction(5);
    frmPrintPreview& preview = ui::defaultInstance<frmPrintPreview>();
    engine().SetPreview(true);
    engine().StartDoc();
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) engine().NewPage();
        engine().AddText(QStringLiteral("Page text %1").arg(page));
    }
    engine().EndDoc();
    preview.InitializePreview();
    preview.show();
    QTest::mouseClick(barButton(preview.abPrintPreview, QStringLiteral("mnuNextPage")), Qt::LeftButton);
    ASSERT_EQ(preview.stbPrintPreview->PanelText(1), "Page 2 of 3");

    hook_.modalScripts[QStringLiteral("frmPrintSetup")] = [](ui::Form& form) {
        auto& setup = static_cast<frmPrintSetup&>(form);
        click(setup.optOrientation[1]);
        click(setup.cmdAction[frmPrintSetup::ActionCancel]);
    };
    QTest::mouseClick(barButton(preview.abPrintPreview, QStringLiteral("mnuPrintSetup")), Qt::LeftButton);
    EXPECT_EQ(ui::loadedInstance<frmPrintPreview>(), &preview);
    EXPECT_EQ(preview.stbPrintPreview->PanelText(1), "Page 2 of 3") << "cancelled: nothing changes";
    EXPECT_EQ(engine().PreviewPage(), 2);

    hook_.modalScripts[QStringLiteral("frmPrintSetup")] = [](ui::Form& form) {
        auto& setup = static_cast<frmPrintSetup&>(form);
        click(setup.optOrientation[1]);
        click(setup.cmdAction[frmPrintSetup::ActionOK]);
    };
    QTest::mouseClick(barButton(preview.abPrintPreview, QStringLiteral("mnuPrintSetup")), Qt::LeftButton);
    EXPECT_EQ(ui::loadedInstance<frmPrintPreview>(), &preview) << "the same window shows the new document";
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(engine().Orientation(), 1);
    EXPECT_GT(engine().PageWidth(), engine().PageHeight());
    EXPECT_EQ(preview.PageCount(), engine().PageCount());
    EXPECT_EQ(preview.stbPrintPreview->PanelText(1), QStringLiteral("Page 1 of %1").arg(engine().PageCount()));
    EXPECT_EQ(engine().PreviewPage(), 1);
    EXPECT_FALSE(barButton(preview.abPrintPreview, QStringLiteral("mnuFirstPage"))->isEnabled());
}
