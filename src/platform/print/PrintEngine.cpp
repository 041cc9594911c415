/*
 * Builds a document as a list of pages made of drawing ops, and keeps the settings that shape it.
 * StartDoc makes a new list and begins page 1; lines, header parts and borders then go through
 * AddOp onto the page being built. NewPage and EndDoc finish that page before moving on, and
 * EndDoc afterwards refreshes the preview or prints. Header, footer and page border are added only
 * when a page is finished, so they follow the margins and texts of that moment. settings_ holds
 * what callers may change at any time, builder_ the state of the document being built, and pages_
 * the result, which the preview reads too.
 */
#include "platform/print/PrintEngine.h"

#include "platform/print/PreviewSurface.h"
#include "platform/print/PrintEngineState.h"
#include "platform/ui/OleColor.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLocale>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace print {

const QString PrintEngine::kPdfPrinter = QStringLiteral("Print to File (PDF)");

// Turns a border number into the lines it stands for. The columns flag also brings the left and
// right edges, because Border draws those for either sides or columns: 6 is therefore a closed box
// with column lines, and 5 has upright lines only.
BorderLines borderLines(qint32 layout)
{
    BorderLines b;
    switch (layout) {
    case 1: b.bottom = true; break;
    case 2: b.top = true; break;
    case 3: b.top = b.bottom = true; break;
    case 4: b.top = b.bottom = b.sides = true; break;
    case 5: b.columns = true; break;
    case 6: b.columns = b.top = b.bottom = true; break;
    // Only 7 sets outer, which makes FinishPage draw a second, taller box.
    case 7: b.top = b.bottom = b.sides = b.columns = b.rows = b.outer = true; break;
    case 8: b.top = b.columns = true; break;
    case 9: b.bottom = b.columns = true; break;
    default: break;
    }
    return b;
}

QFont twipsFont(const FontSettings& font)
{
    QFont f(font.name);
    // One pixel is one twip here, so 10 points become 200 and 8.25 points 165. At least 1, because
    // Qt rejects a pixel size of zero or less.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * kTwipsPerPoint))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setStrikeOut(font.strike);
    f.setUnderline(font.underline);
    return f;
}

// Keeps the size in points and leaves the pixels to the device: on layoutDevice 10 points are 10 /
// 72 * 1440 = 200 pixels, the same as twipsFont gives.
QFont pointFont(const FontSettings& font)
{
    QFont f(font.name);
    // Qt rejects a point size of zero or less.
    f.setPointSizeF(font.size > 0 ? font.size : 1.0);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setStrikeOut(font.strike);
    f.setUnderline(font.underline);
    return f;
}

std::shared_ptr<QTextDocument> newDocument()
{
    auto document = std::make_shared<QTextDocument>();
    // No page size, no layout: the content is laid out once, when the
    // caller gives the width.
    document->setPageSize(QSizeF(0, 0));
    // Measured on this device, line widths and heights come out in twips.
    document->documentLayout()->setPaintDevice(layoutDevice());
    // Qt's default margin would push the text in from the position it is placed at.
    document->setDocumentMargin(0);
    document->setUndoRedoEnabled(false);
    return document;
}

QPageSize defaultPageSize()
{
    // Letter is chosen for US measures only; the UK's imperial system still gives A4.
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                          : QPageSize::A4);
}

PrintEngine::PrintEngine(QObject* parent)
    : QObject(parent),
      settings_(std::make_unique<Settings>()),
      builder_(std::make_unique<Builder>()),
      pages_(std::make_shared<PageList>())
{
    settings_->paperSize = static_cast<qint32>(defaultPageSize().id());
}

// Defined here, where Settings and Builder are complete types, as their unique_ptr members need.
// surface_ turns null by itself when a parent window has already deleted the widget, and deleting
// null does nothing.
PrintEngine::~PrintEngine()
{
    // The surface shows this engine's pages: it goes with the engine, also
    // out of the window that holds it.
    delete surface_.data();
}

// ---- The document ----------------------------------------------------------

