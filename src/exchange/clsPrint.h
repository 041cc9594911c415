#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

namespace print {
class PrintEngine;
}

// The program's one print job: it holds the print settings of the run, shows
// the print set-up and prints or previews the panel in front. One
// program-wide instance lives from start-up to shutdown (gPrint). Nothing is
// stored: the settings live in the set-up dialog's controls (frmPrintSetup,
// hidden, not unloaded, after its first use) and in this object, and every
// job reads them back from the dialog.
//
// The job holds two printing engines:
// - Engine(): the document of every job. Each job starts a new document in
//   it; the preview window (frmPrintPreview) shows its pages and answers its
//   events while the document is generated (the heading on every page after
//   the first through PrintHeader, the header fonts, bold captions or heading
//   row by frmPrintPreview::MemoStyle, which the layouts set).
// - SetupEngine(): the printer and page set-up edited by the set-up dialog
//   (printer list, its own printer and page set-up dialogs). The job copies
//   its printer, margins and paper to Engine() before each document.
class clsPrint {
public:
    clsPrint();
    ~clsPrint();
    clsPrint(const clsPrint&) = delete;
    clsPrint& operator=(const clsPrint&) = delete;

    // 0 the selection (in the diaries: the open entry), 1 all entries, 2 all
    // open entries.
    void PrintWhat(qint32 value) { printWhat_ = value; }
    qint32 PrintWhat() const { return printWhat_; }
    // True: memo layout; false: table layout.
    void MemoStyle(bool value) { memoStyle_ = value; }
    bool MemoStyle() const { return memoStyle_; }
    void Collate(bool value) { collate_ = value; }
    bool Collate() const { return collate_; }
    // Reading while 0 stores 1 and gives 1.
    void Copies(qint16 value) { copies_ = value; }
    qint16 Copies();
    // True: every printed entry starts a new page.
    void PagePerEntry(bool value) { pagePerEntry_ = value; }
    bool PagePerEntry() const { return pagePerEntry_; }
    // -1 draft, -2 low, -3 medium, -4 high resolution; reading while 0 stores
    // -1 and gives -1.
    void PrintQuality(qint16 value) { printQuality_ = value; }
    qint16 PrintQuality();
    // 0 portrait, 1 landscape; the absolute value is stored and read.
    void Orientation(qint16 value);
    qint16 Orientation() const;
    // Page border layout 0-9 ("None", "Bottom", "Top", "Top and Bottom",
    // "Box", "Columns", "Columns, Top, and Bottom", "All", "Top and Columns",
    // "Bottom and Columns").
    void Borders(qint16 value) { borders_ = value; }
    qint16 Borders() const { return borders_; }
    // Pen style 0-6 ("Solid", "Dash", "Dot", "Dash - Dot", "Dash - Dot - Dot",
    // "Transparent", "Inside Solid"); a negative value (no style chosen) reads
    // as 0 and stays stored.
    void BorderStyle(qint16 value) { borderStyle_ = value; }
    qint16 BorderStyle() const { return borderStyle_ < 0 ? qint16(0) : borderStyle_; }
    // The page heading; empty: the account's alias name.
    void Header(const QString& value) { header_ = value; }
    QString Header() const { return header_; }
    void Footer(const QString& value) { footer_ = value; }
    QString Footer() const { return footer_; }
    // True: the footer carries no page number.
    void AutoPageNumbersOff(bool value) { autoPageNumbersOff_ = value; }
    bool AutoPageNumbersOff() const { return autoPageNumbersOff_; }

    // Shows the print set-up and, unless it is cancelled, takes its choices
    // over.
    void PrintSetupShow();
    // Prints (preview false) or previews (preview true) the panel in front;
    // showSetup shows the print set-up first (cancelling it prints nothing).
    // A non-empty text is printed instead of the panel, with no preview.
    // Called with (true, true) from the open preview window, the document is
    // drawn again into it.
    void PrintOutput(bool preview, bool showSetup, const QString& text = QString());
    // Writes the page heading of the document being built (bold serif 14,
    // a rule under it when there are no page borders); `text` is the heading
    // when Header is empty. The preview window calls it at the start of
    // every page after the first.
    void PrintHeader(const QString& text);

    // The document engine and the set-up engine (see above). Created with
    // the job; they outlive the windows that show or edit them.
    print::PrintEngine& Engine() const { return *engine_; }
    print::PrintEngine& SetupEngine() const { return *setupEngine_; }
    // When the document engine's last print did not go out (the print
    // system refused or failed it, or its file could not be written), tells
    // the user why, under `source`; a print that went out or was cancelled
    // is not reported.
    void TellPrintFailure(const QString& source) const;

    // Puts the job's settings on an engine: copies, collate, pen style,
    // quality, orientation, page borders, header and footer texts, header
    // font and colour from the style "Normal", the table separators, and the
    // set-up engine's printer, margins and paper.
    void ApplyPrinterSettings(print::PrintEngine& engine);
    // Takes the set-up dialog's controls over into the properties.
    void RefreshPrinterSettings();
    // Sets the document engine's body font from the style "Normal".
    void ApplyNormalFont();

private:
    // The panel layouts: a caption/value table per entry over its text, or a
    // heading row over a value row per entry.
    void PrintMemoStyle();
    void PrintTableStyle();
    // Tells the preview window which layout the tables are in.
    void SetLayoutMemo(bool memo);
    // Adds the panel's content to the document by function code.
    void AddPanelContent(long functionCode);
    // The selection and memo style are chosen again on the set-up dialog.
    void ResetDialogChoices();

    qint16 copies_ = 0;
    bool pagePerEntry_ = false;
    qint16 printQuality_ = 0;
    qint16 orientation_ = 0;
    qint16 borders_ = 0;
    qint16 borderStyle_ = 0;
    QString header_;
    QString footer_;
    bool autoPageNumbersOff_ = false;
    bool collate_ = false;
    bool memoStyle_ = false;
    qint32 printWhat_ = 0;
    qint32 lastFunction_ = 0;

    std::unique_ptr<print::PrintEngine> engine_;
    std::unique_ptr<print::PrintEngine> setupEngine_;
};
