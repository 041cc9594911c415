/*
 * Turns a range of a text document into RTF bytes in two walks over the same blocks and fragments.
 * The first walk gathers fonts and colours and counts scripts, because the header tables must
 * stand before any text that refers to them by number. The second writes each paragraph's
 * settings, then its fragments, and emits character control words only where the style differs
 * from the one last written. The helpers share the output buffer, the current style, the open
 * link, the pending delimiter space and the fallback length after Unicode escapes, so they depend
 * on being called in the order `run` uses.
 */
#include "platform/rtf/Writer.h"

#include "platform/os/AnsiText.h"
#include "platform/rtf/CodePage.h"
#include "platform/rtf/Properties.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>
#include <array>

namespace rtf {

namespace {

// Code-page bytes of the characters 0x80–0xFF of Windows-1252; 0 where a
// character has none.
const QHash<char16_t, unsigned char>& ansiBytes()
{
    // Decodes the 128 high bytes in one go and turns the result round, on the footing that byte
    // 0x80 + i gives the character at index i. In Windows-1252 byte 0x80 is the euro sign, so
    // U+20AC maps to 0x80. Bytes that decode to a control character in 0x80–0x9F get no entry, and
    // a lookup of such a character yields 0.
    static const QHash<char16_t, unsigned char> table = [] {
        QHash<char16_t, unsigned char> t;
        QByteArray high(128, '\0');
        for (int i = 0; i < 128; ++i) high[i] = static_cast<char>(0x80 + i);
        const QString text = os::fromAnsi(high);
        for (int i = 0; i < 128; ++i) {
            const char16_t u = text.at(i).unicode();
            if (u >= 0x80 && !(u >= 0x80 && u < 0xA0)) t.insert(u, static_cast<unsigned char>(0x80 + i));
        }
        return t;
    }();
    return table;
}

// Scripts counted for a font's character set, and the sets that name them.
enum Script { Western, Greek, Cyrillic, Hebrew, Arabic, Thai, Kana, Hangul, Han };
// Indexed by `Script`, so the two must keep the same order.
constexpr int kCharsetOfScript[] = {0, 161, 204, 177, 178, 222, 128, 129, 134};
constexpr int kSymbolCharset = 2;

// The script of a letter outside ASCII; -1 for other characters.
int scriptOf(char16_t c)
{
    // ASCII never reaches a script, so a font's character set is decided by its other letters
    // alone.
    if (c < 0xC0) return -1;
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented Latin
    // letters but say nothing about the script.
    if (c < 0x250) return c == 0xD7 || c == 0xF7 ? -1 : Western;
    if (c < 0x370) return -1;
    if (c < 0x400 || (c >= 0x1F00 && c < 0x2000)) return Greek;
    if (c < 0x530) return Cyrillic;
    if (c >= 0x590 && c < 0x600) return Hebrew;
    if (c >= 0x600 && c < 0x700) return Arabic;
    if (c >= 0xE00 && c < 0xE80) return Thai;
    if ((c >= 0x3040 && c < 0x3100) || (c >= 0x31F0 && c < 0x3200) || (c >= 0xFF66 && c < 0xFFA0)) return Kana;
    if ((c >= 0x1100 && c < 0x1200) || (c >= 0x3130 && c < 0x3190) || (c >= 0xAC00 && c < 0xD7B0)) return Hangul;
    if ((c >= 0x3400 && c < 0x4DC0) || (c >= 0x4E00 && c < 0xA000) || (c >= 0xF900 && c < 0xFB00)) return Han;
    return -1;
}

// Takes the first entry of the family list, or the single-family property when there is no list;
// the result is empty when the format names no font.
QString familyOf(const QTextCharFormat& f)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) return families.first();
    return f.property(QTextFormat::FontFamily).toString();
}

