#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <vector>

class QColor;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;
class QWidget;

// Printing: a document is built page by page as drawing operations in twips
// (1440 to the inch, measured from the paper's top-left corner), kept as a
// list of pages, and the same pages go to the printer, to a PDF file or to
// the preview surface.
//
// Settings in force when StartDoc runs shape the whole document: paper,
// orientation, page borders and their pen style. Margins, fonts, colour,
// header and footer texts, the current position, the pen style of lines and
// tables and the table settings apply as they are when they are used.
namespace print {

class PreviewSurface;
struct PageList;
struct PageOp;
struct FontSettings;

class PrintEngine : public QObject {
    Q_OBJECT
public:
    // The last entry of the printer list: printing there writes a PDF file.
    static const QString kPdfPrinter; // "Print to File (PDF)"

    // Zoom modes of the preview.
    enum ZoomModes : int {
        ZoomPercentage = 0,  // the zoom percentage
        ZoomThumbnails = 1,  // every page, small, side by side
        ZoomTwoPages = 2,    // two facing pages fitted into the view
        ZoomWholePage = 3,   // one page fitted into the view
        ZoomPageWidth = 4,   // one page fitted to the view's width
    };

    // Cells and rows of a table given as values: a separator character in
    // a value stays in the value.
    using TableRows = std::vector<QStringList>;
    // Which cells of a table's body rows hold rich text (RTF), row by row,
    // cell by cell; a cell not marked holds plain text.
    using RichCells = std::vector<std::vector<bool>>;

    explicit PrintEngine(QObject* parent = nullptr);
    ~PrintEngine() override;

    // ---- The document -------------------------------------------------
    // Starts a new document (the old pages are dropped); page 1 begins:
    // docStarted, then pageStarted are emitted. The position is the top-left
    // corner of the margins.
    void StartDoc();
    // Ends the document: the last page gets its header, footer and border,
    // docEnded is emitted. Without preview mode the document is printed
    // (PrintDoc); with it the preview surface shows the new pages.
    void EndDoc();
    // Ends the page being built and begins the next (pageStarted).
    void NewPage();
    // True while a document is between StartDoc and EndDoc.
    bool IsDocOpen() const;
    // True: EndDoc leaves the document to the preview; False: EndDoc prints.
    bool Preview() const;
    void SetPreview(bool preview);
    // Prints the finished document on the current printer: copies, collate
    // and quality apply. On kPdfPrinter, or when no printer is installed, the
    // file is OutputFile, or when that is empty a file name is asked through
    // the Save dialog of the interaction hook (cancelled: nothing is written).
    // Returns true when the document went out. When it did not, PrintError
    // says why: the print system refused or failed the job, or the file
    // could not be written; it is empty when the user cancelled the file
    // name.
    bool PrintDoc();
    // Why the last PrintDoc (or the EndDoc that printed) did not print; ""
    // after a print that went out or a cancelled one.
    QString PrintError() const { return printError_; }
    // Draws the finished pages on any paged device (a QPrinter, a QPdfWriter):
    // page i of the document becomes page i of the device. False when the
    // device would not start or finish the drawing.
    bool Render(QPagedPaintDevice& device) const;

    // ---- Content --------------------------------------------------------
    // Content added while no document is open starts one (as StartDoc).
    // Plain text as a paragraph at the current position, in the body font
    // and text colour, from CurrentX to the right margin, broken between
    // lines across pages; a line break at the end of the text ends the
    // paragraph. With AutoRTF on, a text that starts with "{\rtf" is added
    // as rich text. Afterwards CurrentX is the left margin and CurrentY is
    // below the last line.
    void AddText(const QString& text);
    // Rich text (RTF) at the current position, as AddText: its fonts,
    // colours, paragraphs, tables and pictures are kept.
    void AddRichText(const QString& rtf);
    // A table at the current position. The format describes the columns,
    // separated by "|": alignment marks ("<" left, ">" right, "^" centre),
    // an optional "-" (the cell's text wraps within the column; without it
    // each line stays one line, shortened to the column with "…"), then the
    // width in twips (a missing or non-positive width gives 720). Header
    // and body are rows split at the row separator, cells at the cell
    // separator (TableSeparators); a row separator at the very end adds no
    // empty row. Header rows come first and are repeated at the top of
    // every page the table continues on. Before each cell tableCell(row,
    // column, text) is emitted, rows and columns counted from 1 over the
    // header rows and then the body rows; the cell prints in the body font
    // as the handler leaves it. The body font is restored after the table.
    // A row that does not fit below the position moves to the next page.
    // Afterwards CurrentX is the left margin and CurrentY below the table.
    void AddTable(const QString& format, const QString& header, const QString& body);
    // The same with the cells given as values; `richBody` marks the body's
    // cells that hold rich text (with AutoRTF on, a cell that starts with
    // "{\rtf" is rich too).
    void AddTable(const QString& format, const TableRows& header, const TableRows& body,
                  const RichCells& richBody = {});
    // Two characters: the cell separator, then the row separator ("|^").
    QString TableSeparators() const;
    void SetTableSeparators(const QString& separators);
    // The lines of the next tables: 0 none, 1 under the table, 2 over it,
    // 3 over and under, 4 a box, 5 columns (the sides and the lines between
    // the columns), 6 columns, over and under, 7 all (box, columns and the
    // lines between the rows), 8 over and columns, 9 under and columns.
    // Other values draw no lines.
    qint32 TableBorder() const;
    void SetTableBorder(qint32 border);
    // A line in the pen style, from (x1, y1) to (x2, y2) on the page being
    // built. The position does not move.
    void DrawLine(double x1, double y1, double x2, double y2);

