/*
 * Collects one date through a combo box and leaves it there for the caller. Both buttons end by
 * hiding the window, so the combo outlives the answer and NewDate can still read it; Cancel
 * empties the combo first, which makes an empty string the sign of no choice. A close by the user
 * is turned into that same Cancel path.
 */
#include "editor/frmJump.h"

#include "mainwindow/frmContainer.h"
#include "platform/os/Clock.h"
#include "platform/ui/DateCombo.h"
#include "platform/ui/ScreenPointer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Runs one step of a handler; its failure is dropped without a word.
template <class Work>
bool Quietly(Work&& work)
{
    // Guards the passed lambda as a whole: a throw skips the rest of that lambda but not the
    // caller's next call, so the way a handler splits its work decides what still runs.
    try {
        work();
        return true;
    } catch (...) {
        return false;
    }
}

// Activity in the dialog puts off the idle lock.
void LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }
} // namespace

frmJump::frmJump() : ui::Form(QStringLiteral("frmJump"))
{
    setWindowTitle(QStringLiteral("Open a Specific Date"));
    cboDate = new ui::DateCombo(this);
    cboDate->setObjectName(QStringLiteral("cboDate"));
    cmdGo = new QPushButton(QStringLiteral("&Jump"), this);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdGo);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cboDate);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(260, 0)));

    SetDefaultButton(cmdGo);
    SetCancelButton(cmdCancel);
    connect(cmdGo, &QPushButton::clicked, this, &frmJump::cmdGo_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmJump::cmdCancel_Click);
    connect(cboDate, &ui::DateCombo::Change, this, [] { LatchFreshen(); });
    // Moving the mouse over the window or its buttons counts as activity.
    for (QWidget* watched : {static_cast<QWidget*>(this), static_cast<QWidget*>(cmdGo),
                             static_cast<QWidget*>(cmdCancel)}) {
        watched->setMouseTracking(true);
        // With mouse tracking on, Qt sends move events even when no button is held; without it the
        // filter would see drags only.
        watched->installEventFilter(this);
    }
}

QString frmJump::NewDate() const
{
    QString date;
    // If the read throws, date stays empty, which a caller takes for a cancelled dialog.
    Quietly([&] { date = cboDate->Text(); });
    return date;
}

void frmJump::Form_Load()
{
    Quietly([&] {
        ui::DoEvents();
        CenterForm();
        ui::DoEvents();
        // Presets today, so pressing Jump straight away hands back the current date.
        cboDate->SetDate(os::Clock::now().date());
        ui::setScreenPointer(ui::Pointer::Default);
        ui::DoEvents();
    });
}

void frmJump::Form_Activate() { ui::setScreenPointer(ui::Pointer::Default); }

void frmJump::cmdGo_Click()
{
    // Four separate guards: a failing latch or pointer step cannot keep the window from hiding,
    // and the pointer is reset even if Hide throws.
    Quietly([] { LatchFreshen(); });
    Quietly([] { ui::setScreenPointer(ui::Pointer::Hourglass); });
    Quietly([&] { Hide(); });
    Quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

void frmJump::cmdCancel_Click()
{
    Quietly([&] {
        LatchFreshen();
        ui::setScreenPointer(ui::Pointer::Hourglass);
        // Has to come before Hide: NewDate reads the combo live, so it must be empty by the time
        // the dialog disappears.
        cboDate->Clear();
        Hide();
        ui::setScreenPointer(ui::Pointer::Default);
    });
}

void frmJump::Form_QueryUnload(bool& cancel, ui::UnloadMode mode)
{
    // In the other modes cancel is left as it came, so an unload made by code goes through.
    if (mode != ui::UnloadMode::User) return;
    cmdCancel_Click();
    cancel = true;
}

bool frmJump::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) LatchFreshen();
    return ui::Form::eventFilter(watched, event);
}