// Breaks the line before every 64th byte, the first included. That first break also ends the
// control word before the data: without it, the digits of the image would run on into the number
// of \pichgoal.
void appendHex(QByteArray& out, const QByteArray& bytes)
{
    static const char digits[] = "0123456789abcdef";
    out.reserve(out.size() + bytes.size() * 2 + bytes.size() / 64 + 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 64 == 0) out.append("\r\n");
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.append(digits[b >> 4]);
        out.append(digits[b & 15]);
    }
}

} // namespace

// A resolution of zero or less becomes 96, which keeps the division in `halfPointsOf` meaningful.
Writer::Writer(const QTextDocument& document, double dpi) : doc_(document), dpi_(dpi > 0 ? dpi : 96) {}

// The character count includes the final paragraph separator, so the last position is one less.
QByteArray Writer::write() { return run(0, doc_.characterCount() - 1, true); }

// Both ends are forced into the document and `to` is never below `from`, so a reversed range
// becomes an empty one. An empty range still gives a full header and the settings of the paragraph
// it lies in.
QByteArray Writer::write(int from, int to)
{
    const int last = doc_.characterCount() - 1;
    from = std::clamp(from, 0, last);
    to = std::clamp(to, from, last);
    return run(from, to, false);
}

// The position in `fonts_` is the number written after \f. Entries are only appended, so a number
// once given out stays valid.
int Writer::fontIndex(const QString& family)
{
    const auto it = fontIndex_.constFind(family);
    if (it != fontIndex_.constEnd()) return it.value();
    const int index = static_cast<int>(fonts_.size());
    fonts_.append(family);
    fontIndex_.insert(family, index);
    return index;
}

// The index is taken after the push, so the first colour gets 1. Number 0 belongs to the empty
// first entry of the colour table, the automatic colour. `propsOf` must build its key in the same
// way, with full alpha, or its lookup fails.
void Writer::addColor(const QColor& color)
{
    const QRgb rgb = color.rgb() | 0xFF000000u;
    if (colorIndex_.contains(rgb)) return;
    colors_.push_back(rgb);
    colorIndex_.insert(rgb, static_cast<int>(colors_.size()));
}

// The size in half-points; -1 when the format has none. A size in pixels (as
// pasted HTML gives) counts only when there is no size in points.
int Writer::halfPointsOf(const QTextCharFormat& f) const
{
    // Half-points are the unit of \fs. A 16-pixel font at 96 dpi is 16 * 72 / 96 = 12 points and
    // gives 24. The clamp turns a size of 0 into 1, so a result of -1 means only that the format
    // has no size.
    double points = 0;
    if (f.hasProperty(QTextFormat::FontPointSize)) points = f.fontPointSize();
    else if (f.hasProperty(QTextFormat::FontPixelSize))
        points = f.intProperty(QTextFormat::FontPixelSize) * 72.0 / dpi_;
    else return -1;
    return qRound(std::clamp(points * 2, 1.0, 3276.0));
}

void Writer::collect(int from, int to)
{
    // Text without a font of its own is in the document's default font, by
    // the name it was asked for (the machine may show another in its place).
    const QString defaultFamily = doc_.defaultFont().family();
    bool unfonted = false;
    // Each format is resolved once and its font remembered, since many fragments share a format.
    // The letters still have to be counted for every fragment.
    QHash<int, int> fontOfFormat;
    for (QTextBlock b = doc_.findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        // Only a mark that a bullet font is needed. The real index is set after the walk, so that
        // the document's own fonts are numbered first.
        if (b.textList() && b.textList()->format().style() == QTextListFormat::ListDisc) symbolFont_ = 0;
        const QString blockText = b.text();
        const int blockStart = b.position();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int position = frag.position();
            if (position + frag.length() <= from || position >= to) continue;
            // The whole fragment is counted even where the range cuts through it.
            const QStringView text = QStringView(blockText).mid(position - blockStart, frag.length());
            const int index = frag.charFormatIndex();
            const auto known = fontOfFormat.constFind(index);
            if (known != fontOfFormat.constEnd()) {
                countScripts(known.value(), text);
                continue;
            }
            const QTextCharFormat f = frag.charFormat();
            const QString family = familyOf(f);
            unfonted = unfonted || family.isEmpty();
            const int font = fontIndex(family.isEmpty() ? defaultFamily : family);
            fontOfFormat.insert(index, font);
            countScripts(font, text);
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                addColor(f.foreground().color());
            if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
                addColor(f.background().color());
        }
    }
    // A range without text registers no font, yet the header's \deff must refer to an entry.
    if (fonts_.isEmpty()) fontIndex(defaultFamily);
    // Text without a font of its own is written without one and read in the
    // default font: the document's, where there is such text; never a symbol
    // font, which would read its letters as other characters.
    defaultFont_ = unfonted || symbolCodePageOf(fonts_.constFirst()) != 0 ? fontIndex(defaultFamily) : 0;
    if (symbolFont_ == 0) symbolFont_ = fontIndex(QStringLiteral("Symbol"));
    chooseCharsets();
}

