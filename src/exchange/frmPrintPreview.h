#pragma once

#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>

class QWidget;
namespace print {
class PrintEngine;
class PreviewSurface;
} // namespace print
namespace ui {
class CommandBar;
class CommandBarTool;
class StatusBar;
} // namespace ui

// The "Print Preview" window. It shows the print job's document (the job's
// document engine), pages and zooms through it, jumps to a page from its
// status bar, redoes the print set-up into the open window and prints. While
// the job generates a document the window answers the engine's events, shown
// or not: the job's heading on every page after the first, the header fonts,
// and bold captions (memo layout) or a bold heading row (table layout).
// One instance at a time (the default instance); the job unloads it after a
// preview, and the next job gets a fresh window.
class frmPrintPreview : public ui::Form {
    Q_OBJECT
public:
    frmPrintPreview();
    ~frmPrintPreview() override;

    // Set by the job's layouts before they write their tables: true for the
    // memo layout (captions in the first column), false for the table layout
    // (a heading row). Read by the cell event.
    bool MemoStyle = false;

    // After each finished document: takes the page count, shows page 1 and
    // sets the page tools and the status text.
    void InitializePreview();

    // The page count taken by InitializePreview.
    qint32 PageCount() const { return pageCount_; }

    ui::CommandBar* abPrintPreview = nullptr;
    ui::StatusBar* stbPrintPreview = nullptr;
    // The preview surface of the document engine (none without a job). The
    // engine owns it; this window shows it while it lives.
    QPointer<print::PreviewSurface> vsPreview;

    // The document engine shown (the job's), or nullptr when there is no job.
    print::PrintEngine* Printer() const;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Grows the window, within the screen, to show a page at half its size.
    void FitHalfAPage();
    // Once the pages are laid out: grows the window, within the screen, to
    // show the page's whole width at the zoom shown.
    void FitPageWidth();
    void BuildBar();
    void ConnectEngine();
    void DisconnectEngine();
    void FillZoomCombo();
    void NavigateToPage(int direction);
    void SetEnabledStates();
    void ShowPageStatus();
    void abPrintPreview_Click(ui::CommandBarTool* tool);
    void cboZoom_SelChange(ui::CommandBarTool* tool);
    void abPrintPreview_TextChange(ui::CommandBarTool* tool);
    void stbPrintPreview_PanelClick(int index);
    void stbPrintPreview_MouseMove();
    void StatusUnderlineOff();
    void vsPrinter_NewPage();
    void vsPrinter_Cell(int row, int column);
    void vsPrinter_MouseDown(int button, double x, double y);
    void vsPrinter_MouseMove();
    // The page shown by the engine, and showing one.
    qint32 PageShown() const;
    void SetPageShown(qint32 page);

    // 32-bit: a diary of a page per day has tens of thousands of pages.
    qint32 pageCount_ = 0;
    // The page shown when no engine is there to hold it.
    qint32 pageShown_ = 1;
};
