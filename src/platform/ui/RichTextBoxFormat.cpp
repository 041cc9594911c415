// The Sel* formatting properties of the rich text box.
#include "platform/ui/RichTextBox.h"

#include "platform/rtf/Properties.h"
#include "platform/ui/OleColor.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <cmath>

namespace ui {

namespace {

// The one value all items give, or none when they differ.
template <typename T, typename Items, typename Get>
std::optional<T> common(const Items& items, Get get)
{
    // Empty until the first item is read, so an empty list also gives no value. One differing item
    // is enough to end the search, as for formats bold, bold, plain: the third gives no value.
    std::optional<T> value;
    for (const auto& item : items) {
        T v = get(item);
        if (!value) value = std::move(v);
        else if (!(*value == v)) return std::nullopt;
    }
    return value;
}

// Rounds to the nearest twip, since a plain cast would cut a product of 719.9999 down to 719
// instead of 720.
int toTwipsValue(double units) { return static_cast<int>(std::lround(units * rtf::kTwipsPerUnit)); }

} // namespace

// Gives one format per run of equally formatted text, not per character. Without a selection it is
// the caret's format, which is how the Sel* getters report the formatting of text typed next.
std::vector<QTextCharFormat> RichTextBox::selectionFormats() const
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) return {c.charFormat()};
    const int from = c.selectionStart(), to = c.selectionEnd();
    std::vector<QTextCharFormat> formats;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // The first and last paragraphs can hold runs outside the selection. For a selection
            // from 5 to 8, a run over 0 to 5 and one starting at 8 are skipped, while a run over 4
            // to 6 counts although it is only partly selected.
            if (f.position() + f.length() <= from || f.position() >= to) continue;
            formats.push_back(f.charFormat());
        }
    }
    if (formats.empty()) formats.push_back(c.charFormat());   // only paragraph breaks selected
    return formats;
}

// Without a selection both ends are the caret, so the result is the caret's paragraph. With
// paragraphs starting at 0 and 6, a selection from 2 to 6 gives the first alone and one from 2 to
// 7 gives both.
std::vector<QTextBlock> RichTextBox::selectionBlocks() const
{
    const QTextCursor c = textCursor();
    const int from = c.selectionStart(), to = c.selectionEnd();
    std::vector<QTextBlock> blocks;
    QTextBlock last = document()->findBlock(to);
    // A selection that ends where a paragraph starts does not reach into it.
    if (to > from && last.position() == to && last.previous().isValid()) last = last.previous();
    for (QTextBlock b = document()->findBlock(from); b.isValid(); b = b.next()) {
        blocks.push_back(b);
        if (b == last) break;
    }
    return blocks;
}

// Merging changes only the properties set in the format passed in, so each setter fills in just
// its own and leaves mixed fonts, sizes and colours in the selection as they were. Without a
// selection it changes the format of the text typed next.
void RichTextBox::mergeSelection(const QTextCharFormat& format)
{
    mergeCurrentCharFormat(format);
}

// ---- character formatting ----

std::optional<bool> RichTextBox::SelBold() const
{
    // Weights between Medium and Bold, such as DemiBold, read as bold too, although SetSelBold
    // writes only Bold or Normal.
    return common<bool>(selectionFormats(), [](const QTextCharFormat& f) { return f.fontWeight() > QFont::Medium; });
}

void RichTextBox::SetSelBold(bool on)
{
    // Runs before anything is changed, so a refused call leaves the selection as it was. The other
    // setters keep this order, except SetSelProtected, which makes no check.
    requireUnprotected();
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeSelection(f);
}

std::optional<bool> RichTextBox::SelItalic() const
{
    return common<bool>(selectionFormats(), [](const QTextCharFormat& f) { return f.fontItalic(); });
}

void RichTextBox::SetSelItalic(bool on)
{
    requireUnprotected();
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeSelection(f);
}

std::optional<bool> RichTextBox::SelUnderline() const
{
    return common<bool>(selectionFormats(), [](const QTextCharFormat& f) { return f.fontUnderline(); });
}

