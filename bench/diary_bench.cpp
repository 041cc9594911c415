// What the user of a daily diary waits for, in the encrypted database with
// its real key, at 365 and at 36,500 days of 2 to 4 KB entries, each beside
// the same work sent straight to the engine on the same rows:
//   - saving one day through the store of open days (the same UPDATE
//     committed);
//   - opening a day that is not open yet into the main window's entry box
//     (the SELECT of its row by date);
//   - stepping from the day shown to the next day that has an entry (the
//     query that finds it);
//   - in the calendar explorer: colouring a year and a month, filling the
//     list of days, binning three days (see BenchExplorer.h);
// and the log-in through the log-in list and the password prompt, from the
// password accepted to the main window shown, and on to the daily diary shown
// with today open after a click on its side-bar item, for the account with the
// 36,500-day diary and for a new one. The splash's own 700 ms stay after the
// main window is built is not counted: its timer is fired at once.
//   bench_diary [runs]
#include "BenchDiary.h"
#include "BenchEntry.h"
#include "BenchExplorer.h"
#include "BenchMainWindow.h"
#include "BenchProgram.h"
#include "accounts/frmLogin.h"
#include "accounts/frmPassword.h"
#include "accounts/frmSplash.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modGen.h"
#include "diary/clsDays.h"
#include "diary/clsEdit.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/TabStrip.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("Quill-2468");

QString marker(int day) { return QStringLiteral("day %1.").arg(day); }

using bench::check;
using bench::gFailed;
using bench::Diary;
using bench::firstDailyDiary;
using bench::addDailyDiary;
using bench::median;

// `days` days up to yesterday, each with an entry, two in three with
// keywords, one in five with notes, rated with the account's ratings.
void fillDiary(db::Database& database, long user, Diary& diary, int days)
{
    std::vector<long> ratings;
    auto rs = database.openRecordset(QStringLiteral("SELECT ID FROM USER_RATINGS WHERE UserID = ? "
                                                    "AND PendingDelete = 0 ORDER BY ID"),
                                     db::RecordsetKind::Snapshot, {user});
    for (; !rs->IsEOF(); rs->MoveNext())
        ratings.push_back(static_cast<long>(rs->Fields(QStringLiteral("ID")).toLong()));
    if (ratings.empty()) ratings.push_back(0);

    diary.days = days;
    diary.first = QDate::currentDate().addDays(-days);
    db::Transaction transaction(database);
    for (int d = 0; d < days; ++d) {
        const QString date = os::isoText(diary.date(d));
        database.execute(QStringLiteral("INSERT INTO %1 (DateVal, DiaryEntry, CleanText, Caption, Notes, RatingID, "
                                        "BackColor, DateCreated, DateUpdated, PendingDelete) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                             .arg(db::quoteIdentifier(diary.table)),
                         {date, bench::dayEntryRtf(d), QStringLiteral("We walked along the river"),
                          d % 3 ? QStringLiteral("river, letters") : QString(),
                          d % 5 ? QString() : QStringLiteral("{\\rtf1 a note}"),
                          ratings[static_cast<size_t>(d) % ratings.size()], 0xFFFFFF, date, date});
    }
    transaction.commit();
}

// One query straight to the engine: prepared, run to its first row, every
// column of that row read, finalised. The bytes read; -1 when no row came.
qint64 firstRow(sqlite3* handle, const QString& sql, const QString& parameter)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) return -1;
    const QByteArray bound = parameter.toUtf8();
    sqlite3_bind_text(statement, 1, bound.constData(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
    qint64 bytes = -1;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        bytes = 0;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            sqlite3_column_text(statement, c);
            bytes += sqlite3_column_bytes(statement, c);
        }
    }
    sqlite3_finalize(statement);
    return bytes;
}

struct Figures {
    int days = 0;
    double save = 0, saveRaw = 0;
    double open = 0, openRaw = 0;
    double next = 0, nextRaw = 0;
};

bool boxShows(const frmContainer& main, int day) { return main.txtDiary->Text().contains(marker(day)); }