// Counts the letters of each script written in the font, for its character set.
void Writer::countScripts(int font, QStringView text)
{
    const auto slot = static_cast<std::size_t>(std::max(font, 0));
    // Fonts are registered while the text is being walked, so the rows grow on demand.
    if (scripts_.size() <= slot) scripts_.resize(slot + 1, {});
    std::array<int, 9>& counts = scripts_[slot];
    for (const QChar c : text) {
        if (c.unicode() < 0xC0) continue;
        if (const int script = scriptOf(c.unicode()); script >= 0) ++counts[script];
    }
}

void Writer::chooseCharsets()
{
    const std::size_t n = static_cast<std::size_t>(fonts_.size());
    // Fonts registered without any text of their own, such as Symbol for the bullets, have no row
    // of counts yet.
    scripts_.resize(n, {});
    // Character set 0 with a null page stands for Western; fonts that need nothing else keep these
    // values.
    charsets_.assign(n, 0);
    fontPages_.assign(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        // A symbol font is settled by its name, whatever was counted for it.
        if (const int symbol = symbolCodePageOf(fonts_.at(static_cast<qsizetype>(i)))) {
            charsets_[i] = kSymbolCharset;
            fontPages_[i] = &CodePage::get(symbol);
            continue;
        }
        const std::array<int, 9>& counts = scripts_[i];
        int best = Western;
        // The strict comparison leaves a tie with the earlier script, so Western wins when nothing
        // was counted. As ASCII is not counted, a font with "Hello" and three Cyrillic letters has
        // Western 0 and Cyrillic 3 and gets set 204.
        for (int script = Greek; script <= Thai; ++script)
            if (counts[script] > counts[best]) best = script;
        // Chinese characters are Japanese beside kana, Korean beside hangul.
        const int eastAsian = counts[Kana] + counts[Hangul] + counts[Han];
        // The three East Asian scripts compete as one sum. With 2 kana and 5 Chinese characters
        // the sum is 7, and because there is kana the font gets the kana set, 128, although
        // Chinese characters are more frequent.
        if (eastAsian > counts[best]) best = counts[Kana] > 0 ? Kana : counts[Hangul] > 0 ? Hangul : Han;
        if (best == Western) continue;
        charsets_[i] = kCharsetOfScript[best];
        // Only the address is kept, so the page object must outlive its use by this writer.
        fontPages_[i] = &CodePage::get(codePageOfCharset(charsets_[i], 1252));
    }
}

const CodePage* Writer::pageOfFont(int font) const
{
    // Text with no font of its own is read in the \deff font, so it must be escaped for that
    // font's page.
    const auto slot = static_cast<std::size_t>(font >= 0 ? font : defaultFont_);
    return slot < fontPages_.size() ? fontPages_[slot] : nullptr;
}

// Works out a format on first use and keeps it under the document's format index. The returned
// reference holds only until the next insertion into `formats_`, which may move the entries.
const Writer::FormatInfo& Writer::formatInfo(int index, const QTextCharFormat& format)
{
    auto it = formats_.find(index);
    if (it == formats_.end()) {
        FormatInfo info;
        info.props = propsOf(format);
        if (format.isAnchor()) info.href = format.anchorHref();
        info.image = format.isImageFormat();
        it = formats_.insert(index, info);
    }
    return it.value();
}

