/*
 * Shows a column of groups, a header button above an icon list for each, with one list open at a
 * time. Groups are numbered from 1 towards callers and from 0 in groups_, and 0 stands for no
 * group. Items live in the list widgets themselves, with their keys stored on them, so lookups
 * walk the lists through findItem. Mouse and drag events are turned into signals carrying twips;
 * for a drag, the receiver writes its answer into a SideBarDrop, which applyEffect then hands back
 * to the toolkit.
 */
#include "platform/ui/SideBar.h"

#include "platform/os/HeldFiles.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// Data slots on a list item: its key, and the key of its icon. They belong to the item, so they go
// with it when MoveItem puts it into another list.
constexpr int KeyRole = Qt::UserRole;
constexpr int IconKeyRole = Qt::UserRole + 1;

// The list of one group: its items leave it as side-bar items when dragged.
class SideBarList : public QListWidget {
public:
    explicit SideBarList(QWidget* parent) : QListWidget(parent) {}

protected:
    QStringList mimeTypes() const override { return {SideBarDrop::ItemMimeType}; }
    // The dragged data is the key of the first item alone, as UTF-8. With nothing to drag it
    // returns null, and the view then starts no drag. Whoever runs the drag owns the returned
    // object.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        if (items.isEmpty()) return nullptr;
        auto* data = new QMimeData;
        data->setData(SideBarDrop::ItemMimeType, items.first()->data(KeyRole).toString().toUtf8());
        return data;
    }
};

// Group and item keys compare without regard to case, so "Mail" and "MAIL" are the same key.
bool sameKey(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

SideBar::SideBar(QWidget* parent) : QWidget(parent)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(1);
    setAcceptDrops(true);
    // The constant has its top bit set and does not fit a positive qint32, hence the cast. It is
    // stored undecoded; applyLook passes it through oleColor.
    foreColor_ = static_cast<qint32>(0x80000009);
}

SideBar::~SideBar() = default;

// Icons are looked up when they are applied, so items already present are given theirs again here.
// A null list leaves them with empty icons.
void SideBar::SetImageList(const ImageList* images)
{
    images_ = images;
    for (Group& group : groups_) {
        for (int i = 0; i < group.list->count(); ++i) applyIcon(group.list->item(i), group.view);
    }
}

int SideBar::AddGroup(const QString& caption, const QString& key)
{
    Group group;
    group.caption = caption;
    group.key = key;
    group.header = new QPushButton(caption, this);
    group.list = new SideBarList(this);
    group.list->setViewMode(QListView::IconMode);
    group.list->setMovement(QListView::Static);
    group.list->setFlow(QListView::TopToBottom);
    group.list->setWrapping(false);
    group.list->setResizeMode(QListView::Adjust);
    group.list->setWordWrap(true);
    group.list->setDragEnabled(true);
    group.list->setDragDropMode(QAbstractItemView::DragOnly);
    // With drops refused by both the list and its viewport, a drag over them goes to the bar,
    // whose own drag handlers then see it.
    group.list->setAcceptDrops(false);
    group.list->viewport()->setAcceptDrops(false);
    // Mouse events of a list arrive at its viewport, so the filter sits there. Tracking makes
    // moves come in even with no button held.
    group.list->viewport()->installEventFilter(this);
    group.list->viewport()->setMouseTracking(true);
    group.header->installEventFilter(this);
    layout_->addWidget(group.header);
    layout_->addWidget(group.list, 1);
    // Taken before the group is stored: with two groups present, the new one is number 3. The
    // click handler keeps this number, so it relies on groups holding their positions.
    const int index = GroupCount() + 1;
    connect(group.header, &QPushButton::clicked, this, [this, index] {
        SetCurrentGroup(index);
        emit GroupClick(index);
    });
    connect(group.list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit ListItemClick(item->data(KeyRole).toString()); });
    groups_.push_back(group);
    applyLook(groups_.back());
    if (current_ == 0) current_ = index;
    // Run again for the current group so that the new list is hidden unless it is the current one:
    // adding group 2 while 1 is open leaves 1 open.
    SetCurrentGroup(current_);
    return index;
}

