#pragma once

#include <QString>

namespace ui {

class ListView;

// Alignment of a column's texts.
enum ListColumnAlignment { lvwColumnLeft = 0, lvwColumnRight = 1, lvwColumnCenter = 2 };

// One column of a list view's report view. Column 1 shows the items' texts,
// column n + 1 their sub-item n. Owned by the list view; a handle stays valid
// until its column is removed or the list view is destroyed.
class ColumnHeader {
public:
    QString Text() const { return text_; }
    void SetText(const QString& text);
    // Width in twips; the user's resizing of the column shows here.
    double Width() const { return width_; }
    void SetWidth(double twipsValue);
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    // Key of the header's icon in the list's column-header image list; "" for none.
    QString Icon() const { return icon_; }
    void SetIcon(const QString& key);
    // 1-based place among the columns as created (which text it shows).
    int Index() const { return index_; }
    // 1-based place on screen, which differs from Index once the user reorders columns.
    int Position() const;
    void SetPosition(int position);

private:
    friend class ColumnHeaders;
    friend class ListView;
    ColumnHeader(ListView* owner, int index, const QString& text, double width, int alignment)
        : owner_(owner), index_(index), text_(text), width_(width), alignment_(alignment)
    {
    }

    ListView* owner_;
    int index_;
    QString text_;
    double width_;
    int alignment_;
    QString icon_;
};

} // namespace ui
