#include "periphery/clsQuotes.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "platform/db/Recordset.h"

namespace {

void report(const std::exception& e, const char* source, long code = 0, bool silent = true)
{
    if (!gErrors) return;
    const ErrorInfo current = ErrorInfo::from(e);
    gErrors->ErrorRaise(code != 0 ? code : current.number, QString::fromLatin1(source), QString(), silent, current);
}

} // namespace

clsQuotes::clsQuotes() : clsQuotesStore(QStringLiteral("Quotes"), QStringLiteral("message")) {}

bool clsQuotes::GetData()
{
    try {
        open();
        return true;
    } catch (const std::exception& e) {
        report(e, "clsQuotes.GetData");
        return false;
    }
}

std::optional<qint32> clsQuotes::GetRandomQuote()
{
    try {
        return drawId();
    } catch (const std::exception& e) {
        report(e, "clsQuotes.GetRandomQuote");
        return std::nullopt;
    }
}

QString clsQuotes::GetQuote()
{
    if (!GetData()) return QString();
    try {
        const std::optional<qint32> id = GetRandomQuote();
        if (!id) return QString();
        return textOf(*id);
    } catch (const std::exception& e) {
        report(e, "clsQuotes.GetQuote");
        return QString();
    }
}

db::Recordset* clsQuotes::GetAllQuotes()
{
    GetData();
    return recordset();
}

QString clsQuotes::AddQuote(const QString& text)
{
    if (!GetData()) return text;
    try {
        addRow(text);
    } catch (const std::exception& e) {
        report(e, "clsQuotes.AddQuote", 4, false);
    }
    return text;
}

void clsQuotes::DeleteQuote(const QString& text)
{
    if (!GetData()) return;
    try {
        // The text is matched as a value, whatever quotation marks it holds.
        db::Recordset& rs = *recordset();
        rs.FindFirst(QStringLiteral("message"), db::Value(text));
        if (!rs.NoMatch()) rs.Delete();
    } catch (const std::exception& e) {
        report(e, "clsQuotes.DeleteQuote", 7);
    }
}