void RichTextBox::SetSelUnderline(bool on)
{
    requireUnprotected();
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeSelection(f);
}

std::optional<bool> RichTextBox::SelStrikeThru() const
{
    return common<bool>(selectionFormats(), [](const QTextCharFormat& f) { return f.fontStrikeOut(); });
}

void RichTextBox::SetSelStrikeThru(bool on)
{
    requireUnprotected();
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    mergeSelection(f);
}

std::optional<bool> RichTextBox::SelProtected() const
{
    return common<bool>(selectionFormats(), [](const QTextCharFormat& f) { return f.boolProperty(rtf::kProtected); });
}

// Protection itself may always be switched, or protected text could never
// be unprotected.
void RichTextBox::SetSelProtected(bool on)
{
    QTextCharFormat f;
    // Switching protection off stores an explicit false, because a merge cannot remove a property
    // the text already has. Text that lacks the property reads as false as well.
    f.setProperty(rtf::kProtected, on);
    mergeSelection(f);
}

std::optional<qint32> RichTextBox::SelColor() const
{
    return common<qint32>(selectionFormats(), [](const QTextCharFormat& f) {
        // Text without a colour of its own reads as 0, so it does not count as mixed beside text
        // whose stored colour is 0.
        if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush) return qint32(0);
        return toOleColor(f.foreground().color());
    });
}

void RichTextBox::SetSelColor(qint32 color)
{
    requireUnprotected();
    QTextCharFormat f;
    f.setForeground(oleColor(color));
    mergeSelection(f);
}

std::optional<QString> RichTextBox::SelFontName() const
{
    // Text that names no family takes the document's, so it matches text set explicitly to that
    // same family.
    const QString fallback = document()->defaultFont().family();
    return common<QString>(selectionFormats(), [&](const QTextCharFormat& f) {
        const QStringList families = f.fontFamilies().toStringList();
        return families.isEmpty() ? fallback : families.first();
    });
}

void RichTextBox::SetSelFontName(const QString& name)
{
    requireUnprotected();
    QTextCharFormat f;
    f.setFontFamilies(QStringList{name});
    mergeSelection(f);
}

std::optional<double> RichTextBox::SelFontSize() const
{
    const double fallback = document()->defaultFont().pointSizeF();
    const double dpi = logicalDpiY();
    return common<double>(selectionFormats(), [&](const QTextCharFormat& f) {
        // A size in points wins over one in pixels. At 96 dpi, 16 pixels read as 16 * 72 / 96 = 12
        // points.
        if (f.hasProperty(QTextFormat::FontPointSize)) return f.fontPointSize();
        // Pasted HTML may give sizes in pixels.
        if (f.hasProperty(QTextFormat::FontPixelSize)) return f.intProperty(QTextFormat::FontPixelSize) * 72.0 / dpi;
        return fallback;
    });
}

void RichTextBox::SetSelFontSize(double points)
{
    requireUnprotected();
    // Zero and negative sizes are ignored, but only after the protection check, so they still
    // raise the error on protected text.
    if (points <= 0) return;
    QTextCharFormat f;
    // Larger sizes are cut to the limit: 2000 is stored as 1638.
    f.setFontPointSize(std::min(points, 1638.0));
    mergeSelection(f);
}

// ---- paragraph formatting ----

std::optional<int> RichTextBox::SelAlignment() const
{
    return common<int>(selectionBlocks(), [](const QTextBlock& b) {
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight) return int(rtfRight);
        if (a & Qt::AlignHCenter) return int(rtfCenter);
        // Justified paragraphs also read as left.
        return int(rtfLeft);
    });
}

