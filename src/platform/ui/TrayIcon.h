#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace ui {

// An icon in the desktop's notification area with a tip, a context menu and
// a double-click. It keeps its state (icon, tip, whether it was added) even
// where the desktop has no notification area, so a caller can offer another
// way back and tests can look at it.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Tips longer than this are cut.
    static constexpr int kMaxTipLength = 63;

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // True when the desktop shows notification-area icons.
    static bool IsAvailable();

    // Puts the icon into the notification area with its tip.
    void Add(const QIcon& icon, const QString& tip);
    // Takes it out again; the icon, tip and menu are kept.
    void Delete();
    bool IsAdded() const { return added_; }
    // True when the icon is actually visible on the desktop.
    bool IsShown() const;

    // Changes the icon shown; while blinking, the one shown on even ticks.
    void ModifyIcon(const QIcon& icon);
    void ModifyTip(const QString& tip);
    QIcon Icon() const { return icon_; }
    QString Tip() const { return tip_; }

    // The context menu's items in order; "-" is a separator. Choosing an
    // item raises MenuItemClick with its index in this list.
    void SetMenuItems(const QStringList& captions);
    QMenu* Menu() const { return menu_.get(); }
    QAction* MenuItem(int index) const;

    // Blinking: each tick of the blink timer (1000 ms) swaps the shown
    // picture between the icon and the alternate one; the first tick shows
    // the alternate.
    void StartBlinking(const QIcon& alternate);
    void StopBlinking();
    bool IsBlinking() const { return blinkTimer.isActive(); }
    // 0 while the icon is shown, 1 while the alternate is.
    int BlinkIndex() const { return blinkIndex_; }
    // The picture on the desktop now.
    QIcon ShownIcon() const { return blinkIndex_ == 1 ? alternate_ : icon_; }
    void BlinkTimer_Tick();
    QTimer blinkTimer;

    // The desktop's icon underneath (for wiring and tests).
    QSystemTrayIcon* SystemIcon() const { return systemIcon_.get(); }

signals:
    void DoubleClick();
    // The picture on the desktop changed (a new icon, or a blink).
    void IconChanged();
    void MenuItemClick(int index);

private:
    void applyIcon();

    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> systemIcon_;
    QIcon icon_;
    QIcon alternate_;
    QString tip_;
    bool added_ = false;
    int blinkIndex_ = 0;
};

} // namespace ui
