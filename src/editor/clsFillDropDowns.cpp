/*
 * Fills combo boxes, list boxes and bar combos with names, numbers and font choices, and loads the
 * account's text styles into the shared gTextStyles collection. The fillers for days, hours,
 * minutes, months, years, sizes and fonts send their items through a ListTarget, which hides the
 * kind of widget behind one callback. GetTextStyles must run before RepaintTextStyles, which only
 * copies names from gTextStyles into the bar's combo and reads no database. Standard exceptions
 * from a filler or loader are swallowed or logged here, so callers get no sign that a list is
 * incomplete.
 */
#include "editor/clsFillDropDowns.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "editor/clsTextStyles.h"
#include "editor/modFonts.h"
#include "platform/db/Recordset.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"

#include <QComboBox>
#include <QListWidget>
#include <limits>

namespace {

// Does nothing while gErrors is unset, so catch blocks can call it without a check of their own.
void logSilently(const std::exception& e, const char* source)
{
    if (gErrors) gErrors->ErrorRaise(e, QString::fromLatin1(source), QString(), true);
}

// Also thrown for a missing gDBC or gUserOptions and for a ListTarget without a callback, so error
// 91 in the log does not always mean the bar.
NumberedError noBar() { return NumberedError(91, QStringLiteral("Object variable or With block variable not set")); }

// A field as the 16-bit and 32-bit whole numbers of a style; a value that
// does not fit fails as an overflow.
template <class Int>
Int wholeNumber(const db::Value& value)
{
    const qint64 n = value.toLong();
    // The check must come before the cast, which would otherwise wrap: as a qint16, 70000 would
    // become 4464 instead of failing.
    if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max())
        throw NumberedError(6, QStringLiteral("Overflow"));
    return static_cast<Int>(n);
}

// Adds each item to the target, going on past any that fails.
void addQuietly(const ListTarget& target, const QStringList& items)
{
    for (const QString& item : items) {
        try {
            target.AddItem(item);
        } catch (...) {
            // Filling goes on with the next item.
        }
    }
}

void addNumbersQuietly(const ListTarget& target, int first, int last)
{
    // The counter is an int although DoYears passes qint16 bounds: with a last year of 32767 it
    // must reach 32768 for the loop to end.
    for (int n = first; n <= last; ++n) {
        try {
            target.AddItem(n);
        } catch (...) {
            // Filling goes on with the next number.
        }
    }
}

} // namespace

// The callback keeps only the bare pointer, here and in the two constructors below, so the widget
// must exist and outlive the target.
ListTarget::ListTarget(QComboBox* combo) : addItem_([combo](const QString& item) { combo->addItem(item); }) {}

ListTarget::ListTarget(QListWidget* list) : addItem_([list](const QString& item) { list->addItem(item); }) {}

ListTarget::ListTarget(ui::CommandBarTool* tool) : addItem_([tool](const QString& item) { tool->AddItem(item); }) {}

void ListTarget::AddItem(const QString& item) const
{
    // The constructor taking a function accepts an empty one; this turns it into a numbered error
    // instead of std::bad_function_call.
    if (!addItem_) throw noBar();
    addItem_(item);
}

void clsFillDropDowns::RepaintTextStyles()
{
    ui::CommandBarTool* combo = nullptr;
    try {
        if (!abBar_) throw noBar();
        // Assigned before the clearing, so if ClearItems throws, the names are still added after
        // whatever the combo holds. If Tool throws, combo stays null and the method returns below.
        combo = abBar_->Tool(QStringLiteral("cboTextStyle"));
        combo->ClearItems();
    } catch (...) {
        // Painting goes on with its next step.
    }
    if (!combo || !gTextStyles) return;
    for (const auto& style : *gTextStyles) {
        try {
            combo->AddItem(style->StyleName);
        } catch (...) {
            // Painting goes on with the next style.
        }
    }
}