void PrintEngine::StartDoc()
{
    // A new list instead of a cleared one: whoever still holds the old list keeps its pages whole.
    pages_ = std::make_shared<PageList>();
    pages_->pageSize = QPageSize(static_cast<QPageSize::PageSizeId>(settings_->paperSize));
    // An id that Qt has no size for falls back to the locale's usual paper.
    if (!pages_->pageSize.isValid()) pages_->pageSize = defaultPageSize();
    pages_->orientation = settings_->orientation ? 1 : 0;
    pages_->width = PageWidth();
    pages_->height = PageHeight();
    builder_->open = true;
    builder_->page = -1;
    // Border and pen are copied because FinishPage reads them from here: a change of the settings
    // while the document is open leaves its pages alike.
    builder_->pageBorder = settings_->pageBorder;
    builder_->borderPen = settings_->penStyle;
    emit docStarted();
    BeginPage();
}

void PrintEngine::EndDoc()
{
    if (!builder_->open) return;
    // An earlier print's error must not linger when this document only goes to the preview.
    printError_.clear();
    // Has to run while the document is open: header, footer and border go through AddOp, which
    // would otherwise start a new document.
    FinishPage();
    builder_->open = false;
    settings_->previewPage = pages_->pages.empty() ? 0 : 1;
    emit docEnded();
    if (settings_->preview) {
        // No surface is created just for this; the pages wait in pages_.
        if (surface_) surface_->Refresh();
    } else {
        PrintDoc();
    }
}

void PrintEngine::NewPage()
{
    // With no document open this begins page 1 first, so the call ends with page 1 finished and
    // page 2 begun.
    EnsureDoc();
    FinishPage();
    BeginPage();
}

void PrintEngine::EnsureDoc()
{
    if (!builder_->open) StartDoc();
}

bool PrintEngine::IsDocOpen() const { return builder_->open; }
bool PrintEngine::Preview() const { return settings_->preview; }
void PrintEngine::SetPreview(bool preview) { settings_->preview = preview; }

void PrintEngine::BeginPage()
{
    pages_->pages.emplace_back();
    // Index and position are set before pageStarted, so a handler can already draw on the new page
    // and read its number.
    builder_->page = static_cast<int>(pages_->pages.size()) - 1;
    builder_->fresh = true;
    settings_->x = settings_->marginLeft;
    settings_->y = settings_->marginTop;
    emit pageStarted();
}

// Runs after the page's content has been recorded, so header, footer and borders are drawn over
// it. The two signals come before the header and the footer are measured, which lets their
// handlers still change the header font or the texts.
void PrintEngine::FinishPage()
{
    if (builder_->page < 0) return;
    const QString number = QString::number(builder_->page + 1);

    emit beforeHeader();
    {
        const QFont font = twipsFont(settings_->headerFont);
        const double height = QFontMetricsF(font, layoutDevice()).height();
        // The band ends 60 twips above the top margin: a margin of 1440 and a font 240 high put
        // its top at 1140. With a small margin it stops at the paper's edge.
        const double top = std::max(0.0, settings_->marginTop - 60.0 - height);
        HeaderParts(QString(settings_->header).replace(QLatin1String("%d"), number), top, height);
    }
    emit afterHeader();
    {
        // Built anew, since an afterHeader handler may have changed the header font.
        const QFont font = twipsFont(settings_->headerFont);
        const double height = QFontMetricsF(font, layoutDevice()).height();
        // Starts 120 twips below the bottom margin line unless that would run off the paper. On a
        // page 15840 high with a font 240 high, a margin of 1440 gives 14520, while a margin of
        // 200 would give 15760 and is held at 15600.
        const double top = std::min(pages_->height - height, pages_->height - settings_->marginBottom + 120.0);
        HeaderParts(QString(settings_->footer).replace(QLatin1String("%d"), number), std::max(0.0, top), height);
    }

    const double left = settings_->marginLeft;
    const double right = pages_->width - settings_->marginRight;
    const double top = settings_->marginTop;
    const double bottom = pages_->height - settings_->marginBottom;
    // No inner columns or rows are passed, so a layout with columns gives just the two side lines
    // here.
    Border(builder_->pageBorder, left, top, right, bottom, {}, {}, builder_->borderPen);
    if (borderLines(builder_->pageBorder).outer) {
        // With margins of 1440 on a page 15840 high the outer box runs from 720 to 15120. It stays
        // at least 60 twips away from the paper's top and bottom edges.
        const double outerTop = std::max(60.0, top - 720.0);
        const double outerBottom = std::min(pages_->height - 60.0, bottom + 720.0);
        Border(4, left, outerTop, right, outerBottom, {}, {}, builder_->borderPen);
    }
}

