/*
 * Keeps an icon, a tip and a menu on top of Qt's system tray icon. Adding, changing and blinking
 * all go through applyIcon, which hands the picture chosen by ShownIcon to the desktop and then
 * signals. That choice rests on blinkIndex_, so it is updated before applyIcon runs. Double-clicks
 * and menu choices leave as signals.
 */
#include "platform/ui/TrayIcon.h"

#include "platform/os/TextCut.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace ui {

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()), systemIcon_(std::make_unique<QSystemTrayIcon>())
{
    blinkTimer.setInterval(1000);
    connect(&blinkTimer, &QTimer::timeout, this, &TrayIcon::BlinkTimer_Tick);
    systemIcon_->setContextMenu(menu_.get());
    connect(systemIcon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) emit DoubleClick();
    });
}

TrayIcon::~TrayIcon()
{
    blinkTimer.stop();
    systemIcon_->hide();
    systemIcon_->setContextMenu(nullptr);
}

bool TrayIcon::IsAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::Add(const QIcon& icon, const QString& tip)
{
    icon_ = icon;
    added_ = true;
    ModifyTip(tip);
    applyIcon();
    systemIcon_->show();
}

void TrayIcon::Delete()
{
    added_ = false;
    StopBlinking();
    systemIcon_->hide();
}

bool TrayIcon::IsShown() const { return added_ && IsAvailable() && systemIcon_->isVisible(); }

void TrayIcon::ModifyIcon(const QIcon& icon)
{
    icon_ = icon;
    applyIcon();
}

void TrayIcon::ModifyTip(const QString& tip)
{
    tip_ = os::cutToLength(tip, kMaxTipLength);
    systemIcon_->setToolTip(tip_);
}

void TrayIcon::SetMenuItems(const QStringList& captions)
{
    menu_->clear();
    for (int i = 0; i < captions.size(); ++i) {
        if (captions[i] == QLatin1String("-")) {
            QAction* separator = menu_->addSeparator();
            // A separator carries its index too, so MenuItem finds it: with "Open", "-", "Exit",
            // choosing Exit raises 2.
            separator->setData(i);
            continue;
        }
        QAction* item = menu_->addAction(captions[i]);
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { emit MenuItemClick(i); });
    }
}

QAction* TrayIcon::MenuItem(int index) const
{
    for (QAction* action : menu_->actions())
        if (action->data().toInt() == index) return action;
    return nullptr;
}

void TrayIcon::StartBlinking(const QIcon& alternate)
{
    alternate_ = alternate;
    // Starting a running timer again would put off its next tick, so a repeated call only replaces
    // the alternate.
    if (!blinkTimer.isActive()) blinkTimer.start();
}

void TrayIcon::StopBlinking()
{
    blinkTimer.stop();
    // Without this reset, stopping after an odd number of ticks would leave the alternate picture
    // showing.
    blinkIndex_ = 0;
    applyIcon();
}

void TrayIcon::BlinkTimer_Tick()
{
    blinkIndex_ = blinkIndex_ == 0 ? 1 : 0;
    applyIcon();
}

void TrayIcon::applyIcon()
{
    systemIcon_->setIcon(ShownIcon());
    emit IconChanged();
}

} // namespace ui
