/*
 * Reads RTF in one pass and reports it to a sink as styled text runs, embedded items and paragraph
 * ends. parse() splits the input into braces, control words, symbols and bytes; a stack of groups
 * holds the state in force, and controlWord() changes the top one. Bytes go through the current
 * code page to character(), which sends them to the text, a table or a field instruction according
 * to the group's destination. Text is gathered until its style changes or a paragraph or item
 * interrupts it. Two flags, styleDirty_ and codePageDirty_, put off working out the style and code
 * page until a character needs them, so whatever changes their inputs must set them.
 */
#include "platform/rtf/Parser.h"

#include "platform/rtf/Embedded.h"

#include <algorithm>
#include <climits>

namespace rtf {

namespace {

// Deeper groups are still balanced but no longer carry their own state.
constexpr std::size_t kMaxDepth = 512;
constexpr int kMaxTwips = 31680;         // 22 inches
constexpr int kMaxHalfPoints = 3276;     // 1638 points
// Stands in the text for bytes that form no character in their code page.
constexpr char16_t kUnreadable = 0xFFFD;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// A byte that stands for itself in running text.
bool isPlainAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '{' && c != '}' && c != '\\';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Negative values are kept, since a hanging first line is a negative indent.
int clampTwips(int v) { return std::clamp(v, -kMaxTwips, kMaxTwips); }

// Names what the reader does, not how it is spelled: \par, \sect, \page and \row all map to
// Paragraph, and the many underline kinds map to Underline.
enum class Word {
    Unknown, Pict, Object, Shppict, FontTable, ColorTable, Field, FieldInstruction, FieldResult, Numbering, Skip,
    Font, Red, Green, Blue, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman, Bin, Unicode,
    UnicodeSkip, Paragraph, Character, Bold, Italic, Strike, Protect, NoUnderline, Underline, FontSize, Color,
    Plain, ParagraphDefault, Left, Right, Centre, Justify, LeftIndent, RightIndent, FirstIndent, ListOverride,
    Background, Super, Sub, NoSuperSub, AnsiCodePage, Ansi, Mac, Pc, Pca, FontCharset, FontCodePage, DefaultFont
};

// The character matters for Word::Character alone, where it is what the control word stands for; a
// word that is not in the table yields Unknown.
struct WordInfo {
    Word word = Word::Unknown;
    char16_t character = 0;
};

// Every control word the reader acts on.
const QHash<QByteArray, WordInfo>& words()
{
    // Built once, on the first call, and only looked up afterwards.
    static const QHash<QByteArray, WordInfo> table = [] {
        QHash<QByteArray, WordInfo> t;
        const std::pair<const char*, Word> plain[] = {
            {"pict", Word::Pict}, {"object", Word::Object}, {"shppict", Word::Shppict},
            {"fonttbl", Word::FontTable}, {"colortbl", Word::ColorTable}, {"field", Word::Field},
            {"fldinst", Word::FieldInstruction}, {"fldrslt", Word::FieldResult}, {"pn", Word::Numbering},
            {"f", Word::Font}, {"red", Word::Red}, {"green", Word::Green}, {"blue", Word::Blue},
            {"pnlvlblt", Word::Bullet}, {"pndec", Word::Decimal}, {"pnlvlbody", Word::Decimal},
            {"pnlcltr", Word::LowerAlpha}, {"pnucltr", Word::UpperAlpha}, {"pnlcrm", Word::LowerRoman},
            {"pnucrm", Word::UpperRoman}, {"bin", Word::Bin}, {"u", Word::Unicode}, {"uc", Word::UnicodeSkip},
            {"par", Word::Paragraph}, {"sect", Word::Paragraph}, {"page", Word::Paragraph}, {"row", Word::Paragraph},
            {"b", Word::Bold}, {"i", Word::Italic}, {"strike", Word::Strike}, {"striked", Word::Strike},
            {"protect", Word::Protect}, {"ulnone", Word::NoUnderline}, {"fs", Word::FontSize}, {"cf", Word::Color},
            {"plain", Word::Plain}, {"pard", Word::ParagraphDefault}, {"ql", Word::Left}, {"qr", Word::Right},
            {"qc", Word::Centre}, {"qj", Word::Justify}, {"li", Word::LeftIndent}, {"ri", Word::RightIndent},
            {"fi", Word::FirstIndent}, {"ls", Word::ListOverride}, {"highlight", Word::Background},
            {"cb", Word::Background}, {"super", Word::Super}, {"sub", Word::Sub}, {"nosupersub", Word::NoSuperSub},
            {"ansicpg", Word::AnsiCodePage}, {"ansi", Word::Ansi}, {"mac", Word::Mac}, {"pc", Word::Pc},
            {"pca", Word::Pca}, {"fcharset", Word::FontCharset}, {"cpg", Word::FontCodePage}, {"deff", Word::DefaultFont}};
        // A later insert replaces an earlier one, so a name put in two of these lists would take
        // its meaning from the last.
        for (const auto& [name, word] : plain) t.insert(name, {word, 0});
        // Groups whose content is never shown.
        for (const char* name :
             {"stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
              "footerf", "footnote", "annotation", "atnid", "atnauthor", "pntext", "listtext", "nonshppict",
              "filetbl", "revtbl", "rxe", "tc", "txe", "xe", "private", "pgdsctbl", "themedata",
              "colorschememapping", "latentstyles", "listtable", "listoverridetable", "rsidtbl", "generator",
              "xmlnstbl", "datastore", "author", "operator", "title", "subject", "keywords", "comment",
              "doccomm", "buptim", "creatim", "printim", "revtim", "pntxta", "pntxtb", "fldtype", "bkmkstart",
              "bkmkend", "objclass", "objdata", "result", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
              "aftncn", "template", "userprops", "docvar", "mmathPr", "passwordhash", "wgrffmtfilter", "list",
              "htmltag", "mhtmltag"})
            t.insert(name, {Word::Skip, 0});
        // Underline kinds; every one of them underlines.
        for (const char* name : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
                                 "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",
                                 "ulwave"})
            t.insert(name, {Word::Underline, 0});
        const std::pair<const char*, char16_t> characters[] = {
            {"tab", u'\t'}, {"cell", u'\t'}, {"nestcell", u'\t'}, {"line", 0x2028}, {"emdash", 0x2014},
            {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C},
            {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}};
        for (const auto& [name, c] : characters) t.insert(name, {Word::Character, c});
        return t;
    }();
    return table;
}

// The target of a HYPERLINK field instruction; empty for other fields.
QString hyperlinkTarget(const QString& instruction)
{
    // For HYPERLINK \l "top" the name is cut off, \l sets the anchor to "#", and the text between
    // the quotes makes "#top".
    QString s = instruction.trimmed();
    if (!s.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) return {};
    s = s.mid(9).trimmed();
    QString anchor;
    if (s.startsWith(QLatin1String("\\l"))) {
        s = s.mid(2).trimmed();
        anchor = QStringLiteral("#");
    }
    if (s.startsWith(QLatin1Char('"'))) {
        const qsizetype close = s.indexOf(QLatin1Char('"'), 1);
        // Without a closing quote the rest of the instruction is the target.
        return anchor + (close < 0 ? s.mid(1) : s.mid(1, close - 1));
    }
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    return anchor + (space < 0 ? s : s.left(space));
}

} // namespace

