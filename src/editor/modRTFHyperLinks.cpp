#include "editor/modRTFHyperLinks.h"

#include "core/ErrorInfo.h"
#include "core/clsInternet.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/Twips.h"

#include <QCursor>
#include <QPoint>
#include <QUrl>
#include <algorithm>

namespace modRTFHyperLinks {

QString WordUnderMouse;

namespace {

// How much text around a position is read at first; a longer word reads
// more.
constexpr int kFirstReach = 64;

// Links are blue (a stored colour value: blue, green, red).
constexpr qint32 kLinkColor = 0xFF0000;

bool isSpace(QChar c) { return c == QLatin1Char(' '); }
bool isCR(QChar c) { return c == QLatin1Char('\r'); }
bool isLF(QChar c) { return c == QLatin1Char('\n'); }

// A piece of the box's Text: the characters from `base` on.
struct Piece {
    int base = 0;
    QString text;
    bool reachesEnd = false;  // the piece runs to the end of the Text

    bool holds(int offset) const { return offset >= base && offset < base + text.size(); }
    QChar at(int offset) const { return text.at(offset - base); }
};

Piece readPiece(const ui::RichTextBox& box, int from, int to)
{
    Piece piece;
    piece.base = std::max(from, 0);
    const int length = std::max(to - piece.base, 0);
    piece.text = box.TextMid(piece.base, length);
    piece.reachesEnd = piece.text.size() < length;
    return piece;
}

// The run of characters around `at` that holds no stop: its first offset,
// and the offset after its last. Both walks begin at `at` itself, so when
// it is a stop the run is empty (its start is after its end). Reads the
// Text around `at` only, more as long as the run goes on.
template <class BackStop, class ForwardStop>
std::pair<int, int> runAround(const ui::RichTextBox& box, int at, BackStop backStop, ForwardStop forwardStop)
{
    for (int reach = kFirstReach;; reach *= 2) {
        const Piece piece = readPiece(box, at - reach, at + reach);
        if (!piece.holds(at) && piece.reachesEnd) return {at + 1, at};
        int before = at;
        while (piece.holds(before) && !backStop(piece.at(before))) --before;
        int after = at;
        while (piece.holds(after) && !forwardStop(piece.at(after))) ++after;
        // Each walk ended on a stop or at an end of the Text, not at an end
        // of the piece read.
        const bool startFound = before < 0 || piece.holds(before);
        const bool endFound = piece.holds(after) || piece.reachesEnd;
        if (startFound && endFound) return {before + 1, after};
    }
}

QString textOf(const ui::RichTextBox& box, int start, int end)
{
    return end > start ? box.TextMid(start, end - start) : QString();
}

} // namespace

bool IsLinkWord(const QString& word)
{
    return word.startsWith(QLatin1String("http:")) || word.startsWith(QLatin1String("https:")) ||
           word.startsWith(QLatin1String("www.")) || word.startsWith(QLatin1String("mailto:")) ||
           word.contains(QLatin1Char('@'));
}

QUrl LinkTarget(const QString& word)
{
    QString target;
    if (word.startsWith(QLatin1String("http:")) || word.startsWith(QLatin1String("https:")) ||
        word.startsWith(QLatin1String("mailto:")))
        target = word;
    else if (word.startsWith(QLatin1String("www.")))
        target = QStringLiteral("http://") + word;
    else if (word.contains(QLatin1Char('@')))
        target = QStringLiteral("mailto:") + word;
    else
        return QUrl();
    const QUrl url(target);
    if (!url.isValid()) return QUrl();
    const QString scheme = url.scheme();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
    return web || mail ? url : QUrl();
}

QString GetLinkUnderMouse(ui::RichTextBox* box, double x, double y)
{
    if (!box) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    const QPoint pixel(ui::twips(x), ui::twipsY(y));
    // The character under the mouse is at p; the one before it at p - 1.
    const int p = box->CharFromPos(pixel);
    if (p < 1) return QString();
    const QString under = box->TextMid(p, 1);
    if (!under.isEmpty() && isCR(under.at(0))) {
        box->setToolTip(QString());
        box->SetMousePointer(ui::RichTextBox::rtfDefault);
        return QString();
    }
    // The word runs back from the character before the mouse to a space or
    // a line end, and on to a space or a line end: so on a word's first
    // character there is none, and from its second character up to the
    // space after it the whole word is found.
    const auto [start, end] = runAround(
        *box, p - 1, [](QChar c) { return isSpace(c) || isCR(c) || isLF(c); },
        [](QChar c) { return isSpace(c) || isCR(c) || isLF(c); });
    const QString word = textOf(*box, start, end);
    if (IsLinkWord(word)) {
        box->SetMouseIcon(QCursor(Qt::PointingHandCursor));
        box->SetMousePointer(ui::RichTextBox::rtfCustom);
    } else {
        box->SetMousePointer(ui::RichTextBox::rtfDefault);
    }
    return word;
}

void TrackWordUnderMouse(ui::RichTextBox* box, double x, double y)
{
    try {
        WordUnderMouse = GetLinkUnderMouse(box, x, y);
    } catch (...) {
        WordUnderMouse.clear();
    }
}

void OpenLinkUnderMouse()
{
    const QUrl url = LinkTarget(WordUnderMouse);
    if (!url.isValid()) return;
    clsInternet().LaunchInternet(url.toString(QUrl::FullyEncoded), QString());
}

LinkWord LinkWordBefore(const ui::RichTextBox& box, int end)
{
    if (end <= 0) return {};
    // Back to a space or a line feed; a paragraph break ends in one.
    const int start = runAround(
        box, end - 1, [](QChar c) { return isSpace(c) || isLF(c); }, [](QChar) { return true; }).first;
    if (start >= end) return {};
    const QString word = textOf(box, start, end);
    if (!IsLinkWord(word)) return {};
    return {start, word};
}

void MarkLinkBeforeCaret(ui::RichTextBox& box, int typed)
{
    const int caret = box.SelStart();
    const LinkWord link = LinkWordBefore(box, caret - typed);
    if (link.start < 0) return;
    try {
        box.SetSelStart(link.start);
        box.SetSelLength(static_cast<int>(link.word.size()));
        box.SetSelColor(kLinkColor);
        box.SetSelUnderline(true);
    } catch (...) {
    }
    box.SetSelStart(caret);
}

} // namespace modRTFHyperLinks
