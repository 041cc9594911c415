// The main window's part of the desktop ending the program: a shutdown or a
// log-out (SIGTERM, the session manager's request), a closed terminal
// (SIGHUP) or Ctrl+C there (SIGINT).
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/SaveConflict.h"
#include "core/clsErrors.h"
#include "mainwindow/SaveBeforeRelease.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/EndSignals.h"
#include "platform/ui/EventLoopDepth.h"
#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace {

// Rounds of closing what is open over the main window before the end goes
// on regardless (a caller that keeps opening boxes must not hold it forever).
constexpr int kClosingRounds = 50;

void logNotice(const QString& notice)
{
    // Nobody may be at the screen: where the texts went is in the log.
    if (notice.isEmpty() || !gErrors) return;
    gErrors->ErrorRaise(999, QStringLiteral("frmContainer.EndForDesktop"), notice, true, {999, notice});
}

} // namespace

void frmContainer::ListenForDesktopEnd()
{
    endSignals_ = std::make_unique<os::EndSignals>();
    connect(endSignals_.get(), &os::EndSignals::requested, this, [this](int) { EndForDesktop(); });
#if QT_CONFIG(sessionmanager)
    // The texts are saved before the handler returns, as the session
    // manager expects; the program then ends from its loop.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { EndForDesktop(); },
            Qt::DirectConnection);
#endif
}

void frmContainer::EndForDesktop()
{
    if (desktopEnding_ || !IsLoaded()) return;
    desktopEnding_ = true;
    // The desktop may not wait long: the texts first, whatever is open.
    ErrorSteps::Quietly([] {
        SaveConflict::Unattended away;
        QString notice;
        SaveBeforeRelease::RunUnattended(SaveBeforeRelease::Sequence::Close, notice);
        logNotice(notice);
    });
    KeepTextOfWindowsOver();
    FinishDesktopEnd(0);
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

void frmContainer::FinishDesktopEnd(int pass)
{
    if (ui::InNestedEventLoop() && pass < kClosingRounds) {
        // Menus, boxes and windows open over this one end as cancelled; their
        // loops end once control is back in them, and the end goes on from
        // the outermost loop.
        ErrorSteps::Quietly([] {
            while (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                if (QApplication::activePopupWidget() == popup) break;
            }
        });
        ErrorSteps::Quietly([] { ui::hook().cancelDialogs(); });
        ErrorSteps::Quietly([this] {
            SaveConflict::Unattended away;
            UnloadOtherForms();
        });
        QTimer::singleShot(0, this, [this, pass] { FinishDesktopEnd(pass + 1); });
        return;
    }
    Unload(ui::UnloadMode::Code);
}