// The diary shown in the main window: opening days into the box and stepping
// to the next entry, then saving one day.
Figures measureDiary(frmContainer& main, db::Database& database, const Diary& diary, int runs)
{
    Figures f;
    f.days = diary.days;
    const QString label = QStringLiteral("%1 days: ").arg(diary.days);
    const QString table = db::quoteIdentifier(diary.table);

    // Shown as the side bar's item shows it: today opens.
    emit main.lstOutlookBar->ListItemClick(QStringLiteral("DIARY_%1").arg(diary.id));
    QApplication::processEvents();
    check(gEditDiary && gEditDiary->ShownDate() == QDate::currentDate(), label + "showing the diary opens today");
    if (!gEditDiary) return f;
    clsEdit& edit = *gEditDiary;

    // Every round starts from the same day shown, with its entry in the box.
    const int anchor = diary.days - 3;
    edit.OpenDayForEdit(os::shortDate(diary.date(anchor)), true);
    check(edit.ShownDate() == diary.date(anchor) && boxShows(main, anchor), label + "the starting day is shown");

    // Opening a day not open yet: its row exists. Each round opens another.
    const auto openDay = [&](int i) { return diary.days / 4 + i * (diary.days / 2) / runs; };
    f.open = bench::medianOfRounds(
        runs, [](int) {},
        [&](int i) {
            edit.OpenDayForEdit(os::shortDate(diary.date(openDay(i))), true);
            QApplication::processEvents();
        },
        [&](int i) {
            check(edit.ShownDate() == diary.date(openDay(i)) && boxShows(main, openDay(i)),
                  label + QStringLiteral("day %1 is open in the box").arg(openDay(i)));
            edit.CloseEntryNoSave();
            check(edit.ShownDate() == diary.date(anchor), label + "closing the day shows the starting day again");
        });
    const QString byDate = QStringLiteral("SELECT DayID, DateVal, DiaryEntry, CleanText, Caption, Notes, RatingID, "
                                          "BackColor, DateCreated, DateUpdated FROM %1 "
                                          "WHERE DateVal = ? AND PendingDelete = 0 ORDER BY DayID LIMIT 1")
                                 .arg(table);
    f.openRaw = bench::medianOfRounds(
        runs, [](int) {},
        [&](int i) {
            check(firstRow(database.handle(), byDate, os::isoText(diary.date(openDay(i)))) > 2000,
                  label + "the day's row is read");
        },
        [](int) {});

    // The next entry after a day shown early in the diary, so that nearly
    // all of it lies after that day.
    const auto shownDay = [](int i) { return 1 + 2 * i; };
    f.next = bench::medianOfRounds(
        runs,
        [&](int i) {
            edit.OpenDayForEdit(os::shortDate(diary.date(shownDay(i))), true);
            check(edit.ShownDate() == diary.date(shownDay(i)), label + "the day before the step is shown");
        },
        [&](int) {
            edit.OpenNextEntry();
            QApplication::processEvents();
        },
        [&](int i) {
            check(edit.ShownDate() == diary.date(shownDay(i) + 1) && boxShows(main, shownDay(i) + 1),
                  label + QStringLiteral("the step opens day %1").arg(shownDay(i) + 1));
            edit.CloseEntryNoSave();
            edit.CloseEntryNoSave();
            check(edit.ShownDate() == diary.date(anchor), label + "closing both days shows the starting day again");
        });
    const QString nextEntry = QStringLiteral("SELECT DateVal FROM %1 WHERE PendingDelete = 0 AND DateVal >= ? "
                                             "ORDER BY DateVal LIMIT 1")
                                  .arg(table);
    f.nextRaw = bench::medianOfRounds(
        runs, [](int) {},
        [&](int i) {
            check(firstRow(database.handle(), nextEntry, os::isoText(diary.date(shownDay(i) + 1))) > 0,
                  label + "the next entry is found");
        },
        [](int) {});

    // Saving one day through a store of its own, beside the same UPDATE.
    const int saved = diary.days / 2;
    const QString date = os::isoText(diary.date(saved));
    const long dayID = static_cast<long>(
        database.scalar(QStringLiteral("SELECT DayID FROM %1 WHERE DateVal = ?").arg(table), {date}).toLong());
    clsDays store;
    QString key;
    store.Add(bench::dayEntryRtf(saved), date, date, QStringLiteral("river"), date, 0xFFFFFF, QString(), 3, dayID, diary.id,
              QStringLiteral("We walked"), key);
    int edits = 0;
    f.save = bench::medianMs(runs, [&] {
        store.Item(key)->DiaryEntry(bench::dayEntryRtf(saved + ++edits));
        check(store.SaveDay(key) == 0, label + "the day is saved");
    });
    check(database.scalar(QStringLiteral("SELECT DiaryEntry FROM %1 WHERE DayID = ?").arg(table), {dayID})
                  .asText()
                  .contains(marker(saved + edits)),
          label + "the saved entry is stored");
    f.saveRaw = bench::medianMs(runs, [&] {
        db::Transaction transaction(database);
        database.execute(QStringLiteral("UPDATE %1 SET DiaryEntry = ?, CleanText = ?, Caption = ?, Notes = ?, "
                                        "RatingID = ?, BackColor = ?, DateUpdated = ? WHERE DayID = ?")
                             .arg(table),
                         {bench::dayEntryRtf(saved + ++edits), QStringLiteral("We walked"), QStringLiteral("river"), QString(), 3,
                          0xFFFFFF, date, dayID});
        transaction.commit();
    });
    return f;
}

