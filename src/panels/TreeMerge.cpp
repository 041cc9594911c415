/*
 * Merges two edited copies of a tree against the base they both came from. The three are indexed
 * by key under one shared root key, clashing new keys are separated, and then the nodes to keep
 * are chosen into out_ with the name and place each should have. After that, missing parents are
 * brought back and cycles broken in turn until the parents form a tree, which is written out in
 * pre-order. Where both copies changed a name or place, the one made here normally wins, and the
 * notes tell the user what was decided.
 */
#include "panels/TreeMerge.h"

#include <QHash>
#include <algorithm>

namespace TreeMerge {

namespace {

using TreeText::NodeLine;

// An empty parent marks the root; item is true for a node that may hold no others.
struct Node {
    QString parent;
    QString text;
    bool item = false;
};

// One of the three trees, by key.
struct Tree {
    QHash<QString, Node> nodes;
    QHash<QString, QStringList> children; // in the order shown
    QStringList order;                    // pre-order

    bool has(const QString& key) const { return nodes.contains(key); }
    // The key must be in the tree: callers test has() first, as a missing one is not caught here.
    const Node& at(const QString& key) const { return nodes.find(key).value(); }
};

// Reads lines into a tree whose root takes the key `root`.
Tree index(const std::vector<NodeLine>& lines, const QString& root)
{
    Tree tree;
    if (lines.empty()) return tree;
    // The first line is taken as the root, so lines must start with it. If the base's root is "R1"
    // and the other copy's is "R7", both are indexed as "R7" and their top-level nodes have equal
    // parents.
    const QString ownRoot = lines.front().key;
    const auto mapped = [&](const QString& key) { return key == ownRoot ? root : key; };
    for (const NodeLine& line : lines) {
        const QString key = mapped(line.key);
        const QString parent = line.parentKey.isEmpty() ? QString() : mapped(line.parentKey);
        tree.nodes.insert(key, {parent, line.text, line.item});
        tree.order << key;
        if (!parent.isEmpty()) tree.children[parent] << key;
    }
    return tree;
}

QString quoted(const QString& text) { return QStringLiteral("\u201C") + text + QStringLiteral("\u201D"); }

class Merger {
public:
    Merger(const std::vector<NodeLine>& base, const std::vector<NodeLine>& mine, const std::vector<NodeLine>& theirs,
           const QSet<QString>& inUse)
        : root_(theirs.front().key), b_(index(base, root_)), m_(index(mine, root_)), t_(index(theirs, root_)),
          inUse_(inUse)
    {
    }

    // Keys are separated first because all later steps match nodes by key alone. KeepAncestors
    // runs before each BreakCycle, whose walk up needs every parent in out_, and again after it,
    // because undoing a move can name a parent not taken yet. Call once: the result is moved out.
    Result Run(const std::function<std::optional<QString>(const QSet<QString>&)>& freeKey)
    {
        SeparateKeys(freeKey);
        ChoosePresent();
        for (int round = 0; round <= out_.size(); ++round) {
            KeepAncestors();
            if (!BreakCycle()) break;
        }
        result_.nodes = Ordered();
        return std::move(result_);
    }

private:
    // The key must be in both the side and the base.
    bool changedIn(const Tree& side, const QString& key) const
    {
        const Node& now = side.at(key);
        const Node& then = b_.at(key);
        return now.parent != then.parent || now.text != then.text;
    }
    // False for a node added here, which has no earlier place to have moved from.
    bool movedHere(const QString& key) const
    {
        return m_.has(key) && b_.has(key) && m_.at(key).parent != b_.at(key).parent;
    }

    // Two different nodes added under one key: the one added here takes a
    // new key.
    void SeparateKeys(const std::function<std::optional<QString>(const QSet<QString>&)>& freeKey)
    {
        // Holds the keys of all three trees, so a fresh key cannot meet a node that only one of
        // them still has.
        QSet<QString> taken;
        for (const Tree* tree : {&b_, &m_, &t_})
            for (const QString& key : tree->order) taken.insert(key);
        // A copy, because Rekey changes m_.order during the loop.
        const QStringList mineKeys = m_.order;
        for (const QString& key : mineKeys) {
            if (b_.has(key) || !t_.has(key)) continue;
            const Node& mine = m_.at(key);
            const Node& theirs = t_.at(key);
            // The same node added alike in both copies counts as one. Parents are compared after
            // earlier rekeying: if folder A was rekeyed to N, its child now has parent N here and
            // A there, so it takes a new key as well.
            if (mine.parent == theirs.parent && mine.text == theirs.text && mine.item == theirs.item) continue;
            const std::optional<QString> fresh = freeKey ? freeKey(taken) : std::nullopt;
            if (!fresh) {
                result_.notes << quoted(mine.text) +
                                     QStringLiteral(" could not be kept beside the other copy's ") +
                                     quoted(theirs.text) + QStringLiteral(": the tree has no free key left.");
                // The key stays shared, and Attributes then takes the other copy's node for it.
                continue;
            }
            taken.insert(*fresh);
            Rekey(key, *fresh);
            result_.rekeyed[key] = *fresh;
        }
    }

