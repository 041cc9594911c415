/*
 * Wraps a QTabBar, translating tab numbers that start at 1 into its indexes that start at 0. The
 * bar reports changes of the current tab whatever caused them, so code that adds, removes or
 * selects tabs sets selectingByCode_ around the call to keep Click from being raised by it. The
 * bar is in no layout: layOutBar places it by hand after changes to tabs, captions, room or size.
 * Numbers out of range give empty values or are ignored, except in AddTab, which then appends.
 */
#include "platform/ui/TabStrip.h"

#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <QTabBar>

namespace ui {

namespace {
// A position in the list stored as tab data, not a Qt item role. The tag is at position 1.
constexpr int kKeyRole = 0;  // tab data holds a list: key, tag
}

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this))
{
    bar_->setExpanding(false);
    bar_->setDrawBase(true);
    bar_->setElideMode(Qt::ElideNone);
    bar_->setUsesScrollButtons(true);
    bar_->installEventFilter(this);
    connect(bar_, &QTabBar::currentChanged, this, [this](int) {
        if (!selectingByCode_) emit Click();
    });
    // The bar sends this before it changes its current tab. A click on another tab therefore fails
    // the test below and is reported by currentChanged alone, so one click raises one Click.
    connect(bar_, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on the tab already shown changes nothing, and still counts.
        if (index >= 0 && index == bar_->currentIndex()) emit Click();
    });
}

int TabStrip::AddTab(const QString& caption, const QString& key, int index)
{
    // The first tab added becomes current at once, which would otherwise raise Click.
    selectingByCode_ = true;
    // With three tabs, index 2 inserts before the second and returns 2; 0 or 4 appends and returns
    // 4.
    const int position = (index <= 0 || index > bar_->count()) ? bar_->addTab(caption)
                                                                : bar_->insertTab(index - 1, caption);
    selectingByCode_ = false;
    bar_->setTabData(position, QVariantList{key, QVariant()});
    layOutBar();
    return position + 1;
}

void TabStrip::RemoveTab(int index)
{
    if (!valid(index)) return;
    // Removing the current tab makes the bar choose another one, which must stay silent.
    selectingByCode_ = true;
    bar_->removeTab(index - 1);
    selectingByCode_ = false;
    layOutBar();
}

void TabStrip::ClearTabs()
{
    selectingByCode_ = true;
    while (bar_->count() > 0) bar_->removeTab(0);
    selectingByCode_ = false;
    layOutBar();
}

int TabStrip::TabCount() const { return bar_->count(); }

QString TabStrip::TabCaption(int index) const { return valid(index) ? bar_->tabText(index - 1) : QString(); }

void TabStrip::SetTabCaption(int index, const QString& caption)
{
    if (!valid(index)) return;
    bar_->setTabText(index - 1, caption);
    layOutBar();
}

QString TabStrip::TabKey(int index) const
{
    return valid(index) ? bar_->tabData(index - 1).toList().value(kKeyRole).toString() : QString();
}

QVariant TabStrip::TabTag(int index) const
{
    return valid(index) ? bar_->tabData(index - 1).toList().value(1) : QVariant();
}

void TabStrip::SetTabTag(int index, const QVariant& tag)
{
    if (!valid(index)) return;
    QVariantList data = bar_->tabData(index - 1).toList();
    while (data.size() < 2) data << QVariant();
    data[1] = tag;
    bar_->setTabData(index - 1, data);
}

// Gives the first match, ignoring letter case. An empty key finds nothing, so tabs added without a
// key are not mistaken for a match.
int TabStrip::TabIndex(const QString& key) const
{
    for (int i = 1; i <= TabCount(); ++i)
        if (!key.isEmpty() && TabKey(i).compare(key, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

// The bar's -1 for no current tab becomes 0.
int TabStrip::SelectedIndex() const { return bar_->currentIndex() + 1; }

void TabStrip::SelectTab(int index)
{
    if (!valid(index)) return;
    // currentChanged is silent when the tab is already current. Muting it and raising Click by
    // hand gives exactly one Click in both cases.
    selectingByCode_ = true;
    bar_->setCurrentIndex(index - 1);
    selectingByCode_ = false;
    emit Click();
}

void TabStrip::SetTabsRight(int x)
{
    tabsRight_ = x;
    layOutBar();
}

void TabStrip::layOutBar()
{
    // In a strip 300 wide with tabsRight_ at 200, tabs that want 250 get 200; with -1 they get
    // their 250.
    const int room = tabsRight_ < 0 ? width() : std::min(tabsRight_, width());
    const QSize wanted = bar_->sizeHint();
    // A narrower row scrolls; the tab bar keeps the tab shown in sight.
    bar_->setGeometry(0, 0, std::max(0, std::min(wanted.width(), room)), wanted.height());
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutBar();
}

double TabStrip::ClientLeft() const { return 0; }
// Taken from the size hint, the height the bar is given in layOutBar, so it is right before the
// first resize too.
double TabStrip::ClientTop() const { return toTwipsY(bar_->sizeHint().height()); }
double TabStrip::ClientWidth() const { return toTwips(width()); }
double TabStrip::ClientHeight() const { return std::max(0.0, toTwipsY(height()) - ClientTop()); }

bool TabStrip::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the bar handles the press, so MouseDown comes before any Click the
    // same press causes.
    if (watched == bar_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = bar_->mapTo(this, mouse->position().toPoint());
        const int button = vbButtons(mouse->button());
        const int shift = vbShiftState(mouse->modifiers());
        if (event->type() == QEvent::MouseButtonPress)
            emit MouseDown(button, shift, toTwips(p.x()), toTwipsY(p.y()));
        else
            emit MouseUp(button, shift, toTwips(p.x()), toTwipsY(p.y()));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
