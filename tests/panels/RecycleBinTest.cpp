#include "core/clsErrors.h"
#include "core/modDeclarationsListViews.h"
#include "core/modDeclarationsText.h"
#include "editor/clsTextStyles.h"
#include "panels/clsRecycleBin.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/SideBar.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <sqlcipher/sqlite3.h>
#include <map>

namespace {

using Kind = clsRecycleBin::Kind;

const QString kDeleted = QStringLiteral("2026-03-04 10:20:00");
const QString kDay = QStringLiteral("2026-03-04 00:00:00");

QString typeText(Kind kind) { return QString::fromLatin1(clsRecycleBin::Info(kind).typeText); }

// The main window with the bin panel, an account with a daily diary whose
// table exists, and a second account with a daily diary of its own.
class RecycleBinTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        other = addAccount({QStringLiteral("bob")});
        db().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddJournal"));
        db().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddBob"));
        db().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, DeletedIs) "
                                    "VALUES (?, 'Bob''s', 'ddBob', 1, 0)"),
                     {other});
        gUserOptions->ConfirmDeletes(true);
        main->resize(1000, 700);
    }

    void TearDown() override
    {
        gTextStyles.reset();
        MainWindowFixture::TearDown();
    }

    static db::Database& db() { return *gDBC->Database(); }

    // A row of that kind; days go into `dayTable`. Returns its key.
    qint64 add(Kind kind, long account, const QString& text, bool binned,
               const QString& dayTable = QStringLiteral("ddJournal"), const db::Value& deleted = db::Value())
    {
        const db::Value when = deleted.isNull() && binned ? db::Value(kDeleted) : deleted;
        if (kind == clsRecycleBin::DiaryDay) {
            db().execute(QStringLiteral("INSERT INTO %1 (DateVal, Caption, PendingDelete, DateDelete) "
                                        "VALUES (?, 'x', ?, ?)")
                             .arg(dayTable),
                         {text, binned, when});
        } else if (kind == clsRecycleBin::TextStyle) {
            // A style the account's style list can load.
            db().execute(QStringLiteral("INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, "
                                        "FontAlign, SelIndent, PendingDelete, DateDelete) "
                                        "VALUES (?, ?, 'Arial', 10, 0, 0, 0, ?, ?)"),
                         {account, text, binned, when});
        } else {
            const auto& info = clsRecycleBin::Info(kind);
            db().execute(QStringLiteral("INSERT INTO %1 (UserID, %2, PendingDelete, DateDelete) VALUES (?, ?, ?, ?)")
                             .arg(QLatin1String(info.table), QLatin1String(info.textField)),
                         {account, text, binned, when});
        }
        return db().lastInsertId();
    }

    static QString tagOf(Kind kind, qint64 key, const QString& dayTable = QStringLiteral("ddJournal"))
    {
        return kind == clsRecycleBin::DiaryDay ? dayTable + QLatin1Char('|') + QString::number(key)
                                               : QString::number(key);
    }

    // PendingDelete and DateDelete of a row as "1 <date>", or "gone".
    static QString state(Kind kind, qint64 key, const QString& dayTable = QStringLiteral("ddJournal"))
    {
        const auto& info = clsRecycleBin::Info(kind);
        const QString table = kind == clsRecycleBin::DiaryDay ? dayTable : QLatin1String(info.table);
        auto rows = db().openRecordset(QStringLiteral("SELECT PendingDelete, DateDelete FROM %1 WHERE %2 = ?")
                                           .arg(table, QLatin1String(info.keyField)),
                                       db::RecordsetKind::Snapshot, {key});
        if (rows->IsEOF()) return QStringLiteral("gone");
        return QString::number(rows->Fields(QStringLiteral("PendingDelete")).toLong()) + QLatin1Char(' ') +
               rows->Fields(QStringLiteral("DateDelete")).asText();
    }
    static QString binned() { return QStringLiteral("1 ") + deletedText(); }
    static QString deletedText() { return modDeclarations::FormatGeneralDate(db::Value(kDeleted)); }

    // The main window's start-up checks the bin, then the user opens it.
    void show()
    {
        gRecycleBin->DisplayItems(true);
        main->show();
        change(10);
        QCoreApplication::processEvents();
    }

    ui::ListView* list() const { return main->lvwBin; }
    QAbstractItemView* pane() const { return list()->ActivePane(); }
    ui::ListItem* itemOf(Kind kind, const QString& tag) const
    {
        for (int i = 1; i <= list()->ListItems().Count(); ++i) {
            ui::ListItem* item = list()->ListItems().Item(i);
            if (item->Tag() == tag && item->SubItems(1) == typeText(kind)) return item;
        }
        return nullptr;
    }
    ui::ListItem* itemOf(Kind kind, qint64 key) const { return itemOf(kind, tagOf(kind, key)); }
    QPoint pointOf(const ui::ListItem& item) const
    {
        return pane()->visualRect(pane()->model()->index(item.Index() - 1, 0)).center();
    }
    // Clicks the item and flips its check box with the space bar.
    void toggleCheck(Kind kind, qint64 key)
    {
        ui::ListItem* item = itemOf(kind, key);
        const QString tag = tagOf(kind, key);
        ASSERT_NE(item, nullptr) << tag.toStdString();
        QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, pointOf(*item));
        QTest::keyClick(pane(), Qt::Key_Space);
    }
    void clickTool(const char* name)
    {
        QToolButton* button = barButton(main->abBin, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString picture() const { return main->lstOutlookBar->ItemIcon(QStringLiteral("BIN")); }
    bool toolEnabled(const char* name) const { return main->abBin->FindTool(QString::fromLatin1(name))->Enabled(); }
    int checkedCount() const
    {
        int checked = 0;
        for (int i = 1; i <= list()->ListItems().Count(); ++i) checked += list()->ListItems().Item(i)->Checked();
        return checked;
    }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }
    // The log's entries of the bin.
    QString binLog() const
    {
        QStringList entries = errorLog().split(QStringLiteral("~~~~"), Qt::SkipEmptyParts);
        entries.removeIf([](const QString& entry) { return !entry.contains(QStringLiteral("clsRecycleBin")); });
        return entries.join(QString());
    }

    long other = 0;
};

