#pragma once

#include "platform/print/PageList.h"
#include "platform/print/PrintEngine.h"

#include <QFont>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <memory>

class QTextDocument;

// The engine's settings and the state of the document being built.
namespace print {

struct FontSettings {
    QString name = QStringLiteral("Times New Roman");
    double size = 12.0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool underline = false;
};

struct PrintEngine::Settings {
    bool preview = false;
    QString separators = QStringLiteral("|^");
    qint32 tableBorder = 0;
    double x = 1440.0;
    double y = 1440.0;
    double marginLeft = 1440.0;
    double marginTop = 1440.0;
    double marginRight = 1440.0;
    double marginBottom = 1440.0;
    qint32 paperSize = 0;
    qint32 paperBin = 0;
    qint32 penStyle = 0;
    qint16 pageBorder = 0;
    qint16 textAlign = 0;
    bool autoRtf = false;
    QString header;
    QString footer;
    FontSettings headerFont;
    FontSettings bodyFont;
    qint32 textColor = 0;
    qint16 copies = 1;
    qint32 collate = 0;
    qint16 quality = 0;
    qint16 orientation = 0;
    QString device;        // "" until first asked: the system's default
    QStringList printers;  // the installed printers, as last listed
    bool printersListed = false;
    QString outputFile;
    bool ownerOnly = false;
    double zoom = 100.0;
    qint32 zoomMode = 0;
    qint32 previewPage = 0;
};

struct PrintEngine::Builder {
    bool open = false;
    // The page being built (0-based) in pages_.
    int page = -1;
    // Nothing has been placed on the page yet: an item too tall for the
    // space left goes here anyway instead of beginning yet another page.
    bool fresh = true;
    // The page border and its pen, fixed when the document starts.
    qint16 pageBorder = 0;
    qint32 borderPen = 0;
};

// The border layouts 0-9 as lines.
struct BorderLines {
    bool top = false;
    bool bottom = false;
    bool sides = false;   // the outer left and right edges
    bool columns = false; // the lines between the columns (tables)
    bool rows = false;    // the lines between the rows (tables)
    bool outer = false;   // around header and footer too (pages)
};
BorderLines borderLines(qint32 layout);

// A font with its pixel size in twips, for text drawn directly.
QFont twipsFont(const FontSettings& font);
// A font in points, for documents laid out on the layout device.
QFont pointFont(const FontSettings& font);

// A new empty document for the layout device, with no margin, laid out
// only once it is given a width (setTextWidth).
std::shared_ptr<QTextDocument> newDocument();

// The page size used when none was chosen: Letter where the system
// measures in inches, A4 elsewhere.
QPageSize defaultPageSize();

} // namespace print
