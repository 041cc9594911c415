// The explorer's list of days: one row per day of the current diary outside
// the recycle bin, in date order, with its times, keywords and rating.
#include "diary/frmCalendar.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsListViews.h"
#include "diary/DayDates.h"
#include "diary/clsDays.h"
#include "diary/clsRatings.h"
#include "mainwindow/clsConductor.h"
#include "platform/db/Statement.h"
#include "platform/os/DateText.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListView.h"

#include <QHash>
#include <cmath>
#include <optional>

namespace {

constexpr long kSilentCode = 999;

// Runs one step of the fill; a failure is logged under its own number and
// the fill goes on (the cell stays empty).
template <class Step>
void fillStep(Step&& statement)
{
    try {
        statement();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("frmCalendar.CreateDaysListView"), QString(), true);
    }
}

// Stored dates in the general date form, read and written without placing
// each one in the local time zone (that would cost more than the rest of a row).
class GeneralDates {
public:
    QString text(const db::Value& stored) const
    {
        if (stored.kind() == db::Value::Kind::Text) {
            QDate date;
            QTime time;
            if (os::readStoredForm(stored.asText(), date, time)) return os::generalDate(date, time);
        }
        return DayDates::generalText(DayDates::recordDate(stored));
    }
};

} // namespace

void frmCalendar::SetupListView()
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmCalendar.SetupListView", statement, kSilentCode);
    };
    const double width = std::floor(ScaleWidth());
    step([&] {
        const struct {
            const char* heading;
            double share;
        } columns[] = {{"Diary Date", 0.19},
                       {"Date Created", 0.19},
                       {"Date Updated", 0.19},
                       {"Keywords", 0.25},
                       {"Rating", 0.19}};
        for (const auto& column : columns)
            lvwDays->ColumnHeaders().Add(QString::fromLatin1(column.heading), std::floor(width * column.share),
                                         ui::lvwColumnLeft);
    });
    step([&] { lvwDays->SetView(ui::lvwReport); });
    step([&] { lvwDays->SetIcons(&imglstDaysBig); });
    step([&] { lvwDays->SetSmallIcons(&imglstDaysSmall); });
    step([&] { lvwDays->SetColumnHeaderIcons(&imglstDaysSmall); });
    // Opening and deleting act on every selected row.
    step([&] { lvwDays->SetMultiSelect(true); });
    step([&] { lvwDays->SetFullRowSelect(true); });
    step([&] { lvwDays->SetHideSelection(false); });
    step([&] { lvwDays->SetLabelEdit(ui::lvwManual); });
    step([&] { lvwDays->SetHotTracking(gUserOptions && gUserOptions->HotTracking()); });
    step([&] { modDeclarations::SortListView(*lvwDays, *lvwDays->ColumnHeaders().Item(1)); });
}

void frmCalendar::CreateDaysListView()
{
    if (!mbListLoaded) {
        fillStep([&] { lvwDays->ListItems().Clear(); });
        // The rows are read straight from the statement: a diary of a
        // hundred years lists 36,500 of them.
        fillStep([&] {
            const QString table = clsDays::TableOf(gConductor ? gConductor->CurrentDiaryID() : 0);
            db::Statement rows(ConnectedDatabase().handle(),
                               QStringLiteral("SELECT DayID, DateVal, RatingID, DateCreated, DateUpdated, Caption "
                                              "FROM %1 WHERE PendingDelete = 0 ORDER BY DateVal, DayID")
                                   .arg(table));
            const GeneralDates dates;
            QHash<qint64, QString> ratings;
            const auto ratingText = [&](const db::Value& value) {
                const qint64 id = value.isNull() ? 0 : value.toLong();
                auto known = ratings.constFind(id);
                if (known == ratings.constEnd())
                    known = ratings.insert(id, gRatings ? gRatings->TranslateRatingID(static_cast<long>(id)) : QString());
                return *known;
            };
            ui::ListItems& items = lvwDays->ListItems();
            const QString icon = QStringLiteral("days");
            while (rows.step()) {
                ui::ListItem* item = nullptr;
                fillStep([&] { item = items.Add(0, QString(), dates.text(rows.column(1)), icon, icon); });
                if (!item) continue;
                fillStep([&] { item->SetSubItems(1, dates.text(rows.column(3))); });
                fillStep([&] { item->SetSubItems(2, dates.text(rows.column(4))); });
                fillStep([&] { item->SetSubItems(3, rows.column(5).asText()); });
                fillStep([&] { item->SetSubItems(4, ratingText(rows.column(2))); });
                fillStep([&] { item->SetTag(QString::number(rows.column(0).toLong())); });
            }
        });
        mbListLoaded = true;
    }
    UpdateListTools();
}

void frmCalendar::UpdateListTools()
{
    ErrorSteps::Quietly([&] {
        const bool any = lvwDays->ListItems().Count() > 0;
        abMonth[ExplorerBar]->Tool(QStringLiteral("mnuDelete"))->SetEnabled(any);
        abMonth[ExplorerBar]->Tool(QStringLiteral("mnuEdit"))->SetEnabled(any);
    });
}

void frmCalendar::lvwDays_ColumnClick(ui::ColumnHeader* column)
{
    ErrorSteps::Quietly([&] {
        if (column) modDeclarations::SortListView(*lvwDays, *column);
    });
    LatchFreshen();
}

void frmCalendar::lvwDays_MouseDown()
{
    mlClickedItem = -1;
    LatchFreshen();
}

void frmCalendar::lvwDays_ItemClick(ui::ListItem* item)
{
    ErrorSteps::Quietly([&] {
        if (item) mlClickedItem = item->Index();
    });
    LatchFreshen();
}

void frmCalendar::lvwDays_DblClick()
{
    // A double click on empty space opens nothing.
    if (mlClickedItem == -1) return;
    ErrorSteps::Quietly([&] { EditDays(); });
}
