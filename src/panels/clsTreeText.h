#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <random>
#include <vector>

// The stored form of a free-form diary's tree (TreeData): one line per node
// in pre-order, "parentKey,text|key", the root's line with an empty parent
// key, an item's text followed by "%", every line ended by CR LF. There is
// no escape character: a line is split at its first "," and its first "|".
// Nothing here touches a widget or the database.
namespace TreeText {

// One node as a line describes it.
struct NodeLine {
    QString parentKey;  // empty for the root
    QString text;       // as shown, without the item marker
    QString key;
    bool item = false;  // a leaf; folders (the root too) are not

    bool operator==(const NodeLine&) const = default;
};

// Why a stored line built no node.
enum class Skip {
    Malformed,      // no "," or no "|" where the line needs them, or no key
    UnknownParent,  // its parent key names no node built before it (a second root too)
    DuplicateKey,   // a node built before it has its key
};

struct SkippedLine {
    int lineNumber = 0;  // 1-based among all lines, empty ones counted
    Skip reason = Skip::Malformed;

    bool operator==(const SkippedLine&) const = default;
};

struct Parsed {
    std::vector<NodeLine> nodes;  // in stored order: each parent before its children
    std::vector<SkippedLine> skipped;
};

// Reads a stored tree. A line ends at CR LF, a lone CR or a lone LF; empty
// lines are passed over. A line that cannot be placed is skipped with its
// reason, and so are the lines below it (their parent is never built); the
// rest builds.
Parsed Parse(const QString& treeData);

// The stored line of one node, CR LF included.
QString Line(const NodeLine& node);
// The stored form of nodes given in pre-order, root first.
QString Write(const std::vector<NodeLine>& preorder);

// Keys the program gives new nodes: "Ch1" … "Ch1000".
inline constexpr int kMaxNodeKeys = 1000;
QString NodeKey(int number);

// A key of the "Ch" form drawn at random among those `taken` lacks
// (compared without regard to case, as the diary's table compares them);
// none when all are taken.
std::optional<QString> FreeNodeKey(const QSet<QString>& taken, std::mt19937& generator);

} // namespace TreeText