void clsFillDropDowns::GetTextStyles()
{
    std::unique_ptr<db::Recordset> rs;
    try {
        if (!gDBC || !gUserOptions) throw noBar();
        // Rows come in the order of their keys: the order the styles were made in.
        rs = gDBC->ExecuteQuery(
            QStringLiteral("SELECT * FROM TEXT_STYLES WHERE UserID = ? AND PendingDelete = 0 ORDER BY EntryID"), true,
            {static_cast<qint64>(gUserOptions->UserID())});
    } catch (const std::exception& e) {
        logSilently(e, "clsFillDropDowns.GetTextStyles");
    }

    auto styles = std::make_shared<clsTextStyles>();
    // Published before any row is read: a failed query leaves an empty collection, not the styles
    // loaded earlier. Both pointers share one object, so rows added through styles show up in
    // gTextStyles.
    gTextStyles = styles;
    if (!rs) return;

    try {
        // MoveNext sits in the loop header so that it also runs after a row has failed; otherwise
        // the same bad row would be read forever. An exception from MoveNext itself ends the
        // loading, and the styles added so far stay.
        for (; !rs->IsEOF(); rs->MoveNext()) {
            try {
                const db::Recordset& row = *rs;
                const auto field = [&row](const char* name) { return row.Fields(QString::fromLatin1(name)); };
                // Every field is read before Add is called, so a row with one bad value adds
                // nothing.
                const bool fontBullet = field("FontBullet").toBool();
                const auto fontAlign = wholeNumber<qint16>(field("FontAlign"));
                const bool fontStrike = field("FontStrike").toBool();
                const bool fontUnderline = field("FontUnderline").toBool();
                const bool fontItalics = field("FontItalics").toBool();
                const bool fontBold = field("FontBold").toBool();
                const auto fontColor = wholeNumber<qint32>(field("FontColor"));
                const auto fontSize = wholeNumber<qint16>(field("FontSize"));
                const QString fontName = field("FontName").toText();
                const auto entryID = wholeNumber<qint32>(field("EntryID"));
                const QString styleName = field("StyleName").toText();
                const auto selIndent = wholeNumber<qint32>(field("SelIndent"));
                const bool isProtected = field("Protected").toBool();
                // Arguments go by position, and the four neighbouring bools would compile in any
                // order. The name is passed twice, the second time as the key.
                styles->Add(fontBullet, fontAlign, fontStrike, fontUnderline, fontItalics, fontBold, fontColor,
                            fontSize, fontName, entryID, styleName, selIndent, isProtected, styleName);
            } catch (const std::exception& e) {
                // A row that cannot be read is left out; the rows after it still load.
                logSilently(e, "clsFillDropDowns.GetTextStyles");
            }
        }
        rs->Close();
    } catch (const std::exception& e) {
        logSilently(e, "clsFillDropDowns.GetTextStyles");
    }
}

void clsFillDropDowns::UpdateFonts()
{
    try {
        if (!abBar_) throw noBar();
        // A missing bar or combo is logged once here; failures of single names are logged in the
        // overload.
        UpdateFonts(ListTarget(abBar_->Tool(QStringLiteral("cboFonts"))));
    } catch (const std::exception& e) {
        logSilently(e, "clsFillDropDowns.UpdateFonts");
    }
}

void clsFillDropDowns::UpdateFonts(const ListTarget& target)
{
    if (!modFonts::gFontList) {
        logSilently(NumberedError(9, QStringLiteral("Subscript out of range")), "clsFillDropDowns.UpdateFonts");
        return;
    }
    // Unlike addQuietly, this loop logs each name that fails, then goes on with the next.
    for (const QString& name : *modFonts::gFontList) {
        try {
            target.AddItem(name);
        } catch (const std::exception& e) {
            logSilently(e, "clsFillDropDowns.UpdateFonts");
        }
    }
}

void clsFillDropDowns::DoDays(const ListTarget& target)
{
    addQuietly(target, {QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                        QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday"),
                        QStringLiteral("Sunday")});
}

// In a list that starts empty, the row number equals the hour, 0 to 23; DoMinutes gives the same
// match for 0 to 59.
void clsFillDropDowns::DoHours(const ListTarget& target) { addNumbersQuietly(target, 0, 23); }

void clsFillDropDowns::DoMinutes(const ListTarget& target) { addNumbersQuietly(target, 0, 59); }

void clsFillDropDowns::DoMonths(const ListTarget& target, bool names)
{
    if (!names) {
        // Here row 0 holds 1, so in a list that starts empty the month is the row plus one.
        addNumbersQuietly(target, 1, 12);
        return;
    }
    addQuietly(target, {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                        QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"), QStringLiteral("July"),
                        QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("October"),
                        QStringLiteral("November"), QStringLiteral("December")});
}

void clsFillDropDowns::DoYears(qint16 firstYear, qint16 lastYear, const ListTarget& target)
{
    addNumbersQuietly(target, firstYear, lastYear);
}

void clsFillDropDowns::AddFontSizes()
{
    try {
        // The throw only leads to the catch below, which, unlike the one in UpdateFonts, logs
        // nothing.
        if (!abBar_) throw noBar();
        ui::CommandBarTool* sizes = abBar_->Tool(QStringLiteral("cboSizes"));
        addQuietly(ListTarget(sizes), {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
                                       QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"),
                                       QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
                                       QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                                       QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"),
                                       QStringLiteral("72")});
    } catch (...) {
        // Without the bar or its combo there is nothing to fill.
    }
}
