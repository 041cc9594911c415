/*
 * Lays out tables and adds them to the pages being built, breaking between rows. Text input is
 * first split into rows and cells; the main AddTable() then works in two passes. The first builds
 * and measures the rows, header first, while tableCell handlers can step in; the second places
 * them at settings_->y, starts new pages and repeats the header there. Borders are drawn per page
 * segment, once its rows are known. EnsureDoc() has to come first, as placing needs an open page.
 */
#include "platform/print/PrintEngine.h"

#include "platform/print/PrintEngineState.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <algorithm>

namespace print {

namespace {

constexpr double kDefaultWidth = 720.0;
constexpr double kExtraColumnWidth = 1440.0;
constexpr double kPadX = 72.0;
constexpr double kPadY = 36.0;

struct Column {
    int alignment = 0; // as TextAlign: 0 left, 1 right, 2 centre
    bool wrap = false;
    double width = kDefaultWidth;
};

// "<-2000|>1440|^500": alignment marks, an optional "-" (wrap), the width.
std::vector<Column> parseFormat(const QString& format)
{
    // The example gives a left column of 2000 that wraps, a right one of 1440 and a centred one of
    // 500. Of several alignment marks the last wins. A missing, unreadable or non-positive width
    // becomes 720, so "||" still describes three columns.
    std::vector<Column> columns;
    if (format.isEmpty()) return columns;
    for (const QString& description : format.split(QLatin1Char('|'))) {
        Column column;
        int i = 0;
        for (; i < description.size(); ++i) {
            const QChar c = description[i];
            if (c == QLatin1Char('<')) column.alignment = 0;
            else if (c == QLatin1Char('>')) column.alignment = 1;
            else if (c == QLatin1Char('^')) column.alignment = 2;
            else break;
        }
        if (i < description.size() && description[i] == QLatin1Char('-')) {
            column.wrap = true;
            ++i;
        }
        bool ok = false;
        const double width = description.mid(i).trimmed().toDouble(&ok);
        column.width = ok && width > 0 ? width : kDefaultWidth;
        columns.push_back(column);
    }
    return columns;
}

PrintEngine::TableRows splitRows(const QString& text, QChar cell, QChar row)
{
    PrintEngine::TableRows rows;
    if (text.isEmpty()) return rows;
    QStringList lines = text.split(row);
    // A closing separator ends the last row instead of starting an empty one: "a|b^c^" with "|"
    // and "^" gives the rows [a, b] and [c]. A second one at the end does leave an empty row.
    if (text.endsWith(row)) lines.removeLast();
    for (const QString& line : lines) rows.push_back(line.split(cell));
    return rows;
}

// A cell: rich text as a document, plain text as text drawn in the cell.
struct BuiltCell {
    // Null for a plain cell; place() tells the two kinds apart by this, and the text, font and
    // flags count only then.
    std::shared_ptr<QTextDocument> document;
    QString text;
    QFont font;
    int flags = 0;
    double x = 0;
    double width = 0;
};

int alignmentFlags(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

struct BuiltRow {
    std::vector<BuiltCell> cells;
    double height = 0;
};

} // namespace

void PrintEngine::AddTable(const QString& format, const QString& header, const QString& body)
{
    // Both separators are needed, so a shorter setting falls back to the default pair. The format
    // string is split at "|" whatever is set here.
    const QString separators = settings_->separators.size() >= 2 ? settings_->separators : QStringLiteral("|^");
    AddTable(format, splitRows(header, separators[0], separators[1]), splitRows(body, separators[0], separators[1]));
}

void PrintEngine::AddTable(const QString& format, const TableRows& header, const TableRows& body,
                           const RichCells& richBody)
{
    EnsureDoc();
    if (header.empty() && body.empty()) return;
    std::vector<Column> columns = parseFormat(format);
    size_t widest = 0;
    for (const auto* rows : {&header, &body})
        for (const QStringList& row : *rows) widest = std::max(widest, static_cast<size_t>(row.size()));
    while (columns.size() < widest) columns.push_back({0, true, kExtraColumnWidth});

    const double left = settings_->x;
    // Running column edges: starting at 1440, widths of 2000, 1440 and 500 give 1440, 3440, 4880
    // and 5380.
    std::vector<double> edges{left};
    for (const Column& column : columns) edges.push_back(edges.back() + column.width);
    const double right = edges.back();
    const std::vector<double> inner(edges.begin() + 1, edges.end() - 1);

    // A tableCell handler may change the body font for a cell. Such a change carries on to the
    // cells after it and is undone once all rows are built.
    const FontSettings savedFont = settings_->bodyFont;
    int rowNumber = 0;
    auto build = [&](const QStringList& values, const std::vector<bool>& rich) {
        // Rows are numbered from 1 across header and body, so after one header row the first body
        // row is 2.
        ++rowNumber;
        BuiltRow row;
        for (int c = 0; c < values.size(); ++c) {
            const Column& column = columns[static_cast<size_t>(c)];
            QString text = values[c];
            // Sent before the text is measured and the font is read, so that a handler's font
            // change takes part in the row height.
            emit tableCell(rowNumber, c + 1, text);
            // Padding takes 72 on each side: a column of 2000 leaves 1856. The floor of 1 keeps
            // very narrow columns from giving a negative width.
            const double width = std::max(1.0, column.width - 2 * kPadX);
            BuiltCell cell;
            cell.x = edges[static_cast<size_t>(c)];
            cell.width = column.width;
            const bool richCell = static_cast<size_t>(c) < rich.size() && rich[static_cast<size_t>(c)];
            // A cell is rich when the caller marks it, or when autoRtf is on and the text opens
            // like RTF. The column's alignment and wrap mark are not passed on to such a cell.
            if (richCell || (settings_->autoRtf && text.startsWith(QLatin1String("{\\rtf")))) {
                cell.document = RichDocument(text, width);
                row.height = std::max(row.height, cell.document->size().height() + 2 * kPadY);
            } else {
                cell.font = twipsFont(settings_->bodyFont);
                const QFontMetricsF metrics(cell.font, layoutDevice());
                // Pairs go first; the other way round, "\r\n" would become two line breaks.
                text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                if (column.wrap) {
                    cell.flags = alignmentFlags(column.alignment) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
                } else {
                    // What does not fit is left out, marked by an ellipsis.
                    QStringList lines = text.split(QLatin1Char('\n'));
                    // Shortened line by line, so each line that is too long gets its own ellipsis
                    // and the breaks survive.
                    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, width);
                    text = lines.join(QLatin1Char('\n'));
                    cell.flags = alignmentFlags(column.alignment) | Qt::AlignTop | Qt::TextExpandTabs;
                }
                cell.text = text;
                // Measured in a rectangle far taller than any cell, with the flags used for
                // drawing, so wrapped lines are counted as they will appear. The next line gives
                // an empty cell the height of one line.
                const double height = metrics.boundingRect(QRectF(0, 0, width, 1e7), cell.flags, text).height();
                row.height = std::max(row.height, std::max(height, metrics.height()) + 2 * kPadY);
            }
            row.cells.push_back(std::move(cell));
        }
        if (row.cells.empty()) row.height = 2 * kPadY;
        return row;
    };
    std::vector<BuiltRow> headerRows;
    for (const QStringList& values : header) headerRows.push_back(build(values, {}));
    std::vector<BuiltRow> bodyRows;
    // richBody may be shorter than the body; rows beyond its end have no marked cells.
    for (size_t i = 0; i < body.size(); ++i)
        bodyRows.push_back(build(body[i], i < richBody.size() ? richBody[i] : std::vector<bool>()));
    settings_->bodyFont = savedFont;

