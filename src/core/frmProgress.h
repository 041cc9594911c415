#pragma once

#include "platform/ui/ElidedLabel.h"
#include "platform/ui/Form.h"
#include "platform/ui/ProgressBar.h"

#include <QDateTime>
#include <QTimer>

// The modeless progress window of long jobs, driven one step at a time. It
// stays up for a minimum time after the last step so that it never merely
// flashes; that time is measured on the program's clock.
class frmProgress : public ui::Form {
    Q_OBJECT
public:
    frmProgress();

    // True once the minimum time since the last step has passed, or when a
    // caller wants the window closed without waiting.
    bool CanClose() const { return canClose_; }
    void CanClose(bool value) { canClose_ = value; }

    void Max(long value);
    long IncrementAmount() const { return incrementAmount_; }
    void IncrementAmount(long value);
    // The minimum time to show, in milliseconds despite the name; 0 reads
    // as the default of 1750.
    long MinimumSecondsToShow() const;
    void MinimumSecondsToShow(long milliseconds) { minimumToShow_ = milliseconds; }

    // One step: shows the window, advances the bar and restarts the minimum
    // time; a non-empty message replaces the message line.
    void Increment(const QString& message = QString());
    // Fills the bar, waits until the window may close (or the program is
    // closing) and unloads it.
    void KillForm();

    // The minimum-time timer's tick.
    void tmrCanUnload_Timer() { canClose_ = true; }

    ui::ProgressBar* pbProgress;
    // The message names files and other texts of the moment: it is
    // shortened to its place rather than widen the window.
    ui::ElidedLabel* lblMessage;
    QTimer* tmrCanUnload;

    static constexpr long kDefaultMinimumToShow = 1750;

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    bool minimumTimePassed() const;

    bool canClose_ = false;
    long minimumToShow_ = 0;
    long incrementAmount_ = 1;
    // When the minimum time since the last step ends; invalid before the
    // first step (a window never shown has nothing to wait for).
    QDateTime canUnloadAt_;
};
