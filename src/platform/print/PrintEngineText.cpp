#include "platform/print/PrintEngine.h"

#include "platform/print/PrintEngineState.h"
#include "platform/rtf/Reader.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QTextLayout>
#include <QVariant>
#include <algorithm>

namespace print {

namespace {

constexpr double kTabStop = 720.0;
constexpr double kSmallestWidth = 720.0;

bool startsRtf(const QString& text)
{
    return text.startsWith(QLatin1String("{\\rtf"));
}

Qt::Alignment alignmentOf(int align)
{
    switch (align) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

// A place where a document may be cut between pages: the top of a line
// that no other line reaches over, and where that line's text begins.
struct Cut {
    double y = 0;
    int position = 0;         // in the document; -1 for the document's end
    bool blockStart = false;  // the line is the first of its paragraph
    bool blank = false;       // the line is an empty paragraph
};

// The cuts of a document in ascending order, the document's end last.
std::vector<Cut> cutPoints(QTextDocument& document)
{
    struct Span {
        double top;
        double bottom;
        int position;
        bool blockStart;
        bool blank;
    };
    std::vector<Span> lines;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        const QTextLayout* text = block.layout();
        if (!text) continue;
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const double top = rect.top() + line.y();
            lines.push_back({top, top + line.height(), block.position() + line.textStart(), i == 0, block.length() <= 1});
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Span& a, const Span& b) { return a.top < b.top; });
    std::vector<Cut> cuts;
    double reached = 0.0;
    for (const Span& line : lines) {
        if (line.top > 0.0 && line.top + 0.5 >= reached && (cuts.empty() || line.top > cuts.back().y))
            cuts.push_back({line.top, line.position, line.blockStart, line.blank});
        reached = std::max(reached, line.bottom);
    }
    const double end = std::max(reached, layout->documentSize().height());
    if (cuts.empty() || end > cuts.back().y) cuts.push_back({end, -1, false, false});
    else cuts.back().position = -1;
    return cuts;
}

// A document of its own for each page lets a page hold only its own lines
// (a clipped line would still be in the page's text). Tables are kept
// whole in one document and clipped instead.
bool splittable(QTextDocument& document)
{
    return document.rootFrame()->childFrames().isEmpty();
}

// A page's part of a longer document. Pictures are looked up in the
// whole document, which it keeps alive.
class SliceDocument : public QTextDocument {
public:
    explicit SliceDocument(std::shared_ptr<QTextDocument> whole) : whole_(std::move(whole)) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QVariant found = whole_->resource(type, name);
        return found.isValid() ? found : QTextDocument::loadResource(type, name);
    }

private:
    std::shared_ptr<QTextDocument> whole_;
};

// The part of `whole` from cut `from` (nullptr: its start) to cut `to`
// (nullptr: its end) as a document of its own, laid out at the same width.
// A paragraph cut in two continues without its first-line indent, space
// above and bullet.
std::shared_ptr<QTextDocument> sliceOf(const std::shared_ptr<QTextDocument>& whole, const Cut* from, const Cut* to)
{
    const int begin = from ? from->position : 0;
    const int end = to && to->position >= 0 ? (to->blockStart ? to->position - 1 : to->position)
                                             : whole->characterCount() - 1;
    QTextCursor source(whole.get());
    source.setPosition(begin);
    source.setPosition(end, QTextCursor::KeepAnchor);
    const QTextDocumentFragment part = source.selection();

    auto slice = std::make_shared<SliceDocument>(whole);
    slice->setPageSize(QSizeF(0, 0));
    slice->documentLayout()->setPaintDevice(layoutDevice());
    slice->setDocumentMargin(0);
    slice->setUndoRedoEnabled(false);
    slice->setDefaultFont(whole->defaultFont());
    slice->setDefaultTextOption(whole->defaultTextOption());
    QTextCursor cursor(slice.get());
    cursor.insertFragment(part);
    if (from && !from->blockStart) {
        const QTextBlock block = whole->findBlock(begin);
        QTextBlockFormat format = block.blockFormat();
        format.setTextIndent(0);
        format.setTopMargin(0);
        format.setObjectIndex(-1);
        cursor.movePosition(QTextCursor::Start);
        cursor.setBlockFormat(format);
    }
    slice->setTextWidth(whole->textWidth());
    return slice;
}

} // namespace

