#include "editor/clsTextStyles.h"

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"

void clsTextStyles::LoadStyles(long userID)
{
    styles_.clear();
    auto rs = gDBC ? gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM TEXT_STYLES WHERE UserID = ? AND PendingDelete = 0 "
                                                       "ORDER BY StyleName"),
                                        true, {userID})
                   : nullptr;
    if (!rs) return;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        try {
            auto style = std::make_unique<clsTextStyle>();
            style->StyleName = rs->Fields(QStringLiteral("StyleName")).toText();
            style->FontName = rs->Fields(QStringLiteral("FontName")).toText();
            style->FontSize = static_cast<int>(rs->Fields(QStringLiteral("FontSize")).toLong());
            style->FontColor = static_cast<qint32>(rs->Fields(QStringLiteral("FontColor")).toLong());
            style->FontBold = rs->Fields(QStringLiteral("FontBold")).toBool();
            style->FontItalics = rs->Fields(QStringLiteral("FontItalics")).toBool();
            style->FontUnderline = rs->Fields(QStringLiteral("FontUnderline")).toBool();
            style->FontStrike = rs->Fields(QStringLiteral("FontStrike")).toBool();
            style->FontAlign = static_cast<int>(rs->Fields(QStringLiteral("FontAlign")).toLong());
            style->FontBullet = rs->Fields(QStringLiteral("FontBullet")).toBool();
            style->SelIndent = static_cast<qint32>(rs->Fields(QStringLiteral("SelIndent")).toLong());
            style->Protected = rs->Fields(QStringLiteral("Protected")).toBool();
            styles_.push_back(std::move(style));
        } catch (const std::exception& e) {
            // A style with a missing value is left out.
            if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsTextStyles.LoadStyles"), QString(), true);
        }
    }
}

const clsTextStyle* clsTextStyles::Item(const QString& name) const
{
    for (const auto& style : styles_)
        if (style->StyleName.compare(name, Qt::CaseInsensitive) == 0) return style.get();
    return nullptr;
}
