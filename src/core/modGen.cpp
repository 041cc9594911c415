#include "core/modGen.h"

#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "platform/ui/Interaction.h"

#include <QStringList>

namespace modGen {

namespace {

// Until the log-in window exists: name the accounts that could log in.
void ShowAccounts()
{
    QStringList names;
    if (auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT AliasName, UserName FROM USERS INNER JOIN LOGINS "
                                                    "ON USERS.UserID = LOGINS.UserID WHERE USERS.UserID <> 999 "
                                                    "AND ClosedAccount = 0 ORDER BY UserName"),
                                     true)) {
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString alias = rs->Fields(QStringLiteral("AliasName")).asText();
            names << (alias.isEmpty() ? rs->Fields(QStringLiteral("UserName")).asText() : alias);
        }
    }
    const QString text = names.isEmpty() ? QStringLiteral("There are no accounts yet.")
                                         : QStringLiteral("Accounts: ") + names.join(QStringLiteral(", "));
    ui::MsgBox(text, ui::vbInformation | ui::vbOKOnly, clsProgramInfo::ProgramName());
}

} // namespace

int Main(const QString& commandLine)
{
    Q_UNUSED(commandLine);
    QString failure;
    if (!layOutProgramFolder(programFolder(), &failure)) {
        ui::MsgBox(QStringLiteral("The program folder could not be set up: ") + failure, ui::vbCritical | ui::vbOKOnly,
                   clsProgramInfo::ProgramName());
        return 1;
    }

    gProgramInfo = std::make_unique<clsProgramInfo>();
    gErrors = std::make_unique<clsErrors>();
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    gUserOptions = std::make_unique<clsUserOptions>();

    if (gDBC->ConnectIs()) ShowAccounts();

    ReleaseGlobals();
    return 0;
}

void ReleaseGlobals()
{
    gUserOptions.reset();
    gProgramInfo.reset();
    gDBC.reset();
    gErrors.reset();
}

} // namespace modGen