// Looks up the numbers that `collect` gave out and registers nothing itself, so `collect` must
// have covered this format first. A missing font gives -1 and a missing colour 0, the values that
// `setProps` treats as unset.
Writer::CharProps Writer::propsOf(const QTextCharFormat& f) const
{
    CharProps p;
    const QString family = familyOf(f);
    if (!family.isEmpty()) p.font = fontIndex_.value(family, -1);
    p.halfPoints = halfPointsOf(f);
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        p.color = colorIndex_.value(f.foreground().color().rgb() | 0xFF000000u, 0);
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p.background = colorIndex_.value(f.background().color().rgb() | 0xFF000000u, 0);
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) p.script = 1;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) p.script = 2;
    // Weights above Medium, from DemiBold up, all become plain \b, as RTF's bold is only on or
    // off.
    p.bold = f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() > QFont::Medium;
    p.italic = f.fontItalic();
    p.underline = f.fontUnderline();
    p.strike = f.fontStrikeOut();
    p.protect = f.boolProperty(kProtected);
    return p;
}

// The space that ends a control word is put off until it is known what follows. A backslash or a
// brace ends the word by itself; plain text needs the space, which `text` then adds.
void Writer::word(const char* controlWord)
{
    out_.append('\\').append(controlWord);
    needSpace_ = true;
}

void Writer::word(const char* controlWord, int value)
{
    out_.append('\\').append(controlWord).append(QByteArray::number(value));
    needSpace_ = true;
}

// Writes the difference between the style last written and `p`, then makes `p` the current one.
void Writer::setProps(const CharProps& p)
{
    CharProps& c = current_;
    if (c == p) return;
    // There is no control word for "no font" or "no size", so going back to either takes \plain,
    // which clears everything. The current style is reset with it, and the lines below write again
    // whatever `p` still has: from bold in font 2 to bold without a font gives \plain\b. This also
    // keeps -1 from ever being written as a number.
    if ((c.font >= 0 && p.font < 0) || (c.halfPoints > 0 && p.halfPoints < 0)) {
        word("plain");
        c = CharProps{};
    }
    if (p.font != c.font) word("f", p.font);
    if (p.halfPoints != c.halfPoints) word("fs", p.halfPoints);
    if (p.color != c.color) word("cf", p.color);
    if (p.background != c.background) word("highlight", p.background);
    if (p.script != c.script) word(p.script == 1 ? "super" : p.script == 2 ? "sub" : "nosupersub");
    if (p.bold != c.bold) p.bold ? word("b") : word("b", 0);
    if (p.italic != c.italic) p.italic ? word("i") : word("i", 0);
    if (p.underline != c.underline) p.underline ? word("ul") : word("ulnone");
    if (p.strike != c.strike) p.strike ? word("strike") : word("strike", 0);
    if (p.protect != c.protect) p.protect ? word("protect") : word("protect", 0);
    c = p;
}

void Writer::escape(QStringView text, QByteArray& out, const CodePage* page, int& skip) const
{
    const auto& ansi = ansiBytes();
    static const char digits[] = "0123456789abcdef";
    if (page) {
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            // In a symbol font even an ASCII byte may stand for another character, so a letter is
            // written raw only if the page reads the byte back as that same letter.
            if (c >= 0x80 || page->single(static_cast<unsigned char>(c)) != c) {
                escapeIn(c, out, *page, skip);
                continue;
            }
            if (c == '\\' || c == '{' || c == '}') out.append('\\');
            // Control characters below 0x20 are dropped. `text` has already taken out the tabs it
            // writes as \tab.
            if (c >= 0x20) out.append(static_cast<char>(c));
        }
        return;
    }
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            if (c == '\\' || c == '{' || c == '}') out.append('\\');
            if (c >= 0x20) out.append(static_cast<char>(c));
            continue;
        }
        unsigned char b = 0;
        // From 0xA0 to 0xFF the Windows-1252 byte equals the character's number, so only the
        // others need the table.
        if (c >= 0xA0 && c <= 0xFF) b = static_cast<unsigned char>(c);
        else b = ansi.value(c, 0);
        if (b != 0) {
            out.append("\\'").append(digits[b >> 4]).append(digits[b & 15]);
        } else {
            if (skip != 1) {
                out.append("\\uc1");
                skip = 1;
            }
            out.append("\\u").append(QByteArray::number(static_cast<short>(c))).append('?');
        }
    }
}

