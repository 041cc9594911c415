#include "platform/rtf/Parser.h"

#include "platform/os/AnsiText.h"
#include "platform/rtf/Embedded.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <climits>

namespace rtf {

namespace {

// Deeper groups are still balanced but no longer carry their own state.
constexpr std::size_t kMaxDepth = 512;
constexpr int kMaxTwips = 31680;         // 22 inches
constexpr int kMaxHalfPoints = 3276;     // 1638 points

const std::array<char16_t, 256>& ansiTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
        const QString text = os::fromAnsi(all);
        for (int i = 0; i < 256; ++i) t[i] = text.at(i).unicode();
        return t;
    }();
    return table;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int clampTwips(int v) { return std::clamp(v, -kMaxTwips, kMaxTwips); }

// Groups whose content is never shown.
const QSet<QByteArray>& skippedDestinations()
{
    static const QSet<QByteArray> words = {
        "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
        "footerf", "footnote", "annotation", "atnid", "atnauthor", "pntext", "listtext", "nonshppict",
        "filetbl", "revtbl", "rxe", "tc", "txe", "xe", "private", "pgdsctbl", "themedata",
        "colorschememapping", "latentstyles", "listtable", "listoverridetable", "rsidtbl", "generator",
        "xmlnstbl", "datastore", "author", "operator", "title", "subject", "keywords", "comment",
        "doccomm", "buptim", "creatim", "printim", "revtim", "pntxta", "pntxtb", "fldtype", "bkmkstart",
        "bkmkend", "objclass", "objdata", "result", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
        "aftncn", "template", "userprops", "docvar", "mmathPr", "passwordhash", "wgrffmtfilter"};
    return words;
}

// Underline kinds; every one of them underlines.
const QSet<QByteArray>& underlineWords()
{
    static const QSet<QByteArray> words = {
        "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
        "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"};
    return words;
}

// The target of a HYPERLINK field instruction; empty for other fields.
QString hyperlinkTarget(const QString& instruction)
{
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
        return anchor + (close < 0 ? s.mid(1) : s.mid(1, close - 1));
    }
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    return anchor + (space < 0 ? s : s.left(space));
}

} // namespace

Parser::Parser(Sink& sink, bool dropFinalParagraph) : sink_(sink), dropFinal_(dropFinalParagraph) {}

void Parser::parse(const QByteArray& input)
{
    in_ = &input;
    pos_ = 0;
    groups_.assign(1, Group{});
    groups_.reserve(64);
    const qsizetype n = input.size();
    const char* data = input.constData();
    const auto& ansi = ansiTable();
    ParagraphStyle finalPara;
    bool ended = false;

    while (pos_ < n && !ended) {
        const char c = data[pos_];
        if (c == '{') {
            openGroup(pos_);
            ++pos_;
        } else if (c == '}') {
            ++pos_;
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
                const QByteArray word = QByteArray::fromRawData(data + wordStart, std::min<qsizetype>(pos_ - wordStart, 32));
                bool hasParam = false;
                bool negative = false;
                long long value = 0;
                if (pos_ < n && data[pos_] == '-' && pos_ + 1 < n && isDigit(data[pos_ + 1])) {
                    negative = true;
                    ++pos_;
                }
                while (pos_ < n && isDigit(data[pos_])) {
                    hasParam = true;
                    if (value < 100000000000LL) value = value * 10 + (data[pos_] - '0');
                    ++pos_;
                }
                if (negative) value = -value;
                value = std::clamp<long long>(value, INT_MIN + 1, INT_MAX);
                if (pos_ < n && data[pos_] == ' ') ++pos_;
                controlWord(word, hasParam, static_cast<int>(value), pos_);
            } else if (d == '\'') {
                ++pos_;
                int hi = pos_ < n ? hexValue(data[pos_]) : -1;
                int lo = pos_ + 1 < n ? hexValue(data[pos_ + 1]) : -1;
                if (hi >= 0 && lo >= 0) {
                    pos_ += 2;
                    const auto& top = groups_.back();
                    if (pendingSkip_ > 0 && top.destination == Destination::Text) {
                        --pendingSkip_;
                    } else {
                        character(ansi[static_cast<unsigned>(hi * 16 + lo)]);
                    }
                }
            } else {
                ++pos_;
                controlSymbol(d);
            }
        } else if (c == '\r' || c == '\n') {
            ++pos_;
        } else {
            ++pos_;
            character(ansi[static_cast<unsigned char>(c)]);
        }
    }
    flushText();
    if (!ended) finalPara = groups_.back().para;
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

