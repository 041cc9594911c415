// What the user of the sticky notes waits for with 10,000 notes in the
// encrypted database with its real key: the panel's rows loaded into its
// open recordset and listed in the list's sorted order (the refill after
// every change), beside the same rows selected straight from the engine,
// every column of every row read, in the same run; then a click on the text
// column's and on a date column's header.
//   bench_listpanel [runs]
#include "BenchEntry.h"
#include "BenchMainWindow.h"
#include "BenchProgram.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsListViews.h"
#include "panels/ListPanel.h"
#include "panels/clsNotes.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"

#include <QApplication>
#include <QDate>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

namespace {

const QString kPassword = QStringLiteral("Quill-2468");
constexpr int kNotes = 10000;
using bench::check;

void fillNotes(db::Database& database, long user)
{
    database.execute(QStringLiteral("BEGIN"));
    const QDate first(2000, 1, 1);
    for (int i = 0; i < kNotes; ++i) {
        const QString text = QStringLiteral("Note %1: remember to write to the printers about the order.").arg(i);
        const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + text +
                            QStringLiteral("\\par}");
        database.execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, BackColor, DateCreated, "
                                        "DateUpdated, PendingDelete) VALUES (?, ?, ?, 12648447, ?, ?, 0)"),
                         {user, text.left(25), rtf, first.addDays((i * 7919) % 9000), first.addDays(i % 9000)});
    }
    database.execute(QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;

    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    ui::RecordingHook hook;
    const long ann = bench::connectAndLogIn(hook, QStringLiteral("ann"), kPassword);
    if (!ann) return 1;
    fillNotes(*gDBC->Database(), ann);

    ui::ListView list;
    list.SetName(QStringLiteral("lvwNotes"));
    list.resize(900, 600);
    list.show();
    clsNotes notes;
    notes.lvwNotes = &list;
    notes.MyInitialize();
    ListPanel& panel = notes;
    list.SetView(ui::lvwReport);
    check(list.ListItems().Count() == kNotes, QStringLiteral("the panel lists every note"));

    const double load = bench::medianMs(runs, [&] {
        panel.GetData();
        // The sorted order is asked for, as the list's painting would.
        list.ListItems().Item(1);
    });
    check(list.ListItems().Count() == kNotes, QStringLiteral("a reload lists every note"));
    check(list.ListItems().Item(1)->Text() == QLatin1String("Note 0: remember to write"),
          QStringLiteral("the list is sorted by text"));

    // A click on a header: the text column, then a date column.
    ui::ColumnHeader* textColumn = list.ColumnHeaders().Item(1);
    const double sortText = bench::medianMs(runs, [&] {
        modDeclarations::SortListView(list, *textColumn);
        list.ListItems().Item(1);
    });
    ui::ColumnHeader* created = list.ColumnHeaders().Item(2);
    const double sortDate = bench::medianMs(runs, [&] {
        modDeclarations::SortListView(list, *created);
        list.ListItems().Item(1);
    });

    long rawRows = 0;
    const double raw = bench::medianMs(runs, [&] {
        rawRows = bench::readAllRows(gDBC->Database()->handle(),
                                     "SELECT * FROM NOTES WHERE UserID = ? AND PendingDelete = 0", ann);
    });
    check(rawRows == kNotes, QStringLiteral("the engine selects every note"));
    check(bench::ProgramFolder::ErrorLog().isEmpty(), QStringLiteral("nothing was logged"));

    std::printf("median of %d runs (ms), %d notes, encrypted database with its key\n", runs, kNotes);
    std::printf("  load and list, sorted by text (GetData)  %8.2f   (budget 500)\n", load);
    std::printf("  raw engine, the same rows selected       %8.2f\n", raw);
    std::printf("  click on the Note Text header            %8.2f\n", sortText);
    std::printf("  click on the Date Created header         %8.2f\n", sortDate);
    if (load > 500) check(false, QStringLiteral("load and list within 500 ms"));
    gDBC.reset();
    return bench::gFailed ? 1 : 0;
}
