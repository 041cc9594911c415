#pragma once

#include "platform/ui/BusyAnimation.h"
#include "platform/ui/Form.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>

// The modeless busy window shown while items are found, copied, deleted or
// restored: an animation and a status line, up for a minimum time measured
// on the program's clock.
class frmAni : public ui::Form {
    Q_OBJECT
public:
    frmAni();

    // Waits until the show time has passed, then stops the animation,
    // unloads the window and gives the pointer back.
    void KillForm();
    // Shows the window for one of the animation modes (150–164); the mode is
    // also the animation played.
    void Mode(long mode);

    // How long the current mode keeps the window up, in milliseconds.
    qint16 ShowTime() const { return showTime_; }
    bool CanClose() const { return canClose_; }

    // The show-time timer's tick.
    void tmrAni_Timer() { canClose_ = true; }

    ui::BusyAnimation* aniCCRP;
    QLabel* lblStatus;
    QTimer* tmrAni;

    static constexpr qint16 kShortShowTime = 990;
    static constexpr qint16 kLongShowTime = 2250;

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    bool showTimePassed() const;

    qint16 showTime_ = kShortShowTime;
    bool canClose_ = false;
    // When the show time ends; invalid until a mode is shown (a window never
    // shown has nothing to wait for).
    QDateTime canCloseAt_;
};