QString SideBar::GroupCaption(int group) const
{
    return group >= 1 && group <= GroupCount() ? groups_[static_cast<size_t>(group - 1)].caption : QString();
}

QString SideBar::GroupKey(int group) const
{
    return group >= 1 && group <= GroupCount() ? groups_[static_cast<size_t>(group - 1)].key : QString();
}

// An empty key matches nothing, even a group added without a key. AddGroup does not check for
// duplicates; the first match wins.
int SideBar::FindGroup(const QString& key) const
{
    for (int i = 0; i < GroupCount(); ++i) {
        if (!key.isEmpty() && sameKey(groups_[static_cast<size_t>(i)].key, key)) return i + 1;
    }
    return 0;
}

// A number out of range leaves the open group as it is. No signal is sent from here; GroupClick
// comes from the header's click handler.
void SideBar::SetCurrentGroup(int group)
{
    if (group < 1 || group > GroupCount()) return;
    current_ = group;
    for (int i = 0; i < GroupCount(); ++i) groups_[static_cast<size_t>(i)].list->setVisible(i + 1 == group);
}

int SideBar::GroupView(int group) const
{
    return group >= 1 && group <= GroupCount() ? groups_[static_cast<size_t>(group - 1)].view : LargeIcons;
}

void SideBar::SetGroupView(int group, int view)
{
    if (group < 1 || group > GroupCount()) return;
    Group& g = groups_[static_cast<size_t>(group - 1)];
    // Any value other than SmallIcons is stored as LargeIcons, so the view is one of these two
    // from here on.
    g.view = view == SmallIcons ? SmallIcons : LargeIcons;
    g.list->setViewMode(g.view == SmallIcons ? QListView::ListMode : QListView::IconMode);
    g.list->setIconSize(g.view == SmallIcons ? QSize(16, 16) : QSize(32, 32));
    for (int i = 0; i < g.list->count(); ++i) applyIcon(g.list->item(i), g.view);
}

void SideBar::AddItem(int group, const QString& caption, const QString& key, const QString& iconKey)
{
    // A key must be unique in the whole bar, not just in its group, because items are found by key
    // alone. An empty or repeated key adds nothing.
    if (group < 1 || group > GroupCount() || key.isEmpty() || HasItem(key)) return;
    Group& g = groups_[static_cast<size_t>(group - 1)];
    auto* item = new QListWidgetItem(caption);
    item->setData(KeyRole, key);
    item->setData(IconKeyRole, iconKey);
    item->setTextAlignment(g.view == SmallIcons ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignTop);
    g.list->addItem(item);
    applyIcon(item, g.view);
}

// Searches the groups in order and reports the group, numbered from 1, through the optional
// pointer. When nothing matches it returns null and sets the group to 0.
QListWidgetItem* SideBar::findItem(const QString& key, int* group) const
{
    for (int g = 0; g < GroupCount(); ++g) {
        QListWidget* list = groups_[static_cast<size_t>(g)].list;
        for (int i = 0; i < list->count(); ++i) {
            if (sameKey(list->item(i)->data(KeyRole).toString(), key)) {
                if (group) *group = g + 1;
                return list->item(i);
            }
        }
    }
    if (group) *group = 0;
    return nullptr;
}

bool SideBar::HasItem(const QString& key) const { return findItem(key) != nullptr; }

QStringList SideBar::ItemKeys() const
{
    QStringList keys;
    for (const Group& g : groups_) {
        for (int i = 0; i < g.list->count(); ++i) keys << g.list->item(i)->data(KeyRole).toString();
    }
    return keys;
}

// Deleting a list item also takes it out of its list, and deleting null for an unknown key does
// nothing.
void SideBar::RemoveItem(const QString& key) { delete findItem(key); }

