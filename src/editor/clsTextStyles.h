#pragma once

#include "editor/clsTextStyle.h"

#include <QString>
#include <memory>
#include <vector>

// An ordered collection of text styles keyed by name without regard to case.
// Positions count from 1. Records are shared: one handed out by Item stays
// valid for its holder after it left the collection (or the collection went).
class clsTextStyles {
public:
    using Entry = std::shared_ptr<clsTextStyle>;
    using const_iterator = std::vector<Entry>::const_iterator;

    // True once a style was added or removed since it was last set false.
    bool ChangedIs() const { return changedIs_; }
    void SetChangedIs(bool value) { changedIs_ = value; }

    // Builds a record from the arguments and adds it under Key (without a key
    // when Key is empty). A key already held (any case) is logged silently
    // and the record is left out; it is returned all the same.
    Entry Add(bool FontBullet, qint16 FontAlign, bool FontStrike, bool FontUnderline, bool FontItalics, bool FontBold,
              qint32 FontColor, qint16 FontSize, const QString& FontName, qint32 EntryID, const QString& StyleName,
              qint32 SelIndent, bool Protected, const QString& Key);

    // The record at a position (from 1) or under a key (any case); throws
    // NumberedError (9 position out of range, 5 key not held).
    Entry Item(int index) const;
    Entry Item(const QString& key) const;
    Entry Item(const char* key) const { return Item(QString::fromUtf8(key)); }

    long Count() const { return static_cast<long>(entries_.size()); }

    // Sets ChangedIs, then removes the record; throws as Item does.
    void Remove(int index);
    void Remove(const QString& key);
    void Remove(const char* key) { Remove(QString::fromUtf8(key)); }

    // Walks the records in collection order (range-for).
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::vector<QString> keys_;  // parallel to entries_; empty for unkeyed records
    bool changedIs_ = false;

    long indexOfKey(const QString& key) const;  // 0-based, -1 when not held
};
