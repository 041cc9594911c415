// The main window's start-up after the log-in and its shutdown.
#include "mainwindow/frmContainer.h"

#include "accounts/AccountHold.h"
#include "accounts/clsLatchkeep.h"
#include "accounts/clsLogout.h"
#include "accounts/frmHidden.h"
#include "accounts/frmSplash.h"
#include "core/ErrorMessagesHeld.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/NoticeForNextLogin.h"
#include "core/SaveConflict.h"
#include "core/SaveOutcome.h"
#include "core/StoredOptions.h"
#include "core/clsDBC.h"
#include "core/ProgramFlags.h"
#include "core/clsErrors.h"
#include "core/clsInternet.h"
#include "core/clsProgramInfo.h"
#include "core/clsSecurityOptions.h"
#include "core/clsStatus.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsListViews.h"
#include "core/modGen.h"
#include "diary/clsDiaryMgr.h"
#include "editor/clsFillDropDowns.h"
#include "editor/clsSpellbot.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/SaveBeforeRelease.h"
#include "mainwindow/clsPanels.h"
#include "panels/clsFreeForm.h"
#include "panels/clsRecycleBin.h"
#include "periphery/frmOptions.h"
#include "platform/db/Error.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/SplitFrame.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UnansweredHook.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <functional>

namespace {

void status(const QString& message)
{
    if (frmSplash* splash = ui::loadedInstance<frmSplash>()) splash->ChangeStatusMessage(message);
}

void step(const std::function<void()>& statement) { ErrorSteps::Logged("frmContainer.MyInitialize", statement, 999); }

void quietly(const std::function<void()>& statement) { ErrorSteps::Quietly(statement); }

// What the exit tells of an automatic backup that could not run, and where
// the user turns it off: as the options dialog names its tab and its entry.
QString AutoBackupFailed(const QString& failure)
{
    return QStringLiteral("The automatic backup of your diary could not run: ") + failure;
}
constexpr QLatin1String kAutoBackupOption(
    "\"Automatically Backup Database on Shutdown\" on the Program tab of Tools > Options");

QString AutoBackupFailedText(const QString& failure)
{
    return AutoBackupFailed(failure) + QStringLiteral("\n\nTo stop the backup at every exit, untick ") +
           kAutoBackupOption + QLatin1Char('.');
}

// The automatic backup runs at every exit; when its program is not in the
// program folder (`why`) it cannot, and the user may turn it off right here,
// before the log-out stores the options. Returns whether it was turned off.
bool TurnOffAutoBackup(const QString& why)
{
    const int answer = ui::MsgBox(AutoBackupFailed(why) + QStringLiteral("\n\nDo you want to turn it off? Yes unticks ") +
                                      kAutoBackupOption +
                                      QStringLiteral(", where you can tick it again; No keeps it on."),
                                  ui::vbQuestion | ui::vbYesNo, QStringLiteral("Automatic Backup"));
    if (answer != ui::vbYes) return false;
    // Stored at once: the log-out that follows is the last store, and its
    // failure is only logged. An answer that cannot be stored is told, and
    // the backup stays on, as the options say.
    gUserOptions->AutoBackup(false);
    try {
        StoredOptions::Store(ConnectedDatabase());
    } catch (const std::exception& e) {
        gUserOptions->AutoBackup(true);
        // Told in the exit's one message: the failure's own words say what
        // was not stored; another copy's write is told with them before it.
        const QString lead = QStringLiteral("The automatic backup was not turned off, and stays on: ");
        ErrorInfo failure = ErrorInfo::from(e);
        if (failure.number == db::Locked) {
            SaveOutcome::Tell({6, QStringLiteral("frmContainer.TurnOffAutoBackup"), lead}, failure);
            return false;
        }
        failure.description = lead + failure.description;
        SaveOutcome::Tell({6, QStringLiteral("frmContainer.TurnOffAutoBackup"), QString()}, failure);
        return false;
    }
    return true;
}

// The placement read back, kept on the screen: a window that would open
// off the screen, or with no size, opens at a sensible size instead.
QRect placementOnScreen(const WindowRecord& record)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect wanted(ui::twips(record.WinLeft), ui::twipsY(record.WinTop), ui::twips(record.WinWidth),
                 ui::twipsY(record.WinHeight));
    if (wanted.width() < 200 || wanted.height() < 150)
        wanted = QRect(0, 0, area.width() * 3 / 4, area.height() * 3 / 4);
    wanted.setWidth(std::min(wanted.width(), area.width()));
    wanted.setHeight(std::min(wanted.height(), area.height()));
    if (!area.intersects(wanted) || !area.contains(wanted)) {
        wanted.moveLeft(std::clamp(wanted.left(), area.left(), area.right() - wanted.width() + 1));
        wanted.moveTop(std::clamp(wanted.top(), area.top(), area.bottom() - wanted.height() + 1));
    }
    return wanted;
}

} // namespace