// The sink is asked once, here, whether it wants styles. If it does not, character() never
// compares them, and a run goes on until a paragraph or an item ends it.
Parser::Parser(Sink& sink, bool dropFinalParagraph) : sink_(sink), dropFinal_(dropFinalParagraph), styled_(sink.styled()) {}

void Parser::parse(const QByteArray& input)
{
    // Valid only while parse() runs; groupEnd() and captureGroup() read the input through it.
    in_ = &input;
    pos_ = 0;
    // A base group lies below the document's own and is never popped, so groups_.back() is valid
    // even with stray closing braces.
    groups_.assign(1, Group{});
    groups_.reserve(64);
    const qsizetype n = input.size();
    const char* data = input.constData();
    ParagraphStyle finalPara;
    bool ended = false;

    while (pos_ < n && !ended) {
        const char c = data[pos_];
        // A lead byte followed by anything but another byte stands alone.
        if (pendingLead_ >= 0 && (c == '{' || c == '}' || (c == '\\' && pos_ + 1 < n && data[pos_ + 1] != '\'')))
            strayLead();
        if (c == '{') {
            // The position is that of the brace itself, so that a captured group starts with it.
            openGroup(pos_);
            ++pos_;
        } else if (c == '}') {
            ++pos_;
            // Two entries are the base group and the document's own. The paragraph style must be
            // taken before closeGroup() pops the group that holds it.
            if (overflowDepth_ == 0 && groups_.size() == 2) {
                // The document's own group closed: whatever follows is not RTF.
                finalPara = groups_.back().para;
                ended = true;
            }
            closeGroup();
        } else if (c == '\\') {
            ++pos_;
            if (pos_ >= n) break;
            const char d = data[pos_];
            if (isLetter(d)) {
                const qsizetype wordStart = pos_;
                while (pos_ < n && isLetter(data[pos_])) ++pos_;
                // This refers to the input without copying it and serves just for the lookup.
                // Cutting it at 32 bytes cannot turn an unknown word into a known one, as the
                // names in the table are shorter.
                const QByteArray word = QByteArray::fromRawData(data + wordStart, std::min<qsizetype>(pos_ - wordStart, 32));
                bool hasParam = false;
                bool negative = false;
                long long value = 0;
                // A minus belongs to the word only if a digit follows; in "\tab-x" the hyphen is
                // text.
                if (pos_ < n && data[pos_] == '-' && pos_ + 1 < n && isDigit(data[pos_ + 1])) {
                    negative = true;
                    ++pos_;
                }
                while (pos_ < n && isDigit(data[pos_])) {
                    hasParam = true;
                    // Further digits are passed over once the number is this large, so it cannot
                    // overflow before it is clamped.
                    if (value < 100000000000LL) value = value * 10 + (data[pos_] - '0');
                    ++pos_;
                }
                if (negative) value = -value;
                value = std::clamp<long long>(value, INT_MIN + 1, INT_MAX);
                // One space ends the control word and is part of it; a second one would be text.
                if (pos_ < n && data[pos_] == ' ') ++pos_;
                // The position must already be past the word here, because controlWord() may move
                // it on, over a skipped group, a picture or binary data.
                controlWord(word, hasParam, static_cast<int>(value), pos_);
            } else if (d == '\'') {
                ++pos_;
                int hi = pos_ < n ? hexValue(data[pos_]) : -1;
                int lo = pos_ + 1 < n ? hexValue(data[pos_ + 1]) : -1;
                // \'e9 gives 14 * 16 + 9 = 233. If two hex digits do not follow, just the \' is
                // dropped and the rest is read as usual.
                if (hi >= 0 && lo >= 0) {
                    pos_ += 2;
                    codeByte(static_cast<unsigned char>(hi * 16 + lo), true);
                }
            } else {
                ++pos_;
                controlSymbol(d);
            }
        } else if (c == '\r' || c == '\n') {
            // Bare line breaks in the file lay out the source and are not text; only an escaped
            // one, handled by controlSymbol(), ends a paragraph.
            ++pos_;
        } else if (isPlainAscii(c) && takesPlainRun()) {
            // Most of a document is a run of such bytes: taken whole, as
            // character() would take them one by one.
            const qsizetype start = pos_;
            while (pos_ < n && isPlainAscii(data[pos_])) ++pos_;
            // character() does the same for text: once a group has content, a star or a picture
            // word in it no longer counts as its start.
            groups_.back().fresh = false;
            text_.append(QLatin1String(data + start, pos_ - start));
        } else {
            ++pos_;
            const auto byte = static_cast<unsigned char>(c);
            // An ASCII byte may skip decoding unless it could be the second byte of a pair, or the
            // current page, such as a symbol font's, gives it another meaning. The symbolFonts_
            // test spares most documents the page lookup.
            if (byte < 0x80 && pendingLead_ < 0 && (!symbolFonts_ || codePage().keepsAscii())) character(byte);
            else codeByte(byte, false);
        }
    }
    if (pendingLead_ >= 0) strayLead();
    flushText();
    // If the input stops inside the document, the innermost open group gives the last paragraph
    // its style.
    if (!ended) finalPara = groups_.back().para;
    // A mark at the very end is still held back. For "a\par b\par", dropping it makes b the last
    // paragraph, finished with that mark's style; otherwise the mark is sent and an empty
    // paragraph follows b.
    if (pendingParagraph_) {
        if (dropFinal_) {
            sink_.finish(pendingStyle_);
        } else {
            sink_.paragraph(pendingStyle_);
            sink_.finish(finalPara);
        }
    } else {
        sink_.finish(finalPara);
    }
    pendingParagraph_ = false;
    in_ = nullptr;
}