    // ---- Position and page ------------------------------------------------
    double CurrentX() const;
    void SetCurrentX(double x);
    // Moving below the bottom margin does not begin a page; the next text
    // or table does.
    double CurrentY() const;
    void SetCurrentY(double y);
    // The paper's size in the current orientation (while a document is
    // open, the size of its pages).
    double PageWidth() const;
    double PageHeight() const;
    double MarginLeft() const;
    void SetMarginLeft(double twips);
    double MarginTop() const;
    void SetMarginTop(double twips);
    double MarginRight() const;
    void SetMarginRight(double twips);
    double MarginBottom() const;
    void SetMarginBottom(double twips);
    // The paper size as a QPageSize::PageSizeId value, and the paper source
    // as a QPrinter::PaperSource value; both are set by the page-setup and
    // printer dialogs and copied from one engine to another with the margins.
    qint32 PaperSize() const;
    void SetPaperSize(qint32 pageSizeId);
    qint32 PaperBin() const;
    void SetPaperBin(qint32 paperSource);

    // ---- Drawing settings ---------------------------------------------------
    // Pen style of lines, table borders and page borders: 0 solid, 1 dash,
    // 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 solid inside the frame.
    // Other values draw solid.
    qint32 PenStyle() const;
    void SetPenStyle(qint32 style);
    // The border drawn on every page around the margins (layouts as
    // TableBorder, 0-9; 7 also boxes the header and footer).
    qint16 PageBorder() const;
    void SetPageBorder(qint16 border);
    // Alignment of the text added next: 0 left, 1 right, 2 centre,
    // 3 justified. Rich text keeps its own paragraph alignment.
    qint16 TextAlign() const;
    void SetTextAlign(qint16 align);
    // True: a text given to AddText (and a table cell) that starts with
    // "{\rtf" is read as rich text; False: it prints as the characters.
    bool AutoRTF() const;
    void SetAutoRTF(bool on);

    // ---- Header and footer --------------------------------------------------
    // "left|centre|right" drawn above the top margin (header) and below the
    // bottom margin (footer) on every page; "%d" is the page number. One
    // part alone is the left part; "|x" is centred. The texts in force when
    // a page is finished are the ones it gets. Header and footer print in
    // the header font as the beforeHeader and afterHeader handlers leave it.
    QString Header() const;
    void SetHeader(const QString& text);
    QString Footer() const;
    void SetFooter(const QString& text);

    // ---- Fonts and colour ----------------------------------------------------
    QString HdrFontName() const;
    void SetHdrFontName(const QString& name);
    double HdrFontSize() const;
    void SetHdrFontSize(double points);
    bool HdrFontBold() const;
    void SetHdrFontBold(bool on);
    bool HdrFontItalic() const;
    void SetHdrFontItalic(bool on);
    bool HdrFontStrikethru() const;
    void SetHdrFontStrikethru(bool on);
    bool HdrFontUnderline() const;
    void SetHdrFontUnderline(bool on);

    QString FontName() const;
    void SetFontName(const QString& name);
    double FontSize() const;
    void SetFontSize(double points);
    bool FontBold() const;
    void SetFontBold(bool on);
    bool FontItalic() const;
    void SetFontItalic(bool on);
    bool FontStrikethru() const;
    void SetFontStrikethru(bool on);
    bool FontUnderline() const;
    void SetFontUnderline(bool on);

    // Colour of text, header and footer, as a stored colour value (red in
    // the low byte). Rich text keeps its own colours.
    qint32 TextColor() const;
    void SetTextColor(qint32 color);

    // ---- Printer settings ------------------------------------------------------
    // Values below 1 print one copy. A PDF file holds one copy.
    qint16 Copies() const;
    void SetCopies(qint16 copies);
    // Non-zero: copies collated.
    qint32 Collate() const;
    void SetCollate(qint32 collate);
    // -1 draft, -2 low, -3 medium, -4 high resolution (150, 300, 600 and
    // 1200 dots per inch); other values keep the printer's own resolution.
    qint16 PrintQuality() const;
    void SetPrintQuality(qint16 quality);
    // 0 portrait, non-zero landscape; read as 0 or 1.
    qint16 Orientation() const;
    void SetOrientation(qint16 orientation);