// Every kind of the account's binned rows is listed with its cleaned text,
// type, deletion date, picture and tag, checked; live rows, the other
// account's rows and days of diaries that are not the account's, not daily
// or missing are not.
TEST_F(RecycleBinTest, TheListingShowsTheAccountsBinnedRowsOfEveryKind)
{
    std::map<std::pair<Kind, QString>, QString> expected;  // kind and tag → item text
    for (int k = 0; k < clsRecycleBin::DiaryDay; ++k) {
        const Kind kind = static_cast<Kind>(k);
        const qint64 key = add(kind, user, QStringLiteral("Two\r\nwords\tof %1").arg(k), true);
        expected[{kind, tagOf(kind, key)}] = QStringLiteral("Two wordsof %1").arg(k);
        add(kind, user, QStringLiteral("live"), false);
        add(kind, other, QStringLiteral("foreign"), true);
    }
    const qint64 day = add(clsRecycleBin::DiaryDay, user, kDay, true);
    expected[{clsRecycleBin::DiaryDay, tagOf(clsRecycleBin::DiaryDay, day)}] =
        modDeclarations::FormatGeneralDate(db::Value(kDay)) + QStringLiteral(" From Journal");
    add(clsRecycleBin::DiaryDay, user, QStringLiteral("2026-03-05 00:00:00"), false);
    add(clsRecycleBin::DiaryDay, other, kDay, true, QStringLiteral("ddBob"));
    // A text without value and a row without a deletion date are items too.
    const qint64 bare = add(clsRecycleBin::Goal, user, QString(), true);
    db().execute(QStringLiteral("UPDATE GOAL_MANAGER SET GoalName = NULL, DateDelete = NULL WHERE EntryID = ?"),
                 {bare});
    expected[{clsRecycleBin::Goal, tagOf(clsRecycleBin::Goal, bare)}] = QString();
    // A daily diary whose table is missing lists nothing and stops nothing.
    addDiary(QStringLiteral("Lost"), true);

    show();

    EXPECT_EQ(binLog(), QString());
    ASSERT_EQ(list()->ListItems().Count(), static_cast<int>(expected.size()));
    for (const auto& [which, text] : expected) {
        const auto& [kind, tag] = which;
        SCOPED_TRACE(typeText(kind).toStdString() + " " + tag.toStdString());
        const ui::ListItem* item = itemOf(kind, tag);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Text(), text);
        const bool undated = kind == clsRecycleBin::Goal && tag == tagOf(clsRecycleBin::Goal, bare);
        EXPECT_EQ(item->SubItems(2), undated ? QString() : deletedText());
        EXPECT_EQ(item->Icon(), clsRecycleBin::Info(kind).icon);
        EXPECT_EQ(item->SmallIcon(), clsRecycleBin::Info(kind).icon);
        EXPECT_TRUE(item->Checked());
    }
    ASSERT_EQ(list()->ColumnHeaders().Count(), 3);
    const char* captions[] = {"Item Description", "Type", "Deleted Date"};
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(list()->ColumnHeaders().Item(c)->Text(), captions[c - 1]);
    EXPECT_EQ(list()->ColumnHeaders().Item(3)->Alignment(), ui::lvwColumnRight);
    EXPECT_EQ(list()->View(), ui::lvwReport);
}