void frmContainer::MyInitialize()
{
    step([&] {
        if (gStatus) gStatus->AttachStatusBar(stbMain);
    });
    step([] { status(QStringLiteral("Building Toolbars...")); });
    step([&] { SetCaption(QStringLiteral("[Welcome]  ") + clsProgramInfo::ProgramName()); });
    ui::DoEvents();
    step([&] {
        abMainCoolbar->LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("quilry.tb"), QString());
        abMainCoolbar->RecalcLayout();
    });
    step([&] {
        if (ui::CommandBarTool* edit = abMainCoolbar->FindTool(QStringLiteral("mnuEdit"))) edit->SetVisible(false);
    });
    ui::DoEvents();
    step([&] {
        Panels = std::make_unique<clsPanels>();
        Panels->SetSplitFrame(splMain);
        Panels->EnableEditTools = modDeclarations::EnableEditTools;
    });
    step([] { status(QStringLiteral("Configuring Window and Split Sizes...")); });
    step([&] { splMain->SetCellWidth(1, gUserOptions->SplitOutlookV()); });
    step([&] { Panels->ChangePanel(1, 0); });
    step([&] {
        if (modDeclarations::IsLargeFonts()) lstOutlookBar->resize(lstOutlookBar->width(), ui::twipsY(splMain->CellHeight(1)));
    });
    step([&] {
        const WindowRecord& placement = gWindowRecord;
        if (placement.WindowState == ui::vbMinimized) {
            SetWindowState(ui::vbMinimized);
            if (gSecurityOptions->LatchOnMinimize()) Lock(LockWay::StartMinimized);
        } else {
            const QRect place = placementOnScreen(placement);
            resize(place.size());
            move(place.topLeft());
            SetWindowState(placement.WindowState == ui::vbMaximized ? ui::vbMaximized : ui::vbNormal);
        }
    });
    step([] { status(QStringLiteral("Loading Details from Last Session...")); });
    step([&] {
        status(QStringLiteral("Initializing Spelling and Thesaurus Engines..."));
        mhThesaurus.SetCaption(QStringLiteral("Quillory Thesaurus"));
        gSpellbot = std::make_unique<clsSpellbot>();
        gSpellbot->moSpellOCX(&vsSpeller);
        gSpellbot->moThesOCX(&mhThesaurus);
        gSpellbot->MyInitialize();
    });
    step([] {
        status(QStringLiteral("Analyzing Recycle Bin..."));
        gRecycleBin = std::make_unique<clsRecycleBin>();
        gRecycleBin->DisplayItems(true);
    });
    step([] {
        status(QStringLiteral("Loading Text Styles..."));
        clsFillDropDowns().GetTextStyles();
    });
    step([&] {
        splMain->SetBackColor(ui::kSystemButtonFace);
        splMain->SetForeColor(ui::kSystemButtonFace);
        splMain->SetEdgeColors({static_cast<qint32>(0x80000014u), static_cast<qint32>(0x80000016u),
                                static_cast<qint32>(0x80000010u), static_cast<qint32>(0x80000015u)});
    });
    step([&] {
        status(QStringLiteral("Building QuickBar..."));
        if (!gDiaryMgr) throw NumberedError(91, QStringLiteral("The diary manager is not there."));
        gDiaryMgr->RefreshIcons(*lstOutlookBar);
    });
    step([] { status(QStringLiteral("Loading Program...")); });
    step([&] {
        const QString picture = gUserOptions->BackgroundPicture();
        if (!picture.isEmpty()) {
            lstOutlookBar->SetPictureArrangement(2);
            lstOutlookBar->SetPicture(picture);
            lstOutlookBar->SetForeColor(ui::kSystemWindowText);
        } else {
            lstOutlookBar->SetForeColor(static_cast<qint32>(0x80000009u));
        }
    });
    ui::DoEvents();
    if (gWindowRecord.WindowState != ui::vbMinimized || !gSecurityOptions->LatchOnMinimize()) Show();
    ui::DoEvents();
    ui::setScreenPointer(ui::Pointer::Default);
    gFlags.StartingUp = false;
    LatchFreshen();
    quietly([&] { ListenForDesktopEnd(); });

    // What the last session's end kept for this account, with nobody at the
    // screen to read it then (the desktop ended the program).
    step([] {
        if (!NoticeForNextLogin::PendingForLoggedInAccount()) return;
        if (frmSplash* splash = ui::loadedInstance<frmSplash>()) splash->Hide();
        NoticeForNextLogin::ShowForLoggedInAccount();
    });

    if (gFlags.FailsafeLogin) {
        step([] {
            if (frmSplash* splash = ui::loadedInstance<frmSplash>()) splash->Hide();
            ui::MsgBox(QStringLiteral("Since you entered the program using your FailSafe question, it is recommended "
                                      "that you now change your password."),
                       ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Change Password"));
            frmOptions& options = ui::defaultInstance<frmOptions>();
            options.TabSwitchTo(3);
            options.Show(ui::vbModal);
        });
    }
}