// A new group starts as a copy of its parent, which is how formatting carries inward and is undone
// on closing; the four fields reset here describe the group itself.
void Parser::openGroup(qsizetype at)
{
    // Past the limit, groups are merely counted, and their words act on the deepest group that has
    // state. closeGroup() counts them off again before it pops anything.
    if (overflowDepth_ > 0 || groups_.size() >= kMaxDepth) {
        ++overflowDepth_;
        return;
    }
    Group g = groups_.back();
    g.start = at;
    g.starred = false;
    g.fresh = true;
    g.numbering = false;
    groups_.push_back(std::move(g));
}

void Parser::closeGroup()
{
    // The fallback characters of a Unicode character do not reach beyond the group it stands in.
    pendingSkip_ = 0;
    codePageDirty_ = true;
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    // Keeps the base group when there are more closing braces than opening ones.
    if (groups_.size() <= 1) return;
    const Group closed = std::move(groups_.back());
    groups_.pop_back();
    Group& parent = groups_.back();
    // The list kind is set inside the numbering group but belongs to the paragraph around it, so
    // it has to survive the closing.
    if (closed.numbering) parent.para.list = closed.para.list;
    // Fonts may sit in groups of their own inside the table, so the current entry is forgotten
    // only when the table itself closes.
    if (closed.destination == Destination::FontTable && parent.destination != Destination::FontTable)
        tableFont_ = -1;
    styleDirty_ = true;
}

