/*
 * Checks, quotes and filters names for SQL, and reads the password from a connect text.
 * isValidIdentifier and identifierFromText share one ASCII test, yet filtered text can still be
 * invalid: empty, too long or starting with "sqlite_".
 */
#include "platform/db/Identifier.h"

#include <QStringList>

namespace db {

namespace {
bool allowed(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}
} // namespace

bool isValidIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 64) return false;
    if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) return false;
    for (QChar c : name)
        if (!allowed(c)) return false;
    return true;
}

QString quoteIdentifier(const QString& name)
{
    QString inner = name;
    // Doubled, a quote inside cannot end the name: a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString identifierFromText(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (allowed(c)) out.append(c);
    return out;
}

QString passwordFromConnect(const QString& connect)
{
    for (const QString& part : connect.split(QLatin1Char(';'))) {
        // The first match wins; a later "=" stays in the password.
        if (part.startsWith(QLatin1String("PWD="), Qt::CaseInsensitive)) return part.mid(4);
    }
    return QString();
}

} // namespace db
