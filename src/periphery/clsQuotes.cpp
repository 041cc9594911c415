/*
 * Draws, lists, adds and deletes rows of one table through the base class, opening the file again
 * whenever one of these is asked for.
 */
#include "periphery/clsQuotes.h"

#include "platform/db/Recordset.h"

clsQuotes::clsQuotes() : clsQuotesStore(QStringLiteral("Quotes"), QStringLiteral("message")) {}

bool clsQuotes::GetData() { return openReported("clsQuotes.GetData"); }

std::optional<qint32> clsQuotes::GetRandomQuote() { return drawIdReported("clsQuotes.GetRandomQuote"); }

QString clsQuotes::GetQuote()
{
    if (!GetData()) return QString();
    return drawnText([this] { return GetRandomQuote(); }, "clsQuotes.GetQuote");
}

db::Recordset* clsQuotes::GetAllQuotes()
{
    // The outcome can be ignored because a failed open leaves no recordset, so null is returned. A
    // later call on this object replaces the recordset and ends the pointer handed out here.
    GetData();
    return recordset();
}

QString clsQuotes::AddQuote(const QString& text)
{
    if (!GetData()) return text;
    return addRowReported(text, "clsQuotes.AddQuote", 4, false);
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