// Finds the position just past the brace that closes the group containing `from`. If the input
// ends first, it returns the end of the input and reports how many groups were still open.
qsizetype Parser::groupEnd(qsizetype from, int* unclosed) const
{
    const QByteArray& in = *in_;
    const qsizetype n = in.size();
    const char* data = in.constData();
    int depth = 1;
    qsizetype i = from;
    while (i < n) {
        const char c = data[i];
        if (c == '\\') {
            ++i;
            if (i < n && isLetter(data[i])) {
                const qsizetype wordStart = i;
                while (i < n && isLetter(data[i])) ++i;
                const bool isBin = i - wordStart == 3 && std::equal(data + wordStart, data + i, "bin");
                long long count = 0;
                if (i < n && data[i] == '-') ++i;
                while (i < n && isDigit(data[i])) {
                    // Stops adding digits once the count reaches the input's size, which avoids
                    // overflow; anything larger is cut to the bytes left anyway.
                    if (count < n) count = count * 10 + (data[i] - '0');
                    ++i;
                }
                if (i < n && data[i] == ' ') ++i;
                // Binary data may hold bytes that look like braces, so it is jumped by its count.
                if (isBin) i += std::min<long long>(count, n - i);
                continue;
            }
            // Steps over the escaped character, so \{ and \} do not change the depth.
            ++i;
            continue;
        }
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                *unclosed = 0;
                return i + 1;
            }
        }
        ++i;
    }
    *unclosed = depth;
    return n;
}

void Parser::captureGroup(qsizetype from, bool object)
{
    int unclosed = 0;
    const qsizetype start = groups_.back().start;
    const qsizetype end = groupEnd(from, &unclosed);
    QByteArray raw = in_->mid(start, end - start);
    // A group cut off by the end of the input is closed here: with a nested group still open
    // inside the picture, two braces are added. The item's raw group is therefore balanced.
    if (unclosed > 0) raw.append(QByteArray(unclosed, '}'));
    const Embedded item = object ? readObject(raw) : readPicture(raw);
    // Order matters: text read before the item goes out first, then a held paragraph mark, then
    // the item, so that it lands in the right paragraph.
    flushText();
    beginContent();
    // The style comes from the item's own group, which closeGroup() is about to pop.
    sink_.embedded(item, resolve(groups_.back().chars));
    pos_ = end;
    // The position is already past the closing brace, so the main loop will not see it and the
    // group has to be popped here.
    closeGroup();
}

void Parser::controlSymbol(char symbol)
{
    Group& g = groups_.back();
    switch (symbol) {
    case '*':
        // Only a group that starts with it may be skipped; after other
        // control words it means nothing.
        g.starred = g.fresh;
        return;
    case '\\':
    case '{':
    case '}':
        character(static_cast<char16_t>(symbol));
        return;
    case '~':
        character(0x00A0);
        return;
    case '_':
        // A non-breaking hyphen; the case above gives a non-breaking space.
        character(0x2011);
        return;
    case '\r':
    case '\n':
        if (g.destination == Destination::Text) paragraphMark();
        return;
    default:
        return;   // \- optional hyphen, \: index entries, \| formulas
    }
}

