#pragma once

#include <QString>
#include <QStringList>

namespace ui {

class ListView;

// One item (row) of a list view. Owned by the list view; a handle stays valid
// until the item is removed or the list is cleared or destroyed.
class ListItem {
public:
    ListView* Owner() const { return owner_; }

    QString Text() const { return part(0).toString(); }
    void SetText(const QString& text);
    // Sub-item `n` (1-based): the text in column n + 1. An unset sub-item is "".
    // ControlError 380 for n < 1.
    QString SubItems(int n) const;
    void SetSubItems(int n, const QString& text);
    // Sub-items 1 … texts.size() at once (those after them are kept).
    void SetSubItems(const QStringList& texts);
    QString Tag() const { return part(1).toString(); }
    void SetTag(const QString& tag) { setPart(1, tag); }
    // Unique among the list's items; "" for an item without a key.
    QString Key() const { return key_; }
    // Keys in the list's large and small image lists.
    QString Icon() const { return icon_; }
    void SetIcon(const QString& key);
    QString SmallIcon() const { return smallIcon_; }
    void SetSmallIcon(const QString& key);
    // Drawn dimmed (the cut mark).
    bool Ghosted() const { return ghosted_; }
    void SetGhosted(bool ghosted);
    bool Selected() const;
    // Selecting an item in a single-selection list deselects the others.
    void SetSelected(bool selected);
    // The check box's mark (shown when the list has check boxes).
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    // 1-based place in the list as shown (after sorting).
    int Index() const;
    // Scrolls the list so that the item shows.
    void EnsureVisible();

private:
    friend class ListView;
    friend class ListItems;
    friend class ListViewModel;
    ListItem(ListView* owner, const QString& key, const QString& text, const QString& icon, const QString& smallIcon);
    // Cell text by model column: 0 the text, n sub-item n.
    QString cell(int column) const { return column == 0 ? Text() : SubItems(column); }
    // The texts held in one block: 0 the text, 1 the tag, 1 + n sub-item n.
    QStringView part(int index) const;
    void setPart(int index, const QString& text) { setParts(index, {text}); }
    // Parts first … first + texts.size() - 1 at once.
    void setParts(int first, const QStringList& texts);
    int parts() const;
    ListView* owner_;
    QString key_;
    // The text, the tag and the sub-items, each after its length (two
    // characters): one block for all, as a list may hold many thousands.
    QString texts_;
    QString icon_;
    QString smallIcon_;
    bool ghosted_ = false;
    bool checked_ = false;
    int row_ = -1; // 0-based place in the list as held
    quint64 addedInTurn_ = 0;
};

} // namespace ui