    // The part of the table on the page being built.
    const qint32 border = settings_->tableBorder;
    const qint32 pen = settings_->penStyle;
    double segmentTop = settings_->y;
    std::vector<double> rowLines;
    auto closeSegment = [&]() {
        // Without a row in the segment there is nothing to frame.
        if (settings_->y > segmentTop)
            Border(border, left, segmentTop, right, settings_->y, inner, rowLines, pen);
        rowLines.clear();
    };
    auto place = [&](const BuiltRow& row) {
        // A line belongs above each row except the first of a segment, where the top border runs.
        if (settings_->y > segmentTop) rowLines.push_back(settings_->y);
        for (const BuiltCell& cell : row.cells) {
            PageOp op;
            op.color = Color();
            if (cell.document) {
                op.kind = PageOp::Document;
                op.document = cell.document;
                op.offset = QPointF(cell.x + kPadX, settings_->y + kPadY);
                // The clip is relative to the offset, which lies inside the padding; starting at
                // -72, -36 makes it cover the whole cell.
                op.clip = QRectF(-kPadX, -kPadY, cell.width, row.height);
            } else {
                // An empty cell needs no drawing, but its height is already part of the row's.
                if (cell.text.isEmpty()) continue;
                op.kind = PageOp::Text;
                op.text = cell.text;
                op.font = cell.font;
                op.flags = cell.flags;
                op.rect = QRectF(cell.x + kPadX, settings_->y + kPadY, cell.width - 2 * kPadX, row.height - 2 * kPadY);
            }
            AddOp(std::move(op));
        }
        settings_->y += row.height;
        builder_->fresh = false;
    };
    // Half a twip of tolerance keeps rounding in the added heights from pushing a row that just
    // fits to the next page.
    auto fits = [&](const BuiltRow& row) { return row.height <= SpaceLeft() + 0.5; };

    for (const BuiltRow& row : headerRows) {
        if (!fits(row) && !PlaceAnyway()) {
            // The border belongs to the page being left, so the segment is closed before
            // NewPage(). The new top is read after it, once y has moved.
            closeSegment();
            NewPage();
            segmentTop = settings_->y;
        }
        place(row);
    }
    for (const BuiltRow& row : bodyRows) {
        if (!fits(row) && !PlaceAnyway()) {
            closeSegment();
            NewPage();
            segmentTop = settings_->y;
            // The repeated header and the row after it are placed without another test, so a row
            // taller than the page cannot go on starting pages.
            for (const BuiltRow& repeated : headerRows) place(repeated);
        }
        place(row);
    }
    closeSegment();
    // What follows starts at the left margin, with y just below the last row.
    settings_->x = settings_->marginLeft;
}

} // namespace print