// Applies one control word to the current group. Destinations come first, then groups to skip,
// then Unicode characters, then words whose meaning depends on the destination. `after` is the
// position just past the word and its delimiter.
void Parser::controlWord(const QByteArray& name, bool hasParam, int param, qsizetype after)
{
    Group& g = groups_.back();
    // Both flags concern the start of a group, so they are read and cleared before this word is
    // acted on.
    const bool starred = g.starred;
    const bool fresh = g.fresh;
    g.starred = false;
    g.fresh = false;
    // Beyond the depth limit groups_.back() is an outer group, whose start would be wrong for a
    // capture.
    const bool tracked = overflowDepth_ == 0;
    const WordInfo info = words().value(name);

    // Destinations first: they decide what the rest of the group is.
    switch (info.word) {
    case Word::Pict:
    case Word::Object:
        if (tracked && fresh && g.destination == Destination::Text) {
            captureGroup(after, info.word == Word::Object);
        } else {
            // A picture or object in a table, an instruction, too deep a group, or not at its
            // group's start is passed over. As the jump goes past the closing brace, closeGroup()
            // is called by hand.
            int unclosed = 0;
            pos_ = groupEnd(after, &unclosed);
            closeGroup();
        }
        return;
    // Returning before the test for starred groups lets "{\*\shppict" through. Its counterpart
    // nonshppict is among the skipped words, so the picture is not shown twice.
    case Word::Shppict:
        return;   // its picture follows in a group of its own
    case Word::FontTable:
        g.destination = Destination::FontTable;
        codePageDirty_ = true;
        return;
    case Word::ColorTable:
        g.destination = Destination::ColorTable;
        // A new colour table replaces the former one, and its first entry starts with no colour
        // given.
        colors_.clear();
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
        return;
    case Word::Field:
        // The index is copied into nested groups, which is how the instruction and the result of
        // one field find each other; a field inside a field gets an index of its own.
        g.chars.field = static_cast<int>(fieldInstructions_.size());
        fieldInstructions_.emplace_back();
        return;
    case Word::FieldInstruction:
        g.destination = Destination::FieldInstruction;
        return;
    case Word::FieldResult:
        g.destination = Destination::Text;
        // The link is worked out at this moment, so the instruction has to stand before the
        // result, as it does in a field.
        if (g.chars.field >= 0) g.chars.href = hyperlinkTarget(fieldInstructions_[g.chars.field]);
        g.chars.inResult = true;
        styleDirty_ = true;
        return;
    case Word::Numbering:
        g.destination = Destination::Numbering;
        g.numbering = true;
        // A bullet is assumed until a word in the group names another kind.
        g.para.list = ListKind::Bullet;
        return;
    default:
        break;
    }
    // A star asks readers to skip what they do not know. Here it skips every group whose word was
    // not handled above, even if that word is in the table.
    if (starred || info.word == Word::Skip) {
        int unclosed = 0;
        pos_ = groupEnd(after, &unclosed);
        closeGroup();
        return;
    }
    // Unicode characters, in text and in the tables alike.
    if (info.word == Word::Unicode) {
        if (!hasParam) return;
        auto c = static_cast<char16_t>(param & 0xFFFF);
        if (c >= 0xF020 && c <= 0xF0FF && g.destination == Destination::Text && codePage().readsPrivateUse())
            c = codePage().single(static_cast<unsigned char>(c & 0xFF));
        character(c);
        // Set after the call, as character() would otherwise count the character itself as one of
        // its own fallbacks.
        pendingSkip_ = g.unicodeSkip;
        return;
    }
    if (info.word == Word::UnicodeSkip) {
        // Says how many fallback characters follow each Unicode character; it belongs to the group
        // and is inherited by nested ones.
        g.unicodeSkip = std::clamp(param, 0, 255);
        return;
    }

    switch (g.destination) {
    case Destination::FontTable:
        if (info.word == Word::Font && hasParam) {
            // A font number opens a new entry, so what was gathered for the one before is cleared.
            tableFont_ = param;
            tableName_.clear();
            tableCodePage_ = tableCharsetPage_ = tableCpg_ = 0;
            codePageDirty_ = true;
        } else if (info.word == Word::FontCharset && hasParam) {
            tableCharsetPage_ = codePageOfCharset(param, 0);
            // A UTF-8 document's Western fonts hold its UTF-8 text.
            if (param == 0 && documentCodePage_ == kUtf8CodePage) tableCharsetPage_ = 0;
            setTableCodePage();
        } else if (info.word == Word::FontCodePage && hasParam && param > 0) {
            tableCpg_ = param;
            setTableCodePage();
        }
        // Other words in the font table are ignored, so they cannot alter the text's formatting.
        return;
    case Destination::ColorTable:
        if (info.word == Word::Red) red_ = std::clamp(param, 0, 255), colorGiven_ = true;
        else if (info.word == Word::Green) green_ = std::clamp(param, 0, 255), colorGiven_ = true;
        else if (info.word == Word::Blue) blue_ = std::clamp(param, 0, 255), colorGiven_ = true;
        return;
    case Destination::Numbering:
        switch (info.word) {
        case Word::Bullet: g.para.list = ListKind::Bullet; break;
        case Word::Decimal: g.para.list = ListKind::Decimal; break;
        case Word::LowerAlpha: g.para.list = ListKind::LowerAlpha; break;
        case Word::UpperAlpha: g.para.list = ListKind::UpperAlpha; break;
        case Word::LowerRoman: g.para.list = ListKind::LowerRoman; break;
        case Word::UpperRoman: g.para.list = ListKind::UpperRoman; break;
        default: break;
        }
        return;
    case Destination::FieldInstruction:
    case Destination::Text:
        break;
    }

    // From here on the words set formatting or document properties.
    CharacterState& s = g.chars;
    ParagraphStyle& p = g.para;
    // A switch without a number is on: \b and \b1 turn bold on, \b0 turns it off.
    const bool on = !hasParam || param != 0;
    switch (info.word) {
    case Word::Bin:
        // Binary data outside a picture shows nothing.
        pos_ = std::min<qsizetype>(after + std::max(param, 0), in_->size());
        return;
    case Word::AnsiCodePage:
        // The last word to name a page wins, so in "\ansi\ansicpg1251" the page is 1251.
        if (hasParam && param > 0) documentCodePage_ = param;
        codePageDirty_ = true;
        return;
    case Word::Ansi:
        documentCodePage_ = 1252;
        codePageDirty_ = true;
        return;
    case Word::Mac:
        documentCodePage_ = 10000;
        codePageDirty_ = true;
        return;
    case Word::Pc:
        documentCodePage_ = 437;
        codePageDirty_ = true;
        return;
    case Word::Pca:
        documentCodePage_ = 850;
        codePageDirty_ = true;
        return;
    case Word::DefaultFont:
        defaultFont_ = hasParam ? param : -1;
        codePageDirty_ = true;
        return;
    case Word::Paragraph:
        // Paragraph words inside a field instruction do not break the text.
        if (g.destination == Destination::Text) paragraphMark();
        return;
    case Word::Character:
        // Goes the same way as typed text, so it too can be a fallback or part of a field
        // instruction.
        character(info.character);
        return;
    case Word::Bold: s.bold = on; break;
    case Word::Italic: s.italic = on; break;
    case Word::Strike: s.strike = on; break;
    case Word::Protect: s.protect = on; break;
    case Word::NoUnderline: s.underline = false; break;
    case Word::Underline: s.underline = on; break;
    case Word::Font:
        // -1 stands for no font named, which resolve() and codePage() take as the default font.
        s.font = hasParam ? param : -1;
        codePageDirty_ = true;
        break;
    // Kept in half points, so \fs24 is 12 points; -1 means no size is given.
    case Word::FontSize: s.halfPoints = hasParam && param > 0 ? std::min(param, kMaxHalfPoints) : -1; break;
    case Word::Color: s.color = hasParam ? param : 0; break;
    case Word::Background: s.background = hasParam ? param : 0; break;
    case Word::Super: s.script = on ? Script::Super : Script::Normal; break;
    case Word::Sub: s.script = on ? Script::Sub : Script::Normal; break;
    case Word::NoSuperSub: s.script = Script::Normal; break;
    case Word::Plain: {
        CharacterState reset;
        // The link comes from the field around the text, not from its formatting, so a reset to
        // plain leaves it in place.
        reset.field = s.field;
        reset.inResult = s.inResult;
        reset.href = s.href;
        s = std::move(reset);
        codePageDirty_ = true;
        break;
    }
    // Paragraph words return without marking the style as changed, since that flag concerns
    // character styles alone.
    case Word::ParagraphDefault: p = ParagraphStyle{}; return;
    case Word::Left: p.align = 0; return;
    case Word::Right: p.align = 1; return;
    case Word::Centre: p.align = 2; return;
    case Word::Justify: p.align = 3; return;
    case Word::LeftIndent: p.leftTwips = clampTwips(param); return;
    case Word::RightIndent: p.rightTwips = clampTwips(param); return;
    case Word::FirstIndent: p.firstTwips = clampTwips(param); return;
    // The list tables are skipped, so the kind of list is not known here and any numbered override
    // counts as bullets.
    case Word::ListOverride: p.list = hasParam && param > 0 ? ListKind::Bullet : ListKind::None; return;
    default: return;
    }
    // Reached by the character words that break out of the switch; the style is then resolved
    // again at the next character.
    styleDirty_ = true;
}