void frmContainer::Form_Resize()
{
    quietly([&] {
        if (WindowState() != ui::vbMinimized) {
            const int statusHeight = stbMain->sizeHint().height();
            abMainCoolbar->setGeometry(0, 0, width(), abMainCoolbar->sizeHint().height());
            const int top = abMainCoolbar->height();
            splMain->setGeometry(0, top, width(), std::max(0, height() - top - statusHeight));
            stbMain->setGeometry(0, height() - statusHeight, width(), statusHeight);
            lastRestoredState_ = WindowState();
            return;
        }
        if (gFlags.StartingUp) return;
        // The lock minimized the window itself, and hands over to the tray.
        if (Locking) return;
        if (!gSecurityOptions || !gSecurityOptions->LatchOnMinimize()) return;
        // The user minimized: the lock runs as from the menu, and a text
        // the user chose not to leave brings the window back.
        if (!Lock(LockWay::Minimized)) SetWindowState(lastRestoredState_);
    });
}

void frmContainer::changeEvent(QEvent* event)
{
    ui::Form::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !IsLoaded()) return;
    Form_Resize();
}

void frmContainer::Form_QueryUnload(bool& cancel, ui::UnloadMode)
{
    gFlags.Closing = true;
    // Nothing is let go before every editor's text is saved or kept. When the
    // desktop ends the program nobody is asked: a text that cannot be saved
    // goes to a recovery file.
    SaveBeforeRelease::Outcome outcome = SaveBeforeRelease::Outcome::Saved;
    if (desktopEnding_) {
        SaveConflict::Unattended away;
        // Nobody is at the screen: the next log-in tells where the text went.
        QString notice;
        outcome = SaveBeforeRelease::RunUnattended(SaveBeforeRelease::Sequence::Close, notice);
    } else {
        exitSaving_ = true;
        outcome = SaveBeforeRelease::Run(SaveBeforeRelease::Sequence::Close);
        exitSaving_ = false;
    }
    if (outcome == SaveBeforeRelease::Outcome::Stopped || outcome == SaveBeforeRelease::Outcome::Deferred) {
        cancel = true;
        gFlags.Closing = false;
        // The lock closed the box that asked: it asks again once the lock
        // is lifted.
        exitAfterUnlock_ = outcome == SaveBeforeRelease::Outcome::Deferred;
        return;
    }
    // The steps below save again, each on its own: what they meet is told
    // once at the end, and not at all when the user was told already.
    closingMessages_ = std::make_unique<ErrorMessagesHeld>();
    closingFailureTold_ = outcome == SaveBeforeRelease::Outcome::Recovered;
    for (int cell : {1, 2, 3, 4}) quietly([&] { splMain->DetachCell(cell); });
}