std::shared_ptr<QTextDocument> PrintEngine::TextDocument(const QString& text, const FontSettings& font,
                                                         double width, int alignment) const
{
    auto document = newDocument();
    QTextOption option;
    option.setTabStopDistance(kTabStop);
    option.setAlignment(alignmentOf(alignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setDefaultFont(pointFont(font));

    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (plain.endsWith(QLatin1Char('\n'))) plain.chop(1);

    QTextCharFormat format;
    format.setFont(pointFont(font));
    format.setForeground(Color());
    QTextCursor cursor(document.get());
    cursor.insertText(plain, format);
    document->setTextWidth(std::max(width, 1.0));
    return document;
}

std::shared_ptr<QTextDocument> PrintEngine::RichDocument(const QString& rtfText, double width) const
{
    auto document = newDocument();
    QTextOption option;
    option.setTabStopDistance(kTabStop);
    document->setDefaultTextOption(option);
    document->setDefaultFont(pointFont(settings_->bodyFont));
    rtf::read(rtf::bytesOf(rtfText), *document);
    document->setTextWidth(std::max(width, 1.0));
    return document;
}

void PrintEngine::AddText(const QString& text)
{
    EnsureDoc();
    const double x = settings_->x;
    const double width = std::max(kSmallestWidth, PageWidth() - settings_->marginRight - x);
    if (settings_->autoRtf && startsRtf(text))
        PlaceDocument(RichDocument(text, width), x);
    else
        PlaceDocument(TextDocument(text, settings_->bodyFont, width, settings_->textAlign), x);
}

void PrintEngine::AddRichText(const QString& rtfText)
{
    EnsureDoc();
    const double x = settings_->x;
    const double width = std::max(kSmallestWidth, PageWidth() - settings_->marginRight - x);
    PlaceDocument(RichDocument(rtfText, width), x);
}

void PrintEngine::PlaceDocument(const std::shared_ptr<QTextDocument>& document, double x)
{
    const bool split = splittable(*document);
    const std::vector<Cut> cuts = cutPoints(*document);
    double start = 0.0;
    size_t next = 0;              // the first cut below `start`
    const Cut* previous = nullptr;  // the cut at `start`
    while (next < cuts.size()) {
        const double space = SpaceLeft();
        // The lowest cut that fits in the space left.
        size_t fit = next;
        while (fit < cuts.size() && cuts[fit].y - start <= space + 0.5) ++fit;
        size_t cut;
        if (fit > next) {
            cut = fit - 1;
        } else if (!PlaceAnyway()) {
            NewPage();
            continue;
        } else {
            cut = next; // taller than a page: it goes here all the same
        }
        const bool whole = cut + 1 == cuts.size() && !previous;
        const double height = cuts[cut].y - start;
        PageOp op;
        op.kind = PageOp::Document;
        op.color = Color();
        if (!split || whole) {
            op.document = document;
            op.offset = QPointF(x, settings_->y - start);
            op.clip = QRectF(-x, start, pages_->width + x, height);
        } else {
            op.document = sliceOf(document, previous, cut + 1 == cuts.size() ? nullptr : &cuts[cut]);
            op.offset = QPointF(x, settings_->y);
            op.clip = QRectF(-x, 0, pages_->width + x, std::max(height, op.document->size().height()));
        }
        AddOp(std::move(op));
        builder_->fresh = false;
        settings_->y += height;
        start = cuts[cut].y;
        previous = &cuts[cut];
        next = cut + 1;
        // Empty lines where the page is cut are left out: the next page
        // starts with text, at the same height as every other page.
        while (next < cuts.size() && previous->blank) {
            start = cuts[next].y;
            previous = &cuts[next];
            ++next;
        }
        if (next < cuts.size()) NewPage();
    }
    settings_->x = settings_->marginLeft;
}

} // namespace print
