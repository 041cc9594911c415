// The explorer's two commands on the chosen days of the tab shown: opening
// them in the diary editor, and moving them to the recycle bin (never a day
// open in the editor).
#include "diary/frmCalendar.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/SaveOutcome.h"
#include "core/clsDBC.h"
#include "core/frmAni.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsListViews.h"
#include "diary/DayDates.h"
#include "diary/clsColor.h"
#include "diary/clsDays.h"
#include "diary/clsEdit.h"
#include "mainwindow/clsConductor.h"
#include "panels/clsRecycleBin.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/YearCalendar.h"

#include <optional>

namespace {

constexpr long kSilentCode = 999;
constexpr int kAnswerYes = 6;
constexpr long kAniMoveToBin = 162;
constexpr long kRecordNotFound = 3021;
// "There was an error deleting the record from the database."
constexpr long kDeleteFailed = 7;
const QString kRefusedTitle = QStringLiteral("Some deletions were not processed...");

// Nothing is open in an editor that does not exist.
bool deleteDayOk(const QVariant& day) { return !gEditDiary || gEditDiary->DeleteDayOk(day); }

QString currentDayTable() { return clsDays::TableOf(gConductor ? gConductor->CurrentDiaryID() : 0); }

// Moves one day's row to the recycle bin: the row of that DayID, and, when
// `date` is valid, only while it is still that date's row. Throws when no
// such row is there.
void moveToBin(const QString& table, qint64 dayID, const QDate& date)
{
    db::Database& database = ConnectedDatabase();
    const QString deletedOn = os::isoText(os::Clock::now().date());
    if (date.isValid()) {
        database.execute(QStringLiteral("UPDATE %1 SET PendingDelete = 1, DateDelete = ? "
                                        "WHERE DayID = ? AND DateVal >= ? AND DateVal < ?")
                             .arg(table),
                         {deletedOn, dayID, os::isoText(date), os::isoText(date.addDays(1))});
    } else {
        database.execute(QStringLiteral("UPDATE %1 SET PendingDelete = 1, DateDelete = ? WHERE DayID = ?").arg(table),
                         {deletedOn, dayID});
    }
    if (database.changes() == 0)
        throw NumberedError(kRecordNotFound, QStringLiteral("Day %1 is not in the diary.").arg(dayID));
    if (gRecycleBin) gRecycleBin->BinHasDataNow();
}

void showBusy() { ui::defaultInstance<frmAni>().Mode(kAniMoveToBin); }

void closeBusy()
{
    if (frmAni* ani = ui::loadedInstance<frmAni>()) ani->KillForm();
}

void tellRefused(const QString& refused)
{
    if (!refused.isEmpty()) ui::MsgBox(refused, ui::vbExclamation + ui::vbOKOnly, kRefusedTitle);
}

// The delete stopped at `day` (empty: before any day): why it was not moved
// to the recycle bin, then the days met before it that were refused because
// they are open. The days after it keep their entries.
void tellStopped(const char* source, const QString& day, const ErrorInfo& failure, const QString& refused)
{
    const QString lead = day.isEmpty() ? QStringLiteral("The chosen days were not moved to the recycle bin: ")
                                       : QStringLiteral("%1 was not moved to the recycle bin: ").arg(day);
    SaveOutcome::Tell({kDeleteFailed, QString::fromLatin1(source), lead}, failure);
    tellRefused(refused);
}

} // namespace

QString frmCalendar::RefusedDayText(const QString& day)
{
    return day + QStringLiteral(" could not be deleted because it is currently open for editing.\r\n\r\n");
}

QStringList frmCalendar::ChosenDays() const
{
    QStringList days;
    switch (tabExplore->SelectedIndex()) {
    case 1:
        for (const QDate& day : ssMonth->SelectedDays()) days << os::shortDate(day);
        break;
    case 2:
        for (const QDate& day : ssYear->SelectedDays()) days << os::shortDate(day);
        break;
    case 3:
        for (int i = 1; i <= lvwDays->ListItems().Count(); ++i) {
            const ui::ListItem* item = lvwDays->ListItems().Item(i);
            if (item->Selected()) days << item->Text();
        }
        break;
    default: break;
    }
    return days;
}

