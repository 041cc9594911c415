// The style editor's write-back: the working sample's formatting stored
// under the shown style's name, in the account's row and in the collection.
#include "editor/frmEditStyles.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "editor/clsTextStyles.h"
#include "platform/db/Database.h"
#include "platform/ui/RichTextBox.h"

#include <cmath>
#include <memory>

namespace {

constexpr long kAddFailed = 4;
constexpr long kUpdateFailed = 6;
const QString kSource = QStringLiteral("frmEditStyles.UpdateStyles");

// The sample's formatting at its selection, as a style holds it.
clsTextStyle formatOf(const ui::RichTextBox& box)
{
    clsTextStyle f;
    f.FontName = box.SelFontName().value_or(QString());
    f.FontSize = static_cast<qint16>(std::lround(box.SelFontSize().value_or(0)));
    f.FontColor = box.SelColor().value_or(0);
    f.FontBold = box.SelBold().value_or(false);
    f.FontItalics = box.SelItalic().value_or(false);
    f.FontUnderline = box.SelUnderline().value_or(false);
    f.FontStrike = box.SelStrikeThru().value_or(false);
    f.FontAlign = static_cast<qint16>(box.SelAlignment().value_or(ui::RichTextBox::rtfLeft));
    f.FontBullet = box.SelBullet().value_or(false);
    f.SelIndent = box.SelIndent().value_or(0);
    f.Protected = box.SelProtected().value_or(false);
    return f;
}

// The thirteen written fields, in the table's order.
db::Params rowValues(const clsTextStyle& f, qint64 userID, const QString& name)
{
    return {userID,       name,          f.FontName,   f.FontSize,  f.FontColor, f.FontBold,  f.FontItalics,
            f.FontUnderline, f.FontStrike, f.FontAlign, f.FontBullet, f.SelIndent, f.Protected};
}

// A write that failed is shown: the style is not stored.
void reportFailed(long code, const std::exception& e)
{
    if (gErrors) gErrors->ErrorRaise(code, kSource, QString(), false, ErrorInfo::from(e));
}

} // namespace

void frmEditStyles::UpdateStyles()
{
    const QString name = currentStyleName_;
    std::shared_ptr<clsTextStyle> style;
    try {
        if (gTextStyles) style = gTextStyles->Item(name);
    } catch (...) {
        // Not in the collection: a style New added.
    }
    const clsTextStyle f = formatOf(*rtfEdit);
    const qint64 userID = gUserOptions ? gUserOptions->UserID() : 0;

    if (!style) {
        // The style joins the collection only with its own row; a failed
        // insert leaves the name in the list for a later write-back.
        qint32 entryID = 0;
        try {
            db::Database& database = ConnectedDatabase();
            database.execute(QStringLiteral("INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, "
                                            "FontColor, FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, "
                                            "FontBullet, SelIndent, Protected) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             rowValues(f, userID, name));
            entryID = static_cast<qint32>(database.lastInsertId());
        } catch (const std::exception& e) {
            reportFailed(kAddFailed, e);
            return;
        }
        try {
            if (!gTextStyles) throw NumberedError(91, QStringLiteral("The text styles are not loaded"));
            gTextStyles->Add(f.FontBullet, f.FontAlign, f.FontStrike, f.FontUnderline, f.FontItalics, f.FontBold,
                             f.FontColor, f.FontSize, f.FontName, entryID, name, f.SelIndent, f.Protected, name);
        } catch (const std::exception& e) {
            if (gErrors) gErrors->ErrorRaise(999, kSource, QString(), true, ErrorInfo::from(e));
        }
        return;
    }

    style->FontAlign = f.FontAlign;
    style->FontBold = f.FontBold;
    style->FontBullet = f.FontBullet;
    style->FontColor = f.FontColor;
    style->FontItalics = f.FontItalics;
    style->FontName = f.FontName;
    style->FontSize = f.FontSize;
    style->FontStrike = f.FontStrike;
    style->FontUnderline = f.FontUnderline;
    style->Protected = f.Protected;
    style->SelIndent = f.SelIndent;
    try {
        // Only the account's own row of that key; when it has gone, the
        // collection keeps the new values and the table stays as it is.
        db::Params params = rowValues(f, userID, name);
        params.push_back(userID);
        params.push_back(static_cast<qint64>(style->EntryID));
        ConnectedDatabase().execute(
            QStringLiteral("UPDATE TEXT_STYLES SET UserID = ?, StyleName = ?, FontName = ?, FontSize = ?, "
                           "FontColor = ?, FontBold = ?, FontItalics = ?, FontUnderline = ?, FontStrike = ?, "
                           "FontAlign = ?, FontBullet = ?, SelIndent = ?, Protected = ? "
                           "WHERE UserID = ? AND EntryID = ?"),
            params);
    } catch (const std::exception& e) {
        reportFailed(kUpdateFailed, e);
    }
}