QString SideBar::ItemCaption(const QString& key) const
{
    const QListWidgetItem* item = findItem(key);
    return item ? item->text() : QString();
}

void SideBar::SetItemCaption(const QString& key, const QString& caption)
{
    if (QListWidgetItem* item = findItem(key)) item->setText(caption);
}

QString SideBar::ItemIcon(const QString& key) const
{
    const QListWidgetItem* item = findItem(key);
    return item ? item->data(IconKeyRole).toString() : QString();
}

void SideBar::SetItemIcon(const QString& key, const QString& iconKey)
{
    int group = 0;
    if (QListWidgetItem* item = findItem(key, &group)) {
        item->setData(IconKeyRole, iconKey);
        applyIcon(item, GroupView(group));
    }
}

int SideBar::ItemGroup(const QString& key) const
{
    int group = 0;
    findItem(key, &group);
    return group;
}

void SideBar::MoveItem(const QString& key, int group)
{
    int from = 0;
    QListWidgetItem* item = findItem(key, &from);
    if (!item || group < 1 || group > GroupCount() || from == group) return;
    QListWidget* source = groups_[static_cast<size_t>(from - 1)].list;
    // An item may belong to one list at a time, so it is taken out before it is added to the
    // other. It lands at the end of the new group. Since it was found, from is at least 1 and the
    // index above is valid.
    source->takeItem(source->row(item));
    groups_[static_cast<size_t>(group - 1)].list->addItem(item);
    applyIcon(item, GroupView(group));
}

void SideBar::applyIcon(QListWidgetItem* item, int) const
{
    const QString key = item->data(IconKeyRole).toString();
    item->setIcon(images_ && !key.isEmpty() ? images_->Icon(key) : QIcon());
}

// The old picture is dropped first, so a failed load leaves the plain background, not the previous
// picture. An empty path clears the picture and counts as success.
bool SideBar::SetPicture(const QString& path)
{
    picture_ = QPixmap();
    bool ok = true;
    if (!path.isEmpty()) {
        // Never a file of the program's own, whatever the options hold.
        ok = !os::HeldFiles::names(path) && picture_.load(path);
        if (!ok) picture_ = QPixmap();
    }
    for (Group& g : groups_) applyLook(g);
    return ok;
}

void SideBar::SetForeColor(qint32 color)
{
    foreColor_ = color;
    for (Group& g : groups_) applyLook(g);
}

void SideBar::applyLook(Group& group)
{
    QPalette p = group.list->palette();
    // Without a picture the list takes the bar's own Dark brush. A picture becomes a texture
    // brush, which repeats to fill the list.
    if (picture_.isNull()) p.setBrush(QPalette::Base, palette().brush(QPalette::Dark));
    else p.setBrush(QPalette::Base, QBrush(picture_));
    p.setColor(QPalette::Text, oleColor(foreColor_));
    group.list->setPalette(p);
}

QPoint SideBar::toPixels(double x, double y) const { return {twips(x), twipsY(y)}; }

QWidget* SideBar::childAtPoint(const QPoint& at) const { return childAt(at); }

// Takes twips relative to the bar. Hidden lists are skipped, and a point in the one-pixel gap
// between widgets hits nothing.
SideBar::HitResult SideBar::HitTest(double x, double y) const
{
    const QPoint at = toPixels(x, y);
    for (const Group& g : groups_) {
        if (g.header->geometry().contains(at)) return HitGroupHeader;
        if (g.list->isVisible() && g.list->geometry().contains(at)) {
            // itemAt expects viewport coordinates, so the point is first mapped from the bar.
            const QPoint inView = g.list->viewport()->mapFrom(this, at);
            return g.list->itemAt(inView) ? HitItem : HitNothing;
        }
    }
    return HitNothing;
}

