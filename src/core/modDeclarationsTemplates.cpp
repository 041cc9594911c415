/*
 * Looks up, adds and lists the templates of the logged-in account with SQL whose values are bound
 * parameters. The caption lookup serves both the duplicate check before an insert and the
 * translation of a caption to its ID. After an attempt to add, the shared gTemplateCaptions is
 * read again. The lookup and the refresh throw on failure, whereas the add and the two
 * translations catch errors, log them and return a plain result.
 */
#include "core/modDeclarationsTemplates.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/db/Database.h"
#include "platform/db/Value.h"
#include "platform/ui/Interaction.h"

namespace modDeclarations {

db::Database& TemplatesDatabase()
{
    if (!gDBC || !gDBC->Database()) throw NumberedError(91, QStringLiteral("The database is not open."));
    return *gDBC->Database();
}

qint64 TemplatesAccountID()
{
    if (!gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
    return gUserOptions->UserID();
}

namespace {

const QString kDoNewTemplate = QStringLiteral("modDeclarations.DoNewTemplate");
const QString kTranslateCaption = QStringLiteral("modDeclarations.TranslateTemplateCaption");
const QString kTranslateID = QStringLiteral("modDeclarations.TranslateTemplateID");

void logSilently(const QString& source, const std::exception& error)
{
    if (gErrors) gErrors->ErrorRaise(999, source, QString(), true, ErrorInfo::from(error));
}

db::Database& database() { return TemplatesDatabase(); }

qint64 accountID() { return TemplatesAccountID(); }

// Reading a first row that is not there.
NumberedError noCurrentRecord(const QString& what)
{
    return NumberedError(3021, QStringLiteral("No current record: ") + what);
}

} // namespace

// Throws when there is no answer at all, so that 0 means just one thing: no such template. The
// collation's name is joined into the SQL because a placeholder can stand for a value but not for
// a name.
qint32 FindTemplateByCaption(const QString& caption)
{
    const qint64 userID = accountID();
    auto rows = gDBC ? gDBC->ExecuteQuery(QStringLiteral("SELECT TemplateID FROM TEMPLATES WHERE UserID = ? "
                                                         "AND PendingDelete = 0 AND TemplateCaption = ? COLLATE ") +
                                              QLatin1String(db::kFoldedCollation) +
                                              QStringLiteral(" ORDER BY TemplateID LIMIT 1"),
                                          true, {userID, caption})
                     : nullptr;
    if (!rows) throw NumberedError(3021, QStringLiteral("The account's templates could not be read."));
    if (rows->IsBOF() || rows->IsEOF()) return 0;
    return static_cast<qint32>(rows->Fields(QStringLiteral("TemplateID")).toLong());
}

// A failed duplicate check lands in the same catch as a failed insert, so nothing is added when it
// is unknown whether the caption is free. A refused caption returns 0, just as a successful insert
// does.
long DoNewTemplate(const QString& caption, const QString& entry, qint32 backColor)
{
    long failed = 0;
    try {
        if (FindTemplateByCaption(caption) != 0) {
            ui::MsgBox(QStringLiteral("There is already a template named ") + caption +
                           QStringLiteral(". Please choose another name."),
                       ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Add Template"));
        } else {
            // PendingDelete is not given a value here, so the column's default must be 0 for the
            // new row to be found by the lookup and the refresh.
            database().execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateEntry, TemplateCaption, "
                                              "BackColor) VALUES (?, ?, ?, ?)"),
                               {accountID(), entry, caption, backColor});
        }
    } catch (const std::exception& e) {
        logSilently(kDoNewTemplate, e);
        failed = ErrorInfo::from(e).number;
        // Zero tells the caller that nothing failed, so an error that carries no number is
        // reported as 999.
        if (failed == 0) failed = 999;
    }
    try {
        // Has its own try because the template may already be stored: a failed refresh is logged
        // but does not change the result.
        RefreshTemplateCaptions();
    } catch (const std::exception& e) {
        logSilently(kDoNewTemplate, e);
    }
    return failed;
}

qint32 TranslateTemplateCaption(const QString& caption)
{
    try {
        const qint32 id = FindTemplateByCaption(caption);
        // Thrown to reach the catch just below, which logs it; the caller sees only the 0.
        if (id == 0) throw noCurrentRecord(QStringLiteral("no template is named \"%1\".").arg(caption));
        return id;
    } catch (const std::exception& e) {
        logSilently(kTranslateCaption, e);
    }
    return 0;
}

// Unlike the caption lookup, this does not filter on PendingDelete, so a template in the recycle
// bin still gives its caption. A Null caption is logged as error 94 and gives an empty text.
QString TranslateTemplateID(qint32 templateID)
{
    try {
        const qint64 userID = accountID();
        auto rows = gDBC ? gDBC->ExecuteQuery(QStringLiteral("SELECT TemplateCaption FROM TEMPLATES "
                                                             "WHERE TemplateID = ? AND UserID = ?"),
                                              true, {templateID, userID})
                         : nullptr;
        if (!rows || rows->IsBOF() || rows->IsEOF())
            throw noCurrentRecord(QStringLiteral("no template %1 in this account.").arg(templateID));
        const db::Value caption = rows->Fields(QStringLiteral("TemplateCaption"));
        if (caption.isNull()) throw NumberedError(94, QStringLiteral("Invalid use of Null"));
        return caption.asText();
    } catch (const std::exception& e) {
        logSilently(kTranslateID, e);
    }
    return QString();
}

void RefreshTemplateCaptions()
{
    const qint64 userID = accountID();
    auto rows = gDBC ? gDBC->ExecuteQuery(QStringLiteral("SELECT TemplateCaption FROM TEMPLATES "
                                                         "WHERE UserID = ? AND PendingDelete = 0"),
                                          true, {userID})
                     : nullptr;
    if (!rows) throw NumberedError(3021, QStringLiteral("The account's templates could not be read."));
    // Entry 0 is always there and empty; an account without templates has
    // no other entry.
    QStringList captions{QString()};
    if (!rows->IsBOF() && !rows->IsEOF())
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
            captions << rows->Fields(QStringLiteral("TemplateCaption")).asText();
    // Assigned once the whole list is read, so a failure on the way leaves the old captions in
    // place. Captions "A" and "B" give three entries: "", "A", "B".
    gTemplateCaptions = captions;
}

} // namespace modDeclarations
