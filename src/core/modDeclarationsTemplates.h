#pragma once

#include <QString>
#include <QtGlobal>

namespace db {
class Database;
}

// The account's templates: named rich texts with a background colour.
namespace modDeclarations {

// The open database and the logged-in account whose template rows are
// read and written; each throws error 91 when there is none.
db::Database& TemplatesDatabase();
qint64 TemplatesAccountID();

// The TemplateID of the logged-in account's template (outside the recycle
// bin) whose caption equals `caption` without regard to letter case, the
// lowest when several do; 0 when none does. Every character of the caption
// is a plain character. Throws when the database cannot be read.
qint32 FindTemplateByCaption(const QString& caption);

// Adds a template of the logged-in account unless one of its templates (not
// in the recycle bin) already bears that caption (letter case aside); then
// the user is told the name is taken and nothing is added. Either way the
// template caption list is read again. Failures are logged silently; the
// result is the failed write's error number, 0 when the template was added
// or its caption refused (the user was told).
long DoNewTemplate(const QString& caption, const QString& entry, qint32 backColor);

// The TemplateID of the account's template of that caption (as
// FindTemplateByCaption finds it), or 0; no such template is logged silently.
qint32 TranslateTemplateCaption(const QString& caption);

// The caption of the account's template `templateID`, or an empty text; no
// such template of this account is logged silently.
QString TranslateTemplateID(qint32 templateID);

// Reads the logged-in account's template captions into gTemplateCaptions
// (entry 0 empty, then the captions in the database's order; only entry 0
// when the account has none).
void RefreshTemplateCaptions();

} // namespace modDeclarations