void PrintEngine::HeaderParts(const QString& text, double top, double height)
{
    if (text.isEmpty()) return;
    // Empty parts are kept, so "|x" gives an empty left part and x in the centre. Parts after the
    // third are dropped.
    const QStringList parts = text.split(QLatin1Char('|'));
    const int flags[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // Every part gets this whole band between the side margins; only its alignment places it.
    const QRectF band(settings_->marginLeft, top, pages_->width - settings_->marginLeft - settings_->marginRight,
                      height);
    for (int i = 0; i < std::min<int>(3, parts.size()); ++i) {
        if (parts[i].isEmpty()) continue;
        PageOp op;
        op.kind = PageOp::Text;
        op.rect = band;
        op.text = parts[i];
        op.font = twipsFont(settings_->headerFont);
        op.color = Color();
        // A single line: a line break in the text prints as a space, and nothing wraps out of the
        // band.
        op.flags = flags[i] | Qt::AlignBottom | Qt::TextSingleLine;
        AddOp(std::move(op));
    }
}

void PrintEngine::Border(qint32 layout, double left, double top, double right, double bottom,
                         const std::vector<double>& columns, const std::vector<double>& rows, qint32 penStyle)
{
    const BorderLines b = borderLines(layout);
    const QPen pen = penForStyle(penStyle);
    auto line = [&](double x1, double y1, double x2, double y2) {
        PageOp op;
        op.kind = PageOp::Line;
        op.pen = pen;
        op.line = QLineF(x1, y1, x2, y2);
        AddOp(std::move(op));
    };
    if (b.top) line(left, top, right, top);
    if (b.bottom) line(left, bottom, right, bottom);
    if (b.sides || b.columns) {
        line(left, top, left, bottom);
        line(right, top, right, bottom);
    }
    // Columns holds x positions on the page and rows y positions, not widths or heights.
    if (b.columns)
        for (double x : columns) line(x, top, x, bottom);
    if (b.rows)
        for (double y : rows) line(left, y, right, y);
}

void PrintEngine::AddOp(PageOp op)
{
    // Content added with no document open starts one, so that page 1 exists before the op is
    // stored.
    EnsureDoc();
    pages_->pages[static_cast<size_t>(builder_->page)].ops.push_back(std::move(op));
}

// Negative once the position is below the bottom margin, so nothing counts as fitting there.
double PrintEngine::SpaceLeft() const
{
    return PageHeight() - settings_->marginBottom - settings_->y;
}

bool PrintEngine::PlaceAnyway() const
{
    // With margins of 1440 on a page 15840 high the body is 12960, so at least 6480 must be free:
    // a fresh page passes at its top, but not once the position was moved to 8000, which leaves
    // 6400.
    const double body = PageHeight() - settings_->marginTop - settings_->marginBottom;
    return builder_->fresh && SpaceLeft() >= body / 2;
}

QColor PrintEngine::Color() const
{
    // Read when an op is made, so a later change of colour leaves recorded text as it was.
    return ui::oleColor(settings_->textColor);
}

void PrintEngine::DrawLine(double x1, double y1, double x2, double y2)
{
    PageOp op;
    op.kind = PageOp::Line;
    // Takes the pen style in force now, unlike the page border, which keeps the one copied by
    // StartDoc.
    op.pen = penForStyle(settings_->penStyle);
    op.line = QLineF(x1, y1, x2, y2);
    AddOp(std::move(op));
}

// ---- Settings -----------------------------------------------------------------

QString PrintEngine::TableSeparators() const { return settings_->separators; }
void PrintEngine::SetTableSeparators(const QString& separators)
{
    // Fewer than two characters change nothing; of a longer text the first two count.
    if (separators.size() >= 2) settings_->separators = separators.left(2);
}
qint32 PrintEngine::TableBorder() const { return settings_->tableBorder; }
void PrintEngine::SetTableBorder(qint32 border) { settings_->tableBorder = border; }

double PrintEngine::CurrentX() const { return settings_->x; }
void PrintEngine::SetCurrentX(double x) { settings_->x = x; }
double PrintEngine::CurrentY() const { return settings_->y; }
void PrintEngine::SetCurrentY(double y) { settings_->y = y; }

double PrintEngine::PageWidth() const
{
    // An open document answers with its own size, so paper or orientation chosen meanwhile does
    // not disturb the pages being built.
    if (builder_->open) return pages_->width;
    QPageSize size(static_cast<QPageSize::PageSizeId>(settings_->paperSize));
    if (!size.isValid()) size = defaultPageSize();
    const QSizeF points = size.size(QPageSize::Point);
    // Qt gives the upright size, so landscape takes the height as its width: Letter, 612 by 792
    // points, is 12240 twips wide in portrait and 15840 in landscape.
    return (settings_->orientation ? points.height() : points.width()) * kTwipsPerPoint;
}

// The counterpart of PageWidth with the sides exchanged; the two must change together.
double PrintEngine::PageHeight() const
{
    if (builder_->open) return pages_->height;
    QPageSize size(static_cast<QPageSize::PageSizeId>(settings_->paperSize));
    if (!size.isValid()) size = defaultPageSize();
    const QSizeF points = size.size(QPageSize::Point);
    return (settings_->orientation ? points.width() : points.height()) * kTwipsPerPoint;
}

double PrintEngine::MarginLeft() const { return settings_->marginLeft; }
// Negative margins become 0. Margins are not copied into the open document, so a change also moves
// the header, footer and border of the page being built.
void PrintEngine::SetMarginLeft(double twips) { settings_->marginLeft = std::max(0.0, twips); }
double PrintEngine::MarginTop() const { return settings_->marginTop; }
void PrintEngine::SetMarginTop(double twips) { settings_->marginTop = std::max(0.0, twips); }
double PrintEngine::MarginRight() const { return settings_->marginRight; }
void PrintEngine::SetMarginRight(double twips) { settings_->marginRight = std::max(0.0, twips); }
double PrintEngine::MarginBottom() const { return settings_->marginBottom; }
void PrintEngine::SetMarginBottom(double twips) { settings_->marginBottom = std::max(0.0, twips); }

qint32 PrintEngine::PaperSize() const { return settings_->paperSize; }
void PrintEngine::SetPaperSize(qint32 pageSizeId)
{
    // An id without a standard size, such as Custom, is ignored and the earlier paper stays.
    if (QPageSize(static_cast<QPageSize::PageSizeId>(pageSizeId)).isValid()) settings_->paperSize = pageSizeId;
}
qint32 PrintEngine::PaperBin() const { return settings_->paperBin; }
void PrintEngine::SetPaperBin(qint32 paperSource) { settings_->paperBin = paperSource; }

qint32 PrintEngine::PenStyle() const { return settings_->penStyle; }
// Any number is stored; penForStyle draws an unknown one solid.
void PrintEngine::SetPenStyle(qint32 style) { settings_->penStyle = style; }
qint16 PrintEngine::PageBorder() const { return settings_->pageBorder; }
void PrintEngine::SetPageBorder(qint16 border) { settings_->pageBorder = border; }
qint16 PrintEngine::TextAlign() const { return settings_->textAlign; }
void PrintEngine::SetTextAlign(qint16 align) { settings_->textAlign = align; }
bool PrintEngine::AutoRTF() const { return settings_->autoRtf; }
void PrintEngine::SetAutoRTF(bool on) { settings_->autoRtf = on; }

QString PrintEngine::Header() const { return settings_->header; }
// Stored with its "%d" in place: FinishPage fills the number into a copy, so each page gets its
// own.
void PrintEngine::SetHeader(const QString& text) { settings_->header = text; }
QString PrintEngine::Footer() const { return settings_->footer; }
void PrintEngine::SetFooter(const QString& text) { settings_->footer = text; }

QString PrintEngine::HdrFontName() const { return settings_->headerFont.name; }
void PrintEngine::SetHdrFontName(const QString& name) { settings_->headerFont.name = name; }
double PrintEngine::HdrFontSize() const { return settings_->headerFont.size; }
void PrintEngine::SetHdrFontSize(double points)
{
    // A size of zero or less is ignored and the earlier one stays.
    if (points > 0) settings_->headerFont.size = points;
}
bool PrintEngine::HdrFontBold() const { return settings_->headerFont.bold; }
void PrintEngine::SetHdrFontBold(bool on) { settings_->headerFont.bold = on; }
bool PrintEngine::HdrFontItalic() const { return settings_->headerFont.italic; }
void PrintEngine::SetHdrFontItalic(bool on) { settings_->headerFont.italic = on; }
bool PrintEngine::HdrFontStrikethru() const { return settings_->headerFont.strike; }
void PrintEngine::SetHdrFontStrikethru(bool on) { settings_->headerFont.strike = on; }
bool PrintEngine::HdrFontUnderline() const { return settings_->headerFont.underline; }
void PrintEngine::SetHdrFontUnderline(bool on) { settings_->headerFont.underline = on; }

QString PrintEngine::FontName() const { return settings_->bodyFont.name; }
void PrintEngine::SetFontName(const QString& name) { settings_->bodyFont.name = name; }
double PrintEngine::FontSize() const { return settings_->bodyFont.size; }
void PrintEngine::SetFontSize(double points)
{
    // Ignores zero and negative sizes, as for the header font.
    if (points > 0) settings_->bodyFont.size = points;
}
bool PrintEngine::FontBold() const { return settings_->bodyFont.bold; }
void PrintEngine::SetFontBold(bool on) { settings_->bodyFont.bold = on; }
bool PrintEngine::FontItalic() const { return settings_->bodyFont.italic; }
void PrintEngine::SetFontItalic(bool on) { settings_->bodyFont.italic = on; }
bool PrintEngine::FontStrikethru() const { return settings_->bodyFont.strike; }
void PrintEngine::SetFontStrikethru(bool on) { settings_->bodyFont.strike = on; }
bool PrintEngine::FontUnderline() const { return settings_->bodyFont.underline; }
void PrintEngine::SetFontUnderline(bool on) { settings_->bodyFont.underline = on; }

qint32 PrintEngine::TextColor() const { return settings_->textColor; }
void PrintEngine::SetTextColor(qint32 color) { settings_->textColor = color; }

qint16 PrintEngine::Copies() const { return settings_->copies; }
void PrintEngine::SetCopies(qint16 copies) { settings_->copies = copies; }
qint32 PrintEngine::Collate() const { return settings_->collate; }
void PrintEngine::SetCollate(qint32 collate) { settings_->collate = collate; }
qint16 PrintEngine::PrintQuality() const { return settings_->quality; }
void PrintEngine::SetPrintQuality(qint16 quality) { settings_->quality = quality; }
qint16 PrintEngine::Orientation() const { return settings_->orientation; }
// Reduced to 0 or 1, so any other non-zero value reads back as 1.
void PrintEngine::SetOrientation(qint16 orientation) { settings_->orientation = orientation ? 1 : 0; }

// ---- Pages ---------------------------------------------------------------------

qint32 PrintEngine::PageCount() const { return static_cast<qint32>(pages_->pages.size()); }
// The index is -1 until page 1 begins, so a docStarted handler reads 0.
qint32 PrintEngine::CurrentPage() const { return builder_->page + 1; }

} // namespace print
