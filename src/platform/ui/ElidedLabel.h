#pragma once

#include <QLabel>

namespace ui {

// A one-line label for a text set while the program runs (a file name, a
// user's text): a text wider than the label is shortened with "…" in the
// middle to its place, and the label never asks for more room. text()
// keeps the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);
    explicit ElidedLabel(QWidget* parent) : ElidedLabel(QString(), parent) {}

    // The text as it is drawn at the label's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
