/*
 * Exercises a recordset from the caller's side: moving the cursor, reading fields by name or
 * index, and changing rows through Edit or AddNew followed by Update. The tests lean on the same
 * starting rows, Ada, Blaise and Carl with keys 1 to 3, so positions and keys are written out as
 * plain numbers. Misuse is checked by the error number it raises. Writes are read back with a
 * separate scalar query on the connection, which shows that they reached the table and not just
 * the recordset's own copy of the row.
 */
#include "DatabaseFixture.h"

using db::Value;

TEST_F(DatabaseTest, WalksRowsWithBeginningAndEndMarks)
{
    auto rs = open(QStringLiteral("SELECT * FROM People ORDER BY PersonID"));
    EXPECT_FALSE(rs->IsBOF());
    EXPECT_FALSE(rs->IsEOF());
    // The count covers the whole result at once, before the cursor has gone past the first row.
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).asText(), "Ada");
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).asText(), "Carl");
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
    // The end mark is one step past the last row. Reaching it is allowed, but stepping further or
    // reading a field there raises NoCurrentRecord.
    EXPECT_EQ(errorNumberOf([&] { rs->MoveNext(); }), db::NoCurrentRecord);
    EXPECT_EQ(errorNumberOf([&] { (void)rs->Fields(QStringLiteral("Name")); }), db::NoCurrentRecord);
    // Stepping back from the end mark lands on the last row, not on the one before it.
    rs->MovePrevious();
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).asText(), "Carl");
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->IsBOF());
    // With rows present only one mark is set at a time; both together mean an empty result, as the
    // next test shows.
    EXPECT_FALSE(rs->IsEOF());
    EXPECT_EQ(errorNumberOf([&] { rs->MovePrevious(); }), db::NoCurrentRecord);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).asText(), "Ada");
}

TEST_F(DatabaseTest, EmptyResultIsAtBothEnds)
{
    auto rs = open(QStringLiteral("SELECT * FROM People WHERE Age > 200"));
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(rs->RecordCount(), 0);
    // Even the absolute moves raise an error on an empty result, so callers have to test IsEOF
    // before MoveFirst or MoveLast.
    EXPECT_EQ(errorNumberOf([&] { rs->MoveFirst(); }), db::NoCurrentRecord);
    EXPECT_EQ(errorNumberOf([&] { rs->MoveLast(); }), db::NoCurrentRecord);
    EXPECT_EQ(errorNumberOf([&] { rs->Edit(); }), db::NoCurrentRecord);
}

TEST_F(DatabaseTest, FieldsByNameIgnoreCaseAndKeepNullApartFromEmpty)
{
    auto rs = open(QStringLiteral("SELECT * FROM People ORDER BY PersonID"));
    EXPECT_EQ(rs->Fields(QStringLiteral("nAmE")).asText(), "Ada");
    EXPECT_EQ(rs->Fields(QStringLiteral("AGE")).toLong(), 36);
    EXPECT_TRUE(rs->Fields(QStringLiteral("Active")).toBool());
    EXPECT_EQ(rs->Fields(QStringLiteral("Active")).asText(), "True");
    EXPECT_EQ(rs->Fields(QStringLiteral("Born")).toDateTime(), QDateTime(QDate(1815, 12, 10), QTime(0, 0)));
    EXPECT_EQ(rs->Fields(QStringLiteral("Colour")).toLong(), -2147483643LL);

    // Ada's note is an empty string and Blaise's is null. The two must stay distinct through the
    // recordset, since only the null makes the strict conversions fail.
    const Value empty = rs->Fields(QStringLiteral("Note"));
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.toText(), "");

    rs->MoveNext();
    const Value null = rs->Fields(QStringLiteral("Note"));
    EXPECT_TRUE(null.isNull());
    // asText turns null into an empty string, while toText and toDateTime raise InvalidUseOfNull.
    // Use isNull where the difference matters, because asText hides it.
    EXPECT_EQ(null.asText(), "");
    EXPECT_EQ(errorNumberOf([&] { (void)null.toText(); }), db::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([&] { (void)rs->Fields(QStringLiteral("Born")).toDateTime(); }), db::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([&] { (void)rs->Fields(QStringLiteral("Nickname")); }), db::ItemNotFound);

    EXPECT_EQ(rs->FieldCount(), 7);
    EXPECT_EQ(rs->FieldName(1), "Name");
    EXPECT_EQ(rs->Fields(1).asText(), "Blaise");
    // Indexes start at 0, so seven fields run from 0 to 6, and 7 is the first one out of range.
    EXPECT_EQ(errorNumberOf([&] { (void)rs->Fields(7); }), db::ItemNotFound);
}

