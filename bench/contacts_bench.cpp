// What the user of the contacts panel waits for with 5,000 contacts in the
// encrypted database with its real key: the panel's rows loaded into its
// open recordset and listed with their 15 columns in sorted order (the
// reload after every add, edit and delete), beside the same rows selected
// straight from the engine, every column of every row read, in the same run.
//   bench_contacts [runs]
#include "BenchEntry.h"
#include "BenchMainWindow.h"
#include "BenchProgram.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "panels/clsContacts.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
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
constexpr int kContacts = 5000;
// The limit applies to the median reload, not to the slowest one; a median above it makes the
// program return 1.
constexpr double kBudgetMs = 150;
using bench::check;

// Adds kContacts rows for this user in a single transaction, so the inserts share one commit
// instead of paying for one each.
void fillContacts(db::Database& database, long user)
{
    database.execute(QStringLiteral("BEGIN"));
    const QDate first(1950, 1, 1);
    for (int i = 0; i < kContacts; ++i) {
        // 7919 and 5000 share no factor, so each number from 0 to 4999 comes up once, in scattered
        // order: i = 1 gives 02919, i = 2 gives 00838. The padding to five digits makes text order
        // equal number order, which the sort check in main relies on.
        const QString name = QStringLiteral("Contact %1 Surname").arg((i * 7919) % kContacts, 5, 10, QLatin1Char('0'));
        const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Met %1 at the "
                                           "fair.\\par}")
                                .arg(i);
        // The address carries outer spaces and a line break on purpose, as main checks how the
        // list shows them. Only every third contact has an anniversary; the others store a null.
        // The creation dates repeat after 500 contacts, so ten contacts share each one.
        database.execute(
            QStringLiteral("INSERT INTO CONTACTS (UserID, FullName, NickName, Address, PhoneHome, PhoneBusiness, "
                           "PhoneMobile, Fax, Email1, Email2, Email3, Website, BirthDay, Anniversary, Description, "
                           "CustomFields, CleanText, BackColor, DateCreated, DateUpdated, PendingDelete) VALUES (?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {user, name, QStringLiteral("Nick %1").arg(i), QStringLiteral(" %1 High Street\r\nLeeds ").arg(i),
             QStringLiteral("0113 %1").arg(i), QStringLiteral("0114 %1").arg(i), QStringLiteral("07700 %1").arg(i),
             QStringLiteral("0115 %1").arg(i), QStringLiteral("c%1@example.org").arg(i),
             QStringLiteral("d%1@example.org").arg(i), QString(), QStringLiteral("example.org/%1").arg(i),
             first.addDays(i % 20000), i % 3 ? db::Value() : db::Value(first.addDays(10000 + i)), rtf,
             QStringLiteral("Door|Left\r\nGate|%1\r\n").arg(i), QStringLiteral("Met %1 at the fair.").arg(i),
             16777215, first.addDays(20000 + i % 500), first.addDays(20500 + i % 500)});
    }
    database.execute(QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication is constructed, which picks its platform plugin then. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument that is not a number reads as 0 and is raised to 1, so there is always a run to
    // take the median of.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;

    // Comes before the log-in because its constructor points QUILLORY_HOME at the new folder and
    // creates the error reporter and the options.
    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    ui::RecordingHook hook;
    const long ann = bench::connectAndLogIn(hook, QStringLiteral("ann"), kPassword);
    if (!ann) return 1;
    fillContacts(*gDBC->Database(), ann);

    ui::ListView list;
    list.SetName(QStringLiteral("lvwContacts"));
    list.resize(900, 600);
    list.show();
    // Declared after the list it points to, so it is destroyed first and its pointer stays valid
    // for its whole life.
    clsContacts contacts;
    contacts.lvwContacts = &list;
    contacts.MyInitialize();
    list.SetView(ui::lvwReport);
    check(list.ListItems().Count() == kContacts, QStringLiteral("the panel lists every contact"));

    const double load = bench::medianMs(runs, [&] {
        contacts.GetData();
        // The sorted order is asked for, as the list's painting would.
        list.ListItems().Item(1);
    });
    // The count must still be 5,000 after all the runs: a reload has to replace the rows, not add
    // to them.
    check(list.ListItems().Count() == kContacts, QStringLiteral("a reload lists every contact"));
    check(list.ListItems().Item(1)->Text() == QLatin1String("Contact 00000 Surname"),
          QStringLiteral("the list is sorted by name"));
    // Contact 00000 comes from i = 0, stored as " 0 High Street\r\nLeeds ": the outer spaces are
    // gone and the line break shows as one space.
    check(list.ListItems().Item(1)->SubItems(1) == QLatin1String("0 High Street Leeds"),
          QStringLiteral("the address is shown on one line"));

    // The panel's recordset alone, without the list.
    long opened = 0;
    const double recordset = bench::medianMs(runs, [&] {
        auto rows = gDBC->ExecuteQuery(
            QStringLiteral("SELECT * FROM CONTACTS WHERE UserID = ? AND PendingDelete = 0"), false,
            {static_cast<qint64>(ann)});
        rows->MoveLast();
        opened = rows->RecordCount();
    });
    check(opened == kContacts, QStringLiteral("the recordset holds every contact"));

    long rawRows = 0;
    // The same SELECT on the bare SQLite handle, so the gap to the figure above is the recordset's
    // own cost. The count is checked outside the timed part.
    const double raw = bench::medianMs(runs, [&] {
        rawRows = bench::readAllRows(gDBC->Database()->handle(),
                                     "SELECT * FROM CONTACTS WHERE UserID = ? AND PendingDelete = 0", ann);
    });
    check(rawRows == kContacts, QStringLiteral("the engine selects every contact"));
    check(bench::ProgramFolder::ErrorLog().isEmpty(), QStringLiteral("nothing was logged"));

    std::printf("median of %d runs (ms), %d contacts, encrypted database with its key\n", runs, kContacts);
    std::printf("  load and list, 15 columns (GetData)      %8.2f   (budget %.0f)\n", load, kBudgetMs);
    std::printf("  the panel's recordset alone (no list)    %8.2f\n", recordset);
    std::printf("  raw engine, the same rows selected       %8.2f\n", raw);
    // Tested after the printing, so the figures appear even when the budget is missed.
    if (load > kBudgetMs) check(false, QStringLiteral("load and list within the budget"));
    // The connection is a global and would otherwise outlive the local folder, whose temporary
    // directory holds the program's home.
    gDBC.reset();
    return bench::gFailed ? 1 : 0;
}