void frmContainer::Form_Unload(bool&)
{
    const std::unique_ptr<ErrorMessagesHeld> held = std::move(closingMessages_);
    // The desktop's end is heard until the last box below: one that arrives
    // while a box waits answers it as nobody there would, and the exit goes on.

    // The desktop's end asks nothing: a save another copy met goes to a
    // recovery file, and what would be told is in the error log only.
    std::optional<SaveConflict::Unattended> away;
    if (desktopEnding_) away.emplace();
    bool autoBackup = false;
    quietly([&] { autoBackup = gUserOptions->AutoBackup(); });
    bool backupAsked = false;
    quietly([&] {
        QString why;
        if (!autoBackup || BackupOnExit || RestoreOnExit || clsInternet::HasSibling(QStringLiteral("backup.exe"), &why))
            return;
        // Whoever ends the program from the lock need not know the
        // account's password: that end asks nothing that would change the
        // account. The option stays as it is, and the next exit after a
        // log-in asks.
        if (desktopEnding_ || clsLatchkeep::IsLocked()) {
            autoBackup = false;
            return;
        }
        backupAsked = true;
        autoBackup = !TurnOffAutoBackup(why);
    });
    quietly([] {
        if (gFreeForm) gFreeForm->SaveData();
    });
    quietly([&] {
        const int function = gConductor ? gConductor->CurrentFunction() : -1;
        const std::pair<int, ui::ListView*> lists[] = {{11, lvwContacts}, {4, lvUse},   {7, lvwLists}, {10, lvwNotes},
                                                       {2, lvwPublic},    {9, lvwBin}, {3, lvwSafe}};
        for (const auto& [code, list] : lists)
            if (function == code) {
                modDeclarations::SaveListViewSettings(*list);
                break;
            }
    });
    quietly([] { clsLogout().DoLogout(); });
    quietly([&] { Panels.reset(); });
    quietly([&] { UnloadAllForms(); });
    // No window outlives the objects below that it points into.
    quietly([] { ui::DeleteUnloadedForms(); });
    quietly([] { modGen::ReleaseGlobals(); });
    // Everything of the account is written: another copy may open it now.
    quietly([] { AccountHold::EndSession(); });

    // The backup the options ask for at every exit. Nobody asked for it just
    // now, so its failure has no box of its own: a missing program was asked
    // about above; any other failure is told in the exit's one message, with
    // where to turn it off.
    QString backupFailure;
    quietly([&] {
        if (autoBackup && !BackupOnExit && !RestoreOnExit)
            clsInternet().StartSibling(QStringLiteral("backup.exe"), QStringLiteral("AUTO"),
                                       clsInternet::SiblingFailure::Log, &backupFailure);
    });
    const bool closingFailed = held && !held->Empty() && !closingFailureTold_;
    QStringList paragraphs;
    if (closingFailed) {
        QStringList told;
        for (const ErrorMessagesHeld::Message& m : held->Messages())
            if (!told.contains(m.userMessage)) told << m.userMessage;
        // A cause already in the words told is not told twice.
        QStringList causes = held->EngineMessages();
        causes.removeIf([&told](const QString& cause) {
            return std::any_of(told.begin(), told.end(), [&cause](const QString& t) { return t.contains(cause); });
        });
        paragraphs << QStringLiteral("An error has occurred while closing: ") + told.join(QLatin1Char(' '));
        if (!causes.isEmpty()) paragraphs << causes.join(QLatin1Char('\n'));
    }
    if (!backupFailure.isEmpty() && !backupAsked) paragraphs << AutoBackupFailedText(backupFailure);
    if (!paragraphs.isEmpty() && !desktopEnding_)
        ui::MsgBox(paragraphs.join(QStringLiteral("\n\n")),
                   (closingFailed ? ui::vbCritical : ui::vbExclamation) | ui::vbOKOnly,
                   closingFailed ? QStringLiteral("An error has occcured...") : QStringLiteral("Automatic Backup"));

    quietly([&] {
        clsInternet internet;
        if (BackupOnExit) internet.LaunchInternet(QStringLiteral("backup.exe"), QString());
        if (RestoreOnExit)
            internet.LaunchInternet(QStringLiteral("backup.exe"), QStringLiteral("RESTORE"));
        else if (CompactOnExit)
            internet.LaunchInternet(QStringLiteral("compact.exe"), QString());
    });
    quietly([&] { StopListeningForDesktopEnd(); });
    // Whatever comes next (another log-in in the same process) is attended,
    // though the desktop's end came during this exit.
    ui::SetNobodyAnswering(false);
    // The program ends once this unload has finished.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
