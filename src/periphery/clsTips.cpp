#include "periphery/clsTips.h"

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

clsTips::clsTips() : clsQuotesStore(QStringLiteral("TIPS"), QStringLiteral("tip")) {}

bool clsTips::GetData()
{
    try {
        open();
        return true;
    } catch (const std::exception& e) {
        report(e, "clsTips.GetData", 3, false);
        return false;
    }
}

std::optional<qint32> clsTips::GetRandomTip()
{
    try {
        return drawId();
    } catch (const std::exception& e) {
        report(e, "clsTips.GetRandomTip");
        return std::nullopt;
    }
}

QString clsTips::GetTip()
{
    if (!GetData()) return QString();
    try {
        const std::optional<qint32> id = GetRandomTip();
        if (!id) return QString();
        return textOf(*id);
    } catch (const std::exception& e) {
        report(e, "clsTips.GetTip");
        return QString();
    }
}

db::Recordset* clsTips::GetAllTips()
{
    try {
        open();
    } catch (...) {
    }
    return recordset();
}

QString clsTips::AddTip(const QString& text)
{
    if (!GetData()) return text;
    try {
        addRow(text);
    } catch (const std::exception& e) {
        report(e, "clsTips.AddTip");
    }
    return text;
}