void Parser::openGroup(qsizetype at)
{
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
    pendingSkip_ = 0;
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (groups_.size() <= 1) return;
    const Group closed = std::move(groups_.back());
    groups_.pop_back();
    Group& parent = groups_.back();
    if (closed.numbering) parent.para.list = closed.para.list;
    if (closed.destination == Destination::FontTable && parent.destination != Destination::FontTable)
        tableFont_ = -1;
    styleDirty_ = true;
}

void Parser::skipGroup(qsizetype from)
{
    int unclosed = 0;
    pos_ = groupEnd(from, &unclosed);
    closeGroup();
}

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
                    if (count < n) count = count * 10 + (data[i] - '0');
                    ++i;
                }
                if (i < n && data[i] == ' ') ++i;
                if (isBin) i += std::min<long long>(count, n - i);
                continue;
            }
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
    if (unclosed > 0) raw.append(QByteArray(unclosed, '}'));
    const Embedded item = object ? readObject(raw) : readPicture(raw);
    flushText();
    beginContent();
    sink_.embedded(item, resolve(groups_.back().chars));
    pos_ = end;
    closeGroup();
}

void Parser::controlSymbol(char symbol)
{
    Group& g = groups_.back();
    switch (symbol) {
    case '*':
        g.starred = true;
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

void Parser::controlWord(const QByteArray& word, bool hasParam, int param, qsizetype after)
{
    Group& g = groups_.back();
    const bool starred = g.starred;
    const bool fresh = g.fresh;
    g.starred = false;
    g.fresh = false;
    const bool tracked = overflowDepth_ == 0;

    // Destinations first: they decide what the rest of the group is.
    if (word == "pict" || word == "object") {
        if (tracked && fresh && g.destination == Destination::Text)
            captureGroup(after, word == "object");
        else if (tracked)
            skipGroup(after);
        else {
            int unclosed = 0;
            pos_ = groupEnd(after, &unclosed);
            closeGroup();
        }
        return;
    }
    if (word == "shppict") return;   // its picture follows in a group of its own
    if (word == "fonttbl") {
        g.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        g.destination = Destination::ColorTable;
        colors_.clear();
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
        return;
    }
    if (word == "field") {
        g.chars.field = static_cast<int>(fieldInstructions_.size());
        fieldInstructions_.emplace_back();
        return;
    }
    if (word == "fldinst") {
        g.destination = Destination::FieldInstruction;
        return;
    }
    if (word == "fldrslt") {
        g.destination = Destination::Text;
        if (g.chars.field >= 0) g.chars.href = hyperlinkTarget(fieldInstructions_[g.chars.field]);
        g.chars.inResult = true;
        styleDirty_ = true;
        return;
    }
    if (word == "pn") {
        g.destination = Destination::Numbering;
        g.numbering = true;
        g.para.list = ListKind::Bullet;
        return;
    }
    if (starred || skippedDestinations().contains(word)) {
        if (tracked) skipGroup(after);
        return;
    }

    switch (g.destination) {
    case Destination::FontTable:
        if (word == "f" && hasParam) {
            tableFont_ = param;
            tableName_.clear();
        }
        return;
    case Destination::ColorTable:
        if (word == "red") red_ = std::clamp(param, 0, 255), colorGiven_ = true;
        else if (word == "green") green_ = std::clamp(param, 0, 255), colorGiven_ = true;
        else if (word == "blue") blue_ = std::clamp(param, 0, 255), colorGiven_ = true;
        return;
    case Destination::Numbering:
        if (word == "pnlvlblt") g.para.list = ListKind::Bullet;
        else if (word == "pndec" || word == "pnlvlbody") g.para.list = ListKind::Decimal;
        else if (word == "pnlcltr") g.para.list = ListKind::LowerAlpha;
        else if (word == "pnucltr") g.para.list = ListKind::UpperAlpha;
        else if (word == "pnlcrm") g.para.list = ListKind::LowerRoman;
        else if (word == "pnucrm") g.para.list = ListKind::UpperRoman;
        return;
    case Destination::FieldInstruction:
    case Destination::Text:
        break;
    }

    if (word == "bin") {
        // Binary data outside a picture shows nothing.
        pos_ = std::min<qsizetype>(after + std::max(param, 0), in_->size());
        return;
    }
    if (word == "u" && hasParam) {
        character(static_cast<char16_t>(param & 0xFFFF));
        pendingSkip_ = g.unicodeSkip;
        return;
    }
    if (word == "uc") {
        g.unicodeSkip = std::clamp(param, 0, 255);
        return;
    }
    if (g.destination == Destination::Text) {
        if (word == "par" || word == "sect" || word == "page" || word == "row") {
            paragraphMark();
            return;
        }
        static const QHash<QByteArray, char16_t> characters = {
            {"tab", u'\t'}, {"cell", u'\t'}, {"line", 0x2028}, {"emdash", 0x2014}, {"endash", 0x2013},
            {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C},
            {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}};
        const auto it = characters.constFind(word);
        if (it != characters.constEnd()) {
            character(it.value());
            return;
        }
    }
    if (characterWord(word, hasParam, param)) {
        styleDirty_ = true;
        return;
    }
    paragraphWord(word, hasParam, param);
}

bool Parser::characterWord(const QByteArray& word, bool hasParam, int param)
{
    CharacterState& s = groups_.back().chars;
    const bool on = !hasParam || param != 0;
    if (word == "b") s.bold = on;
    else if (word == "i") s.italic = on;
    else if (word == "strike" || word == "striked") s.strike = on;
    else if (word == "protect") s.protect = on;
    else if (word == "ulnone") s.underline = false;
    else if (underlineWords().contains(word)) s.underline = on;
    else if (word == "f") s.font = hasParam ? param : -1;
    else if (word == "fs") s.halfPoints = hasParam && param > 0 ? std::min(param, kMaxHalfPoints) : -1;
    else if (word == "cf") s.color = hasParam ? param : 0;
    else if (word == "plain") {
        const int field = s.field;
        const bool inResult = s.inResult;
        const QString href = s.href;
        s = CharacterState{};
        s.field = field;
        s.inResult = inResult;
        s.href = href;
    } else
        return false;
    return true;
}

bool Parser::paragraphWord(const QByteArray& word, bool hasParam, int param)
{
    ParagraphStyle& p = groups_.back().para;
    if (word == "pard") p = ParagraphStyle{};
    else if (word == "ql") p.align = 0;
    else if (word == "qr") p.align = 1;
    else if (word == "qc") p.align = 2;
    else if (word == "qj") p.align = 3;
    else if (word == "li") p.leftTwips = clampTwips(param);
    else if (word == "ri") p.rightTwips = clampTwips(param);
    else if (word == "fi") p.firstTwips = clampTwips(param);
    else if (word == "ls") p.list = hasParam && param > 0 ? ListKind::Bullet : ListKind::None;
    else
        return false;
    return true;
}

void Parser::character(char16_t c)
{
    Group& g = groups_.back();
    switch (g.destination) {
    case Destination::Text:
        break;
    case Destination::FontTable:
    case Destination::ColorTable:
        tableText(c);
        return;
    case Destination::FieldInstruction:
        if (g.chars.field >= 0 && fieldInstructions_[g.chars.field].size() < 4096)
            fieldInstructions_[g.chars.field].append(QChar(c));
        return;
    case Destination::Numbering:
        return;
    }
    g.fresh = false;
    if (pendingSkip_ > 0) {
        --pendingSkip_;
        return;
    }
    if (c < 0x20 && c != u'\t') return;
    if (pendingParagraph_) beginContent();
    if (styleDirty_) {
        CharacterStyle style = resolve(g.chars);
        if (!(style == textStyle_)) {
            flushText();
            textStyle_ = std::move(style);
        }
        styleDirty_ = false;
    }
    text_.append(QChar(c));
}

void Parser::tableText(char16_t c)
{
    Group& g = groups_.back();
    if (g.destination == Destination::ColorTable) {
        if (c != u';') return;
        colors_.push_back(colorGiven_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
        return;
    }
    if (c == u';') {
        if (tableFont_ >= 0 || !tableName_.isEmpty()) fonts_.insert(tableFont_, tableName_.trimmed());
        tableName_.clear();
        return;
    }
    if (tableName_.size() < 256) tableName_.append(QChar(c));
}

void Parser::flushText()
{
    if (text_.isEmpty()) return;
    sink_.text(text_, textStyle_);
    text_.clear();
}

void Parser::beginContent()
{
    if (!pendingParagraph_) return;
    pendingParagraph_ = false;
    sink_.paragraph(pendingStyle_);
}

void Parser::paragraphMark()
{
    flushText();
    beginContent();
    pendingParagraph_ = true;
    pendingStyle_ = groups_.back().para;
}

CharacterStyle Parser::resolve(const CharacterState& s) const
{
    CharacterStyle style;
    if (s.font >= 0) style.family = fonts_.value(s.font);
    if (s.halfPoints > 0) style.points = s.halfPoints / 2.0;
    if (s.color >= 0 && static_cast<std::size_t>(s.color) < colors_.size()) style.color = colors_[s.color];
    style.bold = s.bold;
    style.italic = s.italic;
    style.underline = s.underline;
    style.strike = s.strike;
    style.protect = s.protect;
    if (s.inResult) style.href = s.href;
    return style;
}

} // namespace rtf
