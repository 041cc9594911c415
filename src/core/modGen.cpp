#include "core/modGen.h"

#include "accounts/clsNewAccount.h"
#include "accounts/frmLogin.h"
#include "core/DesktopEnd.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/ProgramFolder.h"
#include "core/StoredOptions.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsStatus.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "core/modHelp.h"
#include "core/MListView.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsEdit.h"
#include "diary/clsRatings.h"
#include "editor/clsAutoCorrect.h"
#include "editor/clsSpellbot.h"
#include "editor/clsTextStyles.h"
#include "editor/modFonts.h"
#include "exchange/clsIO.h"
#include "exchange/clsPrint.h"
#include "mainwindow/clsClipboard.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsContacts.h"
#include "panels/clsFreeForm.h"
#include "panels/clsGoals.h"
#include "panels/clsHoardbox.h"
#include "panels/clsLists.h"
#include "panels/clsNotes.h"
#include "panels/clsPublic.h"
#include "panels/clsRecycleBin.h"
#include "platform/os/AbruptExit.h"
#include "platform/os/PrivateFiles.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace modGen {

namespace {

std::function<void(const char*)> gReleaseObserver;

template <class Pointer>
void release(Pointer& service, const char* name)
{
    if (!service) return;
    try {
        service.reset();
    } catch (...) {
        // Shutdown goes on whatever one service does.
    }
    if (gReleaseObserver) gReleaseObserver(name);
}

// Logs in by the command line's user name, or shows the account list.
// A command-line log-in whose prompt was cancelled goes on to the list.
void HandOverToLogin(const QString& commandLine)
{
    frmLogin& login = ui::defaultInstance<frmLogin>();
    if (!commandLine.isEmpty()) login.DoLogin(commandLine);
    if (frmLogin* still = ui::loadedInstance<frmLogin>()) still->Show(ui::vbModal);
    if (frmLogin* still = ui::loadedInstance<frmLogin>()) still->abLogin->ResetHooks();
}

// A layout file name from the list: a plain file name, nothing that
// could reach outside the default folder.
bool plainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String(".."));
}

} // namespace

int Main(const QString& commandLine)
{
    // The desktop may end the program from here on, long before an account
    // is open: a lost display ends it without tearing anything down, and a
    // signal as closing the log-in window would.
    os::WatchForLostDisplay();
    DesktopEnd::Listen();
    gFlags.StartingUp = true;
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // Diaries are private: whatever the program writes is its user's alone.
    os::restrictNewFiles();

    // Laying out the program folder is the installer's job; it runs on the
    // first start only.
    QString failure;
    if (!layOutProgramFolder(programFolder(), &failure)) {
        DesktopEnd::StartFailed();
        ui::setScreenPointer(ui::Pointer::Default);
        ui::MsgBox(QStringLiteral("The program folder could not be set up: ") + failure, ui::vbCritical | ui::vbOKOnly,
                   clsProgramInfo::ProgramName());
        return 1;
    }

    UpdateUserToolbars();
    // What an account's creation that was ended left of a tool-bar folder.
    if (isInstallation(programFolder())) clsNewAccount::ClearUnfinishedFolders();
    modHelp::SetHelpFile(programFolder() + QStringLiteral("/help"));

    gProgramInfo = std::make_unique<clsProgramInfo>();
    gErrors = std::make_unique<clsErrors>();
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    // A database that is there but could not be used as it is: the user has
    // been told why, and a log-in could only fail after it.
    if (gDBC->Refused()) {
        ui::setScreenPointer(ui::Pointer::Default);
        ReleaseGlobals();
        return 1;
    }

    gUserOptions = std::make_unique<clsUserOptions>();
    gDateOptions = std::make_unique<clsDateOptions>();
    gSecurityOptions = std::make_unique<clsSecurityOptions>();
    gSpellOptions = std::make_unique<clsSpellOptions>();
    gDiaryMgr = std::make_unique<clsDiaryMgr>();
    gStatus = std::make_unique<clsStatus>();
    gConductor = std::make_unique<clsConductor>();
    gClipboard = std::make_unique<clsClipboard>();
    gPrint = std::make_unique<clsPrint>();
    gRatings = std::make_unique<clsRatings>();

    CheckColorDepth();

    HandOverToLogin(commandLine);
    // An exit that came before the program's loop ran (File > Exit while the
    // splash was still up) has ended the session as any exit does.
    if (!ui::loadedInstance<frmContainer>() && DesktopEnd::SessionEnded()) return 0;

    gAutoCorrect = std::make_unique<clsAutoCorrect>();

    if (ui::loadedInstance<frmContainer>()) return kKeepRunning;
    // Nobody logged in: the program must not stay without a window.
    if (frmLogin* login = ui::loadedInstance<frmLogin>()) login->Unload();
    ReleaseGlobals();
    return 1;
}

