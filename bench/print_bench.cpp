// The preview of "All Entries" of a one-year daily diary (365 days of about
// 3 KB of rich text each) in the memo layout, in the encrypted database with
// its real key: from the print preview command to the preview window showing
// its first page, as the user waits for it. Beside it, in the same run, Qt's
// own QTextDocument::print of the same entries (read from rich text into one
// document) to a PDF file.
//   bench_print [runs]
#include "BenchDiary.h"
#include "BenchMainWindow.h"
#include "BenchProgram.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "exchange/clsPrint.h"
#include "exchange/frmPrintPreview.h"
#include "exchange/frmPrintSetup.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/os/DateText.h"
#include "platform/print/PreviewSurface.h"
#include "platform/print/PrintEngine.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/StatusBar.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;

const QString kPassword = QStringLiteral("Quill-2468");
constexpr int kDays = 365;

// About 3 KB of rich text with bold and italic runs; it names its day.
QString entryRtf(int day)
{
    QString body;
    int sentence = 0;
    while (body.size() < 2900) {
        const QString words = QStringLiteral("We walked along the river and wrote letters on day %1. ").arg(day);
        if (sentence % 5 == 1)
            body += QStringLiteral("{\\b ") + words + QLatin1Char('}');
        else if (sentence % 7 == 3)
            body += QStringLiteral("{\\i ") + words + QLatin1Char('}');
        else
            body += words;
        if (sentence % 6 == 5) body += QStringLiteral("\\par ");
        ++sentence;
    }
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20 ") + body +
           QStringLiteral("\\par}");
}

using bench::Diary;
using bench::firstDailyDiary;

std::vector<QString> fillDiary(db::Database& database, const QString& table)
{
    std::vector<QString> entries;
    const QDate first = QDate::currentDate().addDays(-kDays);
    db::Transaction transaction(database);
    for (int d = 0; d < kDays; ++d) {
        const QString date = os::isoText(first.addDays(d));
        entries.push_back(entryRtf(d));
        database.execute(QStringLiteral("INSERT INTO %1 (DateVal, DiaryEntry, CleanText, Caption, Notes, RatingID, "
                                        "BackColor, DateCreated, DateUpdated, PendingDelete) "
                                        "VALUES (?, ?, ?, ?, '', 0, 16777215, ?, ?, 0)")
                             .arg(db::quoteIdentifier(table)),
                         {date, entries.back(), QStringLiteral("We walked along the river"),
                          d % 3 ? QStringLiteral("river, letters") : QString(), date, date});
    }
    transaction.commit();
    return entries;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    ui::RecordingHook hook;
    const long ann = bench::connectAndLogIn(hook, QStringLiteral("ann"), kPassword);
    if (!ann) return 1;
    db::Database& database = *gDBC->Database();
    const Diary diary = firstDailyDiary(database, ann);
    const std::vector<QString> entries = fillDiary(database, diary.table);
    // Closing the window would start the backup program, which the folder has not.
    database.execute(QStringLiteral("UPDATE OPTIONS SET AutoBackup = 0 WHERE UserID = ?"), {ann});

    int result = 0;
    {
        bench::MainWindow window(QStringLiteral("ann"), kPassword);
        if (!window.Ready()) return 1;
        if (!gPrint) gPrint = std::make_unique<clsPrint>();
        window.Window().Panels->ChangePanel(clsConductor::PanelNumberOf(1), diary.id);
        bench::check(gConductor->CurrentFunction() == 1, QStringLiteral("the daily diary is not in front"));
        gPrint->SetupEngine().SetDevice(print::PrintEngine::kPdfPrinter);

        // The first job from the diary starts from the selection; after it
        // the set-up's "All Entries" holds for the diary's jobs.
        hook.modalScripts[QStringLiteral("frmPrintPreview")] = [](ui::Form&) {};
        gPrint->PrintOutput(true, false);
        hook.modalScripts[QStringLiteral("frmPrintSetup")] = [](ui::Form& form) {
            auto& dialog = static_cast<frmPrintSetup&>(form);
            dialog.optOutput[1]->setChecked(true);
            QTest::mouseClick(dialog.cmdAction[frmPrintSetup::ActionOK], Qt::LeftButton);
        };
        gPrint->PrintSetupShow();
        bench::check(gPrint->PrintWhat() == 1, QStringLiteral("\"All Entries\" was not chosen"));

        std::vector<double> previews;
        qint32 pages = 0;
        QString status;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            double shownAfter = -1;
            hook.modalScripts[QStringLiteral("frmPrintPreview")] = [&](ui::Form& form) {
                auto& preview = static_cast<frmPrintPreview&>(form);
                // The first page drawn on the screen.
                QCoreApplication::processEvents();
                if (preview.vsPreview) preview.vsPreview->grab();
                shownAfter = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                pages = preview.PageCount();
                status = preview.stbPrintPreview->PanelText(1);
            };
            timer.start();
            gPrint->PrintOutput(true, false);
            previews.push_back(shownAfter);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Each day takes most of a page: far more than a few pages.
        bench::check(pages >= kDays / 2, QStringLiteral("the preview has %1 pages").arg(pages));
        bench::check(status == QStringLiteral("Page 1 of %1").arg(pages), QStringLiteral("status: ") + status);

        // Qt's own printing of the same entries, one document, to PDF.
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("entries.pdf"));
        std::vector<double> qtPrints;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            timer.start();
            QTextDocument document;
            QTextCursor cursor(&document);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (i) cursor.insertBlock();
                rtf::insert(entries[i].toLatin1(), cursor);
            }
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            document.print(&printer);
            qtPrints.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        bench::check(QFileInfo(pdf).size() > 0, QStringLiteral("QTextDocument::print wrote nothing"));

        const double ms = median(previews);
        std::printf("preview of \"All Entries\", %d days of ~3 KB rich text, memo layout, %d pages, median of %d runs\n",
                    kDays, pages, runs);
        std::printf("print preview command to first page shown %8.0f ms   (budget 1500 ms)\n", ms);
        std::printf("QTextDocument::print of the same entries to PDF %8.0f ms\n", median(qtPrints));
        bench::check(ms > 0 && ms <= 1500, QStringLiteral("the preview took %1 ms").arg(ms));
        // The set-up dialog holds the job's set-up engine: it goes first.
        if (auto* setup = ui::loadedInstance<frmPrintSetup>()) setup->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gPrint.reset();
    }
    const QString log = bench::ProgramFolder::ErrorLog();
    bench::check(log.isEmpty(), QStringLiteral("the program logged: ") + log.left(500));
    gDBC.reset();
    result = bench::gFailed ? 1 : 0;
    return result;
}
