#include "exchange/clsPrint.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "diary/clsEdit.h"
#include "exchange/frmPrintPreview.h"
#include "mainwindow/clsConductor.h"
#include "panels/ListPanel.h"
#include "panels/clsContacts.h"
#include "panels/clsFreeForm.h"
#include "panels/clsGoals.h"
#include "panels/clsHoardbox.h"
#include "panels/clsLists.h"
#include "panels/clsNotes.h"
#include "platform/print/PrintEngine.h"

#include <cmath>
#include <optional>
#include <vector>

// The panels made of entries print from the rows the panel hands over: in
// the memo layout each entry is a table of captioned values over its text,
// in the table layout each entry is a row of titles over a row of values.

namespace {

enum FunctionCode : long { kDaily = 1, kSafe = 3, kGoals = 4, kLists = 7, kFreeForm = 8, kNotes = 10, kContacts = 11 };

// What a panel hands over, as text: the column titles and the rows, each a
// list of values in title order. A row the panel gave as no list at all is
// empty here and prints nothing.
struct PrintRows {
    QStringList titles;
    std::vector<QStringList> rows;
    // Under each title: whether its cells hold rich text (their RTF), as the
    // panel says; never told from a cell's text.
    std::vector<bool> rich;
};

std::vector<bool> richOf(const QStringList& titles, const QStringList& richTitles)
{
    std::vector<bool> rich;
    for (const QString& title : titles) rich.push_back(richTitles.contains(title));
    return rich;
}

bool isRich(const PrintRows& rows, qsizetype column)
{
    return column >= 0 && static_cast<size_t>(column) < rows.rich.size() && rows.rich[static_cast<size_t>(column)];
}

QString cellText(const QVariant& value) { return value.isNull() || !value.isValid() ? QString() : value.toString(); }

// The diaries number their titles, rows and cells from 1 (entry 0 empty).
PrintRows fromNumberedLists(const QStringList& titles, const QStringList& richTitles,
                            const std::optional<QList<QVariantList>>& rows)
{
    PrintRows result;
    result.titles = titles.mid(1);
    result.rich = richOf(result.titles, richTitles);
    if (!rows) return result;
    for (qsizetype i = 1; i < rows->size(); ++i) {
        QStringList values;
        const QVariantList& row = rows->at(i);
        for (qsizetype j = 1; j < row.size(); ++j) values << cellText(row.at(j));
        result.rows.push_back(values);
    }
    return result;
}

PrintRows fromListPanel(ListPanel& panel, bool allItems)
{
    PrintRows result;
    result.titles = panel.PrintHeadersArray();
    result.rich = richOf(result.titles, panel.PrintRichHeadersArray());
    const std::optional<ListPanel::PrintRows> rows = panel.PrintOutputArray(allItems);
    if (!rows) return result;
    for (const std::vector<db::Value>& row : *rows) {
        QStringList values;
        for (const db::Value& value : row) values << value.asText();
        result.rows.push_back(values);
    }
    return result;
}

ListPanel* listPanelOf(long functionCode)
{
    switch (functionCode) {
    case kSafe: return gHoardbox.get();
    case kGoals: return gGoals.get();
    case kLists: return gLists.get();
    case kNotes: return gNotes.get();
    case kContacts: return gContacts.get();
    default: return nullptr;
    }
}

// A cell's value as the table gets it: one that begins "/rtf" goes between
// braces.
QString cellValue(const QString& value)
{
    return value.startsWith(QLatin1String("/rtf")) ? QLatin1Char('{') + value + QLatin1Char('}') : value;
}

// The width left on the line: page width less right margin less the
// position.
qint32 remainingLess(const print::PrintEngine& engine, double fixed)
{
    return static_cast<qint32>(
        std::nearbyint(engine.PageWidth() - engine.MarginRight() - engine.CurrentX() - fixed));
}

void ruleAcross(print::PrintEngine& engine)
{
    engine.DrawLine(engine.CurrentX(), engine.CurrentY(), engine.PageWidth() - engine.MarginRight(),
                    engine.CurrentY());
}

void moveDown(print::PrintEngine& engine, double twips) { engine.SetCurrentY(engine.CurrentY() + twips); }

} // namespace

void clsPrint::SetLayoutMemo(bool memo)
{
    ui::defaultInstance<frmPrintPreview>().MemoStyle = memo;
}

