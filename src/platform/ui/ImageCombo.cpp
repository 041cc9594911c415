/*
 * Stores two image keys in each row's item data and sets the icons anew from them when the
 * selection changes, so the current row shows its selected image.
 */
#include "platform/ui/ImageCombo.h"

#include "platform/ui/ImageList.h"

namespace ui {

namespace {
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
} // namespace

ImageCombo::ImageCombo(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { showIcons(); });
}

int ImageCombo::AddItem(const QString& text, const QString& imageKey, const QString& selectedImageKey)
{
    addItem(images_ ? images_->Icon(imageKey) : QIcon(), text);
    setItemData(count() - 1, imageKey, kImageRole);
    setItemData(count() - 1, selectedImageKey.isEmpty() ? imageKey : selectedImageKey, kSelectedImageRole);
    // The first item of an empty box becomes current inside addItem, before its keys are stored,
    // so its icon is set again here.
    showIcons();
    return count();
}

void ImageCombo::SelectItem(int index)
{
    // Item 3 is row 2; 0 or a number past the count changes nothing.
    if (index >= 1 && index <= count()) setCurrentIndex(index - 1);
}

void ImageCombo::showIcons()
{
    if (!images_) return;
    for (int i = 0; i < count(); ++i) {
        const int role = i == currentIndex() ? kSelectedImageRole : kImageRole;
        setItemIcon(i, images_->Icon(itemData(i, role).toString()));
    }
}

} // namespace ui
