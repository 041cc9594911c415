#include "accounts/clsLogout.h"

#include "accounts/SafeKey.h"
#include "accounts/frmHidden.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/StoredOptions.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "diary/clsEdit.h"
#include "editor/clsAutoCorrect.h"
#include "mainwindow/clsClipboard.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsLists.h"
#include "panels/frmContact.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"

#include <QFile>
#include <cmath>
#include <functional>

namespace {

// Runs one statement; a failure is logged silently under its own number and
// the caller goes on with the next statement.
void step(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement); }

// The recordset a statement works on; a query that failed leaves none.
db::Recordset& rowOf(const std::unique_ptr<db::Recordset>& rs)
{
    if (!rs) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    return *rs;
}

// Writes one field of the row being edited, as its own statement.
void writeField(const char* source, const std::unique_ptr<db::Recordset>& rs, const char* field,
                const std::function<db::Value()>& value)
{
    step(source, [&] { rowOf(rs).Fields(QString::fromLatin1(field)) = value(); });
}

void closeQuietly(std::unique_ptr<db::Recordset>& rs)
{
    try {
        if (rs) rs->Close();
    } catch (...) {
    }
    rs.reset();
}

frmContainer* mainWindow() { return ui::loadedInstance<frmContainer>(); }

} // namespace

void clsLogout::DoLogout()
{
    DeleteWelcomePage();
    SaveOpenData();
    SaveToolbarStates();
    WriteUserProperties();
    UpdateOptions();
    // The safe closes: its key is wiped and a copy of its entries leaves the
    // clipboard.
    try {
        if (gClipboard) gClipboard->ClearSecrets();
    } catch (...) {
    }
    SafeKey::Wipe();
    // The auto-correct list reaches its file only here. The list handles
    // its own failure: changes it could not write go to a recovery file and
    // the user is told; the log-out goes on.
    try {
        if (gAutoCorrect) gAutoCorrect->SaveWordList();
    } catch (...) {
    }
    // The session is over: nothing more of it is stored.
    StoredOptions::Forget();
}

void clsLogout::DeleteWelcomePage()
{
    try {
        frmContainer* main = mainWindow();
        if (!main || !main->rtfWelcome) return;
        const QString page = main->rtfWelcome->FileName();
        if (!page.isEmpty()) QFile::remove(page);
    } catch (...) {
    }
}

void clsLogout::SaveOpenData()
{
    // The daily diary's days are saved when its editor is released, the
    // free-form entry by the main window before the log-out.
    const char* source = "clsLogout.SaveOpenData";
    step(source, [] {
        if (gLists && gLists->IsDirty()) gLists->SaveData();
    });
    step(source, [] {
        if (gEditBio && gEditBio->IsDirty()) gEditBio->SaveData(false, false);
    });
    step(source, [] {
        if (gEditScrapbook && gEditScrapbook->IsDirty()) gEditScrapbook->SaveData(false, false);
    });
}

void clsLogout::SaveToolbarStates()
{
    const char* source = "clsLogout.SaveToolbarStates";
    // After the defaults were copied back, the next start must load them.
    if (gFlags.ToolbarsRestored) return;
    frmContainer* main = mainWindow();
    if (!main) return;

    QString folder;
    step(source, [&] { folder = gUserOptions->ToolbarPath(); });
    if (folder.isEmpty()) return;
    const auto save = [&](ui::CommandBar* bar, const char* file) {
        step(source, [&] {
            if (bar) bar->SaveLayout(folder + QString::fromLatin1(file), QString());
        });
    };
    const auto loaded = [](ui::CommandBar* bar) { return bar && bar->IsLoaded(); };

    save(main->abMainCoolbar, "quilry.tb");
    if (loaded(main->abBin)) save(main->abBin, "rbin.tb");
    if (loaded(main->abBio)) save(main->abBio, "bio.tb");
    // The diary's bar carries its open-day layout only while a day is open
    // for editing (its undo tool is enabled then).
    step(source, [&] {
        if (loaded(main->abEdit) && main->abEdit->Tool(QStringLiteral("mnuUndo"))->Enabled())
            main->abEdit->SaveLayout(folder + QStringLiteral("diary.tb"), QString());
    });
    if (loaded(main->abContacts)) save(main->abContacts, "contact.tb");
    if (loaded(main->abFreeFormTree)) save(main->abFreeFormTree, "fftree.tb");
    if (loaded(main->abGoals)) save(main->abGoals, "goals.tb");
    if (loaded(main->abListsTree)) save(main->abListsTree, "ltree.tb");
    if (loaded(main->abNotes)) save(main->abNotes, "notes.tb");
    if (loaded(main->abSafe)) save(main->abSafe, "safe.tb");
    if (loaded(main->abScrapbook)) save(main->abScrapbook, "scraps.tb");
    if (loaded(main->abLists)) save(main->abLists, "lists.tb");
    if (loaded(main->abFreeForm)) save(main->abFreeForm, "fform.tb");
    // The contact editor's two bars, once it has been opened in this run.
    if (gContactEditorLoaded)
        if (frmContact* editor = ui::loadedInstance<frmContact>()) {
            if (loaded(editor->abContactsEdit)) save(editor->abContactsEdit, "csedit.tb");
            if (loaded(editor->abCustomFields)) save(editor->abCustomFields, "ccustom.tb");
        }
}