    // Changes the key everywhere m_ holds it: the node, the order, its children's parent and both
    // sides of the child lists.
    void Rekey(const QString& key, const QString& fresh)
    {
        m_.nodes.insert(fresh, m_.nodes.take(key));
        m_.order.replace(m_.order.indexOf(key), fresh);
        for (auto it = m_.nodes.begin(); it != m_.nodes.end(); ++it)
            if (it->parent == key) it->parent = fresh;
        if (m_.children.contains(key)) m_.children.insert(fresh, m_.children.take(key));
        for (QStringList& list : m_.children)
            for (QString& child : list)
                if (child == key) child = fresh;
    }

    // The node as the merged tree holds it: this copy's name and place where
    // it changed them, else the other copy's.
    Node Attributes(const QString& key) const
    {
        const bool inB = b_.has(key), inM = m_.has(key), inT = t_.has(key);
        const Node& from = inT ? t_.at(key) : inM ? m_.at(key) : b_.at(key);
        Node node = from;
        if (movedHere(key)) node.parent = m_.at(key).parent;
        else if (!inT && inM) node.parent = m_.at(key).parent;
        if (inM && inB && m_.at(key).text != b_.at(key).text) node.text = m_.at(key).text;
        else if (!inT && inM) node.text = m_.at(key).text;
        return node;
    }

    void Take(const QString& key)
    {
        // Makes a second call harmless, so no node or note is doubled.
        if (out_.contains(key)) return;
        out_.insert(key, Attributes(key));
        order_ << key;
        // Both copies can only disagree about a change to a node that all three trees have.
        if (!b_.has(key) || !m_.has(key) || !t_.has(key)) return;
        const Node& then = b_.at(key);
        const Node& mine = m_.at(key);
        const Node& theirs = t_.at(key);
        if (mine.text != then.text && theirs.text != then.text && mine.text != theirs.text)
            result_.notes << quoted(mine.text) + QStringLiteral(" was renamed ") + quoted(theirs.text) +
                                 QStringLiteral(" by the other copy; it keeps the name given here.");
        if (mine.parent != then.parent && theirs.parent != then.parent && mine.parent != theirs.parent)
            result_.notes << quoted(mine.text) +
                                 QStringLiteral(" was moved by the other copy too; it stays where it was put here.");
    }

    void ChoosePresent()
    {
        // The other copy's nodes come first, then those only here. Keys left only in the base were
        // removed by both and are not looked at.
        QStringList keys = t_.order;
        for (const QString& key : m_.order)
            if (!t_.has(key)) keys << key;
        for (const QString& key : keys) {
            const bool inB = b_.has(key), inM = m_.has(key), inT = t_.has(key);
            // The root, nodes in both copies and nodes added by either are kept outright. Below, a
            // removal stands unless the remaining copy changed the node or, for one removed there,
            // it is in use here.
            if (key == root_ || (inM && inT) || !inB) {
                Take(key);
            } else if (inM) {
                // Removed by the other copy.
                if (changedIn(m_, key) || inUse_.contains(key)) {
                    Take(key);
                    result_.notes << quoted(m_.at(key).text) +
                                         QStringLiteral(" was removed by the other copy; it is kept because it "
                                                        "was changed or is open here.");
                }
            } else if (changedIn(t_, key)) {
                // Removed here, changed there.
                Take(key);
                result_.notes << quoted(t_.at(key).text) +
                                     QStringLiteral(" was removed here; it is kept because the other copy renamed "
                                                    "or moved it.");
            }
        }
    }