void UpdateUserToolbars()
{
    // A folder that is not an installation is left as it is.
    if (!isInstallation(programFolder())) return;
    const QString bin = programFolder() + QStringLiteral("/Bin/");
    const QString list = bin + QStringLiteral("Default/chgtb.dat");
    if (!QFileInfo::exists(list)) return;
    try {
        QString text = clsIO().ReadTextFile(list);
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        QStringList names;
        if (!text.isEmpty())
            for (const QString& name : text.split(QLatin1Char(','))) names << name.trimmed();

        for (int n = 1; QFileInfo(bin + QString::number(n)).isDir(); ++n) {
            for (const QString& name : names) {
                if (!plainFileName(name)) continue;
                const QString source = bin + QStringLiteral("Default/") + name;
                const QString target = bin + QString::number(n) + QLatin1Char('/') + name;
                if (!QFileInfo(source).isFile()) throw NumberedError(53, QStringLiteral("File not found: ") + source);
                QFile::remove(target);
                if (!QFile::copy(source, target)) throw NumberedError(75, QStringLiteral("Path/File access error"));
            }
        }
        QFile::remove(list);
    } catch (const std::exception&) {
        // The list stays, so the next start applies it again.
    }
}

void CheckColorDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A screen that cannot be asked counts as high colour.
    gFlags.HighColor = !screen || screen->depth() > 4;
}

void ResetBarHooks()
{
    frmContainer* main = ui::loadedInstance<frmContainer>();
    if (!main) return;
    for (ui::CommandBar* bar : main->findChildren<ui::CommandBar*>()) {
        try {
            bar->ResetHooks();
        } catch (...) {
            // One bar failing does not stop the others.
        }
    }
}

void SetReleaseObserver(std::function<void(const char*)> observer) { gReleaseObserver = std::move(observer); }

void ReleaseGlobals()
{
    MListView::ReleaseSortValues();
    modDeclarations::ReleaseTextStyleState();
    modFonts::ClearFontList();
    // The editors save their open entries as they go, while the database is open.
    release(gEditDiary, "clsEdit (diary)");
    release(gEditBio, "clsEdit (biography)");
    release(gEditScrapbook, "clsEdit (scrapbook)");
    release(gProgramInfo, "clsProgramInfo");
    release(gGoals, "clsGoals");
    release(gHoardbox, "clsHoardbox");
    release(gPublic, "clsPublic");
    release(gLists, "clsLists");
    release(gFreeForm, "clsFreeForm");
    release(gStatus, "clsStatus");
    release(gSpellbot, "clsSpellbot");
    release(gRecycleBin, "clsRecycleBin");
    release(gNotes, "clsNotes");
    release(gContacts, "clsContacts");
    release(gTextStyles, "clsTextStyles");
    release(gAutoCorrect, "clsAutoCorrect");
    release(gDiaryMgr, "clsDiaryMgr");
    release(gClipboard, "clsClipboard");
    release(gPrint, "clsPrint");
    release(gConductor, "clsConductor");
    release(gRatings, "clsRatings");
    release(gUserOptions, "clsUserOptions");
    release(gDateOptions, "clsDateOptions");
    release(gSecurityOptions, "clsSecurityOptions");
    release(gSpellOptions, "clsSpellOptions");
    // What the session had read of them goes with them.
    StoredOptions::Forget();
    release(gDBC, "clsDBC");
    release(gErrors, "clsErrors");
}

} // namespace modGen
