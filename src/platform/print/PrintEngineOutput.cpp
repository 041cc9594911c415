/*
 * Sends a finished page list to a PDF file or a printer, and keeps the device, paper and preview
 * settings around it. PrintDoc() chooses the target from Device(), prepares a QPdfWriter or a
 * QPrinter and passes it to Render(), which draws the pages. PrintDialog() makes a round trip:
 * SetUpPrinter() loads the settings onto a QPrinter, the dialog edits that, and ReadPrinter()
 * stores the result. All of them share settings_, which even const methods fill on demand. The
 * preview setters store their value there first and then pass it to the surface, if there is one.
 */
#include "platform/print/PrintEngine.h"

#include "platform/print/PreviewSurface.h"
#include "platform/print/PrintEngineState.h"
#include "platform/print/PrintQueue.h"
#include "platform/print/PrinterDialogForm.h"
#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <algorithm>

namespace print {

namespace {

constexpr int kHideReadOnly = 4;
constexpr int kOverwritePrompt = 2;

// Dots per inch for the print qualities -1 to -4; 0 keeps the device's own.
int qualityResolution(qint16 quality)
{
    // Any other value, positive ones included, gives 0, and the caller then decides: the PDF
    // branch of PrintDoc() takes 1200, the printer branch leaves the resolution alone.
    switch (quality) {
    case -1: return 150;
    case -2: return 300;
    case -3: return 600;
    case -4: return 1200;
    default: return 0;
    }
}

QPageLayout::Orientation pageOrientation(int orientation)
{
    return orientation ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The printer an engine starts on; "" is the system's default.
QString& startingDevice()
{
    // One name shared by all engines. An engine reads it when its own device is still empty, so a
    // later change does not move an engine that has already settled on a device.
    static QString name;
    return name;
}

} // namespace

bool PrintEngine::Render(QPagedPaintDevice& device) const
{
    // Holding a share of the list keeps the pages alive until drawing ends, even if pages_ is
    // given another list meanwhile.
    const std::shared_ptr<PageList> pages = pages_;
    // Nothing to draw counts as success here; PrintDoc() turns an empty document away itself.
    if (pages->pages.empty()) return true;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Pages are laid out in twips, 1440 to the inch. At 1200 dpi the scale is 1200 / 1440 = 0.833,
    // so an item 720 twips wide covers 600 dots. The two axes are scaled apart because a device
    // may differ in them.
    const double sx = device.logicalDpiX() / kTwipsPerInch;
    const double sy = device.logicalDpiY() / kTwipsPerInch;
    bool drawn = true;
    for (int i = 0; i < static_cast<int>(pages->pages.size()) && drawn; ++i) {
        // The device starts on its first page, so a new one is asked for from the second on. When
        // that fails, drawn ends the loop and makes the result false.
        if (i > 0) drawn = device.newPage();
        painter.save();
        painter.scale(sx, sy);
        pages->draw(painter, i);
        painter.restore();
    }
    // end() comes first so that the painter is closed even when a page failed.
    return painter.end() && drawn;
}

bool PrintEngine::PrintDoc()
{
    // Cleared up front, so that false with an empty printError_ means nothing was attempted: the
    // document is still open or empty, or the file dialog was cancelled.
    printError_.clear();
    if (builder_->open || pages_->pages.empty()) return false;
    const QString device = Device();
    // Size and orientation come from the page list, not from the current settings, which may have
    // changed since the pages were built.
    const QPageLayout layout(pages_->pageSize, pageOrientation(pages_->orientation), QMarginsF(0, 0, 0, 0));

    // A printer the system no longer knows is treated like the PDF entry. SetUpPrinter() makes the
    // same test, and the two have to agree.
    if (device == kPdfPrinter || QPrinterInfo::printerInfo(device).isNull()) {
        QString fileName = settings_->outputFile;
        if (fileName.isEmpty()) {
            ui::FileDialogRequest request;
            request.kind = ui::FileDialogRequest::Kind::Save;
            request.title = QStringLiteral("Print to File");
            request.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf|");
            request.filterIndex = 1;
            request.flags = kHideReadOnly | kOverwritePrompt;
            request.ending = ui::FileDialogRequest::Ending::AddedWhenNone;
            const auto answer = ui::hook().fileDialog(request);
            if (!answer || answer->fileName.isEmpty()) return false;
            fileName = answer->fileName;
        }
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed job
        // leaves an existing file of that name as it was.
        QSaveFile file(fileName);
        const auto failed = [&](const QString& reason) {
            printError_ = QStringLiteral("The file \"%1\" could not be written: %2").arg(fileName, reason);
            return false;
        };
        if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
        // Narrowed before the first byte of the document is written. If that fails the job is
        // given up rather than written with wider access.
        if (settings_->ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            // Copied before cancelWriting(), so that the message keeps the reason for the
            // permission failure.
            const QString reason = file.errorString();
            file.cancelWriting();
            return failed(reason);
        }
        bool drawn = false;
        {
            // The inner scope destroys the writer before the file is committed or cancelled, so
            // nothing can still write to it then.
            QPdfWriter writer(&file);
            const int dpi = qualityResolution(settings_->quality);
            writer.setResolution(dpi > 0 ? dpi : 1200);
            writer.setPageLayout(layout);
            writer.setCreator(QCoreApplication::applicationName());
            drawn = Render(writer);
        }
        if (!drawn) {
            file.cancelWriting();
            return failed(QStringLiteral("the document could not be drawn"));
        }
        if (!file.commit()) return failed(file.errorString());
        // Applied once more under the final name, after commit() has put the file there.
        if (settings_->ownerOnly) QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return true;
    }

    // A queue that refuses jobs would take the document without a word and
    // print nothing.
    if (const QString refusal = QueueRefusal(device); !refusal.isEmpty()) {
        printError_ = refusal;
        return false;
    }
    QPrinter printer(QPrinterInfo::printerInfo(device), QPrinter::HighResolution);
    SetUpPrinter(printer);
    // Replaces the layout SetUpPrinter() took from the settings, so it has to come after that
    // call. The margins are zero because the page list already holds its positions from the
    // paper's edge, which is also why full page is turned on.
    printer.setPageLayout(layout);
    printer.setFullPage(true);
    const int dpi = qualityResolution(settings_->quality);
    if (dpi > 0) printer.setResolution(dpi);
    printer.setDocName(QCoreApplication::applicationName());
    const bool drawn = Render(printer);
    // The state is read after drawing because a job can fail in the spooler although the painter
    // reported success.
    const QPrinter::PrinterState state = printer.printerState();
    if (drawn && state != QPrinter::Error && state != QPrinter::Aborted) return true;
    printError_ = state == QPrinter::Aborted
                      ? QStringLiteral("The print job for \"%1\" was aborted.").arg(device)
                      : QStringLiteral("The print system failed the job for \"%1\".").arg(device);
    return false;
}

// ---- Printers -------------------------------------------------------------------

qint32 PrintEngine::NDevices() const
{
    // Each call lists the printers afresh. Devices() reads the stored list, so indexes hold still
    // between two calls of this method.
    settings_->printers = QPrinterInfo::availablePrinterNames();
    settings_->printersListed = true;
    // The extra one is the PDF entry, which comes after the printers.
    return static_cast<qint32>(settings_->printers.size()) + 1;
}

QString PrintEngine::Devices(qint32 index) const
{
    if (!settings_->printersListed) NDevices();
    const qint32 count = static_cast<qint32>(settings_->printers.size());
    // With two printers, 0 and 1 name them, 2 is the PDF entry, and 3 or a negative index gives an
    // empty string.
    if (index < 0 || index > count) return QString();
    return index == count ? kPdfPrinter : settings_->printers[index];
}

QString PrintEngine::Device() const
{
    if (settings_->device.isEmpty()) {
        // The starting device goes before the system's default, and the PDF entry serves when both
        // are empty. The choice is stored, so the engine keeps it even if the default changes
        // later.
        const QString chosen = startingDevice().isEmpty() ? QPrinterInfo::defaultPrinterName() : startingDevice();
        settings_->device = chosen.isEmpty() ? kPdfPrinter : chosen;
    }
    return settings_->device;
}

bool PrintEngine::SetDevice(const QString& name)
{
    if (name.isEmpty()) return false;
    // Checked against a fresh list, not the stored one, so a printer added since the last
    // NDevices() is accepted. A refused name leaves the device unchanged.
    if (name != kPdfPrinter && !QPrinterInfo::availablePrinterNames().contains(name)) return false;
    settings_->device = name;
    return true;
}

void PrintEngine::SetStartingDevice(const QString& name) { startingDevice() = name; }
QString PrintEngine::StartingDevice() { return startingDevice(); }

QString PrintEngine::OutputFile() const { return settings_->outputFile; }
void PrintEngine::SetOutputFile(const QString& fileName) { settings_->outputFile = fileName; }
bool PrintEngine::OwnerOnlyOutput() const { return settings_->ownerOnly; }
void PrintEngine::SetOwnerOnlyOutput(bool on) { settings_->ownerOnly = on; }

void PrintEngine::SetUpPrinter(QPrinter& printer) const
{
    const QString device = Device();
    if (device == kPdfPrinter || QPrinterInfo::printerInfo(device).isNull()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (!settings_->outputFile.isEmpty()) printer.setOutputFileName(settings_->outputFile);
    } else {
        printer.setPrinterName(device);
    }
    QPageSize size(static_cast<QPageSize::PageSizeId>(settings_->paperSize));
    // A stored id that yields no valid size falls back to the default paper.
    if (!size.isValid()) size = defaultPageSize();
    // Margins are stored in twips and handed over in points: 1440 twips become 72 points. The zero
    // minimum margins keep the layout from imposing limits of its own.
    printer.setPageLayout(QPageLayout(size, pageOrientation(settings_->orientation),
                                      QMarginsF(settings_->marginLeft / kTwipsPerPoint,
                                                settings_->marginTop / kTwipsPerPoint,
                                                settings_->marginRight / kTwipsPerPoint,
                                                settings_->marginBottom / kTwipsPerPoint),
                                      QPageLayout::Point, QMarginsF(0, 0, 0, 0)));
    printer.setCopyCount(std::max<int>(1, settings_->copies));
    printer.setCollateCopies(settings_->collate != 0);
    if (settings_->paperBin != 0) printer.setPaperSource(static_cast<QPrinter::PaperSource>(settings_->paperBin));
}

void PrintEngine::ReadPrinter(const QPrinter& printer, bool pageSetup)
{
    const QPageLayout layout = printer.pageLayout();
    settings_->orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    // A custom size has no id that could rebuild it, so the paper size stored before stays.
    if (layout.pageSize().isValid() && layout.pageSize().id() != QPageSize::Custom)
        settings_->paperSize = static_cast<qint32>(layout.pageSize().id());
    // Page setup covers paper, orientation and margins; returning here keeps device, copies,
    // collation and bin as they were. The print dialog, in turn, leaves the margins alone.
    if (pageSetup) {
        const QMarginsF margins = layout.margins(QPageLayout::Point);
        settings_->marginLeft = margins.left() * kTwipsPerPoint;
        settings_->marginTop = margins.top() * kTwipsPerPoint;
        settings_->marginRight = margins.right() * kTwipsPerPoint;
        settings_->marginBottom = margins.bottom() * kTwipsPerPoint;
        return;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty()) {
        // The file is asked for when the document is printed (the dialog
        // only proposes one of its own).
        settings_->device = kPdfPrinter;
    } else {
        settings_->device = printer.printerName();
    }
    // Limited to what the qint16 field can hold.
    settings_->copies = static_cast<qint16>(std::clamp(printer.copyCount(), 1, 32767));
    settings_->collate = printer.collateCopies() ? -1 : 0;
    settings_->paperBin = static_cast<qint32>(printer.paperSource());
}

bool PrintEngine::PrintDialog(int which)
{
    if (which != 0 && which != 1) return false;
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    // Read before the dialog is made: making it puts the system's default
    // printer on the printer.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    QDialog* dialog = which == 0 ? static_cast<QDialog*>(new QPrintDialog(&printer))
                                 : static_cast<QDialog*>(new QPageSetupDialog(&printer));
    auto* form = new PrinterDialogForm(which == 0 ? QStringLiteral("dlgPrinterOptions") : QStringLiteral("dlgPageSetup"),
                                       dialog);
    if (which == 0 && toFile) form->OpenOnFileEntry();
    // The form may be destroyed while it is shown, so it is reached through the guard from here
    // on. A form that is gone counts as cancelled.
    QPointer<PrinterDialogForm> guard(form);
    form->Show(ui::vbModal);
    const bool accepted = guard && guard->Accepted();
    if (accepted && which == 1) {
        QPageLayout layout = printer.pageLayout();
        if (guard->ChosenPageLayout(layout)) printer.setPageLayout(layout);
    }
    // Settings are read back only after acceptance, so a cancelled dialog does not carry its edits
    // into them.
    if (accepted) ReadPrinter(printer, which == 1);
    // The form goes before this method returns, while the local printer its dialog points to still
    // exists.
    if (guard) {
        guard->Unload();
        delete guard.data();
    }
    return accepted;
}

// ---- Preview -----------------------------------------------------------------------

qint32 PrintEngine::PreviewPage() const
{
    // A living surface knows the page on view better than the stored number, which serves without
    // one.
    if (surface_) return surface_->PageShown();
    return settings_->previewPage;
}

void PrintEngine::SetPreviewPage(qint32 page)
{
    const qint32 count = PageCount();
    if (count <= 0) return;
    // Pages count from 1: with 5 pages, 0 becomes 1 and 9 becomes 5. An empty document returns
    // above, since the clamp needs a count of at least 1.
    settings_->previewPage = std::clamp(page, 1, count);
    if (surface_) surface_->ShowPage(settings_->previewPage);
}

double PrintEngine::Zoom() const { return settings_->zoom; }

void PrintEngine::SetZoom(double percent)
{
    settings_->zoom = std::clamp(percent, 1.0, ZoomMax());
    // Setting a percentage also leaves any fitting mode, otherwise the new zoom would not be the
    // one in force.
    settings_->zoomMode = ZoomPercentage;
    if (surface_) surface_->SetPercentage(settings_->zoom);
}

qint32 PrintEngine::ZoomMode() const { return settings_->zoomMode; }

void PrintEngine::SetZoomMode(qint32 mode)
{
    if (mode < ZoomPercentage || mode > ZoomPageWidth) mode = ZoomPercentage;
    settings_->zoomMode = mode;
    if (surface_) surface_->SetMode(mode);
}

double PrintEngine::ZoomMax() const { return 500.0; }

PreviewSurface* PrintEngine::Surface()
{
    // Made on first request and then brought up to the stored zoom. The mode is set last, so that
    // it has the final word over the percentage.
    if (!surface_) {
        surface_ = new PreviewSurface(*this);
        surface_->SetPercentage(settings_->zoom);
        surface_->SetMode(settings_->zoomMode);
    }
    return surface_;
}

void PrintEngine::ReleaseSurface(const PreviewSurface* surface)
{
    // Only the engine's own surface is deleted; null or a pointer to another one is ignored.
    if (surface && surface == surface_.data()) delete surface_.data();
}

} // namespace print
