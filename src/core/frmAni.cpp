/*
 * Shows a small busy window and keeps it up long enough to be seen. Mode picks the status line and
 * show time, shows the window, plays the animation and sets both a timer and a clock deadline.
 * KillForm waits until either of them says the time has passed, then stops the animation and
 * unloads the window.
 */
#include "core/frmAni.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsForms.h"
#include "core/modGen.h"
#include "platform/os/Clock.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"


namespace {

struct ModeText {
    long mode;
    const char* status;
    qint16 showTime;
};

// The status line and show time of each mode; other modes keep the status
// line as it is and the short show time.
constexpr ModeText kModes[] = {
    {150, "Finding Folder...", frmAni::kShortShowTime},
    {151, "Finding Item(s)...", frmAni::kShortShowTime},
    {152, "Finding Computer...", frmAni::kShortShowTime},
    {160, "Restoring Item(s) from the Recycle Bin...", frmAni::kLongShowTime},
    {161, "Copying Item(s)...", frmAni::kShortShowTime},
    {162, "Moving Item(s) to the Recyle Bin...", frmAni::kShortShowTime},
    {163, "Permanently Deleting Item(s)...", frmAni::kLongShowTime},
    {164, "Emptying Recycle Bin...", frmAni::kLongShowTime},
};

} // namespace

frmAni::frmAni() : ui::Form(QStringLiteral("frmAni"))
{
    SetCaption(QStringLiteral("Message"));
    resize(ui::twips(4620), ui::twipsY(1620));

    aniCCRP = new ui::BusyAnimation(this);
    aniCCRP->setObjectName(QStringLiteral("aniCCRP"));
    aniCCRP->setGeometry(ui::twips(120), ui::twipsY(120), ui::twips(4380), ui::twipsY(900));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(ui::twips(120), ui::twipsY(1140), ui::twips(4380), ui::twipsY(285));

    tmrAni = new QTimer(this);
    tmrAni->setSingleShot(true);
    connect(tmrAni, &QTimer::timeout, this, &frmAni::tmrAni_Timer);
}

void frmAni::Form_Load()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    modDeclarations::CenterForm(this);
}

bool frmAni::showTimePassed() const { return !canCloseAt_.isValid() || os::Clock::now() >= canCloseAt_; }

void frmAni::Mode(long mode)
{
    try {
        // Set back first, so a mode outside the table gets 990 ms even after a long one.
        showTime_ = kShortShowTime;
        for (const ModeText& entry : kModes) {
            if (entry.mode != mode) continue;
            lblStatus->setText(QString::fromLatin1(entry.status));
            showTime_ = entry.showTime;
        }
        // The caption repeats the status line, also when an unlisted mode left the earlier text in
        // place.
        SetCaption(lblStatus->text());
        Show(ui::vbModeless);
        ui::DoEvents();
        aniCCRP->Play(static_cast<int>(mode));
        // Mode 160 gives a deadline 2250 ms from here, mode 161 one of 990 ms. It is taken after
        // the window is shown and events have run, so the time spent on those does not shorten the
        // display.
        canCloseAt_ = os::Clock::now().addMSecs(showTime_);
        tmrAni->start(showTime_);
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(999, QStringLiteral("frmAni.Mode(Let)"), QString(), true, ErrorInfo::from(e));
    }
}

void frmAni::KillForm()
{
    // The message loop keeps running while we wait (but for the user's
    // input, which waits for the handler to return).
    while (!canClose_) {
        // Checked besides the timer's flag, so a tick not yet delivered cannot hold up the wait;
        // without a deadline it passes at once.
        if (showTimePassed()) {
            tmrAni_Timer();
            break;
        }
        ui::WaitForEvents();
    }
    tmrAni->stop();
    aniCCRP->Stop();
    Unload();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmAni::Form_Unload(bool&) { modGen::ResetBarHooks(); }