// An account with more daily diaries than the engine joins selects in one
// statement still has every diary's days listed, each under its own name;
// the check finds a day in the last diary alone.
TEST_F(RecycleBinTest, EveryDailyDiaryOfAManyDiaryAccountIsListed)
{
    constexpr int kDiaries = 520;
    {
        db::Transaction transaction(db());
        for (int i = 0; i < kDiaries; ++i) {
            const QString table = QStringLiteral("ddMany%1").arg(i);
            db().copyTableStructure(QStringLiteral("Diary_Template_Day"), table);
            db().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                        "DeletedIs) VALUES (?, ?, ?, 1, ?)"),
                         {user, QStringLiteral("Diary '%1'").arg(i), table, i % 2});
        }
        transaction.commit();
    }
    add(clsRecycleBin::DiaryDay, user, kDay, true, QStringLiteral("ddMany%1").arg(kDiaries - 1));
    show();
    EXPECT_EQ(picture(), "BIN_FULL");
    for (int i = 0; i < kDiaries - 1; ++i)
        add(clsRecycleBin::DiaryDay, user, kDay, true, QStringLiteral("ddMany%1").arg(i));
    change(3);
    change(10);

    ASSERT_EQ(list()->ListItems().Count(), kDiaries);
    for (const int i : {0, 199, 200, kDiaries - 1}) {
        SCOPED_TRACE(i);
        ui::ListItem* item = itemOf(clsRecycleBin::DiaryDay, QStringLiteral("ddMany%1|1").arg(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Text(),
                  modDeclarations::FormatGeneralDate(db::Value(kDay)) + QStringLiteral(" From Diary '%1'").arg(i));
    }
    EXPECT_EQ(binLog(), QString());
}