struct LoginFigures {
    double check = 0;   // from the prompt's OK to the password accepted
    double window = 0;  // from the password accepted to the main window shown
    double today = 0;   // from the password accepted to the daily diary shown with today open
    double fromOK = 0;  // from the prompt's OK to today open
    double okWindow = 0;  // from the prompt's OK to the main window shown
    double firstToday = 0;
};

frmContainer* mainWindow() { return ui::loadedInstance<frmContainer>(); }

// The moment the log-in has accepted the password: its first statement after
// the check reads the account's options.
struct Acceptance {
    const QElapsedTimer* clock = nullptr;
    double at = -1;
};

int onStatement(unsigned, void* context, void* statement, void*)
{
    auto* acceptance = static_cast<Acceptance*>(context);
    if (acceptance->at >= 0 || !acceptance->clock->isValid()) return 0;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql && std::strstr(sql, "FROM OPTIONS")) acceptance->at = acceptance->clock->nsecsElapsed() / 1e6;
    return 0;
}

// Starts the program, logs in through the list and the password prompt as a
// user does, then clicks the daily diary's item on the side bar; closes the
// window after each round, which ends the session.
LoginFigures measureLogin(ui::RecordingHook& hook, const QString& userName, long diaryID, int runs)
{
    const QString label = userName + QStringLiteral(": ");
    QElapsedTimer clock;
    Acceptance acceptance{&clock};
    double windowShown = 0;
    hook.modalScripts[QStringLiteral("frmLogin")] = [&](ui::Form& form) {
        sqlite3_trace_v2(gDBC->Database()->handle(), SQLITE_TRACE_STMT, onStatement, &acceptance);
        auto& login = static_cast<frmLogin&>(form);
        for (int i = 1; i <= login.lvwLogin->ListItems().Count(); ++i) {
            ui::ListItem* item = login.lvwLogin->ListItems().Item(i);
            if (item->Tag() != userName) continue;
            login.lvwLogin->SetSelectedItem(item);
            login.ClickedItemIndex = item->Index();
            emit login.lvwLogin->DblClick();
            return;
        }
        check(false, label + "the account is in the log-in list");
    };
    hook.modalScripts[QStringLiteral("frmPassword")] = [&](ui::Form& form) {
        auto& prompt = static_cast<frmPassword&>(form);
        QTest::keyClicks(prompt.txtPassword[0], kPassword);
        clock.start();
        QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
    };
    hook.modalScripts[QStringLiteral("frmSplash")] = [&](ui::Form& form) {
        // The main window has been built and shown behind the splash.
        QApplication::processEvents();
        windowShown = clock.nsecsElapsed() / 1e6;
        static_cast<frmSplash&>(form).tmrSplash_Timer();
    };

    std::vector<double> checks, windows, todays, fromOK, okWindows;
    for (int i = 0; i < runs; ++i) {
        gFlags = ProgramFlags();
        hook.modalForms.clear();
        clock.invalidate();
        acceptance.at = -1;
        const int started = modGen::Main(QString());
        frmContainer* main = mainWindow();
        check(started == modGen::kKeepRunning && main && main->isVisible(), label + "the main window is shown");
        if (!main) return {};
        emit main->lstOutlookBar->ListItemClick(QStringLiteral("DIARY_%1").arg(diaryID));
        QApplication::processEvents();
        const double end = clock.nsecsElapsed() / 1e6;
        check(acceptance.at >= 0, label + "the account's options are read after the password");
        checks.push_back(acceptance.at);
        windows.push_back(windowShown - acceptance.at);
        todays.push_back(end - acceptance.at);
        fromOK.push_back(end);
        okWindows.push_back(windowShown);
        check(gUserOptions && gUserOptions->UserName() == userName, label + "the account is logged in");
        check(gEditDiary && gEditDiary->ShownDate() == QDate::currentDate() &&
                  main->tabDiary->TabCaption(main->tabDiary->SelectedIndex()) == os::shortDate(QDate::currentDate()),
              label + "today is open in the daily diary");
        main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        check(!mainWindow() && !gDBC, label + "closing the window ends the session");
    }
    hook.modalScripts.clear();
    LoginFigures f;
    f.firstToday = todays.front();
    f.check = median(checks);
    f.window = median(windows);
    f.today = median(todays);
    f.fromOK = median(fromOK);
    f.okWindow = median(okWindows);
    return f;
}