void clsPrint::PrintMemoStyle()
{
    using ErrorSteps::Quietly;
    print::PrintEngine& engine = *engine_;
    Quietly([&] { SetLayoutMemo(true); });

    const long function = gConductor ? gConductor->CurrentFunction() : -1;
    PrintRows source;
    Quietly([&] {
        switch (function) {
        case kDaily:
            // The selection of a diary is its open entry: none open, nothing prints.
            if (!gEditDiary || (printWhat_ == 0 && !gEditDiary->OpenEntryIs())) return;
            source = fromNumberedLists(clsEdit::PrintHeadersArray(), clsEdit::PrintRichHeadersArray(),
                                       gEditDiary->PrintOutputArray(printWhat_));
            return;
        case kFreeForm:
            if (!gFreeForm || (printWhat_ == 0 && !gFreeForm->OpenEntryIs())) return;
            source = fromNumberedLists(clsFreeForm::PrintHeadersArray(), clsFreeForm::PrintRichHeadersArray(),
                                       gFreeForm->PrintOutputArray(printWhat_ != 0));
            return;
        default:
            if (ListPanel* panel = listPanelOf(function)) source = fromListPanel(*panel, printWhat_ != 0);
            return;
        }
    });

    const std::size_t count = source.rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        const QStringList& row = source.rows[i];
        if (row.isEmpty()) continue;
        const qsizetype n = row.size();
        print::PrintEngine::TableRows captions;
        print::PrintEngine::RichCells richCaptions;
        for (qsizetype j = 0; j + 1 < n; ++j) {
            captions.push_back({source.titles.value(j) + QLatin1Char(':'), cellValue(row.at(j))});
            richCaptions.push_back({false, isRich(source, j)});
        }
        QString format;
        Quietly([&] { format = QStringLiteral("<2000|<-") + QString::number(remainingLess(engine, 2000)); });
        const QString& body = row.at(n - 1);
        const bool richBody = isRich(source, n - 1);

        if (!pagePerEntry_) {
            Quietly([&] { moveDown(engine, 360); });
            Quietly([&] { engine.SetTableBorder(0); });
            Quietly([&] { engine.AddTable(format, {}, captions, richCaptions); });
            Quietly([&] { moveDown(engine, 360); });
            Quietly([&] { engine.SetCurrentX(engine.MarginLeft()); });
            Quietly([&] { richBody ? engine.AddRichText(body) : engine.AddText(body); });
            Quietly([&] { moveDown(engine, 360); });
            Quietly([&] { engine.SetTextAlign(0); });
            Quietly([&] { engine.SetCurrentX(engine.MarginLeft()); });
            Quietly([&] { ruleAcross(engine); });
            Quietly([&] { moveDown(engine, 360); });
        } else {
            Quietly([&] { engine.SetTableBorder(0); });
            Quietly([&] { engine.AddTable(format, {}, captions, richCaptions); });
            Quietly([&] { moveDown(engine, 360); });
            Quietly([&] { engine.SetCurrentX(engine.MarginLeft()); });
            Quietly([&] { richBody ? engine.AddRichText(body) : engine.AddText(body); });
            if (i + 1 < count) Quietly([&] { engine.NewPage(); });
        }
    }
}

void clsPrint::PrintTableStyle()
{
    using ErrorSteps::Quietly;
    print::PrintEngine& engine = *engine_;
    Quietly([&] { SetLayoutMemo(false); });

    const long function = gConductor ? gConductor->CurrentFunction() : -1;
    // Each panel's columns: fixed widths around one that takes the rest.
    QString format;
    Quietly([&] {
        switch (function) {
        case kSafe:
            format = QStringLiteral("<-2000|%1|<-2000|<-2000").arg(remainingLess(engine, 6000));
            return;
        case kGoals:
            format = QStringLiteral("<-1740|%1|<-1240|<-1600|<-1300").arg(remainingLess(engine, 5900));
            return;
        case kNotes:
            format = QStringLiteral("<-2000|<-2000|<-%1").arg(remainingLess(engine, 4000));
            return;
        default:
            return;
        }
    });
    if (format.isEmpty()) return;
    PrintRows source;
    Quietly([&] {
        if (ListPanel* panel = listPanelOf(function)) source = fromListPanel(*panel, printWhat_ != 0);
    });

    const std::size_t count = source.rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        const QStringList& row = source.rows[i];
        if (row.isEmpty()) continue;
        QStringList values;
        std::vector<bool> rich;
        for (qsizetype j = 0; j < row.size(); ++j) {
            values << cellValue(row.at(j));
            rich.push_back(isRich(source, j));
        }
        const print::PrintEngine::TableRows table{source.titles, values};
        // The titles are the table's first body row.
        const print::PrintEngine::RichCells richCells{{}, rich};

        if (!pagePerEntry_) {
            Quietly([&] { engine.SetTextAlign(0); });
            Quietly([&] { moveDown(engine, 360); });
            Quietly([&] { engine.SetTableBorder(7); });
            Quietly([&] { engine.AddTable(format, {}, table, richCells); });
            Quietly([&] { moveDown(engine, 360); });
            Quietly([&] { ruleAcross(engine); });
        } else {
            Quietly([&] { engine.SetTextAlign(0); });
            Quietly([&] { engine.SetTableBorder(7); });
            Quietly([&] { engine.AddTable(format, {}, table, richCells); });
            if (i + 1 < count) Quietly([&] { engine.NewPage(); });
        }
    }
}