// The log-in check shows the full bin as soon as one source holds a row of
// the account and reads no source after it; with nothing in the bin the
// picture stays empty and no list is built.
TEST_F(RecycleBinTest, TheLogInCheckStopsAtTheFirstRowFound)
{
    const struct {
        const char* trace;
        std::function<void()> arrange;
        const char* picture;
    } cases[] = {
        {"nothing deleted", [] {}, "BIN_EMPTY"},
        {"only another account's", [this] { add(clsRecycleBin::StickyNote, other, "x", true); }, "BIN_EMPTY"},
        {"one goal", [this] { add(clsRecycleBin::Goal, user, "x", true); }, "BIN_FULL"},
        {"one day", [this] { add(clsRecycleBin::DiaryDay, user, kDay, true); }, "BIN_FULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        for (const char* table : {"NOTES", "LISTS", "CONTACTS", "GOAL_MANAGER", "HBox", "TEXT_STYLES", "ddJournal"})
            db().execute(QStringLiteral("DELETE FROM %1 WHERE PendingDelete <> 0").arg(QLatin1String(table)));
        c.arrange();
        main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"), QStringLiteral("BIN_EMPTY"));
        gRecycleBin = std::make_unique<clsRecycleBin>();
        gRecycleBin->lvwBin = list();
        gRecycleBin->DisplayItems(true);
        EXPECT_EQ(picture(), c.picture);
        EXPECT_EQ(gRecycleBin->BinFullIs(), QString::fromLatin1(c.picture) == QLatin1String("BIN_FULL") ? 1 : 0);
        EXPECT_EQ(list()->ListItems().Count(), 0);
        EXPECT_EQ(list()->ColumnHeaders().Count(), 0);
    }

    // With a goal found, the safe, the text styles and the days are never
    // read: were they, their missing tables would be logged.
    add(clsRecycleBin::Goal, user, "x", true);
    for (const char* table : {"HBox", "TEXT_STYLES", "ddJournal"})
        db().execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    gRecycleBin->DisplayItems(true);
    EXPECT_EQ(picture(), "BIN_FULL");
    EXPECT_EQ(binLog(), QString());
    db().execute(QStringLiteral("DELETE FROM GOAL_MANAGER"));
    main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"), QStringLiteral("BIN_EMPTY"));
    gRecycleBin->DisplayItems(true);
    EXPECT_EQ(picture(), "BIN_EMPTY");
    EXPECT_TRUE(binLog().contains(QStringLiteral("clsRecycleBin.DislayItems")));
}

// Restoring or destroying the checked item of each kind changes that row
// alone: the account's other binned row, its live row and the other
// account's row stay as they were. Both tell the owning panel (made when it
// was not there yet): a restore that it reloads, a destroy that it need not;
// a restored style is offered again. A destroy leaves a reload that an
// earlier restore left owed as it was.
TEST_F(RecycleBinTest, EachKindsCheckedRowAloneIsRestoredOrDestroyed)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "restore");
        gNotes.reset();
        gLists.reset();
        gContacts.reset();
        gGoals.reset();
        gHoardbox.reset();
        gTextStyles.reset();
        struct Rows {
            Kind kind;
            qint64 take, keep, live, foreign;
        };
        std::vector<Rows> rows;
        for (int k = 0; k <= clsRecycleBin::DiaryDay; ++k) {
            const Kind kind = static_cast<Kind>(k);
            const bool day = kind == clsRecycleBin::DiaryDay;
            const QString name = destroy ? QStringLiteral("Gone") : QStringLiteral("Back");
            rows.push_back({kind, add(kind, user, day ? QStringLiteral("2026-04-01 00:00:00") : name + "Take", true),
                            add(kind, user, day ? QStringLiteral("2026-04-02 00:00:00") : name + "Keep", true),
                            add(kind, user, day ? QStringLiteral("2026-04-03 00:00:00") : name + "Live", false),
                            add(kind, other, day ? QStringLiteral("2026-04-01 00:00:00") : name + "Foreign", true,
                                QStringLiteral("ddBob"))});
        }
        // Safe entries move whatever their details hold: the bin never reads
        // them, and no key is at hand here.
        db().execute(QStringLiteral("UPDATE HBox SET Info = 'damaged, no key opens this'"));
        // A reload the notes panel still owes from an earlier restore.
        gNotes = std::make_unique<clsNotes>();
        gNotes->RecycleBinActivity(true);

        show();
        clickTool("mnuDeselectAll");
        EXPECT_EQ(checkedCount(), 0);
        for (const Rows& r : rows) toggleCheck(r.kind, r.take);
        ASSERT_EQ(checkedCount(), static_cast<int>(rows.size()));
        if (destroy) {
            clickTool("mnuEmptyBin");
        } else {
            clickTool("mnuRestore");
        }

        for (const Rows& r : rows) {
            SCOPED_TRACE(typeText(r.kind).toStdString());
            EXPECT_EQ(state(r.kind, r.take), destroy ? QStringLiteral("gone") : QStringLiteral("0 "));
            EXPECT_EQ(state(r.kind, r.keep), binned());
            EXPECT_EQ(state(r.kind, r.live), QStringLiteral("0 "));
            EXPECT_EQ(state(r.kind, r.foreign, QStringLiteral("ddBob")), binned());
            ui::ListItem* kept = itemOf(r.kind, r.keep);
            ASSERT_NE(kept, nullptr);
            EXPECT_TRUE(kept->Checked());
            EXPECT_EQ(itemOf(r.kind, r.take), nullptr);
        }
        EXPECT_TRUE(gNotes->RecycleBinActivity());
        ASSERT_TRUE(gLists && gContacts && gGoals && gHoardbox);
        EXPECT_EQ(gLists->RecycleBinActivity(), !destroy);
        EXPECT_EQ(gContacts->RecycleBinActivity(), !destroy);
        EXPECT_EQ(gGoals->RecycleBinActivity(), !destroy);
        EXPECT_EQ(gHoardbox->RecycleBinActivity(), !destroy);
        if (!destroy) {
            ASSERT_TRUE(gTextStyles);
            EXPECT_NO_THROW(gTextStyles->Item("BackTake"));
        } else {
            EXPECT_FALSE(gTextStyles);
        }
        EXPECT_EQ(list()->ListItems().Count(), static_cast<int>(rows.size()));
        EXPECT_EQ(picture(), "BIN_FULL");
        for (const char* tool : {"mnuRestore", "mnuEmptyBin", "mnuSelectAll", "mnuDeselectAll"})
            EXPECT_TRUE(toolEnabled(tool)) << tool;
        // The next round starts from an empty bin.
        for (const Rows& r : rows) {
            const auto& info = clsRecycleBin::Info(r.kind);
            const QString table = r.kind == clsRecycleBin::DiaryDay ? QStringLiteral("ddJournal") : info.table;
            db().execute(QStringLiteral("DELETE FROM %1").arg(table));
        }
    }
}