// Anything the program put in front of the user: none is expected.
void reportMessages(ui::RecordingHook& hook, const char* phase)
{
    for (const ui::RecordingHook::Message& m : hook.messages)
        check(false, QStringLiteral("%1: the user was told \"%2\"").arg(QString::fromLatin1(phase), m.prompt));
    hook.messages.clear();
    check(!hook.endedWith.has_value(), QStringLiteral("%1: the program did not end").arg(QString::fromLatin1(phase)));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;

    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    ui::RecordingHook hook;
    bench::connectDatabase(hook);

    // The account with the large diary and a second, smaller daily diary;
    // and a new account.
    const long ann = bench::createAccount(QStringLiteral("ann"), kPassword);
    const long bob = bench::createAccount(QStringLiteral("bob"), kPassword);
    if (!ann || !bob) return 1;
    db::Database& setUp = *gDBC->Database();
    Diary century = firstDailyDiary(setUp, ann);
    Diary year = addDailyDiary(setUp, ann, QStringLiteral("Year"));
    const Diary fresh = firstDailyDiary(setUp, bob);
    fillDiary(setUp, ann, year, 365);
    fillDiary(setUp, ann, century, 36500);
    // Closing the window would start the backup program, which the folder has not.
    setUp.execute(QStringLiteral("UPDATE OPTIONS SET AutoBackup = 0 WHERE UserID IN (?, ?)"), {ann, bob});
    reportMessages(hook, "set-up");

    std::vector<Figures> figures;
    std::vector<bench::ExplorerFigures> explorers;
    {
        bench::MainWindow window(QStringLiteral("ann"), kPassword);
        if (!window.Ready()) return 1;
        for (const Diary* diary : {&year, &century}) {
            figures.push_back(measureDiary(window.Window(), *gDBC->Database(), *diary, runs));
            reportMessages(hook, "days");
            explorers.push_back(bench::measureExplorer(window.Window(), *gDBC->Database(),
                                                       db::quoteIdentifier(diary->table), os::Clock::now().date(),
                                                       runs, QStringLiteral("%1 days, explorer: ").arg(diary->days),
                                                       check));
            if (frmCalendar* still = ui::loadedInstance<frmCalendar>()) still->Unload();
            reportMessages(hook, "explorer");
        }
    }

    const LoginFigures large = measureLogin(hook, QStringLiteral("ann"), century.id, runs);
    reportMessages(hook, "log-in with the large diary");
    const LoginFigures newAccount = measureLogin(hook, QStringLiteral("bob"), fresh.id, runs);
    reportMessages(hook, "log-in of a new account");

    std::printf("median of %d runs (ms), encrypted database with its key, WAL journal; program | raw engine\n", runs);
    std::printf("%9s  %18s  %18s  %18s\n", "days", "save a day", "open a day", "next entry");
    for (const Figures& f : figures)
        std::printf("%9d  %8.2f | %7.2f  %8.2f | %7.2f  %8.2f | %7.2f\n", f.days, f.save, f.saveRaw, f.open,
                    f.openRaw, f.next, f.nextRaw);
    std::printf("budgets: save 20 ms, open 20 ms\n");
    std::printf("explorer: colour the year of most days (its days), a whole month; fill the list of days "
                "(its rows); bin three days chosen in the month view\n");
    std::printf("%9s  %26s  %18s  %28s  %18s\n", "days", "colour a year", "colour a month", "fill the list",
                "delete three days");
    for (size_t i = 0; i < explorers.size(); ++i) {
        const bench::ExplorerFigures& e = explorers[i];
        std::printf("%9d  %8.2f | %7.2f (%3d days)  %8.2f | %7.2f  %8.2f | %7.2f (%6d rows)  %8.2f | %7.2f\n",
                    figures[i].days, e.year, e.yearRaw, e.yearDays, e.month, e.monthRaw, e.list, e.listRaw, e.listRows,
                    e.remove, e.removeRaw);
    }
    std::printf("budgets: colour a year 50 ms; fill the list 50 ms (365 days), 500 ms (36,500 days)\n");
    std::printf("log-in (ms), from the password accepted to the main window shown, and to the daily diary "
                "shown with today open (budget 1000; the splash's 700 ms stay not counted); the check of the "
                "password before it, and from the prompt's OK to the main window and to today open:\n");
    for (const auto& [name, f] : {std::pair{"36,500-day diary", large}, std::pair{"new account", newAccount}})
        std::printf("  %-17s window %7.2f   today open %7.2f (first round %7.2f)   password check %7.2f   "
                    "from OK to window %7.2f   from OK to today %7.2f\n",
                    name, f.window, f.today, f.firstToday, f.check, f.okWindow, f.fromOK);

    const QString log = bench::ProgramFolder::ErrorLog();
    if (!log.isEmpty()) {
        std::fprintf(stderr, "the program logged:\n%s\n", qPrintable(log));
        gFailed = true;
    }
    ui::setHook(nullptr);
    return gFailed ? 1 : 0;
}
