#include "panels/clsTreeText.h"

namespace TreeText {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr QChar kItemMarker = QLatin1Char('%');

// The lines of a text: each ends at CR LF, a lone CR or a lone LF.
std::vector<QString> splitLines(const QString& text)
{
    std::vector<QString> lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty()) lines.push_back(line);
    return lines;
}

} // namespace

Parsed Parse(const QString& treeData)
{
    Parsed parsed;
    QSet<QString> built;
    bool rootBuilt = false;
    int number = 0;
    for (const QString& line : splitLines(treeData)) {
        ++number;
        if (line.isEmpty()) continue;
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        // The text lies between the first "," and the first "|"; keys hold neither.
        if (comma < 0 || bar < comma || bar == line.size() - 1) {
            parsed.skipped.push_back({number, Skip::Malformed});
            continue;
        }
        NodeLine node;
        node.parentKey = line.left(comma);
        node.text = line.mid(comma + 1, bar - comma - 1);
        node.key = line.mid(bar + 1);
        const bool marked = node.text.endsWith(kItemMarker);
        if (marked) node.text.chop(1);
        const bool root = node.parentKey.isEmpty();
        // A root is always a folder; a second root line has no place.
        node.item = marked && !root;
        if (root ? rootBuilt : !built.contains(node.parentKey)) {
            parsed.skipped.push_back({number, Skip::UnknownParent});
            continue;
        }
        if (built.contains(node.key)) {
            parsed.skipped.push_back({number, Skip::DuplicateKey});
            continue;
        }
        if (root) rootBuilt = true;
        built.insert(node.key);
        parsed.nodes.push_back(std::move(node));
    }
    return parsed;
}

QString Line(const NodeLine& node)
{
    if (node.parentKey.isEmpty()) return QLatin1Char(',') + node.text + QLatin1Char('|') + node.key + kCrLf;
    // An item whose own text ends with "%" gets a second one, so that
    // reading takes off only the marker.
    return node.parentKey + QLatin1Char(',') + node.text + (node.item ? QString(kItemMarker) : QString()) +
           QLatin1Char('|') + node.key + kCrLf;
}

QString Write(const std::vector<NodeLine>& preorder)
{
    QString text;
    for (const NodeLine& node : preorder) text += Line(node);
    return text;
}

QString NodeKey(int number) { return QStringLiteral("Ch") + QString::number(number); }

std::optional<QString> FreeNodeKey(const QSet<QString>& taken, std::mt19937& generator)
{
    QSet<QString> folded;
    for (const QString& key : taken) folded.insert(key.toCaseFolded());
    std::vector<int> free;
    for (int n = 1; n <= kMaxNodeKeys; ++n)
        if (!folded.contains(NodeKey(n).toCaseFolded())) free.push_back(n);
    if (free.empty()) return std::nullopt;
    std::uniform_int_distribution<size_t> pick(0, free.size() - 1);
    return NodeKey(free[pick(generator)]);
}

} // namespace TreeText