// Restoring everything empties the bin: the picture shows the empty bin
// and the four bin tools are disabled while the view tools stay enabled.
TEST_F(RecycleBinTest, RestoringEverythingEmptiesTheBinAndItsTools)
{
    const qint64 note = add(clsRecycleBin::StickyNote, user, "Note", true);
    const qint64 day = add(clsRecycleBin::DiaryDay, user, kDay, true);
    gRecycleBin->DisplayItems(true);
    show();
    ASSERT_EQ(picture(), "BIN_FULL");
    clickTool("mnuRestore");

    EXPECT_EQ(state(clsRecycleBin::StickyNote, note), "0 ");
    EXPECT_EQ(state(clsRecycleBin::DiaryDay, day), "0 ");
    EXPECT_EQ(list()->ListItems().Count(), 0);
    EXPECT_EQ(picture(), "BIN_EMPTY");
    EXPECT_EQ(gRecycleBin->BinFullIs(), 0);
    for (const char* tool : {"mnuRestore", "mnuEmptyBin", "mnuSelectAll", "mnuDeselectAll"})
        EXPECT_FALSE(toolEnabled(tool)) << tool;
    for (const char* tool : {"mnuLargeIcons", "mnuSmallIcons", "mnuList", "mnuDetails"})
        EXPECT_TRUE(toolEnabled(tool)) << tool;

    // A soft delete elsewhere shows the full bin again and the next listing
    // enables the tools.
    add(clsRecycleBin::Goal, user, "Goal", true);
    gRecycleBin->BinHasDataNow();
    EXPECT_EQ(picture(), "BIN_FULL");
    change(3);
    change(10);
    EXPECT_EQ(list()->ListItems().Count(), 1);
    EXPECT_TRUE(toolEnabled("mnuRestore"));
}

// "Empty Checked Items" destroys the checked items at once, whether or not
// the account wants deletes confirmed: the bin asks nothing.
TEST_F(RecycleBinTest, EmptyingTheBinAsksNothing)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirming account" : "account that does not confirm");
        const qint64 goal = add(clsRecycleBin::Goal, user, "Goal", true);
        gUserOptions->ConfirmDeletes(confirm);
        hook_.messages.clear();
        hook_.answers = {ui::vbNo};
        show();
        clickTool("mnuEmptyBin");
        EXPECT_TRUE(hook_.messages.empty());
        EXPECT_EQ(state(clsRecycleBin::Goal, goal), QStringLiteral("gone"));
        db().execute(QStringLiteral("DELETE FROM GOAL_MANAGER"));
    }
}

// A row that cannot be written halfway through a run undoes the whole run:
// every checked row is as it was, nothing is reported restored to a panel,
// and the user is told that nothing changed.
TEST_F(RecycleBinTest, AFailureHalfwayUndoesTheWholeRun)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "restore");
        gGoals.reset();
        hook_.messages.clear();
        const qint64 first = add(clsRecycleBin::Goal, user, "First", true);
        const qint64 second = add(clsRecycleBin::Goal, user, "Second", true);
        const qint64 third = add(clsRecycleBin::Goal, user, "Third", true);
        db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON GOAL_MANAGER WHEN OLD.GoalName = 'Second' "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(destroy ? QStringLiteral("DELETE") : QStringLiteral("UPDATE")));
        gUserOptions->ConfirmDeletes(false);
        show();
        clickTool(destroy ? "mnuEmptyBin" : "mnuRestore");

        for (const qint64 key : {first, second, third}) EXPECT_EQ(state(clsRecycleBin::Goal, key), binned());
        EXPECT_FALSE(gGoals && gGoals->RecycleBinActivity());
        EXPECT_EQ(list()->ListItems().Count(), 3);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(destroy ? QStringLiteral("Nothing was destroyed")
                                                              : QStringLiteral("Nothing was restored")));
        db().execute(QStringLiteral("DROP TRIGGER refuse"));
        db().execute(QStringLiteral("DELETE FROM GOAL_MANAGER"));
    }
}

