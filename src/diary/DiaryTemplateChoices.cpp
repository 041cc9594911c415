/*
 * Lists the logged-in account's templates by running one query through the global connection and
 * copying its rows into plain structs. The services must exist before the call.
 */
#include "diary/DiaryTemplateChoices.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "platform/db/Value.h"

std::vector<DiaryTemplateChoice> AccountTemplateChoices()
{
    if (!gDBC || !gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
    auto rows = gDBC->ExecuteQuery(QStringLiteral("SELECT TemplateID, TemplateCaption FROM TEMPLATES "
                                                  "WHERE UserID = ? AND PendingDelete = 0 ORDER BY TemplateID"),
                                   true, {gUserOptions->UserID()});
    // No recordset means the query failed; raising here keeps that apart from an account without
    // templates.
    if (!rows) throw NumberedError(3021, QStringLiteral("The account's templates could not be read."));
    std::vector<DiaryTemplateChoice> choices;
    // Both ends at once means no rows: the list is empty and this is no error.
    if (rows->IsBOF() && rows->IsEOF()) return choices;
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
        choices.push_back({static_cast<long>(rows->Fields(QStringLiteral("TemplateID")).toLong()),
                           rows->Fields(QStringLiteral("TemplateCaption")).asText()});
    return choices;
}