TEST_F(DatabaseTest, SnapshotRefusesChanges)
{
    auto rs = open(QStringLiteral("SELECT * FROM People"), db::RecordsetKind::Snapshot);
    EXPECT_EQ(errorNumberOf([&] { rs->Edit(); }), db::ReadOnlyRecordset);
    EXPECT_EQ(errorNumberOf([&] { rs->AddNew(); }), db::ReadOnlyRecordset);
    EXPECT_EQ(errorNumberOf([&] { rs->Delete(); }), db::ReadOnlyRecordset);
    // No edit is open here, yet the error is ReadOnlyRecordset and not NoEditInProgress: on a
    // snapshot the read-only refusal comes first.
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("Name")) = QStringLiteral("Eve"); }), db::ReadOnlyRecordset);
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT count(*) FROM People")).toLong(), 3);
}

// Only Name is assigned, so the other fields of the new row show what the table supplies: a key,
// defaults for Active and Colour, and null for Age.
TEST_F(DatabaseTest, AddNewGivesTheKeyAndTheColumnDefaults)
{
    auto rs = open(QStringLiteral("SELECT * FROM People ORDER BY PersonID"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Name")) = QStringLiteral("Dora");
    rs->Update();
    EXPECT_EQ(rs->LastAddedKey(), 4);
    // The row that was current stays current; the new row is the last one.
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).asText(), "Ada");
    // The new row joins the open recordset without running the query again, and the count rises
    // from 3 to 4.
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(QStringLiteral("PersonID")).toLong(), 4);
    EXPECT_FALSE(rs->Fields(QStringLiteral("Active")).toBool());
    EXPECT_EQ(rs->Fields(QStringLiteral("Colour")).toLong(), -2147483643LL);
    EXPECT_TRUE(rs->Fields(QStringLiteral("Age")).isNull());
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT Name FROM People WHERE PersonID = 4")).asText(), "Dora");
}

TEST_F(DatabaseTest, AddNewIntoAnEmptySetLeavesItAtItsEnd)
{
    auto rs = open(QStringLiteral("SELECT * FROM People WHERE Age > 200"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Name")) = QStringLiteral("Eve");
    rs->Update();
    // Adding a row does not move the cursor, so a set that was empty stays at its end until the
    // caller moves onto the new row.
    EXPECT_TRUE(rs->IsEOF());
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).asText(), "Eve");
}

// The query leaves PersonID out, yet the change must land on the row with key 2. The lower-case
// parameter also shows that Name compares without regard to case in SQL.
TEST_F(DatabaseTest, EditWritesThroughTheRowsKey)
{
    auto rs = open(QStringLiteral("SELECT Name, Age FROM People WHERE Name = ?"), db::RecordsetKind::Dynaset,
                   {QStringLiteral("blaise")});
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("Age")) = 40; }), db::NoEditInProgress);
    rs->Edit();
    rs->Fields(QStringLiteral("Age")) = 40.6;  // fractions are rounded into whole-number columns
    // The rounding happens on assignment: 40.6 already reads back as 41 before Update has written
    // anything.
    EXPECT_EQ(rs->Fields(QStringLiteral("Age")).toLong(), 41);
    rs->Update();
    EXPECT_EQ(rs->Fields(QStringLiteral("Age")).toLong(), 41);
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT Age FROM People WHERE PersonID = 2")).toLong(), 41);

    rs->Edit();
    rs->Fields(QStringLiteral("Age")) = 50;
    rs->CancelUpdate();
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT Age FROM People WHERE PersonID = 2")).toLong(), 41);
    // CancelUpdate ends the edit as well as dropping the 50, so an Update after it has nothing to
    // write and raises an error.
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), db::NoEditInProgress);
}

TEST_F(DatabaseTest, DeleteRemovesTheRowAndMovingOnReachesTheNext)
{
    auto rs = open(QStringLiteral("SELECT * FROM People ORDER BY PersonID"));
    rs->MoveNext();
    rs->Delete();
    // The cursor stays on the deleted row, where reading raises RecordDeleted. One MoveNext then
    // reaches Carl, so a loop that deletes must still advance once for each row.
    EXPECT_EQ(errorNumberOf([&] { (void)rs->Fields(QStringLiteral("Name")); }), db::RecordDeleted);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).asText(), "Carl");
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT count(*) FROM People")).toLong(), 2);
}

TEST_F(DatabaseTest, FindFirstMatchesTextWithoutCaseAndReportsNoMatch)
{
    auto rs = open(QStringLiteral("SELECT * FROM People ORDER BY PersonID"));
    // Starting from the last row proves that FindFirst searches from the beginning and not from
    // the current position.
    rs->MoveLast();
    rs->FindFirst(QStringLiteral("Name"), QStringLiteral("BLAISE"));
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("PersonID")).toLong(), 2);

    rs->FindFirst(QStringLiteral("Name"), QStringLiteral("Zeno"));
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("PersonID")).toLong(), 2);  // unchanged

    // The text 77 finds a numeric Age, so the sought value is compared in a form that suits the
    // column.
    rs->FindFirst(QStringLiteral("Age"), QStringLiteral("77"));
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).asText(), "Carl");

    // A null value looks for a null field. Ada's empty note comes first in the order but must not
    // match, so the search stops at Blaise.
    rs->FindFirst(QStringLiteral("Note"), Value());
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).asText(), "Blaise");
    EXPECT_EQ(errorNumberOf([&] { rs->FindFirst(QStringLiteral("Missing"), 1); }), db::ItemNotFound);
}

