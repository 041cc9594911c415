#pragma once
// The calendar explorer of the daily diary shown in the main window, driven
// as a user drives it (the diary bar's Calendar tool, the explorer's tabs,
// combos, day cells and bar tools), each step beside the same SQL sent
// straight to the engine:
//   - colouring the year with the most days (the year bar's year combo);
//   - colouring a whole month (the month bar's month combo);
//   - filling the list of days (the first click on its tab in a fresh
//     explorer);
//   - moving three days chosen in the month view to the recycle bin with the
//     month bar's Delete, deletes not confirmed; the days come back between
//     rounds.
// The busy window's minimum show time is not counted: its timer fires at once.
#include "BenchEntry.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "core/frmAni.h"
#include "diary/clsColor.h"
#include "diary/clsEdit.h"
#include "diary/frmCalendar.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarCombo.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/YearCalendar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <iterator>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace bench {

// Reports a result the figures rely on; a false one fails the run.
using Check = std::function<void(bool ok, const QString& what)>;

struct ExplorerFigures {
    int yearDays = 0;  // days in the year coloured
    int monthDays = 0;
    int listRows = 0;
    double year = 0, yearRaw = 0;
    double month = 0, monthRaw = 0;
    double list = 0, listRaw = 0;
    double remove = 0, removeRaw = 0;
};

// ---------------------------------------------------------------------------
// Straight to the engine
// ---------------------------------------------------------------------------

inline bool bindAll(sqlite3_stmt* statement, const QVariantList& parameters)
{
    for (int i = 0; i < parameters.size(); ++i) {
        const QVariant& value = parameters.at(i);
        int rc = SQLITE_OK;
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int ||
            value.typeId() == QMetaType::Long) {
            rc = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, i + 1, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

// Every row of one query: prepared, bound, stepped to its end with each
// column of each row read, finalised. The number of rows; -1 on a failure.
inline int allRows(sqlite3* handle, const QString& sql, const QVariantList& parameters)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) return -1;
    int rows = 0;
    if (!bindAll(statement, parameters)) rows = -1;
    int rc = SQLITE_DONE;
    while (rows >= 0 && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) sqlite3_column_text(statement, c);
        ++rows;
    }
    if (rc != SQLITE_DONE) rows = -1;
    sqlite3_finalize(statement);
    return rows;
}

// One statement run once per set of parameters inside one committed
// transaction. The rows changed in all; -1 on a failure (rolled back).
inline int updateCommitted(sqlite3* handle, const QString& sql, const std::vector<QVariantList>& sets)
{
    if (sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return -1;
    sqlite3_stmt* statement = nullptr;
    int changed = 0;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) changed = -1;
    for (const QVariantList& parameters : sets) {
        if (changed < 0) break;
        sqlite3_reset(statement);
        if (!bindAll(statement, parameters) || sqlite3_step(statement) != SQLITE_DONE) changed = -1;
        else changed += sqlite3_changes(handle);
    }
    sqlite3_finalize(statement);
    if (changed < 0 || sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        return -1;
    }
    return changed;
}

// ---------------------------------------------------------------------------
// The user's hand on the explorer
// ---------------------------------------------------------------------------

inline QToolButton* toolButton(const ui::CommandBar* bar, const QString& name)
{
    for (QToolBar* strip : bar->findChildren<QToolBar*>()) {
        for (QAction* action : strip->actions()) {
            if (action->data().toString() == name) return qobject_cast<QToolButton*>(strip->widgetForAction(action));
        }
    }
    return nullptr;
}

class ExplorerHand {
public:
    ExplorerHand(frmContainer& main, const QString& label, Check check) : main_(main), label_(label), check_(check) {}

    frmCalendar* explorer() const { return ui::loadedInstance<frmCalendar>(); }

