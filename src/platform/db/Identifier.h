#pragma once

#include <QString>

namespace db {

// A name the program may give a table it creates: letters, digits and
// underscores only, at most 64 characters, not one of the engine's own.
bool isValidIdentifier(const QString& name);

// The name between double quotes, ready for SQL text.
QString quoteIdentifier(const QString& name);

// Keeps only the characters a created table name may hold.
QString identifierFromText(const QString& text);

// The password out of a connect text such as ";PWD=secret".
QString passwordFromConnect(const QString& connect);

} // namespace db