void clsLogout::WriteUserProperties()
{
    const char* source = "clsLogout.WriteUserProperties";
    std::unique_ptr<db::Recordset> rs;
    bool found = false;
    step(source, [&] {
        rs = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM PROG_INFO WHERE UserID = ?"), false,
                                {gUserOptions->UserID()});
        db::Recordset& row = rowOf(rs);
        if (row.IsBOF() && row.IsEOF()) throw NumberedError(1001, clsErrors::GetErrorDescription(4));
        found = true;
    });

    if (found) {
        step(source, [&] { rowOf(rs).Edit(); });
        frmContainer* main = mainWindow();
        int state = gWindowRecord.WindowState;
        step(source, [&] {
            if (main) state = main->WindowState();
        });
        // While the idle lock holds the window behind the tray window, the
        // state the user left is the one the unlock gives back: the window
        // itself reports minimized, or, hidden under a window manager, normal.
        // A normal window still reports the edges and size it had before the
        // lock: minimizing and hiding it keep its frame's corner and its size.
        step(source, [&] {
            if (const frmHidden* lock = ui::loadedInstance<frmHidden>()) state = lock->ParentLastWindowState;
        });
        writeField(source, rs, "WindowState", [&] { return db::Value(state); });
        if (state != 1 && state != 2) {
            // The normal window's edges and size as it reports them, in
            // whole twips; without a window, as the session began.
            const auto measure = [&](double (ui::Form::*reported)() const, qint32 recorded) {
                return db::Value(main ? static_cast<long>(std::lround((main->*reported)())) : long{recorded});
            };
            writeField(source, rs, "WinLeft", [&] { return measure(&ui::Form::Left, gWindowRecord.WinLeft); });
            writeField(source, rs, "WinTop", [&] { return measure(&ui::Form::Top, gWindowRecord.WinTop); });
            writeField(source, rs, "WinHeight", [&] { return measure(&ui::Form::Height, gWindowRecord.WinHeight); });
            writeField(source, rs, "WinWidth", [&] { return measure(&ui::Form::Width, gWindowRecord.WinWidth); });
        }
        writeField(source, rs, "SplitOutlookBarV", [] { return db::Value(gUserOptions->SplitOutlookV()); });
        writeField(source, rs, "SplitDiaryH", [] { return db::Value(gUserOptions->SplitDiaryH()); });
        writeField(source, rs, "SplitPublicDiaryV", [] { return db::Value(gUserOptions->SplitPublicV()); });
        writeField(source, rs, "SplitFreeFormV", [] { return db::Value(gUserOptions->SplitFreeFormV()); });
        step(source, [&] { rowOf(rs).Update(); });
    }
    closeQuietly(rs);
}

void clsLogout::UpdateOptions()
{
    // Only what this session changed and has not stored yet (the options
    // are stored when the user confirms them): another running copy of the
    // program may have stored the account's options since this one read
    // them, and they are not put back. The password and the failsafe answer
    // are never among them: their changes are stored at once, together with
    // the safe key's wrap under them.
    if (!gUserOptions || !gSecurityOptions || !gSpellOptions || !gDateOptions) return;
    StoredOptions::StoreLogged("clsLogout.UpdateOptions");
}