TEST_F(DatabaseTest, JoinedRowsWriteEachFieldToItsOwnTable)
{
    auto rs = open(QStringLiteral("SELECT * FROM People INNER JOIN Visits ON People.PersonID = Visits.PersonID "
                                  "ORDER BY Name"));
    ASSERT_EQ(rs->RecordCount(), 2);
    // Both tables have a PersonID, so the table name in front picks one of them; it too is matched
    // without regard to case.
    EXPECT_EQ(rs->Fields(QStringLiteral("VISITS.PersonID")).toLong(), 1);
    rs->FindFirst(QStringLiteral("Name"), QStringLiteral("Blaise"));
    rs->Edit();
    rs->Fields(QStringLiteral("Failed")) = false;
    rs->Fields(QStringLiteral("LastVisit")) = QDate(2026, 12, 12);
    rs->Fields(QStringLiteral("Note")) = QStringLiteral("visited");
    rs->Update();
    // A date without a time is stored with midnight added, in the same form as a full date and
    // time.
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT LastVisit FROM Visits WHERE PersonID = 2")).asText(),
              "2026-12-12 00:00:00");
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT Failed FROM Visits WHERE PersonID = 2")).toLong(), 0);
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT Note FROM People WHERE PersonID = 2")).asText(), "visited");
    // Ada's note is checked too, since an update that was not limited to the row's key would have
    // changed it as well.
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT Note FROM People WHERE PersonID = 1")).asText(), "");
}

TEST_F(DatabaseTest, RowsSelectedWithoutTheirKeyCanStillBeEdited)
{
    auto rs = open(QStringLiteral("SELECT Failed FROM Visits WHERE PersonID = ?"), db::RecordsetKind::Dynaset, {2});
    EXPECT_EQ(rs->FieldCount(), 1);
    rs->Edit();
    // The text False is converted for the column and stored as 0.
    rs->Fields(QStringLiteral("Failed")) = QStringLiteral("False");
    rs->Update();
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT Failed FROM Visits WHERE PersonID = 2")).toLong(), 0);
    rs->Delete();
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT count(*) FROM Visits")).toLong(), 1);
}

TEST_F(DatabaseTest, ExpressionColumnsCannotBeWritten)
{
    auto rs = open(QStringLiteral("SELECT Name, Age + 1 AS Next FROM People"));
    rs->Edit();
    // Next is computed and has no column behind it. The refusal comes at the assignment, although
    // the recordset itself can be edited.
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("Next")) = 3; }), db::ReadOnlyRecordset);
}

// Each accepted value ends up as year-month-day and a 24-hour time, so 1:05:09 PM is stored as
// 13:05:09. Text that is no date, and a bare number such as 42, are refused.
TEST_F(DatabaseTest, DateColumnsStoreOneFormWhateverTheyAreGiven)
{
    struct Case {
        Value given;
        QString stored;  // empty: refused
    };
    const Case cases[] = {
        {QStringLiteral("12/12/2026"), QStringLiteral("2026-12-12 00:00:00")},
        {QStringLiteral("12/12/2026 1:05:09 PM"), QStringLiteral("2026-12-12 13:05:09")},
        {QStringLiteral("2026-03-04 05:06:07"), QStringLiteral("2026-03-04 05:06:07")},
        {QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QStringLiteral("2001-02-03 04:05:06")},
        {QStringLiteral("not a date"), QString()},
        {42, QString()},
    };
    for (const Case& c : cases) {
        auto rs = open(QStringLiteral("SELECT PersonID, Born FROM People WHERE PersonID = 3"));
        rs->Edit();
        // Conversion happens on assignment, so a bad value is reported here and not by Update. A
        // result of 0 means that nothing was raised.
        const long error = errorNumberOf([&] { rs->Fields(QStringLiteral("Born")) = c.given; });
        if (c.stored.isEmpty()) {
            EXPECT_EQ(error, db::ConversionError) << c.given.asText().toStdString();
            continue;
        }
        ASSERT_EQ(error, 0) << c.given.asText().toStdString();
        rs->Update();
        EXPECT_EQ(database_.scalar(QStringLiteral("SELECT Born FROM People WHERE PersonID = 3")).asText(), c.stored);
    }
}

TEST_F(DatabaseTest, ClosedRecordsetRefusesUse)
{
    auto rs = open(QStringLiteral("SELECT * FROM People"));
    rs->Close();
    // Only the fact of an error is fixed here, not its number.
    EXPECT_NE(errorNumberOf([&] { rs->MoveFirst(); }), 0);
    EXPECT_NE(errorNumberOf([&] { (void)rs->Fields(QStringLiteral("Name")); }), 0);
}
