// What the user of a free-form diary of 1,000 items, each with an entry of
// about 20 KB, waits for in the encrypted database with its real key: the
// panel shown (its tree read and built, first and again), an item clicked
// (its row read by key into the editor), and the open entry saved, beside
// the engine reading the tree's row and one entry's row by key in the same
// run.
//   bench_freeform [runs]
#include "BenchEntry.h"
#include "BenchMainWindow.h"
#include "BenchProgram.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "editor/clsEditBot.h"
#include "mainwindow/clsConductor.h"
#include "panels/clsFreeForm.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/rtf/Writer.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"

#include <QApplication>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

namespace {

const QString kPassword = QStringLiteral("Quill-2468");
constexpr int kFolders = 40;
constexpr int kItemsPerFolder = 25;
constexpr int kItems = kFolders * kItemsPerFolder;
constexpr qsizetype kEntryBytes = 20 * 1024;
using bench::check;

QString itemKey(int item) { return QStringLiteral("Ch%1").arg(item + 1); }

// The diary's tree: 40 folders of 25 items under the root, and a row with
// a 20 KB entry for every item.
void fillDiary(db::Database& database, long diary, const QString& table, const QString& rtf, const QString& plain)
{
    QString tree = QStringLiteral(",Garden book|R1\r\n");
    for (int f = 0; f < kFolders; ++f) {
        const QString folder = QStringLiteral("Ch%1").arg(1001 + f);
        tree += QStringLiteral("R1,Bed %1|%2\r\n").arg(f + 1).arg(folder);
        for (int i = 0; i < kItemsPerFolder; ++i)
            tree += QStringLiteral("%1,Plant %2%|%3\r\n").arg(folder).arg(f * kItemsPerFolder + i + 1)
                        .arg(itemKey(f * kItemsPerFolder + i));
    }
    database.execute(QStringLiteral("BEGIN"));
    database.execute(QStringLiteral("UPDATE DIARY_TREE_STRUCTURE SET TreeData = ? WHERE DiaryID = ?"),
                     {tree, static_cast<qint64>(diary)});
    if (database.changes() == 0)
        database.execute(QStringLiteral("INSERT INTO DIARY_TREE_STRUCTURE (DiaryID, TreeData) VALUES (?, ?)"),
                         {static_cast<qint64>(diary), tree});
    for (int i = 0; i < kItems; ++i)
        database.execute(QStringLiteral("INSERT INTO \"%1\" (NodeKey, NodeText, DiaryEntry, CleanText, BackColor, "
                                        "DateCreated, DateUpdated) VALUES (?, ?, ?, ?, 16777215, ?, ?)")
                             .arg(table),
                         {itemKey(i), QStringLiteral("Plant %1").arg(i + 1), rtf, plain,
                          QStringLiteral("3/4/2026 10:00:00 AM"), QStringLiteral("3/4/2026 10:00:00 AM")});
    database.execute(QStringLiteral("COMMIT"));
}

// The engine alone: the tree's row and one entry's row, by key.
bool rawRead(sqlite3* handle, long diary, const QString& table, const QString& key)
{
    bool ok = true;
    sqlite3_stmt* statement = nullptr;
    ok &= sqlite3_prepare_v2(handle, "SELECT TreeData FROM DIARY_TREE_STRUCTURE WHERE DiaryID = ?", -1, &statement,
                             nullptr) == SQLITE_OK;
    sqlite3_bind_int64(statement, 1, diary);
    ok &= sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_bytes(statement, 0) > 0;
    sqlite3_finalize(statement);
    const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" WHERE NodeKey = ?").arg(table).toUtf8();
    ok &= sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) == SQLITE_OK;
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(statement, 1, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
    ok &= sqlite3_step(statement) == SQLITE_ROW;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) sqlite3_column_text(statement, c);
    sqlite3_finalize(statement);
    return ok;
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
    db::Database& database = *gDBC->Database();
    long diary = 0;
    QString table;
    {
        auto rs = database.openRecordset(QStringLiteral("SELECT DiaryID, TableName FROM DIARY_MANAGER WHERE "
                                                        "UserID = ? AND DailyDiary = 0 ORDER BY DiaryID LIMIT 1"),
                                         db::RecordsetKind::Snapshot, {static_cast<qint64>(ann)});
        if (rs->IsEOF()) return 1;
        diary = static_cast<long>(rs->Fields(QStringLiteral("DiaryID")).toLong());
        table = rs->Fields(QStringLiteral("TableName")).asText();
    }
    // An entry whose rich text is about 20 KB.
    QString rtf;
    QString plain;
    for (qsizetype target = kEntryBytes; rtf.size() < kEntryBytes * 95 / 100;) {
        QTextDocument entry;
        bench::buildEntry(entry, target);
        rtf = QString::fromLatin1(rtf::Writer(entry).write());
        plain = entry.toPlainText();
        target = target * kEntryBytes / std::max<qsizetype>(1, rtf.size()) + 256;
    }
    fillDiary(database, diary, table, rtf, plain);

    bench::MainWindow session(QStringLiteral("ann"), kPassword);
    if (!session.Ready()) return 1;
    frmContainer& main = session.Window();
    gConductor->CurrentDiaryID(diary);

    // Showing the panel: the first time (the panel made and set up), then
    // again after another panel (the tree read anew).
    QElapsedTimer first;
    first.start();
    main.Panels->ChangePanel(8, diary);
    QCoreApplication::processEvents();
    const double showFirst = first.nsecsElapsed() / 1e6;
    ui::TreeView& tree = *main.tvwFreeForm;
    check(gFreeForm && tree.Nodes().Count() == 1 + kFolders + kItems, QStringLiteral("the whole tree is shown"));
    const double showAgain = bench::medianOfRounds(
        runs, [&](int) { main.Panels->ChangePanel(1, 0); },
        [&](int) {
            main.Panels->ChangePanel(8, diary);
            QCoreApplication::processEvents();
        },
        [](int) {});
    check(tree.Nodes().Count() == 1 + kFolders + kItems, QStringLiteral("the tree is shown again"));

    // Clicks on items with the mouse, each a different one.
    QTreeWidget* widget = tree.Widget();
    const auto clickItem = [&](int item) {
        ui::TreeNode* node = tree.Nodes().Item(itemKey(item));
        const QList<QTreeWidgetItem*> found =
            widget->findItems(node->Text(), Qt::MatchExactly | Qt::MatchRecursive, 0);
        if (found.isEmpty()) return false;
        widget->scrollToItem(found.first());
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(found.first()).center());
        return true;
    };
    ui::RichTextBox& box = *main.rtfFreeForm;
    bool clicked = true;
    const double open = bench::medianOfRounds(
        runs, [](int) {}, [&](int i) { clicked &= clickItem((37 * i + 11) % kItems); },
        [](int) {});
    check(clicked && gFreeForm->OpenEntryIs(), QStringLiteral("the clicked items open"));
    check(box.Text().size() > 1000, QStringLiteral("the entry is shown"));

    // Saving the open entry after a key typed in it.
    const double save = bench::medianOfRounds(
        runs, [&](int) { QTest::keyClicks(&box, QStringLiteral("x")); }, [&](int) { gFreeForm->SaveData(); },
        [](int) {});
    check(!gFreeForm->IsDirty(), QStringLiteral("the entry is saved"));

    // A key typed, then another item clicked: the save and the opening together.
    const double saveAndOpen = bench::medianOfRounds(
        runs, [&](int) { QTest::keyClicks(&box, QStringLiteral("y")); },
        [&](int i) { clicked &= clickItem((41 * i + 500) % kItems); }, [](int) {});
    check(clicked && !gFreeForm->IsDirty(), QStringLiteral("the entry left is saved"));

    bool rawOk = true;
    const double raw = bench::medianOfRounds(
        runs, [](int) {},
        [&](int i) { rawOk &= rawRead(database.handle(), diary, table, itemKey((53 * i + 7) % kItems)); },
        [](int) {});
    check(rawOk, QStringLiteral("the engine reads the rows"));
    // What of an opening is the editor's own: the same rich text put into the box.
    const double boxOnly = bench::medianMs(runs, [&] { box.SetTextRTF(rtf); });
    check(hook.messages.empty(), QStringLiteral("no message was shown"));
    check(bench::ProgramFolder::ErrorLog().isEmpty(), QStringLiteral("nothing was logged"));

    std::printf("median of %d runs (ms), %d items with entries of %lld bytes of RTF, encrypted database with its "
                "key\n",
                runs, kItems, static_cast<long long>(rtf.size()));
    std::printf("  panel shown, first time                  %8.2f   (budget 300)\n", showFirst);
    std::printf("  panel shown again after another panel    %8.2f   (budget 300)\n", showAgain);
    std::printf("  item clicked, its entry opened           %8.2f   (budget 20)\n", open);
    std::printf("  open entry saved                         %8.2f   (budget 20)\n", save);
    std::printf("  typed, another item clicked (both)       %8.2f\n", saveAndOpen);
    std::printf("  raw engine: tree row and one entry row   %8.2f\n", raw);
    std::printf("  the entry's rich text put into the box   %8.2f\n", boxOnly);
    if (showFirst > 300 || showAgain > 300) check(false, QStringLiteral("the panel shows within 300 ms"));
    if (open > 20) check(false, QStringLiteral("an item opens within 20 ms"));
    if (save > 20) check(false, QStringLiteral("an entry saves within 20 ms"));
    return bench::gFailed ? 1 : 0;
}
