#pragma once

#include <QComboBox>
#include <QString>

namespace ui {

class ImageList;

// A drop-down list whose items carry icons from an image list; items are
// numbered from 1.
class ImageCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ImageCombo(QWidget* parent = nullptr);

    void SetImageList(const ImageList* images) { images_ = images; }
    // Returns the new item's index.
    int AddItem(const QString& text, const QString& imageKey = {}, const QString& selectedImageKey = {});
    int ItemCount() const { return count(); }
    QString ItemText(int index) const { return itemText(index - 1); }
    // 0 when nothing is chosen.
    int SelectedIndex() const { return currentIndex() + 1; }
    void SelectItem(int index);
    QString Text() const { return currentText(); }

private:
    void showIcons();
    const ImageList* images_ = nullptr;
};

} // namespace ui
