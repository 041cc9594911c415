#include "core/modDeclarationsTemplates.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/db/Value.h"
#include "platform/ui/Interaction.h"

namespace modDeclarations {

namespace {

const QString kDoNewTemplate = QStringLiteral("modDeclarations.DoNewTemplate");

void logSilently(const QString& source, const std::exception& error)
{
    if (gErrors) gErrors->ErrorRaise(999, source, QString(), true, ErrorInfo::from(error));
}

db::Database& database()
{
    if (!gDBC || !gDBC->Database()) throw NumberedError(91, QStringLiteral("The database is not open."));
    return *gDBC->Database();
}

qint64 accountID()
{
    if (!gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
    return gUserOptions->UserID();
}

// The captions of the account's templates outside the recycle bin, in the
// database's order. A query that fails (logged by clsDBC) throws.
std::unique_ptr<db::Recordset> accountCaptions()
{
    const qint64 userID = accountID();
    auto rows = gDBC ? gDBC->ExecuteQuery(QStringLiteral("SELECT TemplateCaption FROM TEMPLATES "
                                                         "WHERE UserID = ? AND PendingDelete = 0"),
                                          true, {userID})
                     : nullptr;
    if (!rows) throw NumberedError(3021, QStringLiteral("The account's templates could not be read."));
    return rows;
}

// True when a caption of the account's templates begins with `caption`,
// without regard to case. The caption is compared as it stands: no
// character in it acts as a pattern.
bool captionTaken(const QString& caption)
{
    auto rows = accountCaptions();
    if (rows->IsBOF() || rows->IsEOF()) return false;
    const QString wanted = db::foldCase(caption);
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
        if (db::foldCase(rows->Fields(QStringLiteral("TemplateCaption")).asText()).startsWith(wanted)) return true;
    return false;
}

} // namespace

long DoNewTemplate(const QString& caption, const QString& entry, qint32 backColor)
{
    long failed = 0;
    try {
        if (captionTaken(caption)) {
            ui::MsgBox(QStringLiteral("There is already a template named ") + caption +
                           QStringLiteral(". Please choose another name."),
                       ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Add Template"));
        } else {
            database().execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateEntry, TemplateCaption, "
                                              "BackColor) VALUES (?, ?, ?, ?)"),
                               {accountID(), entry, caption, backColor});
        }
    } catch (const std::exception& e) {
        logSilently(kDoNewTemplate, e);
        failed = ErrorInfo::from(e).number;
        if (failed == 0) failed = 999;
    }
    try {
        RefreshTemplateCaptions();
    } catch (const std::exception& e) {
        logSilently(kDoNewTemplate, e);
    }
    return failed;
}

void RefreshTemplateCaptions()
{
    auto rows = accountCaptions();
    if (rows->IsBOF() || rows->IsEOF()) return;
    QStringList captions{QString()};
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
        captions << rows->Fields(QStringLiteral("TemplateCaption")).asText();
    gTemplateCaptions = captions;
}

} // namespace modDeclarations
