#pragma once

#include "panels/clsTreeText.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The tree of a free-form diary saved by one running copy of the program
// while another copy saved it too. Three trees, each in pre-order with its
// root first: `base` as this copy read it (or last stored it), `mine` as
// this copy shows it now, `theirs` as the other copy stored it since. The
// merged tree holds what the other copy added, removed, renamed and moved
// with this copy's own changes applied on top. Where the two changes meet,
// both are kept as far as a tree can hold them, and a note says what was
// done:
// - a node one copy removed stays when the other copy changed it, added to
//   it or (this copy) is using it;
// - a node both copies renamed, or both moved to different folders, takes
//   this copy's name or place;
// - two different nodes that both copies added under one key both stay: the
//   one added here is given a new key.
// Nothing here touches a widget or the database.
namespace TreeMerge {

struct Result {
    std::vector<TreeText::NodeLine> nodes;
    // The nodes added here that took a new key: old key → new key.
    std::map<QString, QString> rekeyed;
    // What the user is to be told, one line per meeting of the two changes.
    QStringList notes;
};

// `inUse`: keys of nodes in use here (an open item, the selection, a node
// being named), which stay even where the other copy removed them.
// `freeKey`: a node key that none of `taken` holds, or none.
Result Merge(const std::vector<TreeText::NodeLine>& base, const std::vector<TreeText::NodeLine>& mine,
             const std::vector<TreeText::NodeLine>& theirs, const QSet<QString>& inUse,
             const std::function<std::optional<QString>(const QSet<QString>& taken)>& freeKey);

} // namespace TreeMerge