    // A node's folder stays while the node does.
    void KeepAncestors()
    {
        // Take appends to order_, so the size is read anew each time and a restored parent has its
        // own parent checked in turn.
        for (int i = 0; i < order_.size(); ++i) {
            const QString key = order_[i];
            const QString parent = out_[key].parent;
            if (parent.isEmpty() || out_.contains(parent)) continue;
            // No tree knows this parent, so the node goes under the root.
            if (!b_.has(parent) && !m_.has(parent) && !t_.has(parent)) {
                out_[key].parent = root_;
                continue;
            }
            Take(parent);
            const bool removedHere = !m_.has(parent);
            result_.notes << quoted(out_[parent].text) +
                                 (removedHere ? QStringLiteral(" was removed here; it is kept because the other copy "
                                                               "added to it or moved something into it.")
                                              : QStringLiteral(" was removed by the other copy; it is kept because "
                                                               "something was added to it or moved into it here."));
        }
        // Only folders hold nodes.
        for (const QString& key : std::as_const(order_)) {
            const QString parent = out_[key].parent;
            if (!parent.isEmpty() && out_[parent].item) out_[key].parent = root_;
        }
    }

    // Two moves that together put folders inside each other: the move made
    // here gives way. True when one was undone.
    bool BreakCycle()
    {
        for (const QString& start : std::as_const(order_)) {
            // Follows the parents up from each node until it meets the root, an empty parent or a
            // node already on the path; only the last means a cycle.
            QStringList path;
            QString at = start;
            while (!at.isEmpty() && !path.contains(at) && at != root_) {
                path << at;
                at = out_[at].parent;
            }
            if (at.isEmpty() || at == root_) continue;
            // Cuts off the nodes that merely lead into the cycle: a path X, A, B that returns to A
            // leaves A, B.
            const QStringList cycle = path.mid(path.indexOf(at));
            // If A was moved into B here and B into A there, the walk finds A, B. A was moved
            // here, so it goes back to its parent in the other copy.
            auto undone = std::find_if(cycle.begin(), cycle.end(), [&](const QString& k) { return movedHere(k); });
            const QString key = undone != cycle.end() ? *undone : cycle.front();
            out_[key].parent =
                t_.has(key) ? t_.at(key).parent : b_.has(key) ? b_.at(key).parent : root_;
            result_.notes << quoted(out_[key].text) +
                                 QStringLiteral(" was moved by the other copy too; it stays where the other copy "
                                                "put it.");
            // One cycle at a time; Run calls again until none is left.
            return true;
        }
        return false;
    }

    std::vector<NodeLine> Ordered() const
    {
        QHash<QString, QStringList> children;
        QSet<QString> placed;
        // Takes a candidate only if it was kept, still has this parent after merging and has no
        // place yet. Siblings thus follow the other copy's order, then this copy's, then the
        // base's.
        const auto place = [&](const QString& parent, const QStringList& candidates) {
            for (const QString& child : candidates)
                if (out_.contains(child) && out_[child].parent == parent && !placed.contains(child)) {
                    children[parent] << child;
                    placed.insert(child);
                }
        };
        QStringList parents;
        for (const QString& key : order_) parents << key;
        for (const QString& parent : std::as_const(parents)) {
            place(parent, t_.children.value(parent));
            place(parent, m_.children.value(parent));
            place(parent, b_.children.value(parent));
        }
        // Nodes whose final parent lists them in no tree, such as those put under the root by
        // KeepAncestors, go last.
        for (const QString& key : order_) {
            const QString parent = out_[key].parent;
            if (!parent.isEmpty() && !placed.contains(key)) {
                children[parent] << key;
                placed.insert(key);
            }
        }
        std::vector<NodeLine> lines;
        std::vector<QString> stack{root_};
        while (!stack.empty()) {
            const QString key = stack.back();
            stack.pop_back();
            const Node& node = out_[key];
            lines.push_back({node.parent, node.text, key, !node.parent.isEmpty() && node.item});
            const QStringList& below = children.value(key);
            // Pushed in reverse so that the first child is popped first: for a, b the stack takes
            // b, then a.
            for (auto it = below.rbegin(); it != below.rend(); ++it) stack.push_back(*it);
        }
        return lines;
    }

    // Declared before the trees because members are initialised in this order and index() needs
    // the root key.
    QString root_;
    Tree b_, m_, t_;
    QSet<QString> inUse_;
    QHash<QString, Node> out_;
    QStringList order_;
    Result result_;
};

} // namespace

Result Merge(const std::vector<NodeLine>& base, const std::vector<NodeLine>& mine, const std::vector<NodeLine>& theirs,
             const QSet<QString>& inUse, const std::function<std::optional<QString>(const QSet<QString>&)>& freeKey)
{
    // With one copy empty the other is returned as it is, which also guarantees Merger a first
    // line in theirs. An empty base is allowed: every node then counts as added.
    if (theirs.empty()) return {mine, {}, {}};
    if (mine.empty()) return {theirs, {}, {}};
    return Merger(base, mine, theirs, inUse).Run(freeKey);
}

} // namespace TreeMerge
