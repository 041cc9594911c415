// The main window's part of the desktop ending the program: a shutdown or a
// log-out (SIGTERM, the session manager's quit), a closed terminal (SIGHUP),
// Ctrl+C there (SIGINT) or the display going away. It ends as File > Exit
// does, asking nothing: the texts first, the rest from the outermost loop.
#include "accounts/AccountHold.h"
#include "accounts/clsLogout.h"
#include "core/DesktopEnd.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/SaveConflict.h"
#include "core/clsErrors.h"
#include "mainwindow/SaveBeforeRelease.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsFreeForm.h"
#include "platform/os/AbruptExit.h"
#include "platform/os/EndSignals.h"
#include "platform/ui/EventLoopDepth.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/UnansweredHook.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace {

// How often the end looks again whether control is back in the outermost
// loop, while code that runs below it finishes.
constexpr int kLookAgainMs = 20;

void logNotice(const QString& notice)
{
    if (notice.isEmpty() || !gErrors) return;
    gErrors->ErrorRaise(999, QStringLiteral("frmContainer.EndForDesktop"), notice, true, {999, notice});
}

// The editors' texts saved asking nothing (a text another copy changed goes
// to a recovery file); what failed is told at the next log-in (and logged).
void saveEditorsUnattended(SaveBeforeRelease::Sequence sequence)
{
    ErrorSteps::Quietly([sequence] {
        SaveConflict::Unattended away;
        QString notice;
        SaveBeforeRelease::RunUnattended(sequence, notice);
        logNotice(notice);
    });
}

// A quit the program did not ask for (the session manager's, after its save
// request) ends the program as the desktop's end, not by closing windows.
class QuitWatch : public QObject {
public:
    explicit QuitWatch(frmContainer& main) : main_(&main) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance()) return false;
        if (!main_ || !main_->IsLoaded() || gFlags.Closing) return false;
        main_->EndForDesktop();
        event->ignore();
        return true;
    }

private:
    QPointer<frmContainer> main_;
};

} // namespace

void frmContainer::ListenForDesktopEnd()
{
    DesktopEnd::HandTo(this, [this] { EndForDesktop(); });
    quitWatch_ = std::make_unique<QuitWatch>(*this);
    qApp->installEventFilter(quitWatch_.get());
#if QT_CONFIG(sessionmanager)
    // Save there, quit at the quit that follows: the session manager's
    // request comes before the log-out is sure.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { SaveForSession(); },
            Qt::DirectConnection);
#endif
    os::SetAbruptExitWork([this] { EndForLostDisplay(); });
}

void frmContainer::StopListeningForDesktopEnd()
{
    os::SetAbruptExitWork({});
    DesktopEnd::TakeBack();
    if (quitWatch_) qApp->removeEventFilter(quitWatch_.get());
}

void frmContainer::SaveTextsUnattended(bool keepEditorsOpen)
{
    // Code may still run and type into an editor left open; the unload
    // saves again at the end.
    saveEditorsUnattended(keepEditorsOpen ? SaveBeforeRelease::Sequence::End : SaveBeforeRelease::Sequence::Close);
    KeepTextOfWindowsOver();
}

void frmContainer::SaveForSession()
{
    if (desktopEnding_ || !IsLoaded() || gFlags.Closing) return;
    saveEditorsUnattended(SaveBeforeRelease::Sequence::Session);
}

void frmContainer::EndForDesktop()
{
    if (!IsLoaded()) return;
    if (gFlags.Closing && !desktopEnding_) {
        // File > Exit is under way: it goes on without waiting for answers.
        os::EndSignals::Begin();
        ui::SetNobodyAnswering(true);
        ErrorSteps::Quietly([] { ui::hook().cancelDialogs(); });
        return;
    }
    if (desktopEnding_) return;
    desktopEnding_ = true;
    os::EndSignals::Begin();
    // From here nothing waits for an answer: nobody may be there.
    ui::SetNobodyAnswering(true);
    // The desktop may not wait long: the texts first, whatever runs now.
    SaveTextsUnattended(true);
    UnloadFromOutermostLoop();
}

void frmContainer::KeepTextOfWindowsOver()
{
    // Windows over this one (a note, a contact, the templates) keep what was
    // typed in them before anything is unloaded.
    for (ui::Form* form : ui::LoadedForms()) {
        if (form == this || form->Name() == QLatin1String("frmHidden")) continue;
        ErrorSteps::Quietly([form] {
            SaveConflict::Unattended away;
            form->KeepTypedTextForEnd();
        });
    }
}

void frmContainer::UnloadFromOutermostLoop()
{
    if (!IsLoaded() || gFlags.Closing) return;
    if (ui::InNestedEventLoop()) {
        // Menus, boxes and windows shown modally over this one end as
        // cancelled; their loops end once control is back in them. Code that
        // yields finishes what it does. Nothing is let go meanwhile.
        ErrorSteps::Quietly([] {
            while (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                if (QApplication::activePopupWidget() == popup) break;
            }
        });
        ErrorSteps::Quietly([] { ui::hook().cancelDialogs(); });
        ErrorSteps::Quietly([this] {
            std::vector<const ui::Form*> kept{this};
            for (ui::Form* form : ui::LoadedForms())
                if (form->Name() == QLatin1String("frmHidden")) kept.push_back(form);
            ui::EndModalShows(kept);
        });
        if (!unloadPending_) {
            unloadPending_ = true;
            QTimer::singleShot(kLookAgainMs, this, [this] {
                unloadPending_ = false;
                UnloadFromOutermostLoop();
            });
        }
        return;
    }
    if (desktopEnding_)
        for (const QString& unasked : ui::UnaskedQuestions())
            logNotice(QStringLiteral("Not asked at the end: ") + unasked);
    Unload(ui::UnloadMode::Code);
}

void frmContainer::EndForLostDisplay()
{
    // An exit past its saves has stored or kept aside every text; one that
    // waits at its failed save's box has not, and nobody can answer it now.
    if (!IsLoaded() || (gFlags.Closing && !exitSaving_)) return;
    ui::DisplayGone();
    desktopEnding_ = true;
    os::EndSignals::Begin();
    ui::SetNobodyAnswering(true);
    SaveTextsUnattended(false);
    // The process ends right after this, without unloading a window: with
    // the display gone none can be. What the account needs is written.
    ErrorSteps::Quietly([] {
        if (gFreeForm) gFreeForm->SaveData();
    });
    ErrorSteps::Quietly([] { clsLogout().DoLogout(); });
    ErrorSteps::Quietly([] { AccountHold::EndSession(); });
}
