/*
 * Keeps an item's text, tag and sub-items in one string of parts, each behind its length, and
 * reads or rewrites them by walking that string. Setters that store a value here do so first and
 * then call the owner's itemChanged with the model column that changed, or -1 when it was no text.
 * Selection is asked of the list instead, and the item's place is read only after the list has
 * sorted.
 */
#include "platform/ui/ListItem.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/ListView.h"

#include <QAbstractItemView>

namespace ui {

namespace {

// A part's length, in the two characters before its text.
constexpr qsizetype kLengthSize = 2;

qsizetype lengthAt(const QString& texts, qsizetype at)
{
    // The low 16 bits come first: a length of 70000 is held as 4464 and 1, and read back as 4464 +
    // 1 * 65536.
    return static_cast<qsizetype>(texts.at(at).unicode()) | static_cast<qsizetype>(texts.at(at + 1).unicode()) << 16;
}

void appendPart(QString& texts, QStringView text)
{
    const auto length = static_cast<quint32>(text.size());
    texts += QChar(static_cast<char16_t>(length & 0xFFFF));
    texts += QChar(static_cast<char16_t>(length >> 16));
    texts += text;
}

} // namespace

ListItem::ListItem(ListView* owner, const QString& key, const QString& text, const QString& icon,
                   const QString& smallIcon)
    : owner_(owner), key_(key), icon_(icon), smallIcon_(smallIcon)
{
    texts_.reserve(2 * kLengthSize + text.size());
    appendPart(texts_, text);
    appendPart(texts_, QStringView());
}

int ListItem::parts() const
{
    int count = 0;
    for (qsizetype at = 0; at < texts_.size(); at += kLengthSize + lengthAt(texts_, at)) ++count;
    return count;
}

QStringView ListItem::part(int index) const
{
    // Each length has to be read to find the next part; an index past the last part gives an empty
    // view. The view points into texts_, so it holds only until the next setParts.
    qsizetype at = 0;
    for (int i = 0; at < texts_.size(); ++i) {
        const qsizetype length = lengthAt(texts_, at);
        if (i == index) return QStringView(texts_).sliced(at + kLengthSize, length);
        at += kLengthSize + length;
    }
    return QStringView();
}

void ListItem::setParts(int first, const QStringList& given)
{
    const int last = first + static_cast<int>(given.size()) - 1;
    qsizetype size = texts_.size();
    for (const QString& text : given) size += kLengthSize + text.size();
    QString texts;
    texts.reserve(size);
    qsizetype at = 0;
    int i = 0;
    const auto text = [&](int index, QStringView held) { return index >= first && index <= last ? QStringView(given.at(index - first)) : held; };
    for (; at < texts_.size(); ++i) {
        const qsizetype length = lengthAt(texts_, at);
        appendPart(texts, text(i, QStringView(texts_).sliced(at + kLengthSize, length)));
        at += kLengthSize + length;
    }
    // Adds the parts the item did not have yet. With only text and tag held, SetSubItems(3, x)
    // sets part 4, so parts 2 and 3 go in empty before it.
    for (; i <= last; ++i) appendPart(texts, text(i, QStringView()));
    // Replaced only now, as the views copied above point into the old block.
    texts_ = std::move(texts);
}

void ListItem::SetText(const QString& text)
{
    setPart(0, text);
    owner_->itemChanged(this, 0);
}

QString ListItem::SubItems(int n) const
{
    if (n < 1) throw ControlError(380, QStringLiteral("Invalid property value"));
    return part(1 + n).toString();
}

void ListItem::SetSubItems(int n, const QString& text)
{
    if (n < 1) throw ControlError(380, QStringLiteral("Invalid property value"));
    setPart(1 + n, text);
    owner_->itemChanged(this, n);
}

void ListItem::SetSubItems(const QStringList& texts)
{
    if (texts.isEmpty()) return;
    setParts(2, texts);
    // Every column is reported, since only a change in the sort column makes the list sort again.
    for (int n = 1; n <= texts.size(); ++n) owner_->itemChanged(this, n);
}

void ListItem::SetIcon(const QString& key)
{
    icon_ = key;
    owner_->itemChanged(this, -1);
}

void ListItem::SetSmallIcon(const QString& key)
{
    smallIcon_ = key;
    owner_->itemChanged(this, -1);
}

void ListItem::SetGhosted(bool ghosted)
{
    ghosted_ = ghosted;
    owner_->itemChanged(this, -1);
}

bool ListItem::Selected() const { return owner_->isSelected(this); }

void ListItem::SetSelected(bool selected) { owner_->setSelected(this, selected); }

void ListItem::SetChecked(bool checked)
{
    checked_ = checked;
    owner_->itemChanged(this, -1);
}

int ListItem::Index() const
{
    owner_->ensureSorted();
    return row_ + 1;
}

void ListItem::EnsureVisible()
{
    owner_->ensureSorted();
    owner_->ActivePane()->scrollTo(owner_->indexOf(this));
}

} // namespace ui
