/*
 * Drives a modeless progress window that stays up for a minimum time after its latest step. A
 * caller sets Max and IncrementAmount, calls Increment for each step and KillForm at the end.
 * Increment renews the deadline and the timer; KillForm fills the bar, waits for the time to pass
 * or the program to close, and unloads the window. Errors in both are reported silently.
 */
#include "core/frmProgress.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsForms.h"
#include "core/modGen.h"
#include "platform/os/Clock.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <algorithm>
#include <limits>

namespace {

void reportSilently(const QString& source, const std::exception& error)
{
    if (gErrors) gErrors->ErrorRaise(999, source, QString(), true, ErrorInfo::from(error));
}

} // namespace

frmProgress::frmProgress() : ui::Form(QStringLiteral("frmProgress"))
{
    resize(ui::twips(4800), ui::twipsY(1200));

    lblMessage = new ui::ElidedLabel(QStringLiteral("Working..."), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(ui::twips(120), ui::twipsY(120), ui::twips(4560), ui::twipsY(285));

    pbProgress = new ui::ProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(ui::twips(120), ui::twipsY(525), ui::twips(4560), ui::twipsY(300));

    tmrCanUnload = new QTimer(this);
    tmrCanUnload->setSingleShot(true);
    connect(tmrCanUnload, &QTimer::timeout, this, &frmProgress::tmrCanUnload_Timer);
}

void frmProgress::Form_Load() { modDeclarations::CenterForm(this); }

void frmProgress::Max(long value) { pbProgress->SetMax(static_cast<int>(value)); }

// A step of 40000 becomes 32767 instead of wrapping to a negative number; negative steps pass,
// down to -32768.
void frmProgress::IncrementAmount(long value)
{
    // The bar takes its step as a 16-bit value.
    incrementAmount_ = std::clamp<long>(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
}

// The value counts milliseconds, as Increment uses it; a stored 0 stands for the default.
long frmProgress::MinimumSecondsToShow() const
{
    return minimumToShow_ == 0 ? kDefaultMinimumToShow : minimumToShow_;
}

bool frmProgress::minimumTimePassed() const
{
    return !canUnloadAt_.isValid() || os::Clock::now() >= canUnloadAt_;
}

void frmProgress::Increment(const QString& message)
{
    try {
        const long wait = MinimumSecondsToShow();
        canUnloadAt_ = os::Clock::now().addMSecs(wait);
        // The timer takes an int, so a negative minimum becomes 0 and a huge one the largest int.
        tmrCanUnload->start(static_cast<int>(std::clamp<long>(wait, 0, std::numeric_limits<int>::max())));
        Show(ui::vbModeless);
        pbProgress->SetValue(pbProgress->Value() + static_cast<int>(incrementAmount_));
        ui::DoEvents();
        // An empty message leaves the last text standing.
        if (!message.isEmpty()) lblMessage->setText(message);
        ui::DoEvents();
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("frmProgress.Increment"), e);
    }
}

void frmProgress::KillForm()
{
    try {
        if (pbProgress->Value() < pbProgress->Max()) pbProgress->SetValue(pbProgress->Max());
        // The message loop keeps running while we wait: the window repaints
        // and closing the program ends the wait; the user's keys and clicks
        // wait for the handler to return.
        while (!canClose_ && !gFlags.Closing) {
            // If Increment was never called there is no deadline, and the wait ends on the first
            // pass.
            if (minimumTimePassed()) {
                tmrCanUnload_Timer();
                break;
            }
            ui::WaitForEvents();
        }
    } catch (const std::exception& e) {
        reportSilently(QStringLiteral("frmProgress.KillForm"), e);
    }
    // Outside the try block, so the window goes even when filling the bar or waiting failed.
    tmrCanUnload->stop();
    Unload();
}

void frmProgress::Form_Unload(bool&) { modGen::ResetBarHooks(); }
