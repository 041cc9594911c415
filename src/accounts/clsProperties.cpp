/*
 * Loads the logged-in account's window placement, splitter positions and user-defined strings into
 * program-wide globals. Reads and assignments run as logged steps, so an error in one doesn't stop
 * those after it. gUserOptions must already hold the account, since its UserID selects the row and
 * it receives the splitter positions.
 */
#include "accounts/clsProperties.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserDefinedStrings.h"
#include "core/clsUserOptions.h"

#include <functional>

namespace {

void step(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement); }

qint32 whole(const db::Recordset& rs, const char* field)
{
    return static_cast<qint32>(rs.Fields(QString::fromLatin1(field)).toLong());
}

} // namespace

void clsProperties::PopulateWinInfo()
{
    const char* source = "clsProperties.PopulateWinInfo";
    std::unique_ptr<db::Recordset> rs;
    step(source, [&] {
        rs = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM PROG_INFO WHERE UserID = ?"), true,
                                {gUserOptions->UserID()});
        if (!rs) throw NumberedError(91, QStringLiteral("Object variable not set"));
    });
    // A failed query was logged above; the globals keep their earlier values.
    if (!rs) return;
    // With no row for the account only the window state is set; sizes and splitters stay as they
    // were.
    if (rs->IsBOF() && rs->IsEOF()) {
        gWindowRecord.WindowState = 2;
        return;
    }
    step(source, [&] {
        const qint32 state = whole(*rs, "WindowState");
        // After a log-in by failsafe answer the window opens where the
        // password change is advised, never minimized.
        gWindowRecord.WindowState = (gFlags.FailsafeLogin && state == 1) ? 2 : state;
    });
    // One step per field: if a field can't be read, its target keeps its old value and the rest
    // still load.
    step(source, [&] { gWindowRecord.WinHeight = whole(*rs, "WinHeight"); });
    step(source, [&] { gWindowRecord.WinLeft = whole(*rs, "WinLeft"); });
    step(source, [&] { gWindowRecord.WinTop = whole(*rs, "WinTop"); });
    step(source, [&] { gWindowRecord.WinWidth = whole(*rs, "WinWidth"); });
    step(source, [&] { gUserOptions->SplitOutlookV(whole(*rs, "SplitOutlookbarV")); });
    step(source, [&] { gUserOptions->SplitDiaryH(whole(*rs, "SplitDiaryH")); });
    step(source, [&] { gUserOptions->SplitPublicV(whole(*rs, "SplitPublicDiaryV")); });
    step(source, [&] { gUserOptions->SplitFreeFormV(whole(*rs, "SplitFreeFormV")); });
}

void clsProperties::PopulateUDSArray()
{
    step("clsProperties.PopulateUDSArray", [] {
        clsUserDefinedStrings strings;
        // No result empties the array; an exception leaves the previous strings in place.
        gUDSArray = strings.PopulateUDSArray().value_or(QStringList());
    });
}
