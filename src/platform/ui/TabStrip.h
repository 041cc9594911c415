#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class QTabBar;

namespace ui {

// A row of tabs above a client area. Tabs are numbered from 1. Selecting a
// tab, by the user or by code, raises Click at once; so does a click on the
// tab already selected. Adding and removing tabs raise nothing.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Adds a tab at `index` (0: at the end); returns its index.
    int AddTab(const QString& caption, const QString& key = {}, int index = 0);
    void RemoveTab(int index);
    void ClearTabs();
    int TabCount() const;
    QString TabCaption(int index) const;
    void SetTabCaption(int index, const QString& caption);
    QString TabKey(int index) const;
    QVariant TabTag(int index) const;
    void SetTabTag(int index, const QVariant& tag);
    // 0 when no tab has the key.
    int TabIndex(const QString& key) const;

    // 0 when there are no tabs.
    int SelectedIndex() const;
    void SelectTab(int index);

    // The area below the tabs, in twips of this control.
    double ClientLeft() const;
    double ClientTop() const;
    double ClientWidth() const;
    double ClientHeight() const;

    QTabBar* tabBar() const { return bar_; }

    // The tabs end at `x` pixels of this control (a control placed at the
    // right end of the tab row keeps its room); -1: at the strip's width.
    // Tabs that do not fit are scrolled to, whole.
    void SetTabsRight(int x);

signals:
    void Click();
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool valid(int index) const { return index >= 1 && index <= TabCount(); }
    // The tab row as wide as its tabs, within the room it has.
    void layOutBar();
    QTabBar* bar_;
    int tabsRight_ = -1;
    bool selectingByCode_ = false;
};

} // namespace ui
