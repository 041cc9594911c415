#pragma once

#include "platform/ui/SideBarDrop.h"

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

namespace ui {

class ImageList;

// A column of groups, one open at a time, each a list of items with an icon
// and a caption. Groups are numbered from 1; items are found by key (letter
// case ignored). Positions are in twips of the bar.
class SideBar : public QWidget {
    Q_OBJECT
public:
    enum HitResult { HitNothing = -1, HitGroupHeader = 0, HitItem = 2 };
    enum IconView { LargeIcons = 0, SmallIcons = 1 };

    explicit SideBar(QWidget* parent = nullptr);
    ~SideBar() override;

    // The icons of the items, looked up by their icon keys.
    void SetImageList(const ImageList* images);

    int AddGroup(const QString& caption, const QString& key = {});
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    QString GroupCaption(int group) const;
    QString GroupKey(int group) const;
    // 0 when no group has the key.
    int FindGroup(const QString& key) const;
    int CurrentGroup() const { return current_; }
    void SetCurrentGroup(int group);
    // The icon size of a group's items.
    int GroupView(int group) const;
    void SetGroupView(int group, int view);

    // Adds an item at the end of a group.
    void AddItem(int group, const QString& caption, const QString& key, const QString& iconKey = {});
    bool HasItem(const QString& key) const;
    // Every item's key, group by group.
    QStringList ItemKeys() const;
    void RemoveItem(const QString& key);
    QString ItemCaption(const QString& key) const;
    void SetItemCaption(const QString& key, const QString& caption);
    QString ItemIcon(const QString& key) const;
    void SetItemIcon(const QString& key, const QString& iconKey);
    // 0 for an unknown key.
    int ItemGroup(const QString& key) const;
    // Moves an item to the end of another group.
    void MoveItem(const QString& key, int group);

    // The picture tiled behind the items; an empty path removes it. Returns
    // false when the file is no picture (the picture is then removed).
    bool SetPicture(const QString& path);
    bool HasPicture() const { return !picture_.isNull(); }
    int PictureArrangement() const { return arrangement_; }
    void SetPictureArrangement(int value) { arrangement_ = value; }
    qint32 ForeColor() const { return foreColor_; }
    void SetForeColor(qint32 color);

    HitResult HitTest(double x, double y) const;
    // The group whose header or list lies at a point (0: none).
    int GroupAt(double x, double y) const;
    // The key of the item at a point ("" for none).
    QString ItemAt(double x, double y) const;

signals:
    void GroupClick(int group);
    void ListItemClick(const QString& key);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void OLEDragOver(ui::SideBarDrop* drop);
    void OLEDragDrop(ui::SideBarDrop* drop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Group {
        QString caption;
        QString key;
        QPushButton* header = nullptr;
        QListWidget* list = nullptr;
        int view = LargeIcons;
    };

    QListWidgetItem* findItem(const QString& key, int* group = nullptr) const;
    void applyIcon(QListWidgetItem* item, int view) const;
    void applyLook(Group& group);
    QPoint toPixels(double x, double y) const;
    QWidget* childAtPoint(const QPoint& at) const;
    template <typename Event> SideBarDrop dropOf(Event* event, int state) const;
    static void applyEffect(QDropEvent* event, int effect);

    std::vector<Group> groups_;
    QVBoxLayout* layout_;
    const ImageList* images_ = nullptr;
    int current_ = 0;
    QPixmap picture_;
    int arrangement_ = 0;
    qint32 foreColor_ = 0;
};

} // namespace ui
