#pragma once

#include "platform/db/Value.h"

#include <QByteArray>
#include <initializer_list>
#include <vector>

// What an editor read a stored row as, or last wrote it as: a digest of the
// fields its save writes. Another copy of the program working on the same
// folder may write the row meanwhile; a save compares the row's version with
// the one its editor holds before it writes, so that it never replaces
// unseen what the other copy saved.
class StoredVersion {
public:
    // None known: the editor never read the row, and its save checks nothing.
    StoredVersion() = default;
    // The version of these field values, in a fixed order per editor. Null
    // differs from an empty text; a number equals its text.
    static StoredVersion Of(const std::vector<db::Value>& fields);
    static StoredVersion Of(std::initializer_list<db::Value> fields) { return Of(std::vector<db::Value>(fields)); }

    bool IsKnown() const { return !digest_.isEmpty(); }
    // True when a row read as `stored` may be written by an editor that holds
    // this version: it knows none, or the row is still as it read it.
    bool Allows(const StoredVersion& stored) const { return !IsKnown() || digest_ == stored.digest_; }
    bool operator==(const StoredVersion& other) const = default;

private:
    QByteArray digest_;
};