// A character as a Unicode escape and, after it, its bytes in `page` (or
// '?' when the page has none), with the reader told how many bytes follow.
void Writer::escapeIn(char16_t c, QByteArray& out, const CodePage& page, int& skip) const
{
    static const char digits[] = "0123456789abcdef";
    // Half of a surrogate pair has no bytes of its own in a code page.
    const QByteArray bytes = QChar::isSurrogate(c) ? QByteArray() : page.encode(c);
    const int count = bytes.isEmpty() ? 1 : static_cast<int>(bytes.size());
    if (count != skip) {
        out.append("\\uc").append(QByteArray::number(count));
        skip = count;
    }
    out.append("\\u").append(QByteArray::number(static_cast<short>(c)));
    if (bytes.isEmpty()) out.append('?');
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append("\\'").append(digits[b >> 4]).append(digits[b & 15]);
    }
}

// Cuts the run at tabs and at line and paragraph separators, which become control words, and
// escapes the pieces between them. The loop goes one step past the end so that the last piece is
// written too.
void Writer::text(QStringView s)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        const bool end = i == s.size();
        const QChar c = end ? QChar() : s.at(i);
        if (!end && c != QLatin1Char('\t') && c != QChar::LineSeparator && c != QChar::ParagraphSeparator) continue;
        if (i > start) {
            const QChar first = s.at(start);
            // Without the space, \b followed by "old" would read as the unknown word \bold, and
            // \fs24 followed by "5" as size 245. Characters written as an escape begin with a
            // backslash and need none.
            if (needSpace_ && first.unicode() < 0x80 && first != QLatin1Char('\\') && first != QLatin1Char('{')
                && first != QLatin1Char('}'))
                out_.append(' ');
            escape(s.mid(start, i - start), out_, pageOfFont(current_.font), unicodeSkip_);
            needSpace_ = false;
        }
        if (!end) {
            if (c == QLatin1Char('\t')) word("tab");
            else if (c == QChar::LineSeparator) word("line");
            else word("par");
        }
        start = i + 1;
    }
}

void Writer::image(const QTextImageFormat& f)
{
    // A format that carries its own RTF group is written back byte for byte, before any image is
    // looked up.
    const QByteArray raw = f.property(kRawGroup).toByteArray();
    if (!raw.isEmpty()) {
        out_.append(raw);
        needSpace_ = false;
        return;
    }
    const QVariant resource = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QByteArray bytes;
    const char* blip = "pngblip";
    QSize size;
    // The resource may hold encoded bytes or a decoded image. PNG and JPEG bytes are kept as they
    // are, so a JPEG loses nothing by being encoded again; anything else that can be decoded is
    // saved as PNG.
    if (resource.typeId() == QMetaType::QByteArray) {
        bytes = resource.toByteArray();
        if (bytes.startsWith("\xFF\xD8")) blip = "jpegblip";
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        size = reader.size();
        if (!bytes.startsWith("\x89PNG") && !bytes.startsWith("\xFF\xD8")) {
            const QImage img = QImage::fromData(bytes);
            // Cleared before decoding is checked, so that data in an unreadable format leaves
            // `bytes` empty and no picture is written.
            bytes.clear();
            if (!img.isNull()) {
                QBuffer out(&bytes);
                out.open(QIODevice::WriteOnly);
                img.save(&out, "PNG");
                size = img.size();
            }
        }
    } else {
        QImage img;
        if (resource.typeId() == QMetaType::QImage) img = resource.value<QImage>();
        else if (resource.typeId() == QMetaType::QPixmap) img = resource.value<QPixmap>().toImage();
        if (!img.isNull()) {
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            img.save(&out, "PNG");
            size = img.size();
        }
    }
    if (bytes.isEmpty()) return;   // nothing we can write
    // Without a width in the format, a pixel counts as 1/96 inch, which is 1440 / 96 = 15 twips:
    // 200 pixels give 3000.
    const int goalW = f.width() > 0 ? qRound(f.width() * kTwipsPerUnit) : size.width() * 15;
    const int goalH = f.height() > 0 ? qRound(f.height() * kTwipsPerUnit) : size.height() * 15;
    out_.append("{\\pict\\").append(blip);
    out_.append("\\picw").append(QByteArray::number(std::max(size.width(), 0)));
    out_.append("\\pich").append(QByteArray::number(std::max(size.height(), 0)));
    out_.append("\\picwgoal").append(QByteArray::number(goalW));
    out_.append("\\pichgoal").append(QByteArray::number(goalH));
    appendHex(out_, bytes);
    out_.append('}');
    needSpace_ = false;
}

