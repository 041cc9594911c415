/*
 * Keeps text styles in two parallel vectors, one of shared records and one of keys, where the same
 * index belongs to the same style. Positions are checked and lowered by one before use, while keys
 * go through a linear search that gives a 0-based index. Add logs its own failures, but Item and
 * Remove throw to the caller.
 */
#include "editor/clsTextStyles.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"

namespace {

NumberedError outOfRange() { return NumberedError(9, QStringLiteral("Subscript out of range")); }
NumberedError keyNotHeld() { return NumberedError(5, QStringLiteral("Invalid procedure call or argument")); }

} // namespace

clsTextStyles::Entry clsTextStyles::Add(bool FontBullet, qint16 FontAlign, bool FontStrike, bool FontUnderline,
                                        bool FontItalics, bool FontBold, qint32 FontColor, qint16 FontSize,
                                        const QString& FontName, qint32 EntryID, const QString& StyleName,
                                        qint32 SelIndent, bool Protected, const QString& Key)
{
    changedIs_ = true;
    auto style = std::make_shared<clsTextStyle>();
    style->FontBullet = FontBullet;
    style->FontAlign = FontAlign;
    style->FontStrike = FontStrike;
    style->FontUnderline = FontUnderline;
    style->FontItalics = FontItalics;
    style->FontBold = FontBold;
    style->FontColor = FontColor;
    style->FontSize = FontSize;
    style->FontName = FontName;
    style->EntryID = EntryID;
    style->SelIndent = SelIndent;
    style->Protected = Protected;
    style->StyleName = StyleName;
    try {
        // The check comes before either vector grows, so a refused key leaves both as they were:
        // with "Normal" held, "NORMAL" throws 457 into the handler below. An empty key skips the
        // check, so several unkeyed records can be held.
        if (!Key.isEmpty() && indexOfKey(Key) >= 0)
            throw NumberedError(457,
                                QStringLiteral("This key is already associated with an element of this collection"));
        entries_.push_back(style);
        keys_.push_back(Key);
    } catch (const std::exception& e) {
        // The record stays out of the collection; the caller still gets it.
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsTextStyles.Add"), QString(), true);
    }
    return style;
}

clsTextStyles::Entry clsTextStyles::Item(int index) const
{
    // Position 1 reads entry 0 and position Count() the last one; in an empty collection every
    // position throws.
    if (index < 1 || index > Count()) throw outOfRange();
    return entries_[static_cast<size_t>(index - 1)];
}

clsTextStyles::Entry clsTextStyles::Item(const QString& key) const
{
    const long at = indexOfKey(key);
    if (at < 0) throw keyNotHeld();
    return entries_[static_cast<size_t>(at)];
}

void clsTextStyles::Remove(int index)
{
    // Set before the range check, so a call that throws still leaves ChangedIs true.
    changedIs_ = true;
    if (index < 1 || index > Count()) throw outOfRange();
    entries_.erase(entries_.begin() + (index - 1));
    // Erasing the same offset in both vectors keeps them paired; later styles move down one, so
    // after Remove(2) the former third is at 2.
    keys_.erase(keys_.begin() + (index - 1));
}

void clsTextStyles::Remove(const QString& key)
{
    changedIs_ = true;
    const long at = indexOfKey(key);
    if (at < 0) throw keyNotHeld();
    // The index from indexOfKey is already 0-based, so nothing is subtracted here.
    entries_.erase(entries_.begin() + at);
    keys_.erase(keys_.begin() + at);
}

long clsTextStyles::indexOfKey(const QString& key) const
{
    // An empty key never names a record: unkeyed records are reached by position.
    if (key.isEmpty()) return -1;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (!keys_[i].isEmpty() && keys_[i].compare(key, Qt::CaseInsensitive) == 0) return static_cast<long>(i);
    return -1;
}