void Parser::setTableCodePage()
{
    // A page given by \cpg goes before the one from the character set, whichever comes first. If
    // neither gives one, the font's entry is removed and its text falls back to the document's
    // page.
    tableCodePage_ = tableCpg_ != 0 ? tableCpg_ : tableCharsetPage_;
    if (tableFont_ >= 0 && tableCodePage_ != 0) fontCodePages_.insert(tableFont_, tableCodePage_);
    else if (tableFont_ >= 0) fontCodePages_.remove(tableFont_);
    // Turns on the page check for ASCII bytes, which the main loop leaves out until a symbol font
    // has been seen.
    if (tableCodePage_ == kSymbolFontCodePage || tableCodePage_ == kSymbolCodePage) symbolFonts_ = true;
    codePageDirty_ = true;
}

bool Parser::takesPlainRun()
{
    // Each condition rules out something that character() or codeByte() would have to do first:
    // finish a pair, count off a fallback, send a held paragraph, resolve a style, or store
    // elsewhere. A new step there needs a condition here.
    return pendingLead_ < 0 && pendingSkip_ == 0 && !pendingParagraph_ && !styleDirty_ &&
           groups_.back().destination == Destination::Text && (!symbolFonts_ || codePage().keepsAscii());
}

// The point where typed, escaped and named characters meet: it drops fallbacks, routes by
// destination, and lets through to the text what a document can hold.
void Parser::character(char16_t c)
{
    Group& g = groups_.back();
    if (pendingSkip_ > 0) {
        // A fallback of the Unicode character before it.
        if (g.destination == Destination::Text) g.fresh = false;
        --pendingSkip_;
        return;
    }
    switch (g.destination) {
    case Destination::Text:
        break;
    case Destination::FontTable:
    case Destination::ColorTable:
        tableText(c);
        return;
    case Destination::FieldInstruction:
        // Text past 4096 characters is dropped, which bounds what one field can take up.
        if (g.chars.field >= 0 && fieldInstructions_[g.chars.field].size() < 4096)
            fieldInstructions_[g.chars.field].append(QChar(c));
        return;
    case Destination::Numbering:
        return;
    }
    g.fresh = false;
    // Control characters other than the tab do not reach the text.
    if (c < 0x20 && c != u'\t') return;
    // Characters the document reserves for its own structure.
    if (c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1) return;
    // A paragraph separator written as a character acts like \par.
    if (c == 0x2029) {
        paragraphMark();
        return;
    }
    // The held mark goes out now that something follows it.
    if (pendingParagraph_) beginContent();
    if (styleDirty_) {
        if (styled_) {
            CharacterStyle style = resolve(g.chars);
            // Comparing resolved styles keeps runs whole: in "a{\b0 b}" with bold already off,
            // nothing differs and "ab" stays one run.
            if (!(style == textStyle_)) {
                // The gathered text must go out before the style is replaced, because flushText()
                // sends it with textStyle_.
                flushText();
                textStyle_ = std::move(style);
            }
        }
        styleDirty_ = false;
    }
    text_.append(QChar(c));
}