    // The diary bar's Calendar tool: the explorer on its month view.
    frmCalendar* open()
    {
        click(main_.abEdit, QStringLiteral("mnuCalendar"));
        frmCalendar* shown = explorer();
        check_(shown && shown->isVisible() && shown->tabExplore->SelectedIndex() == 1,
               label_ + "the Calendar tool shows the explorer on its month view");
        return shown;
    }
    void close()
    {
        if (frmCalendar* shown = explorer()) shown->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void clickTab(int index)
    {
        QTabBar* bar = explorer()->tabExplore->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index - 1).center());
        QApplication::processEvents();
    }
    void clickTool(int bar, const QString& name) { click(explorer()->abMonth[bar], name); }
    bool clickDay(ui::CalendarView& view, const QDate& date)
    {
        const QRect cell = view.CellRect(date);
        if (cell.isEmpty()) return false;
        QTest::mouseClick(&view, Qt::LeftButton, {}, cell.center());
        return true;
    }

    // Drops a combo's list down with an entry highlighted; the Return key
    // on the list returned chooses it.
    QAbstractItemView* dropDown(int bar, const QString& combo, const QString& entry)
    {
        ui::CommandBarComboBox* box = nullptr;
        for (auto* shown : explorer()->abMonth[bar]->findChildren<ui::CommandBarComboBox*>(combo))
            if (shown->isVisible()) box = shown;
        const int row = box ? box->findText(entry) : -1;
        check_(row >= 0, label_ + QStringLiteral("the %1 combo lists %2").arg(combo, entry));
        if (row < 0) return nullptr;
        box->showPopup();
        QAbstractItemView* list = box->view();
        list->setCurrentIndex(list->model()->index(row, 0));
        return list;
    }
    static void choose(QAbstractItemView* list)
    {
        if (!list) return;
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
    }
    void pick(int bar, const QString& combo, const QString& entry) { choose(dropDown(bar, combo, entry)); }

private:
    void click(const ui::CommandBar* bar, const QString& name)
    {
        QToolButton* button = toolButton(bar, name);
        check_(button && button->isEnabled(), label_ + QStringLiteral("the bar shows %1, enabled").arg(name));
        if (!button) return;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    frmContainer& main_;
    QString label_;
    Check check_;
};

// ---------------------------------------------------------------------------
// What the rows hold
// ---------------------------------------------------------------------------

// The live days of the diary from `first` up to, not including, `next`,
// with their key, the colour of their rating among the logged-in account's
// and keywords, by date.
struct StoredDay {
    QDate date;
    qint64 id = 0;
    qint32 color = 0;
    bool rated = false;  // false: no rating, or one the account does not have
    QString keywords;
};

inline std::vector<StoredDay> storedDays(db::Database& database, const QString& table, const QDate& first,
                                         const QDate& next)
{
    std::vector<StoredDay> days;
    auto rs = database.openRecordset(
        QStringLiteral("SELECT d.DayID AS ID, CAST(d.DateVal AS TEXT) AS D, r.ColorCode AS C, d.Caption AS K "
                       "FROM %1 d LEFT JOIN USER_RATINGS r "
                       "ON r.ID = d.RatingID AND r.UserID = ? AND r.PendingDelete = 0 "
                       "WHERE d.PendingDelete = 0 AND d.DateVal >= ? AND d.DateVal < ? ORDER BY d.DateVal, d.DayID")
            .arg(table),
        db::RecordsetKind::Snapshot, {gUserOptions->UserID(), os::isoText(first), os::isoText(next)});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        StoredDay day;
        day.date = QDate::fromString(rs->Fields(QStringLiteral("D")).asText().left(10), Qt::ISODate);
        if (!days.empty() && days.back().date == day.date) continue;
        day.id = rs->Fields(QStringLiteral("ID")).toLong();
        day.rated = !rs->Fields(QStringLiteral("C")).isNull();
        if (day.rated) day.color = static_cast<qint32>(rs->Fields(QStringLiteral("C")).toLong());
        day.keywords = rs->Fields(QStringLiteral("K")).asText().trimmed();
        days.push_back(day);
    }
    return days;
}

// The cell of a stored day painted in its rating's colour, tagged with its
// key and, on the month view, showing its keywords; "" when so, else what
// is wrong.
inline QString cellFault(const ui::CalendarView& view, const StoredDay& day, bool withKeywords)
{
    const ui::CalendarDayCell cell = view.Cell(day.date);
    const QString when = day.date.toString(Qt::ISODate);
    if (cell.styleSet.isEmpty() || !view.HasStyleSet(cell.styleSet)) return when + QStringLiteral(" is not coloured");
    if (view.StyleSetBackColor(cell.styleSet) != day.color)
        return when + QStringLiteral(" is painted %1, its rating's colour is %2")
                          .arg(view.StyleSetBackColor(cell.styleSet))
                          .arg(day.color);
    if (cell.tag.toLongLong() != day.id) return when + QStringLiteral(" is tagged %1").arg(cell.tag.toString());
    if (withKeywords && cell.caption != day.keywords)
        return when + QStringLiteral(" shows \"%1\"").arg(cell.caption);
    return QString();
}

