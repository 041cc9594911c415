/*
 * Draws, lists and adds rows of the tips table, opening the file again whenever one of these is
 * asked for.
 */
#include "periphery/clsTips.h"

#include "platform/db/Recordset.h"

clsTips::clsTips() : clsQuotesStore(QStringLiteral("TIPS"), QStringLiteral("tip")) {}

bool clsTips::GetData() { return openReported("clsTips.GetData", 3, false); }

std::optional<qint32> clsTips::GetRandomTip() { return drawIdReported("clsTips.GetRandomTip"); }

QString clsTips::GetTip()
{
    if (!GetData()) return QString();
    return drawnText([this] { return GetRandomTip(); }, "clsTips.GetTip");
}

db::Recordset* clsTips::GetAllTips()
{
    try {
        // Unlike GetData, this open reports nothing: a failure shows only as the null recordset
        // returned.
        open();
    } catch (...) {
    }
    return recordset();
}

QString clsTips::AddTip(const QString& text)
{
    if (!GetData()) return text;
    return addRowReported(text, "clsTips.AddTip");
}
