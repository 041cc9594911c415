/*
 * Lets one running copy at a time work on an account, by way of a lock file named after the user's
 * number. TakeOrTell tries for the lock and returns whether the caller may go on; KeepForSession
 * then parks the hold in one process-wide pointer until EndSession clears it. TakeOrTell looks at
 * that pointer first, so this copy is not refused by its own lock. While a hold lives, its request
 * listener brings this copy's windows forward when another copy asks.
 */
#include "accounts/AccountHold.h"

#include "accounts/frmLogin.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/FileHold.h"
#include "platform/os/FrontRequest.h"
#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

constexpr long kPathAccessError = 75;

std::shared_ptr<AccountHold>& sessionHold()
{
    static std::shared_ptr<AccountHold> hold;
    return hold;
}

void raise(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// Another copy asked for the account this copy has open: the user is
// shown what this copy shows now, as if they had come back to it.
void bringThisCopyToFront()
{
    try {
        // A dialog or prompt waiting for an answer is what they must see.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            raise(modal);
            return;
        }
        // The log-in window is raised only when no main window is loaded; with neither loaded,
        // nothing happens.
        if (frmContainer* main = ui::loadedInstance<frmContainer>()) {
            main->ComeToFront();
            return;
        }
        if (frmLogin* login = ui::loadedInstance<frmLogin>()) raise(login);
    } catch (const std::exception& e) {
        // This runs as a callback of the request listener, so an error is logged here and not
        // thrown into it.
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("AccountHold.BringToFront"), QString(), true);
    }
}

} // namespace

AccountHold::AccountHold(std::unique_ptr<os::FileHold> file) : file_(std::move(file))
{
    // Reads the member, because the parameter was emptied by the move above.
    requests_ = std::make_unique<os::FrontRequests>(file_->path(), [] { bringThisCopyToFront(); });
}

// Defined here, where the two forward-declared member types are complete. Members are destroyed in
// reverse order, so the listener goes before the file hold.
AccountHold::~AccountHold() = default;

QString AccountHold::LockFile(long userID)
{
    return programFolder() + QStringLiteral("/Locks/") + QString::number(userID) + QStringLiteral(".lock");
}

QString AccountHold::OpenElsewhereText(Purpose purpose, bool answered)
{
    const QString where = answered ? QStringLiteral("another Quillory window, which has been brought to the front.")
                                   : QStringLiteral("another Quillory window.");
    if (purpose == Purpose::LogIn) return QStringLiteral("This account is already open in ") + where;
    return QStringLiteral("This account is open in ") + where +
           QStringLiteral(" It cannot be deleted, undeleted or renamed while it is open there.");
}

bool AccountHold::TakeOrTell(long userID, Purpose purpose, std::shared_ptr<AccountHold>& hold)
{
    // Emptied first, so that an exit without a hold leaves none from an earlier call.
    hold.reset();
    const QString path = LockFile(userID);
    // This copy's own session holds it already.
    if (sessionHold() && sessionHold()->file_->path() == path) {
        hold = sessionHold();
        return true;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto file = std::make_unique<os::FileHold>(path);
    switch (file->state()) {
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    case os::FileHold::State::Held: hold.reset(new AccountHold(std::move(file))); return true;
    case os::FileHold::State::Unavailable:
        // Nobody can hold it: the account opens as it did before holds.
        if (gErrors)
            gErrors->ErrorRaise(NumberedError(kPathAccessError,
                                              QStringLiteral("The account cannot be held open for this copy alone: ") +
                                                  file->failure()),
                                QStringLiteral("AccountHold.TakeOrTell"), QString(), true);
        // True with an empty hold: callers must go by the result, not by the pointer.
        return true;
    case os::FileHold::State::HeldElsewhere: break;
    }
    // Asked before the message is built, since the answer picks its wording.
    const bool answered = os::askHolderToComeToFront(path);
    ui::MsgBox(OpenElsewhereText(purpose, answered), ui::vbExclamation | ui::vbOKOnly, clsProgramInfo::ProgramName());
    return false;
}

void AccountHold::KeepForSession(std::shared_ptr<AccountHold> hold) { sessionHold() = std::move(hold); }

// Drops the session's share only; the hold lasts as long as any other shared_ptr to it does.
void AccountHold::EndSession() { sessionHold().reset(); }