// How many days between `first` and `next` show a style set.
inline int colouredCells(const ui::CalendarView& view, const QDate& first, const QDate& next)
{
    int coloured = 0;
    for (QDate d = first; d < next; d = d.addDays(1))
        if (!view.Cell(d).styleSet.isEmpty()) ++coloured;
    return coloured;
}

// The days that have a rating, which the views colour.
inline std::vector<StoredDay> ratedDays(const std::vector<StoredDay>& days)
{
    std::vector<StoredDay> rated;
    std::copy_if(days.begin(), days.end(), std::back_inserter(rated), [](const StoredDay& d) { return d.rated; });
    return rated;
}

inline const QStringList& monthNames()
{
    // The month combos list them in English.
    static const QStringList names = [] {
        QStringList all;
        for (int month = 1; month <= 12; ++month) all << QLocale::c().monthName(month);
        return all;
    }();
    return names;
}

// ---------------------------------------------------------------------------
// The figures
// ---------------------------------------------------------------------------

// The explorer of the diary shown in `main` (`table` is its quoted day
// table; `today` is the program's today). The diary's rows are as they were
// at the start when this returns.
inline ExplorerFigures measureExplorer(frmContainer& main, db::Database& database, const QString& table,
                                       const QDate& today, int runs, const QString& label, const Check& check)
{
    ExplorerFigures f;
    ExplorerHand hand(main, label, check);
    frmCalendar* form = hand.open();
    if (!form) return f;
    const QString listSql = QStringLiteral("SELECT DayID, DateVal, RatingID, DateCreated, DateUpdated, Caption FROM %1 "
                                           "WHERE PendingDelete = 0 ORDER BY DateVal, DayID")
                                .arg(table);
    const int liveDays = allRows(database.handle(), listSql, {});

    // A month full of days: the last whole month before today's. The month
    // bar's year combo is set to its year once; each round then moves the
    // view away to another month of that year and back to this one.
    const QDate month = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QDate otherMonth = month.month() > 1 ? month.addMonths(-1) : month.addMonths(1);
    const std::vector<StoredDay> monthRows = storedDays(database, table, month, month.addMonths(1));
    const std::vector<StoredDay> monthDays = ratedDays(monthRows);
    f.monthDays = static_cast<int>(monthDays.size());
    check(f.monthDays == month.daysInMonth(), label + "every day of the month measured has a rated entry");
    if (monthDays.empty()) return f;
    hand.pick(frmCalendar::MonthBar, QStringLiteral("cboYear"), QString::number(month.year()));
    QAbstractItemView* monthList = nullptr;
    const auto showOtherMonth = [&] {
        hand.pick(frmCalendar::MonthBar, QStringLiteral("cboMonth"), monthNames().at(otherMonth.month() - 1));
        check(form->ssMonth->ShownDate() == otherMonth, label + "the month combo moves the month view");
    };
    const auto checkMonth = [&](int i) {
        check(form->ssMonth->ShownDate() == month, label + "the month combo shows the month measured");
        const QString fault = cellFault(*form->ssMonth, monthDays[static_cast<size_t>(i * 7) % monthDays.size()], true);
        check(fault.isEmpty(), label + "month view: " + fault);
        const int coloured = colouredCells(*form->ssMonth, month, month.addMonths(1));
        check(coloured == f.monthDays, label + QStringLiteral("month view: %1 days coloured, %2 have a rating")
                                                   .arg(coloured)
                                                   .arg(f.monthDays));
    };
    f.month = medianOfRounds(
        runs,
        [&](int) {
            showOtherMonth();
            monthList = hand.dropDown(frmCalendar::MonthBar, QStringLiteral("cboMonth"),
                                      monthNames().at(month.month() - 1));
        },
        [&](int) { ExplorerHand::choose(monthList); }, checkMonth);
    const QString monthSql = QStringLiteral("SELECT DayID, RatingID, DateVal, Caption FROM %1 WHERE PendingDelete = 0 "
                                            "AND DateVal >= ? AND DateVal < ? ORDER BY DateVal, DayID DESC")
                                 .arg(table);
    f.monthRaw = medianMs(runs, [&] {
        check(allRows(database.handle(), monthSql, {os::isoText(month), os::isoText(month.addMonths(1))}) ==
                  static_cast<int>(monthRows.size()),
              label + "the month's rows are read");
    });

    // Three days of that month chosen with the mouse, multiple selection
    // turned on after the first, and binned with the month bar's Delete.
    // None of them is open in the editor.
    std::vector<StoredDay> deletable;
    for (const StoredDay& day : monthDays)
        if (!gEditDiary || gEditDiary->DeleteDayOk(day.date)) deletable.push_back(day);
    check(deletable.size() >= 21, label + "the month has days that are not open");
    if (deletable.size() < 21) return f;
    const auto chosen = [&](int i) {
        const size_t n = deletable.size(), step = n / 3, at = static_cast<size_t>(i);
        std::vector<StoredDay> days{deletable[at % n], deletable[(at + step) % n], deletable[(at + 2 * step) % n]};
        std::sort(days.begin(), days.end(), [](const StoredDay& a, const StoredDay& b) { return a.date < b.date; });
        return days;
    };
    const QString binned = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PendingDelete <> 0").arg(table);
    const auto restore = [&](const std::vector<StoredDay>& days) {
        for (const StoredDay& day : days)
            database.execute(QStringLiteral("UPDATE %1 SET PendingDelete = 0, DateDelete = NULL WHERE DayID = ?")
                                 .arg(table),
                             {day.id});
    };
    const bool confirmed = gUserOptions->ConfirmDeletes();
    gUserOptions->ConfirmDeletes(false);
    QTimer busyTicker;
    busyTicker.setInterval(0);
    QObject::connect(&busyTicker, &QTimer::timeout, [] {
        if (frmAni* busy = ui::loadedInstance<frmAni>(); busy && !busy->CanClose()) busy->tmrAni_Timer();
    });
    busyTicker.start();
    f.remove = medianOfRounds(
        runs,
        [&](int i) {
            // The month coloured afresh: the days of the last round are back.
            showOtherMonth();
            hand.pick(frmCalendar::MonthBar, QStringLiteral("cboMonth"), monthNames().at(month.month() - 1));
            checkMonth(i);
            if (form->ssMonth->MultiSelect()) hand.clickTool(frmCalendar::MonthBar, QStringLiteral("mnuMultiSelect"));
            const std::vector<StoredDay> days = chosen(i);
            bool clicked = hand.clickDay(*form->ssMonth, days[0].date);
            hand.clickTool(frmCalendar::MonthBar, QStringLiteral("mnuMultiSelect"));
            clicked = hand.clickDay(*form->ssMonth, days[1].date) && clicked;
            clicked = hand.clickDay(*form->ssMonth, days[2].date) && clicked;
            check(clicked && form->ssMonth->SelectedDays() ==
                                 QList<QDate>{days[0].date, days[1].date, days[2].date},
                  label + "three days are selected in the month view");
        },
        [&](int) { hand.clickTool(frmCalendar::MonthBar, QStringLiteral("mnuDelete")); },
        [&](int i) {
            const std::vector<StoredDay> days = chosen(i);
            int inBin = 0;
            for (const StoredDay& day : days) {
                inBin += database
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DayID = ? AND PendingDelete <> 0 "
                                                    "AND DateDelete IS NOT NULL")
                                         .arg(table),
                                     {day.id})
                             .toLong();
                check(form->ssMonth->Cell(day.date).styleSet == clsColor::kDefaultStyleSet,
                      label + "a binned day shows the bin's style set");
            }
            check(inBin == 3 && database.scalar(binned).toLong() == 3, label + "the three days are in the bin");
            check(!ui::loadedInstance<frmAni>(), label + "the busy window is closed");
            restore(days);
        });
    busyTicker.stop();
    gUserOptions->ConfirmDeletes(confirmed);
    const QString toBin = QStringLiteral("UPDATE %1 SET PendingDelete = 1, DateDelete = ? "
                                         "WHERE DayID = ? AND DateVal >= ? AND DateVal < ?")
                              .arg(table);
    f.removeRaw = medianOfRounds(
        runs, [](int) {},
        [&](int i) {
            std::vector<QVariantList> sets;
            for (const StoredDay& day : chosen(i))
                sets.push_back({os::isoText(today), QVariant::fromValue<qint64>(day.id), os::isoText(day.date),
                                os::isoText(day.date.addDays(1))});
            check(updateCommitted(database.handle(), toBin, sets) == 3, label + "the three rows are updated");
        },
        [&](int i) { restore(chosen(i)); });
    check(database.scalar(binned).toLong() == 0, label + "every binned day is back");

    // The year with the most days: today's or the one before. Each round
    // moves the view to the year before it and back.
    const auto daysIn = [&](int year) {
        return static_cast<int>(storedDays(database, table, QDate(year, 1, 1), QDate(year + 1, 1, 1)).size());
    };
    const int year = daysIn(today.year()) >= daysIn(today.year() - 1) ? today.year() : today.year() - 1;
    const QDate yearFirst(year, 1, 1), yearNext(year + 1, 1, 1);
    const int yearRows = daysIn(year);
    const std::vector<StoredDay> yearDays = ratedDays(storedDays(database, table, yearFirst, yearNext));
    f.yearDays = static_cast<int>(yearDays.size());
    check(f.yearDays >= 300, label + "the year measured is full of rated days");
    if (yearDays.empty()) return f;
    hand.clickTab(2);
    check(form->tabExplore->SelectedIndex() == 2, label + "the year tab is shown");
    QAbstractItemView* yearList = nullptr;
    f.year = medianOfRounds(
        runs,
        [&](int) {
            hand.pick(frmCalendar::YearBar, QStringLiteral("cboYear"), QString::number(year - 1));
            check(form->ssYear->ShownDate().year() == year - 1, label + "the year combo moves the year view");
            yearList = hand.dropDown(frmCalendar::YearBar, QStringLiteral("cboYear"), QString::number(year));
        },
        [&](int) { ExplorerHand::choose(yearList); },
        [&](int i) {
            check(form->ssYear->ShownDate().year() == year, label + "the year combo shows the year measured");
            const QString fault =
                cellFault(*form->ssYear, yearDays[static_cast<size_t>(i * 37) % yearDays.size()], false);
            check(fault.isEmpty(), label + "year view: " + fault);
            const int coloured = colouredCells(*form->ssYear, yearFirst, yearNext);
            check(coloured == f.yearDays, label + QStringLiteral("year view: %1 days coloured, %2 have a rating")
                                                      .arg(coloured)
                                                      .arg(f.yearDays));
        });
    const QString yearSql = QStringLiteral("SELECT DayID, RatingID, DateVal FROM %1 WHERE PendingDelete = 0 "
                                           "AND DateVal >= ? AND DateVal < ? ORDER BY DateVal, DayID DESC")
                                .arg(table);
    f.yearRaw = medianMs(runs, [&] {
        check(allRows(database.handle(), yearSql, {os::isoText(yearFirst), os::isoText(yearNext)}) == yearRows,
              label + "the year's rows are read");
    });

    // The list fills on the first click on its tab: each round a fresh
    // explorer from the diary bar.
    const std::vector<StoredDay> allDays = storedDays(database, table, QDate(1, 1, 1), today.addDays(1));
    check(static_cast<int>(allDays.size()) == liveDays, label + "each day of the diary has one row");
    if (allDays.empty()) return f;
    const StoredDay firstDay = allDays.front();
    const StoredDay lastDay = allDays.back();
    f.listRows = liveDays;
    f.list = medianOfRounds(
        runs,
        [&](int) {
            hand.close();
            form = hand.open();
            check(form && form->lvwDays->ListItems().Count() == 0, label + "a fresh explorer's list is empty");
        },
        [&](int) {
            if (form) hand.clickTab(3);
        },
        [&](int) {
            if (!form) return;
            ui::ListItems& items = form->lvwDays->ListItems();
            check(form->tabExplore->SelectedIndex() == 3, label + "the list's tab is shown");
            check(items.Count() == liveDays, label + QStringLiteral("the list shows %1 days, not %2")
                                                         .arg(liveDays)
                                                         .arg(items.Count()));
            QSet<QString> keys;
            for (int i = 1; i <= items.Count(); ++i) keys.insert(items.Item(i)->Tag());
            check(keys.size() == liveDays && keys.contains(QString::number(firstDay.id)) &&
                      keys.contains(QString::number(lastDay.id)),
                  label + "the list holds each day once, the first and the last among them");
        });
    f.listRaw = medianMs(runs, [&] {
        check(allRows(database.handle(), listSql, {}) == liveDays, label + "the list's rows are read");
    });
    hand.close();
    return f;
}

} // namespace bench