void frmCalendar::EditDays()
{
    const char* source = "frmCalendar.EditDays";
    QStringList days;
    ErrorSteps::Logged(source, [&] { days = ChosenDays(); }, kSilentCode);
    const bool progress = days.size() > 1;
    if (progress)
        ErrorSteps::Logged(
            source, [&] { modDeclarations::ShowProgress(QStringLiteral("Opening Days..."), days.size()); },
            kSilentCode);
    for (const QString& day : days) {
        ErrorSteps::Logged(
            source,
            [&] {
                if (gEditDiary) gEditDiary->OpenDayForEdit(day, true);
            },
            kSilentCode);
        if (progress) ErrorSteps::Logged(source, [] { modDeclarations::StepProgress(); }, kSilentCode);
    }
    if (progress) ErrorSteps::Logged(source, [] { modDeclarations::CloseProgress(); }, kSilentCode);
    Unload();
}

void frmCalendar::DoDeleteDays()
{
    ErrorSteps::Quietly([&] {
        switch (tabExplore->SelectedIndex()) {
        case 1: DoDeleteCalendar(*ssMonth); break;
        case 2: DoDeleteCalendar(*ssYear); break;
        case 3:
            if (DoDeleteListView()) {
                mbListLoaded = false;
                CreateDaysListView();
            }
            break;
        default: break;
        }
    });
}

bool frmCalendar::DoDeleteCalendar(ui::CalendarView& calendar)
{
    const char* source = "frmCalendar.DoDeleteCalendar";
    const auto step = [&](const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, kSilentCode); };

    // The days chosen now; deselecting them below changes the selection.
    const QList<QDate> days = calendar.SelectedDays();
    if (days.isEmpty()) return false;
    if (modDeclarations::ConfirmDelete() != kAnswerYes) return false;
    step([] { showBusy(); });

    bool moved = false;
    QString refused;
    for (const QDate& day : days) {
        if (!deleteDayOk(day)) {
            refused += RefusedDayText(os::shortDate(day));
            continue;
        }
        std::optional<qint64> dayID;
        step([&] {
            const QVariant tag = calendar.Cell(day).tag;
            bool isKey = false;
            const qint64 key = tag.toLongLong(&isKey);
            if (!tag.isValid() || !isKey)
                throw NumberedError(kRecordNotFound, QStringLiteral("%1 shows no entry.").arg(os::shortDate(day)));
            dayID = key;
        });
        if (dayID) {
            try {
                moveToBin(currentDayTable(), *dayID, day);
                moved = true;
            } catch (const std::exception& e) {
                // The day keeps its entry, so it keeps its cell and its
                // selection, as do the days after it; the days moved before
                // it stay in the bin. The user is told why, once, and of the
                // open days refused before it.
                step([] { closeBusy(); });
                tellStopped(source, os::shortDate(day), ErrorInfo::from(e), refused);
                return moved;
            }
        }
        step([&] { calendar.SetCellStyleSet(day, clsColor::kDefaultStyleSet); });
        step([&] { calendar.SetCellCaption(day, QString()); });
        step([&] { calendar.DeselectDay(day); });
    }
    step([] { modDeclarations::PlaySound(modDeclarations::SoundDelete); });
    step([] { closeBusy(); });
    step([&] { tellRefused(refused); });
    return moved;
}

bool frmCalendar::DoDeleteListView()
{
    if (!modDeclarations::AnyItemSelected(*lvwDays)) return false;
    if (modDeclarations::ConfirmDelete() != kAnswerYes) return false;

    bool moved = false;
    QString refused;
    // The day being moved; empty before the first.
    QString day;
    try {
        showBusy();
        const QString table = currentDayTable();
        for (int i = 1; i <= lvwDays->ListItems().Count(); ++i) {
            const ui::ListItem* item = lvwDays->ListItems().Item(i);
            if (!item->Selected()) continue;
            if (!deleteDayOk(item->Text())) {
                refused += RefusedDayText(item->Text());
                continue;
            }
            day = item->Text();
            bool isKey = false;
            const qint64 dayID = item->Tag().toLongLong(&isKey);
            if (!isKey) throw NumberedError(kRecordNotFound, QStringLiteral("%1 has no day key.").arg(day));
            moveToBin(table, dayID, QDate());
            moved = true;
        }
    } catch (const std::exception& e) {
        // The days moved so far stay in the bin; the caller rebuilds the
        // list when there are any.
        ErrorSteps::Quietly([] { closeBusy(); });
        tellStopped("frmCalendar.DoDeleteListView", day, ErrorInfo::from(e), refused);
        return moved;
    }
    ErrorSteps::Quietly([] { modDeclarations::PlaySound(modDeclarations::SoundDelete); });
    ErrorSteps::Quietly([] { closeBusy(); });
    tellRefused(refused);
    return moved;
}