void RichTextBox::SetSelAlignment(int alignment)
{
    requireUnprotected();
    QTextBlockFormat f;
    // Values other than rtfRight and rtfCenter are taken as left.
    f.setAlignment(alignment == rtfRight ? Qt::AlignRight : alignment == rtfCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    QTextCursor c = textCursor();
    c.mergeBlockFormat(f);
    setTextCursor(c);
}

std::optional<bool> RichTextBox::SelBullet() const
{
    // Membership of any list counts, so a numbered paragraph reads as bulleted too.
    return common<bool>(selectionBlocks(), [](const QTextBlock& b) { return b.textList() != nullptr; });
}

void RichTextBox::SetSelBullet(bool on)
{
    requireUnprotected();
    QTextCursor c = textCursor();
    // Joins the changes to all paragraphs into one undo step. The protection check comes first, so
    // its error cannot leave the edit block open.
    c.beginEditBlock();
    const std::vector<QTextBlock> blocks = selectionBlocks();
    if (on) {
        QTextList* list = nullptr;
        // A disc list directly above the selection is continued instead of starting a second one.
        const QTextBlock before = blocks.front().previous();
        if (before.isValid() && before.textList() && before.textList()->format().style() == QTextListFormat::ListDisc)
            list = before.textList();
        for (const QTextBlock& b : blocks) {
            // Paragraphs already in a list keep it, whatever its style. For plain, numbered, plain
            // with no bullets above, the first starts a new list, the second stays numbered and
            // the third joins the first's list.
            if (b.textList()) continue;
            if (list) {
                list->add(b);
            } else {
                QTextCursor at(b);
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                lf.setIndent(1);
                list = at.createList(lf);
            }
        }
    } else {
        for (const QTextBlock& b : blocks)
            if (QTextList* list = b.textList()) list->remove(b);
    }
    c.endEditBlock();
}

std::optional<int> RichTextBox::SelIndent() const
{
    return common<int>(selectionBlocks(), [](const QTextBlock& b) {
        const QTextBlockFormat f = b.blockFormat();
        // The text indent is relative to the left margin. A margin of 720 twips with an indent of
        // -360 puts the first line at 360.
        return toTwipsValue(f.leftMargin() + f.textIndent());
    });
}

std::optional<int> RichTextBox::SelHangingIndent() const
{
    // The sign is turned round: a first line left of the others gives a positive value, one set
    // further in a negative value.
    return common<int>(selectionBlocks(), [](const QTextBlock& b) { return toTwipsValue(-b.blockFormat().textIndent()); });
}

std::optional<int> RichTextBox::SelRightIndent() const
{
    return common<int>(selectionBlocks(), [](const QTextBlock& b) { return toTwipsValue(b.blockFormat().rightMargin()); });
}

// Sets the first-line edge and/or the hanging indent of every selected
// paragraph, keeping the other.
void RichTextBox::setIndents(int firstLineTwips, int hangingTwips, bool setFirst, bool setHanging)
{
    requireUnprotected();
    QTextCursor c = textCursor();
    c.beginEditBlock();
    for (const QTextBlock& b : selectionBlocks()) {
        // Read per paragraph, so the value being kept may differ between them, and properties
        // other than the two set below survive setBlockFormat, which replaces the whole format.
        QTextBlockFormat f = b.blockFormat();
        const int first = setFirst ? firstLineTwips : toTwipsValue(f.leftMargin() + f.textIndent());
        const int hanging = setHanging ? hangingTwips : toTwipsValue(-f.textIndent());
        f.setLeftMargin((first + hanging) / rtf::kTwipsPerUnit);
        f.setTextIndent(-hanging / rtf::kTwipsPerUnit);
        QTextCursor at(b);
        at.setBlockFormat(f);
    }
    c.endEditBlock();
}

// The 0 is a filler that setIndents ignores, because the flag for the hanging indent is false.
void RichTextBox::SetSelIndent(int twipsValue) { setIndents(twipsValue, 0, true, false); }

void RichTextBox::SetSelHangingIndent(int twipsValue) { setIndents(0, twipsValue, false, true); }

void RichTextBox::SetSelRightIndent(int twipsValue)
{
    requireUnprotected();
    QTextBlockFormat f;
    // The right margin depends on no other value, so one merge serves all selected paragraphs
    // without the per-paragraph work of setIndents.
    f.setRightMargin(twipsValue / rtf::kTwipsPerUnit);
    QTextCursor c = textCursor();
    c.mergeBlockFormat(f);
}

} // namespace ui