// Decodes one byte by the current page, holding a lead byte until its partner arrives. `escaped`
// tells a \'xx byte from a bare one, which matters in the font table.
void Parser::codeByte(unsigned char byte, bool escaped)
{
    if (pendingSkip_ > 0) {
        character(0);   // counts off one fallback character
        return;
    }
    const CodePage& page = codePage();
    if (page.isUtf8()) {
        utf8Byte(byte, escaped);
        return;
    }
    char16_t c = 0;
    if (pendingLead_ >= 0) {
        const auto lead = static_cast<unsigned char>(pendingLead_);
        pendingLead_ = -1;
        // 0 means the two bytes form no character.
        c = page.pair(lead, byte);
        if (c == 0) {
            // Not a trail byte: the lead byte stands alone, and an ASCII
            // byte is read again by itself.
            character(kUnreadable);
            // A high byte is used up with the lead, so the two give one unreadable mark between
            // them.
            if (byte >= 0x80) return;
            c = page.single(byte);
        }
    } else if (page.isLead(byte)) {
        pendingLead_ = byte;
        return;
    } else {
        c = page.single(byte);
    }
    codeCharacter(c, escaped);
}

// Gathers a UTF-8 sequence across calls. While one is open, pendingLead_ is 0 or more, utf8Code_
// holds the bits so far and utf8Needed_ the bytes still to come.
void Parser::utf8Byte(unsigned char byte, bool escaped)
{
    if (pendingLead_ >= 0) {
        if ((byte & 0xC0) == 0x80) {
            // Each following byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which is
            // the euro sign U+20AC.
            utf8Code_ = utf8Code_ << 6 | (byte & 0x3F);
            if (--utf8Needed_ > 0) return;
            pendingLead_ = -1;
            // Refuses codes written in more bytes than they need, surrogates, and values beyond
            // Unicode's last code point.
            const bool valid = utf8Code_ >= utf8Least_ && utf8Code_ <= 0x10FFFF
                && (utf8Code_ < 0xD800 || utf8Code_ > 0xDFFF);
            codeCharacter(valid ? utf8Code_ : kUnreadable, escaped);
            return;
        }
        // The sequence broke off: it becomes one unreadable mark, and this byte is then read
        // afresh.
        strayLead();
    }
    if (byte < 0x80) {
        codeCharacter(byte, escaped);
        return;
    }
    // C0, C1 and F5 upward cannot start a valid sequence. The least value is kept so that overlong
    // forms can be told at the end.
    if (byte >= 0xC2 && byte <= 0xDF) utf8Needed_ = 1, utf8Least_ = 0x80, utf8Code_ = byte & 0x1F;
    else if (byte >= 0xE0 && byte <= 0xEF) utf8Needed_ = 2, utf8Least_ = 0x800, utf8Code_ = byte & 0x0F;
    else if (byte >= 0xF0 && byte <= 0xF4) utf8Needed_ = 3, utf8Least_ = 0x10000, utf8Code_ = byte & 0x07;
    else {
        codeCharacter(kUnreadable, escaped);
        return;
    }
    pendingLead_ = byte;
}

void Parser::codeCharacter(char32_t c, bool escaped)
{
    // QString holds UTF-16, so such a character is passed on as its two surrogates.
    if (c > 0xFFFF) {
        codeCharacter(QChar::highSurrogate(c), escaped);
        codeCharacter(QChar::lowSurrogate(c), escaped);
        return;
    }
    if (escaped && groups_.back().destination == Destination::FontTable) {
        // An escaped character is part of the name, even ';'.
        if (tableName_.size() < 256) tableName_.append(QChar(static_cast<char16_t>(c)));
        return;
    }
    character(static_cast<char16_t>(c));
}