// A restore that would give a diary a second live entry for a date, or the
// account a second style of a name (whatever its case), leaves that item in
// the bin and says which; the rest of the run is restored.
TEST_F(RecycleBinTest, RestoringADuplicateLeavesItInTheBin)
{
    add(clsRecycleBin::DiaryDay, user, QStringLiteral("2026-03-04 00:00:00"), false);
    const qint64 sameDay = add(clsRecycleBin::DiaryDay, user, QStringLiteral("2026-03-04 00:00:00"), true);
    const qint64 freeDay = add(clsRecycleBin::DiaryDay, user, QStringLiteral("2026-03-05 00:00:00"), true);
    add(clsRecycleBin::TextStyle, user, QStringLiteral("Heading"), false);
    const qint64 sameStyle = add(clsRecycleBin::TextStyle, user, QStringLiteral("HEADING"), true);
    const qint64 twinA = add(clsRecycleBin::TextStyle, user, QStringLiteral("Twin"), true);
    const qint64 twinB = add(clsRecycleBin::TextStyle, user, QStringLiteral("Twin"), true);
    // Another account's style of the name is no obstacle.
    add(clsRecycleBin::TextStyle, other, QStringLiteral("Fresh"), false);
    const qint64 fresh = add(clsRecycleBin::TextStyle, user, QStringLiteral("Fresh"), true);
    show();
    clickTool("mnuRestore");

    EXPECT_EQ(state(clsRecycleBin::DiaryDay, sameDay), binned());
    EXPECT_EQ(state(clsRecycleBin::DiaryDay, freeDay), "0 ");
    EXPECT_EQ(state(clsRecycleBin::TextStyle, sameStyle), binned());
    EXPECT_EQ(state(clsRecycleBin::TextStyle, fresh), "0 ");
    // Of two binned styles of one name, one comes back.
    EXPECT_NE(state(clsRecycleBin::TextStyle, twinA), state(clsRecycleBin::TextStyle, twinB));
    EXPECT_EQ(list()->ListItems().Count(), 3);
    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString told = hook_.messages[0].prompt;
    EXPECT_TRUE(told.contains(QStringLiteral("HEADING")));
    EXPECT_TRUE(told.contains(QStringLiteral("Twin")));
    EXPECT_TRUE(told.contains(modDeclarations::FormatGeneralDate(db::Value(kDay)) + QStringLiteral(" From Journal")));
    EXPECT_FALSE(told.contains(QStringLiteral("Fresh")));
}

// UndeleteItem changes only the account's binned row its tag names: a day
// tag names one of the account's daily diaries that exists; other accounts'
// rows, live rows, free-form or foreign tables and forged names change
// nothing.
TEST_F(RecycleBinTest, UndeleteItemTouchesOnlyTheAccountsKeyedBinnedRow)
{
    db().execute(QStringLiteral("INSERT INTO ddJournal (DayID, DateVal, PendingDelete, DateDelete) VALUES "
                                "(41, '2026-01-01 00:00:00', 1, ?), (42, '2026-01-02 00:00:00', 1, ?), "
                                "(43, '2026-01-03 00:00:00', 1, ?)"),
                 {kDeleted, kDeleted, kDeleted});
    const qint64 foreignGoal = add(clsRecycleBin::Goal, other, "Foreign", true);
    const qint64 liveGoal = add(clsRecycleBin::Goal, user, "Live", false);
    const qint64 foreignDay = add(clsRecycleBin::DiaryDay, other, kDay, true, QStringLiteral("ddBob"));
    db().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddLoose"));
    db().execute(QStringLiteral("INSERT INTO ddLoose (DayID, DateVal, PendingDelete) VALUES (1, ?, 1)"), {kDay});
    const QString snapshot = QStringLiteral(
        "SELECT (SELECT group_concat(DayID || ':' || PendingDelete) FROM ddJournal) || '/' || "
        "(SELECT group_concat(EntryID || ':' || PendingDelete) FROM GOAL_MANAGER) || '/' || "
        "(SELECT group_concat(DayID || ':' || PendingDelete) FROM ddBob) || '/' || "
        "(SELECT group_concat(DayID || ':' || PendingDelete) FROM ddLoose)");
    const QString before = db().scalar(snapshot).asText();
    const struct {
        QString tag;
        QString type;
    } untouched[] = {
        {QString::number(foreignGoal), QStringLiteral("Goal")},
        {QString::number(liveGoal), QStringLiteral("GOAL")},
        {QStringLiteral("ddBob|") + QString::number(foreignDay), QStringLiteral("Daily Diary Entry")},
        {QStringLiteral("ddLoose|1"), QStringLiteral("Daily Diary Entry")},
        {QStringLiteral("ddLost|1"), QStringLiteral("Daily Diary Entry")},
        {QStringLiteral("ddJournal WHERE 1 = 1 --|42"), QStringLiteral("Daily Diary Entry")},
        {QStringLiteral("ddJournal|42 OR 1 = 1"), QStringLiteral("Daily Diary Entry")},
        {QStringLiteral("42"), QStringLiteral("Daily Diary Entry")},
        {QStringLiteral("1 OR 1 = 1"), QStringLiteral("Goal")},
        {QString::number(foreignGoal), QStringLiteral("Scrapbook")},
    };
    addDiary(QStringLiteral("Lost"), true);
    for (const bool destroy : {false, true})
        for (const auto& c : untouched) {
            SCOPED_TRACE(c.tag.toStdString());
            gRecycleBin->UndeleteItem(c.tag, c.type, destroy);
            EXPECT_EQ(db().scalar(snapshot).asText(), before);
        }
    EXPECT_TRUE(binLog().contains(clsErrors::GetErrorDescription(5)));

    // Type texts match whatever their case.
    gRecycleBin->UndeleteItem(QStringLiteral("ddJournal|42"), QStringLiteral("daily diary entry"), true);
    EXPECT_EQ(state(clsRecycleBin::DiaryDay, 41), binned());
    EXPECT_EQ(state(clsRecycleBin::DiaryDay, 42), "gone");
    EXPECT_EQ(state(clsRecycleBin::DiaryDay, 43), binned());
    gRecycleBin->UndeleteItem(QStringLiteral("ddJournal|43"), QStringLiteral("Daily Diary Entry"), false);
    EXPECT_EQ(state(clsRecycleBin::DiaryDay, 43), "0 ");
}

