/*
 * Tests OutputDiary, which turns a whole diary into a list of rich texts, one for each day or
 * item, behind an empty entry 0. SetUp stores a daily and a free-form diary, gives each its table
 * and adds one rating. A test then adds days, or items with a tree to hang them in, and compares
 * the output, stripped of formatting by plain(), with the expected text. A diary with nothing to
 * show must give no list at all.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsRatings.h"
#include "editor/frmRTF.h"
#include "platform/os/DateText.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "support/TwoAccountsFixture.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Ann's daily diary "Journal" and free-form diary "Notebook" with their
// tables, and her ratings.
class DiaryOutputTest : public TwoAccountsFixture {
protected:
    void SetUp() override
    {
        TwoAccountsFixture::SetUp();
        journal = addDiary(QStringLiteral("Journal"), QStringLiteral("ddJournal"), true);
        notebook = addDiary(QStringLiteral("Notebook"), QStringLiteral("ffNotebook"), false);
        // addDiary writes the DIARY_MANAGER row only, so the tables that addDay and addItem fill
        // have to be made here, under the names used in their SQL.
        database().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddJournal"));
        database().copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), QStringLiteral("ffNotebook"));
        database().execute(QStringLiteral("INSERT INTO USER_RATINGS (UserID, RatingsDescription, ColorCode, "
                                          "PendingDelete) VALUES (?, 'Good', 255, 0)"),
                           {user});
        good = static_cast<long>(database().lastInsertId());
        gRatings = std::make_unique<clsRatings>();
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
    }

    db::Database& database() { return *gDBC->Database(); }
    long addDiary(const QString& name, const QString& table, bool daily)
    {
        database().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                          "DeletedIs) VALUES (?, ?, ?, ?, 0)"),
                           {user, name, table, daily});
        return static_cast<long>(database().lastInsertId());
    }
    // The space after \ansi ends that control word; without it the first letters of the body would
    // be read as part of it.
    static QString rtf(const QString& body) { return QStringLiteral("{\\rtf1\\ansi ") + body + QStringLiteral("}"); }
    // Keywords go into the Caption column. DateCreated is the day before the entry's date, so that
    // a mix-up of the two would show: the entry for 1 March 2026 was created on 28 February.
    // Without an update time the column gets an empty value.
    void addDay(const QDate& date, const QString& entry, const db::Value& rating, const db::Value& notes,
                const QString& keywords, bool binned = false, const db::Value& updated = QDateTime())
    {
        database().execute(QStringLiteral("INSERT INTO ddJournal (DateVal, DiaryEntry, CleanText, Caption, Notes, "
                                          "RatingID, DateCreated, DateUpdated, PendingDelete) "
                                          "VALUES (?, ?, 'x', ?, ?, ?, ?, ?, ?)"),
                           {os::isoText(date), entry, keywords, notes, rating, os::isoText(date.addDays(-1)),
                            updated.isNull() ? db::Value() : updated, binned});
    }
    void addItem(const QString& key, const QString& text, const QDateTime& created, const QString& entry)
    {
        database().execute(QStringLiteral("INSERT INTO ffNotebook (NodeKey, NodeText, DiaryEntry, DateCreated, "
                                          "DateUpdated) VALUES (?, ?, ?, ?, ?)"),
                           {key, text, entry, os::isoText(created), os::isoText(created)});
    }
    // Each line is a parent key, a comma, a caption, a bar and the node's own key; the root line
    // has no parent.
    void setTree(const QString& treeData)
    {
        database().execute(QStringLiteral("INSERT INTO DIARY_TREE_STRUCTURE (DiaryID, TreeData) VALUES (?, ?)"),
                           {notebook, treeData});
    }
    static QString general(const QDate& date) { return os::generalDate(QDateTime(date, QTime(0, 0))); }
    static QString general(const QDateTime& when) { return os::generalDate(when); }
    // The plain text of each entry after entry 0, which must be empty.
    static QStringList plain(const std::optional<QStringList>& entries)
    {
        // No list gives no texts, so a missing output fails the comparison instead of being
        // dereferenced. For an empty list value(0) gives an empty string, where at(0) would be out
        // of range.
        QStringList texts;
        if (!entries) return texts;
        EXPECT_TRUE(entries->value(0).isEmpty());
        for (qsizetype i = 1; i < entries->size(); ++i) texts << modDeclarations::StripRTF(entries->at(i));
        return texts;
    }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }

    long journal = 0, notebook = 0, good = 0;
};

TEST_F(DiaryOutputTest, DaysComeOldestFirstWithTheirLabelledLines)
{
    // The days go in as 3, 2, 1 and 4 March, so neither the order of insertion nor its reverse can
    // pass for the order of dates.
    const QDate march3(2026, 3, 3), march1(2026, 3, 1), march2(2026, 3, 2), march4(2026, 3, 4);
    const QDateTime updated(QDate(2026, 3, 5), QTime(14, 30));
    addDay(march3, rtf(QStringLiteral("Third day")), good, rtf(QStringLiteral("A note")), QStringLiteral("sun, sea"),
           false, updated);
    addDay(march2, rtf(QStringLiteral("In the bin")), good, QString(), QString(), true);
    addDay(march1, rtf(QStringLiteral("First line\\par Second line")), 4242, db::Value(), QString());
    addDay(march4, QString(), db::Value(), QStringLiteral("plain note"), QStringLiteral("empty"));

    const auto output = gDiaryMgr->OutputDiary(journal);
    ASSERT_TRUE(output.has_value());
    // 2 March is in the bin and missing from the list. Nothing separates the notes from the entry,
    // so "A note" and "Third day" read "A noteThird day", and each text ends in two line breaks.
    EXPECT_EQ(plain(output),
              (QStringList{
                  // An unknown rating and no notes: the entry follows "Notes: " directly.
                  QStringLiteral("Date: ") + general(march1) + kCrLf + QStringLiteral("Rating: ") + kCrLf +
                      QStringLiteral("Date Created: ") + general(march1.addDays(-1)) + kCrLf +
                      QStringLiteral("Date Updated: ") + kCrLf + QStringLiteral("Keywords: ") + kCrLf +
                      QStringLiteral("Notes: First line") + kCrLf + QStringLiteral("Second line") + kCrLf + kCrLf,
                  QStringLiteral("Date: ") + general(march3) + kCrLf + QStringLiteral("Rating: Good") + kCrLf +
                      QStringLiteral("Date Created: ") + general(march3.addDays(-1)) + kCrLf +
                      QStringLiteral("Date Updated: ") + general(updated) + kCrLf +
                      QStringLiteral("Keywords: sun, sea") + kCrLf + QStringLiteral("Notes: A noteThird day") + kCrLf +
                      kCrLf,
                  QStringLiteral("Date: ") + general(march4) + kCrLf + QStringLiteral("Rating: ") + kCrLf +
                      QStringLiteral("Date Created: ") + general(march4.addDays(-1)) + kCrLf +
                      QStringLiteral("Date Updated: ") + kCrLf + QStringLiteral("Keywords: empty") + kCrLf +
                      QStringLiteral("Notes: plain note") + kCrLf + kCrLf,
              }));
    // If general() dropped the time of day, the expected text above would lack it too; this makes
    // sure that 14:30 shows as 2:30.
    EXPECT_TRUE(general(updated).contains(QStringLiteral("2:30")));
    // The scratch window is gone again.
    EXPECT_EQ(ui::loadedInstance<frmRTF>(), nullptr);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(DiaryOutputTest, TheEntryKeepsItsFormattingAndTheLabelsStayPlain)
{
    addDay(QDate(2026, 3, 1), rtf(QStringLiteral("Plain {\\b Strong} end")), good, QString(), QString());
    const auto output = gDiaryMgr->OutputDiary(journal);
    ASSERT_TRUE(output.has_value());
    ASSERT_EQ(output->size(), 2);
    ui::RichTextBox box;
    box.SetTextRTF(output->at(1));
    // Find selects what it finds, and SelBold reads that selection. The ASSERT matters because
    // without a match SelBold would answer for some other text.
    ASSERT_GE(box.Find(QStringLiteral("Strong")), 0);
    EXPECT_EQ(box.SelBold(), true);
    ASSERT_GE(box.Find(QStringLiteral("Keywords")), 0);
    EXPECT_EQ(box.SelBold(), false);
}

TEST_F(DiaryOutputTest, NothingToOutputGivesNoList)
{
    EXPECT_FALSE(gDiaryMgr->OutputDiary(journal).has_value()) << "no day";
    addDay(QDate(2026, 3, 1), rtf(QStringLiteral("binned")), good, QString(), QString(), true);
    EXPECT_FALSE(gDiaryMgr->OutputDiary(journal).has_value()) << "every day in the bin";
    // A tree with a single folder, while ffNotebook has no row at all.
    setTree(QStringLiteral(",Free-Form Diary|R1\r\nR1,New Folder|Ch1\r\n"));
    EXPECT_FALSE(gDiaryMgr->OutputDiary(notebook).has_value()) << "no item ever opened";
    // Nothing to output is a normal result and is not logged. This has to be checked before the
    // unknown ID below, which is logged.
    EXPECT_TRUE(errorLog().isEmpty());

    EXPECT_FALSE(gDiaryMgr->OutputDiary(987654).has_value());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("clsDiaryMgr.OutputDiary")));
    EXPECT_EQ(ui::loadedInstance<frmRTF>(), nullptr);
}

TEST_F(DiaryOutputTest, ItemsComeInTheOrderTheyWereMadeWhileTheyAreInTheTree)
{
    // Rome and Ideas are in the tree; Old was deleted with its folder; Lost
    // hangs under a folder the tree no longer has.
    setTree(QStringLiteral(",Free-Form Diary|R1\r\n"
                           "R1,New Folder|Ch1\r\n"
                           "Ch1,Ideas%|Ch45\r\n"
                           "R1,Trips|Ch77\r\n"
                           "Ch77,Rome, the city%|Ch903\r\n"
                           "Ch500,Lost%|Ch501\r\n"));
    const QDateTime first(QDate(2026, 1, 2), QTime(8, 0));
    // Creation days run Lost 2, Old 3, Rome 4 and Ideas 5 January, but Ideas is inserted first and
    // also stands first in the tree. Rome coming out ahead of Ideas is therefore due to the dates.
    addItem(QStringLiteral("Ch45"), QStringLiteral("Ideas"), first.addDays(3), rtf(QStringLiteral("Many ideas")));
    addItem(QStringLiteral("Ch12"), QStringLiteral("Old"), first.addDays(1), rtf(QStringLiteral("Deleted text")));
    // The row says "Rome", the tree "Rome, the city%". The expected label is "Item: Rome", so the
    // text comes from the row, and the comma in the caption must not upset the reading of the tree
    // line.
    addItem(QStringLiteral("Ch903"), QStringLiteral("Rome"), first.addDays(2), rtf(QStringLiteral("Colosseum")));
    addItem(QStringLiteral("Ch501"), QStringLiteral("Lost"), first, rtf(QStringLiteral("Orphan")));
    // Keys are compared with letter case. If ch45 were taken for Ch45, this item, as old as Lost,
    // would show up in front of Rome.
    addItem(QStringLiteral("ch45"), QStringLiteral("Other case"), first, rtf(QStringLiteral("Not this key")));

    const auto output = gDiaryMgr->OutputDiary(notebook);
    ASSERT_TRUE(output.has_value());
    // Items have no lines for rating, keywords or notes, and end in one line break, not two as
    // days do.
    EXPECT_EQ(plain(output),
              (QStringList{QStringLiteral("Item: Rome") + kCrLf + QStringLiteral("Date Created: ") +
                               general(first.addDays(2)) + kCrLf + QStringLiteral("Date Updated: ") +
                               general(first.addDays(2)) + kCrLf + QStringLiteral("DiaryEntry: Colosseum") + kCrLf,
                           QStringLiteral("Item: Ideas") + kCrLf + QStringLiteral("Date Created: ") +
                               general(first.addDays(3)) + kCrLf + QStringLiteral("Date Updated: ") +
                               general(first.addDays(3)) + kCrLf + QStringLiteral("DiaryEntry: Many ideas") + kCrLf}));
    EXPECT_EQ(ui::loadedInstance<frmRTF>(), nullptr);
}

} // namespace
