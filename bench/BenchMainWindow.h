#pragma once
// Accounts made as the new-account wizard makes them, and the main window of
// a logged-in account built as the program's start-up leaves it: the
// account's options read by the log-in, the bars, the panels and the side
// bar, shown. Closing the window ends the session as the user's close does.
#include "accounts/clsLoginClass.h"
#include "accounts/clsNewAccount.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsProgramInfo.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsRatings.h"
#include "editor/clsFillDropDowns.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/clsPanels.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsRecycleBin.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/SideBar.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <sqlcipher/sqlite3.h>

namespace bench {

// Makes an account with its first diaries, ratings, options and tool-bar
// folder; its UserID, 0 when it could not be made. Needs the database.
inline long createAccount(const QString& name, const QString& password)
{
    clsNewAccount account;
    const QString refused = account.SetUserName(name) + account.SetPassword(password);
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(refused));
        return 0;
    }
    account.PasswordsRequired(!password.isEmpty());
    const QString failure = account.CreateAccountNew();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 0;
    }
    return account.mlUserID;
}

// The interaction hook in place and the database connected.
inline void connectDatabase(ui::RecordingHook& hook)
{
    ui::setHook(&hook);
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
}

// What a panel's benchmark starts from: the interaction hook in place, the
// database connected and a new account logged in. Its UserID, 0 when it
// could not be made.
inline long connectAndLogIn(ui::RecordingHook& hook, const QString& name, const QString& password)
{
    connectDatabase(hook);
    const long user = createAccount(name, password);
    if (user) gUserOptions->UserID(user);
    return user;
}

// The account's rows of a statement with one bound UserID, straight from
// the engine, every column of every row read; their number, -1 when the
// statement is refused.
inline long readAllRows(sqlite3* handle, const char* sql, long user)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) return -1;
    sqlite3_bind_int64(statement, 1, user);
    long rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) sqlite3_column_text(statement, c);
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

// The main window of the account, logged in with its password. Needs the
// connected database and the error reporter; makes the other services.
// Closing it releases them all, the database too.
class MainWindow {
public:
    MainWindow(const QString& userName, const QString& password)
    {
        gFlags = ProgramFlags();
        gProgramInfo = std::make_unique<clsProgramInfo>();
        if (!gUserOptions) gUserOptions = std::make_unique<clsUserOptions>();
        gDateOptions = std::make_unique<clsDateOptions>();
        gSecurityOptions = std::make_unique<clsSecurityOptions>();
        gSpellOptions = std::make_unique<clsSpellOptions>();
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
        gConductor = std::make_unique<clsConductor>();
        gRatings = std::make_unique<clsRatings>();
        ready_ = clsLoginClass(nullptr).Login(userName, password);
        if (!ready_) {
            std::fprintf(stderr, "%s could not log in\n", qPrintable(userName));
            return;
        }
        gFlags.StartingUp = false;

        window_ = &ui::defaultInstance<frmContainer>();
        window_->abMainCoolbar->LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("quilry.tb"));
        window_->Panels = std::make_unique<clsPanels>();
        window_->Panels->SetSplitFrame(window_->splMain);
        window_->Panels->EnableEditTools = modDeclarations::EnableEditTools;
        gRecycleBin = std::make_unique<clsRecycleBin>();
        clsFillDropDowns().GetTextStyles();
        gDiaryMgr->RefreshIcons(*window_->lstOutlookBar);
        window_->resize(1200, 800);
        window_->show();
        window_->Panels->ChangePanel(1, 0);
        QCoreApplication::processEvents();
    }
    ~MainWindow()
    {
        if (frmContainer* still = ui::loadedInstance<frmContainer>()) still->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    bool Ready() const { return ready_; }
    frmContainer& Window() const { return *window_; }

private:
    frmContainer* window_ = nullptr;
    bool ready_ = false;
};

} // namespace bench
