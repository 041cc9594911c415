#pragma once

#include <QString>
#include <QtGlobal>

// The account's templates: named rich texts with a background colour.
namespace modDeclarations {

// Adds a template of the logged-in account unless one of its templates (not
// in the recycle bin) has a caption that begins with `caption`, compared
// without case; then the user is told the name is taken and nothing is
// added. Either way the template caption list is read again. Failures are
// logged silently; the result is the failed write's error number, 0 when
// the template was added or its caption refused (the user was told).
long DoNewTemplate(const QString& caption, const QString& entry, qint32 backColor);

// Reads the logged-in account's template captions into gTemplateCaptions
// (entry 0 empty, then the captions in the database's order). When the
// account has none the list keeps what it held.
void RefreshTemplateCaptions();

} // namespace modDeclarations