// The list's mouse and keys: a right-button release opens the bin's popup
// whose "Uncheck All" unchecks every item, a left release opens nothing,
// a header click sorts by that column, and the space bar flips a check
// box; a cleared check box keeps its item in the bin through a restore,
// after which it is listed checked again.
TEST_F(RecycleBinTest, TheListAnswersMouseAndKeys)
{
    const qint64 note = add(clsRecycleBin::StickyNote, user, "Zulu", true);
    const qint64 goal = add(clsRecycleBin::Goal, user, "Alpha", true);
    const qint64 style = add(clsRecycleBin::TextStyle, user, "Mike", true);
    show();
    QStringList popups;
    QObject::connect(main->abBin, &ui::CommandBar::PopupShown,
                     [&](ui::CommandBarBand* band, const QPoint&) { popups << band->Name(); });

    QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, pointOf(*itemOf(clsRecycleBin::Goal, goal)));
    EXPECT_TRUE(popups.isEmpty());
    QTest::mouseClick(pane()->viewport(), Qt::RightButton, {}, pointOf(*itemOf(clsRecycleBin::Goal, goal)));
    ASSERT_EQ(popups, QStringList{QStringLiteral("popupRightMenu")});
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(clickPopupItem(menu, QStringLiteral("mnuDeselectAll")));
    EXPECT_EQ(checkedCount(), 0);
    clickTool("mnuSelectAll");
    EXPECT_EQ(checkedCount(), 3);

    // Sorting by the type column.
    auto* tree = qobject_cast<QTreeView*>(pane());
    ASSERT_NE(tree, nullptr);
    QHeaderView* header = tree->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2));
    auto types = [this] {
        QStringList shown;
        for (int i = 1; i <= list()->ListItems().Count(); ++i) shown << list()->ListItems().Item(i)->SubItems(1);
        return shown;
    };
    // The list was ascending: the first click turns the order.
    EXPECT_EQ(types(), (QStringList{"Text Style", "Sticky Note", "Goal"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2));
    EXPECT_EQ(types(), (QStringList{"Goal", "Sticky Note", "Text Style"}));

    toggleCheck(clsRecycleBin::StickyNote, note);
    EXPECT_FALSE(itemOf(clsRecycleBin::StickyNote, note)->Checked());
    clickTool("mnuRestore");
    EXPECT_EQ(state(clsRecycleBin::StickyNote, note), binned());
    EXPECT_EQ(state(clsRecycleBin::Goal, goal), "0 ");
    EXPECT_EQ(state(clsRecycleBin::TextStyle, style), "0 ");
    ASSERT_EQ(list()->ListItems().Count(), 1);
    EXPECT_TRUE(list()->ListItems().Item(1)->Checked());
}