// Closes the open link, if there is another target or none, and opens the field for the new one.
// Call it before `setProps`, because both steps change which style is in force.
void Writer::setLink(const QString& href)
{
    if (href == link_) return;
    if (!link_.isEmpty()) {
        out_.append("}}}");
        current_ = beforeLink_;
        unicodeSkip_ = linkSkip_;
        needSpace_ = false;
    }
    link_ = href;
    if (href.isEmpty()) return;
    beforeLink_ = current_;
    linkSkip_ = unicodeSkip_;
    out_.append("{\\field{\\*\\fldinst{HYPERLINK \"");
    QString target = href;
    // A quotation mark would end the HYPERLINK argument early.
    target.replace(QLatin1Char('"'), QLatin1String("%22"));
    int skip = unicodeSkip_;   // the instruction's own group
    escape(target, out_, pageOfFont(current_.font), skip);
    out_.append("\"}}{\\fldrslt{");
    needSpace_ = false;
}

void Writer::paragraphStart(const QTextBlock& block)
{
    const QTextBlockFormat f = block.blockFormat();
    // \pard clears the settings of the paragraph before, so from here on only values other than
    // the defaults are written; left alignment, for one, writes nothing.
    word("pard");
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight) word("qr");
    else if (a & Qt::AlignHCenter) word("qc");
    else if (a & Qt::AlignJustify) word("qj");
    if (const QTextList* list = block.textList()) {
        const QTextListFormat::Style style = list->format().style();
        if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare) {
            const QByteArray f = QByteArray::number(std::max(symbolFont_, 0));
            // \pntext holds the mark as ordinary text for readers that do not know \pn; the others
            // skip it and build the bullet from the second group.
            out_.append("{\\pntext\\f").append(f).append("\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf").append(f)
                .append("\\pnindent0{\\pntxtb\\'b7}}");
        } else {
            const char* kind = "pndec";
            if (style == QTextListFormat::ListLowerAlpha) kind = "pnlcltr";
            else if (style == QTextListFormat::ListUpperAlpha) kind = "pnucltr";
            else if (style == QTextListFormat::ListLowerRoman) kind = "pnlcrm";
            else if (style == QTextListFormat::ListUpperRoman) kind = "pnucrm";
            // `itemNumber` starts at 0, so the third item is written as "3." in the fallback text.
            // \pnstart1 is the same for each item, as the numbering itself belongs to the reader.
            out_.append("{\\pntext ").append(QByteArray::number(list->itemNumber(block) + 1))
                .append(".\\tab}{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1\\").append(kind).append("{\\pntxta.}}");
        }
        needSpace_ = false;
    }
    if (const int li = qRound(f.leftMargin() * kTwipsPerUnit)) word("li", li);
    if (const int ri = qRound(f.rightMargin() * kTwipsPerUnit)) word("ri", ri);
    if (const int fi = qRound(f.textIndent() * kTwipsPerUnit)) word("fi", fi);
}

