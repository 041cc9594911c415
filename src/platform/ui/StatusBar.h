#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <vector>

namespace ui {

// A status bar of text panels, numbered from 1. A panel can be made
// clickable: it then shows a hand pointer and underlined text.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Adds a panel; a width in twips, or 0 to share the free space. Returns its index.
    int AddPanel(const QString& text = {}, double widthTwips = 0);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    void SetPanelToolTip(int index, const QString& tip);
    void SetPanelClickable(int index, bool clickable);
    bool PanelClickable(int index) const;

    // Height in twips.
    double Height() const;

    // Tall enough for a line of text in its panels, also while they are
    // empty: a window places the strip by these before any text is set.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void PanelClick(int index);
    void MouseMove(int button, int shift, double x, double y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* panel(int index) const;
    int lineHeight() const;
    std::vector<QLabel*> panels_;
};

} // namespace ui