void Parser::strayLead()
{
    // Clears the whole unfinished sequence, so that the next byte starts anew.
    pendingLead_ = -1;
    utf8Needed_ = 0;
    character(kUnreadable);
}

// Returns the page for the next byte and keeps it until codePageDirty_ is set. The order is a
// symbol font's page by name, the page of the font's entry, then the document's.
const CodePage& Parser::codePage()
{
    if (codePageDirty_ || !codePage_) {
        const Group& g = groups_.back();
        int number = 0;
        if (g.destination == Destination::FontTable) {
            // Names of symbol fonts are in the document's page.
            number = tableCodePage_ == kSymbolFontCodePage || tableCodePage_ == kSymbolCodePage ? 0 : tableCodePage_;
        } else {
            const int font = g.chars.font >= 0 ? g.chars.font : defaultFont_;
            // A font named as a symbol font is read with its symbol page
            // whatever character set its entry gives, before its name or
            // after it, as the writer writes it by its name.
            if (font >= 0) number = symbolCodePageOf(fonts_.value(font));
            if (number == 0) number = fontCodePages_.value(font, 0);
        }
        codePage_ = &CodePage::get(number != 0 ? number : documentCodePage_);
        codePageDirty_ = false;
    }
    return *codePage_;
}

// Collects the text of the font and colour tables, where a semicolon ends an entry.
void Parser::tableText(char16_t c)
{
    Group& g = groups_.back();
    if (g.destination == Destination::ColorTable) {
        if (c != u';') return;
        // An entry without components is an invalid QColor, meaning no colour of its own. For
        // "\colortbl;\red255\green0\blue0;" entry 0 is such a colour and entry 1 is red, so \cf1
        // picks red.
        colors_.push_back(colorGiven_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
        return;
    }
    if (c == u';') {
        const QString name = tableName_.trimmed();
        if (tableFont_ >= 0 || !name.isEmpty()) fonts_.insert(tableFont_, name);
        // A symbol font's page comes with its name (see codePage).
        if (symbolCodePageOf(name) != 0) symbolFonts_ = true;
        codePageDirty_ = true;
        tableName_.clear();
        return;
    }
    // A control character is no part of a name, and the writer could not
    // write it back: "\x03Symbol" is the Symbol font on both sides.
    if (c < 0x20) return;
    if (tableName_.size() < 256) tableName_.append(QChar(c));
}

void Parser::flushText()
{
    // With nothing gathered, the sink is not called, so it gets no empty runs.
    if (text_.isEmpty()) return;
    sink_.text(text_, textStyle_);
    text_.clear();
}

// Sends the paragraph mark that was held back, if there is one; called as soon as content or
// another mark follows it.
void Parser::beginContent()
{
    if (!pendingParagraph_) return;
    pendingParagraph_ = false;
    sink_.paragraph(pendingStyle_);
}

void Parser::paragraphMark()
{
    // The text belongs to the paragraph that ends here, so it goes out before anything about
    // marks. An earlier mark still held is sent next, so two marks in a row make an empty
    // paragraph.
    flushText();
    beginContent();
    pendingParagraph_ = true;
    // A paragraph takes the properties in force at its mark, so they are copied now, before later
    // words change them.
    pendingStyle_ = groups_.back().para;
}

// Turns font and colour numbers into names and colours from the tables read so far; a number with
// no entry leaves that property unset.
CharacterStyle Parser::resolve(const CharacterState& s) const
{
    CharacterStyle style;
    if (s.font >= 0) {
        style.family = fonts_.value(s.font);
    } else if (const QString family = fonts_.value(defaultFont_); defaultFont_ >= 0 && !family.isEmpty() &&
                                                                   symbolCodePageOf(family) == 0) {
        // Text that names no font is in the document's default font (read
        // as plain text where that is a symbol font).
        style.family = family;
        // Tells the sink that the family comes from the document and was not chosen for this text.
        style.defaultFamily = true;
    }
    if (s.halfPoints > 0) style.points = s.halfPoints / 2.0;
    if (s.color >= 0 && static_cast<std::size_t>(s.color) < colors_.size()) style.color = colors_[s.color];
    // Index 0 means no background, unlike the text colour, where entry 0 is looked up like the
    // others.
    if (s.background > 0 && static_cast<std::size_t>(s.background) < colors_.size())
        style.background = colors_[s.background];
    style.script = s.script;
    style.bold = s.bold;
    style.italic = s.italic;
    style.underline = s.underline;
    style.strike = s.strike;
    style.protect = s.protect;
    // Text in a field but outside its result carries no link.
    if (s.inResult) style.href = s.href;
    return style;
}

} // namespace rtf