// Unlike HitTest, the empty part of an open list counts as its group here.
int SideBar::GroupAt(double x, double y) const
{
    const QPoint at = toPixels(x, y);
    for (int i = 0; i < GroupCount(); ++i) {
        const Group& g = groups_[static_cast<size_t>(i)];
        if (g.header->geometry().contains(at) || (g.list->isVisible() && g.list->geometry().contains(at))) return i + 1;
    }
    return 0;
}

QString SideBar::ItemAt(double x, double y) const
{
    const QPoint at = toPixels(x, y);
    for (const Group& g : groups_) {
        if (!g.list->isVisible() || !g.list->geometry().contains(at)) continue;
        if (QListWidgetItem* item = g.list->itemAt(g.list->viewport()->mapFrom(this, at))) {
            return item->data(KeyRole).toString();
        }
    }
    return {};
}

bool SideBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget) {
            // Positions arrive relative to the header or viewport and are mapped to the bar, so
            // receivers can pass them straight to HitTest or ItemAt.
            const QPoint at = widget->mapTo(this, mouse->position().toPoint());
            const int shift = vbShiftState(mouse->modifiers());
            if (event->type() == QEvent::MouseMove) {
                emit MouseMove(vbButtons(mouse->buttons()), shift, toTwips(at.x()), toTwipsY(at.y()));
            } else {
                // On release, buttons() no longer holds the button let go, so button() is reported
                // instead.
                emit MouseUp(vbButtons(mouse->button()), shift, toTwips(at.x()), toTwipsY(at.y()));
            }
        }
    }
    // The event is watched, not consumed: the base filter lets it through, so clicks and selection
    // still work.
    return QWidget::eventFilter(watched, event);
}

// The data and source pointers are borrowed from the event and must not be kept after the handler.
// Effect starts at 0, a refusal unless the receiver changes it. State is 0 on entering, 1 on
// leaving and 2 while over the bar or dropping.
template <typename Event> SideBarDrop SideBar::dropOf(Event* event, int state) const
{
    SideBarDrop drop;
    drop.data = event->mimeData();
    drop.source = event->source();
    drop.effect = 0;
    drop.button = vbButtons(event->buttons());
    drop.shift = vbShiftState(event->modifiers());
    const QPoint at = event->position().toPoint();
    drop.x = toTwips(at.x());
    drop.y = toTwipsY(at.y());
    drop.state = state;
    return drop;
}

// Just the exact values 1 (copy) and 2 (move) accept; anything else, such as 3, refuses.
void SideBar::applyEffect(QDropEvent* event, int effect)
{
    if (effect == 1) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else if (effect == 2) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void SideBar::dragEnterEvent(QDragEnterEvent* event)
{
    SideBarDrop drop = dropOf(event, 0);
    // The receiver answers through a pointer to a local, so it has to be connected directly; a
    // queued call would run after drop is gone.
    emit OLEDragOver(&drop);
    applyEffect(event, drop.effect);
    // Keep receiving moves: another spot of the bar may take the drop.
    event->accept();
}

void SideBar::dragMoveEvent(QDragMoveEvent* event)
{
    SideBarDrop drop = dropOf(event, 2);
    emit OLEDragOver(&drop);
    applyEffect(event, drop.effect);
}

void SideBar::dragLeaveEvent(QDragLeaveEvent* event)
{
    // A leave event has no position or data, so just the state is filled in, and the receiver's
    // effect is not read.
    SideBarDrop drop;
    drop.state = 1;
    emit OLEDragOver(&drop);
    event->accept();
}

void SideBar::dropEvent(QDropEvent* event)
{
    SideBarDrop drop = dropOf(event, 2);
    // Starts from the action the drag proposes, 2 for a move and otherwise 1, so a receiver that
    // leaves it alone accepts the drop. Setting it to 0 refuses.
    drop.effect = event->dropAction() == Qt::MoveAction ? 2 : 1;
    emit OLEDragDrop(&drop);
    applyEffect(event, drop.effect);
}

} // namespace ui