// Builds the whole output: header, font table, colour table, then the paragraphs that touch the
// range. `whole` adds the \par of the last paragraph, whose separator lies at `to` and would
// otherwise be left out.
QByteArray Writer::run(int from, int to, bool whole)
{
    out_.clear();
    collect(from, to);
    out_.reserve((to - from) * 11 / 10 + 256);
    out_.append("{\\rtf1\\ansi\\ansicpg1252\\deff").append(QByteArray::number(defaultFont_));
    out_.append("\\deflang1033{\\fonttbl");
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        const int charset = charsets_[static_cast<std::size_t>(i)];
        out_.append("{\\f").append(QByteArray::number(i));
        out_.append("\\fnil\\fcharset").append(QByteArray::number(charset)).append(' ');
        // Names are in the font's code page, a symbol font's in the document's.
        QByteArray name;
        int skip = 1;
        escape(fonts_.at(i), name, charset == kSymbolCharset ? nullptr : fontPages_[static_cast<std::size_t>(i)], skip);
        // A semicolon ends a font table entry, so one inside a name is written as a hex escape.
        out_.append(name.replace(';', "\\'3b")).append(";}");
    }
    out_.append("}\r\n");
    if (!colors_.empty()) {
        // The semicolon straight after the space is the empty entry 0, which makes the first
        // collected colour number 1.
        out_.append("{\\colortbl ;");
        for (const QRgb c : colors_) {
            out_.append("\\red").append(QByteArray::number(qRed(c)));
            out_.append("\\green").append(QByteArray::number(qGreen(c)));
            out_.append("\\blue").append(QByteArray::number(qBlue(c))).append(';');
        }
        out_.append("}\r\n");
    }
    out_.append("\\viewkind4\\uc1");
    unicodeSkip_ = 1;
    needSpace_ = true;
    current_ = CharProps{};
    link_.clear();

    for (QTextBlock b = doc_.findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        paragraphStart(b);
        const QString blockText = b.text();
        const int blockStart = b.position();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int position = frag.position();
            // Clips the fragment to the range: one at 10 with length 5 and a range of 12 to 20
            // gives 12 to 15.
            const int start = std::max(position, from);
            const int end = std::min(position + frag.length(), to);
            if (start >= end) continue;
            const int index = frag.charFormatIndex();
            auto cached = formats_.constFind(index);
            if (cached == formats_.constEnd()) {
                formatInfo(index, frag.charFormat());
                cached = formats_.constFind(index);
            }
            const FormatInfo info = cached.value();
            // The link comes first: closing a field puts back the older style, and `setProps` must
            // compare with that one.
            setLink(info.href);
            setProps(info.props);
            const QStringView part = QStringView(blockText).mid(start - blockStart, end - start);
            if (info.image) {
                // Each object mark is the picture; any other character that
                // took the picture's format is text all the same.
                const QTextImageFormat f = frag.charFormat().toImageFormat();
                qsizetype run = 0;
                for (qsizetype i = 0; i <= part.size(); ++i) {
                    if (i < part.size() && part.at(i) != QChar::ObjectReplacementCharacter) continue;
                    if (i > run) text(part.mid(run, i - run));
                    if (i < part.size()) image(f);
                    run = i + 1;
                }
                continue;
            }
            text(part);
        }
        // A field never spans a \par, so a link that runs over two paragraphs is written as two
        // fields.
        setLink({});
        // The block length includes its separator. A block at 10 holding "abc" has length 4 and
        // its separator at 13, so a range ending at 13 leaves the break out and one ending at 14
        // includes it.
        const int separator = b.position() + b.length() - 1;
        if (separator < to || whole) {
            word("par");
            out_.append("\r\n");
            // The line break after \par already ends the control word.
            needSpace_ = false;
        }
    }
    setLink({});
    out_.append("}\r\n");
    return out_;
}

} // namespace rtf