    // ---- Printers ----------------------------------------------------------------
    // The installed printers, then kPdfPrinter as the last entry.
    qint32 NDevices() const;
    // Printer i (from 0); "" out of range.
    QString Devices(qint32 index) const;
    // The printer the document goes to: the starting printer at first (see
    // SetStartingDevice), else the system's default printer, kPdfPrinter
    // when none is installed.
    QString Device() const;
    // Chooses a printer of the list by name; false (nothing changes) when
    // the name is not in the list.
    bool SetDevice(const QString& name);
    // The printer every engine of this process starts on in place of the
    // system's default printer, until the engine's printer is chosen or
    // first read; "" (as at start) is the system's default. A process that
    // must leave the machine's printers alone sets kPdfPrinter before it
    // prints: its prints then go to files it names.
    static void SetStartingDevice(const QString& name);
    static QString StartingDevice();
    // The PDF file to write on kPdfPrinter without asking; "" asks.
    QString OutputFile() const;
    void SetOutputFile(const QString& fileName);
    // True: a PDF file is created readable and writable by its owner only.
    bool OwnerOnlyOutput() const;
    void SetOwnerOnlyOutput(bool on);

    // The printer's own dialogs: 0 printer options (printer, copies,
    // collate, orientation …), 1 page setup (paper, orientation, margins).
    // Shown modally through the interaction hook as the windows named
    // "dlgPrinterOptions" and "dlgPageSetup"; confirmed, their choices become
    // this engine's settings. Returns true when confirmed; any other
    // number shows nothing and returns false.
    bool PrintDialog(int which);

    // ---- Pages and preview ---------------------------------------------------------
    // Pages of the document (while it is being built: pages begun so far).
    qint32 PageCount() const;
    // The number of the page being built (1 for the first page).
    qint32 CurrentPage() const;
    // The page the preview shows (1-based); writing moves the preview
    // there, clamped to the pages.
    qint32 PreviewPage() const;
    void SetPreviewPage(qint32 page);
    // The zoom percentage of the preview; writing it sets ZoomPercentage.
    double Zoom() const;
    void SetZoom(double percent);
    qint32 ZoomMode() const;
    void SetZoomMode(qint32 mode);
    // The largest zoom percentage (500); the smallest is 1.
    double ZoomMax() const;
    // The preview surface of this engine, created on first use without a
    // parent; a window puts it into its layout. It shows the finished
    // document's pages and is deleted with the engine: the engine is its
    // one owner, a window only shows it.
    PreviewSurface* Surface();
    // Deletes `surface` when it is this engine's (a window that showed it
    // is going); the next Surface() is a new one.
    void ReleaseSurface(const PreviewSurface* surface);

signals:
    // StartDoc has begun a document (before page 1 begins).
    void docStarted();
    // A page has begun; CurrentPage is its number.
    void pageStarted();
    // A page's header is about to be drawn (header font still adjustable),
    // then afterHeader: the header is drawn, the footer is next.
    void beforeHeader();
    void afterHeader();
    // A table cell is about to be printed; the handler may set the body
    // font for it and change its text.
    void tableCell(int row, int column, QString& text);
    // EndDoc has finished the document.
    void docEnded();
    // Mouse button pressed or released and mouse moved over the preview
    // surface: button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4
    // Alt; x and y in twips from the surface's top-left corner.
    void mouseDown(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);

private:
    struct Settings;
    struct Builder;
    friend class PreviewSurface;

    // Begins the document when none is open (text added without StartDoc).
    void EnsureDoc();
    void BeginPage();
    // Header, footer and page border of the page being built.
    void FinishPage();
    void AddOp(PageOp op);
    // Space left on the page below the position.
    double SpaceLeft() const;
    // An item too tall for the space left goes on this page all the same:
    // nothing is on it yet and most of it is free (a new page would be no
    // better).
    bool PlaceAnyway() const;
    // Places a laid-out document at (x, CurrentY), broken between lines
    // across pages.
    void PlaceDocument(const std::shared_ptr<QTextDocument>& document, double x);
    std::shared_ptr<QTextDocument> TextDocument(const QString& text, const FontSettings& font, double width,
                                                int alignment) const;
    std::shared_ptr<QTextDocument> RichDocument(const QString& rtf, double width) const;
    void HeaderParts(const QString& text, double top, double height);
    void Border(qint32 layout, double left, double top, double right, double bottom,
                const std::vector<double>& columns, const std::vector<double>& rows, qint32 penStyle);
    QColor Color() const;
    void ReadPrinter(const QPrinter& printer, bool pageSetup);
    void SetUpPrinter(QPrinter& printer) const;

    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Builder> builder_;
    std::shared_ptr<PageList> pages_;
    QPointer<PreviewSurface> surface_;
    QString printError_;
};

} // namespace print