// The view comes from the bar's check marks over the saved layout; with
// none checked it is the details view, whose tool becomes checked; the
// view tools switch it.
TEST_F(RecycleBinTest, TheViewFollowsTheBar)
{
    add(clsRecycleBin::Goal, user, "Goal", true);
    show();
    EXPECT_EQ(list()->View(), ui::lvwReport);
    clickTool("mnuList");
    EXPECT_EQ(list()->View(), ui::lvwList);
    // The details view saved, the list tool checked: the list view wins.
    list()->SetView(ui::lvwReport);
    modDeclarations::SaveListViewSettings(*list());
    change(3);
    change(10);
    EXPECT_EQ(list()->View(), ui::lvwList);

    for (const char* tool : {"mnuLargeIcons", "mnuSmallIcons", "mnuList", "mnuDetails"})
        main->abBin->FindTool(QString::fromLatin1(tool))->SetChecked(false);
    change(3);
    change(10);
    EXPECT_EQ(list()->View(), ui::lvwReport);
    EXPECT_TRUE(main->abBin->FindTool(QStringLiteral("mnuDetails"))->Checked());

    // The bar's layout reset brings the shipped layout back, ticks included.
    clickTool("mnuSmallIcons");
    main->abBin->RequestReset();
    EXPECT_TRUE(main->abBin->FindTool(QStringLiteral("mnuDetails"))->Checked());
    EXPECT_FALSE(main->abBin->FindTool(QStringLiteral("mnuSmallIcons"))->Checked());

    // A tool the bin does not know shows its name and changes nothing;
    // names are compared as written.
    hook_.messages.clear();
    for (const char* name : {"mnuNoSuchTool", "MNURESTORE"}) gRecycleBin->ToolClick(QString::fromLatin1(name));
    ASSERT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages[0].prompt, "mnuNoSuchTool");
    EXPECT_EQ(hook_.messages[1].prompt, "MNURESTORE");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT PendingDelete FROM GOAL_MANAGER")).toLong(), 1);
}

// Files made before the bin's indexes get them at connection: each bin
// table, the day template and every daily diary's table, which the check's
// statements then use.
TEST_F(RecycleBinTest, OlderFilesGetTheBinIndexes)
{
    const QString binIndexes = QStringLiteral("SELECT group_concat(name, '|') FROM sqlite_master WHERE type = 'index' "
                                              "AND sql LIKE '%WHERE PendingDelete <> 0%'");
    const QStringList dropped = db().scalar(binIndexes).asText().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // The schema and the day tables copied from the template carry them.
    EXPECT_EQ(dropped.size(), 9);
    for (const QString& name : dropped) db().execute(QStringLiteral("DROP INDEX \"%1\"").arg(name));

    clsRecycleBin::AddMissingIndexes(db());
    clsRecycleBin::AddMissingIndexes(db());

    for (const char* table :
         {"NOTES", "LISTS", "CONTACTS", "GOAL_MANAGER", "HBox", "TEXT_STYLES", "Diary_Template_Day", "ddJournal",
          "ddBob"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                                             "tbl_name = ? AND sql LIKE '%WHERE PendingDelete <> 0%'"),
                              {QString::fromLatin1(table)})
                      .toLong(),
                  1);
    }
    // The check's statements read those indexes.
    auto plan = [](const char* sql) {
        QString text;
        sqlite3_stmt* statement = nullptr;
        const QByteArray explain = QByteArray("EXPLAIN QUERY PLAN ") + sql;
        if (sqlite3_prepare_v2(db().handle(), explain.constData(), -1, &statement, nullptr) != SQLITE_OK) return text;
        while (sqlite3_step(statement) == SQLITE_ROW)
            text += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
        sqlite3_finalize(statement);
        return text;
    };
    EXPECT_TRUE(plan("SELECT 1 FROM NOTES WHERE UserID = ? AND PendingDelete <> 0 LIMIT 1").contains("InBin"));
    const QString dayIndex = db().scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                                        "tbl_name = 'ddJournal' AND sql LIKE '%WHERE PendingDelete%'"))
                                 .asText();
    EXPECT_TRUE(plan("SELECT 1 FROM ddJournal WHERE PendingDelete <> 0 LIMIT 1").contains(dayIndex))
        << dayIndex.toStdString();
    EXPECT_EQ(binLog(), QString());
}

} // namespace
