#include "PrintJobFixture.h"

#include <QPageSize>
#include <limits>

namespace {

using PrintSettingsTest = PrintJobFixture;

} // namespace

// Reading a property gives the value the job works with; where the read
// mends an unset value it also stores it.
TEST_F(PrintSettingsTest, PropertiesReadByTheirRules)
{
    clsPrint& job = *gPrint;
    const struct {
        const char* what;
        std::function<void(qint16)> write;
        std::function<qint16()> read;
        qint16 written;
        qint16 read1;
    } cases[] = {
        {"copies unset", [&](qint16 v) { job.Copies(v); }, [&] { return job.Copies(); }, 0, 1},
        {"copies", [&](qint16 v) { job.Copies(v); }, [&] { return job.Copies(); }, 7, 7},
        {"copies below zero", [&](qint16 v) { job.Copies(v); }, [&] { return job.Copies(); }, -2, -2},
        {"quality unset", [&](qint16 v) { job.PrintQuality(v); }, [&] { return job.PrintQuality(); }, 0, -1},
        {"quality high", [&](qint16 v) { job.PrintQuality(v); }, [&] { return job.PrintQuality(); }, -4, -4},
        {"orientation true", [&](qint16 v) { job.Orientation(v); }, [&] { return job.Orientation(); }, -1, 1},
        {"orientation landscape", [&](qint16 v) { job.Orientation(v); }, [&] { return job.Orientation(); }, 1, 1},
        {"orientation portrait", [&](qint16 v) { job.Orientation(v); }, [&] { return job.Orientation(); }, 0, 0},
        {"no pen style chosen", [&](qint16 v) { job.BorderStyle(v); }, [&] { return job.BorderStyle(); }, -1, 0},
        {"pen style", [&](qint16 v) { job.BorderStyle(v); }, [&] { return job.BorderStyle(); }, 4, 4},
        {"borders", [&](qint16 v) { job.Borders(v); }, [&] { return job.Borders(); }, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write(c.written);
        EXPECT_EQ(c.read(), c.read1);
        // A second read gives the same: the mended value was stored.
        EXPECT_EQ(c.read(), c.read1);
    }

    // The unset pen style stays unset: the engine gets solid, the property
    // still holds "none chosen" for the next read.
    job.BorderStyle(-1);
    print::PrintEngine& engine = gPrint->Engine();
    engine.SetPenStyle(3);
    job.ApplyPrinterSettings(engine);
    EXPECT_EQ(engine.PenStyle(), 0);
    EXPECT_EQ(job.BorderStyle(), 0);

    job.PrintWhat(2);
    job.MemoStyle(false);
    job.Header(QStringLiteral("Head"));
    job.Footer(QStringLiteral("Foot"));
    EXPECT_EQ(job.PrintWhat(), 2);
    EXPECT_FALSE(job.MemoStyle());
    EXPECT_EQ(job.Header(), "Head");
    EXPECT_EQ(job.Footer(), "Foot");
}

// The settings an engine gets: the header and footer texts by the page
// number switch, the printer settings, the header font of "Normal", the
// table separators, rich text read as such, and the set-up engine's
// printer, margins and paper.
TEST_F(PrintSettingsTest, SettingsReachTheEngine)
{
    clsPrint& job = *gPrint;
    print::PrintEngine& setup = gPrint->SetupEngine();
    print::PrintEngine& engine = gPrint->Engine();
    gTextStyles->Item("Normal")->FontName = QStringLiteral("Liberation Sans");
    gTextStyles->Item("Normal")->FontSize = 15;
    gTextStyles->Item("Normal")->FontItalics = true;
    gTextStyles->Item("Normal")->FontColor = 0x0000C0;
    setup.SetMarginLeft(1000);
    setup.SetMarginTop(1100);
    setup.SetMarginRight(1200);
    setup.SetMarginBottom(1300);
    setup.SetPaperSize(QPageSize::A5);
    engine.SetDevice(setup.Devices(0));

    const struct {
        QString header;
        QString footer;
        bool numbersOff;
        QString engineHeader;
        QString engineFooter;
    } cases[] = {
        {QString(), QString(), false, "|", "||Page %d"},
        {"Quillory", "Printed by Ann", false, "|Quillory", "Printed by Ann||Page %d"},
        {"Quillory", "Printed by Ann", true, "|Quillory", "|Printed by Ann"},
        {QString(), QString(), true, "|", "|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engineFooter.toStdString());
        job.Header(c.header);
        job.Footer(c.footer);
        job.AutoPageNumbersOff(c.numbersOff);
        job.ApplyPrinterSettings(engine);
        EXPECT_EQ(engine.Header(), c.engineHeader);
        EXPECT_EQ(engine.Footer(), c.engineFooter);
    }

    job.Copies(0);
    job.Collate(true);
    job.PrintQuality(-3);
    job.Orientation(1);
    job.Borders(4);
    job.BorderStyle(2);
    engine.SetAutoRTF(true);
    job.ApplyPrinterSettings(engine);
    EXPECT_EQ(engine.Copies(), 1);
    EXPECT_NE(engine.Collate(), 0);
    EXPECT_EQ(engine.PrintQuality(), -3);
    EXPECT_EQ(engine.Orientation(), 1);
    EXPECT_EQ(engine.PageBorder(), 4);
    EXPECT_EQ(engine.PenStyle(), 2);
    EXPECT_EQ(engine.TableSeparators(), "|^");
    EXPECT_FALSE(engine.AutoRTF()) << "no text is taken for rich text by how it begins";
    EXPECT_EQ(engine.HdrFontName(), "Liberation Sans");
    EXPECT_EQ(engine.HdrFontSize(), 15);
    EXPECT_TRUE(engine.HdrFontItalic());
    EXPECT_FALSE(engine.HdrFontBold());
    EXPECT_EQ(engine.TextColor(), 0x0000C0);
    EXPECT_EQ(engine.Device(), print::PrintEngine::kPdfPrinter);
    EXPECT_EQ(engine.MarginLeft(), 1000);
    EXPECT_EQ(engine.MarginTop(), 1100);
    EXPECT_EQ(engine.MarginRight(), 1200);
    EXPECT_EQ(engine.MarginBottom(), 1300);
    EXPECT_EQ(engine.PaperSize(), QPageSize::A5);

    job.Collate(false);
    job.ApplyPrinterSettings(engine);
    EXPECT_EQ(engine.Collate(), 0);

    // The body font follows "Normal" too.
    job.ApplyNormalFont();
    EXPECT_EQ(engine.FontName(), "Liberation Sans");
    EXPECT_EQ(engine.FontSize(), 15);
    EXPECT_TRUE(engine.FontItalic());
    EXPECT_FALSE(engine.FontBold());
}

// "Print Setup..." takes the dialog's choices over when confirmed, and
// nothing when cancelled; a copies text that is no 16-bit number leaves
// the copies as they were.
TEST_F(PrintSettingsTest, TheSetUpsChoicesBecomeTheJobsSettings)
{
    clsPrint& job = *gPrint;
    onSetup([](frmPrintSetup& d) {
        typeOver(d.txtCopies, QStringLiteral("3"));
        click(d.chkCollate);
        click(d.chkPagePerEntry);
        click(d.optOrientation[1]);
        d.cboPrintQuality->setCurrentIndex(2);
        d.cboBorders[0]->setCurrentIndex(4);
        d.cboBorders[1]->setCurrentIndex(1);
        typeOver(d.cboHeaders[0]->lineEdit(), QStringLiteral("My pages"));
        typeOver(d.cboHeaders[1]->lineEdit(), QStringLiteral("Kept at home"));
        click(d.chkAutoPageNumbers);
        ok(d);
    });
    job.PrintSetupShow();
    EXPECT_EQ(job.Copies(), 3);
    EXPECT_TRUE(job.Collate());
    EXPECT_TRUE(job.PagePerEntry());
    EXPECT_EQ(job.Orientation(), 1);
    EXPECT_EQ(job.PrintQuality(), -3);
    EXPECT_EQ(job.Borders(), 4);
    EXPECT_EQ(job.BorderStyle(), 1);
    EXPECT_EQ(job.Header(), "My pages");
    EXPECT_EQ(job.Footer(), "Kept at home");
    EXPECT_TRUE(job.AutoPageNumbersOff());
    EXPECT_TRUE(job.MemoStyle());
    EXPECT_EQ(job.PrintWhat(), 0);

    // Cancelled: nothing is taken over.
    onSetup([](frmPrintSetup& d) {
        typeOver(d.txtCopies, QStringLiteral("9"));
        click(d.chkCollate);
        click(d.cmdAction[frmPrintSetup::ActionCancel]);
    });
    job.PrintSetupShow();
    EXPECT_EQ(job.Copies(), 3);
    EXPECT_TRUE(job.Collate());

    // A text that is no 16-bit number is logged, silently, and changes
    // nothing; the other choices are still taken over.
    const struct {
        const char* typed;
        qint16 copies;
        bool logged;
    } copies[] = {
        {"12", 12, false}, {" 4 ", 4, false}, {"2.5", 2, false},   {"3.5", 4, false},
        {"0", 1, false},   {"abc", 7, true},  {"40000", 7, true}, {"", 7, true},
    };
    for (const auto& c : copies) {
        SCOPED_TRACE(c.typed);
        job.Copies(7);
        QFile::remove(path(QStringLiteral("error.log")));
        onSetup([&](frmPrintSetup& d) {
            typeOver(d.txtCopies, QString::fromLatin1(c.typed));
            typeOver(d.cboHeaders[0]->lineEdit(), QString::fromLatin1(c.typed) + QStringLiteral(" copies"));
            ok(d);
        });
        job.PrintSetupShow();
        EXPECT_EQ(job.Copies(), c.copies);
        EXPECT_EQ(job.Header(), QString::fromLatin1(c.typed) + QStringLiteral(" copies"));
        EXPECT_EQ(readFile(QStringLiteral("error.log")).contains(QLatin1String("clsPrint.RefreshPrinterSettings")),
                  c.logged);
    }
    EXPECT_TRUE(hook_.messages.empty());
}
