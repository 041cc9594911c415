/*
 * Checks a pool of reading connections that splits a range of row numbers between them and returns
 * one recordset per reader, whose rows, put one after the other, must equal a single scan. The
 * fixture writes through database_ and the tests open pools on the same file, so readers see only
 * what has been committed. A scan takes the SQL, its own parameters and then the first and last
 * key, which fill the last two placeholders. Given a table name as well, readers may answer from
 * copies they hold, and the rows must still be the file's.
 */
#include "platform/db/ReaderPool.h"

#include "platform/db/Error.h"

#include <QTemporaryDir>
#include <future>
#include <limits>
#include <gtest/gtest.h>

namespace {

// A keyed file with a table of numbered rows, some numbers missing, and a
// ready pool of readers of it.
class ReaderPoolTest : public ::testing::Test {
protected:
    static inline const QString kKey = QStringLiteral("k3y");

    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        file_ = temp_.path() + QStringLiteral("/test.dat");
        database_.open(file_, kKey, db::Database::OpenMode::CreateIfMissing);
        database_.execute(QStringLiteral("CREATE TABLE Rows (ID INTEGER PRIMARY KEY, Word TEXT COLLATE NOCASE, "
                                         "Day DATETEXT)"));
        // One transaction for all rows; without the commit below they would be undone and no
        // reader would see them.
        db::Transaction transaction(database_);
        for (int id = 3; id <= 60; ++id) {
            // 3 to 60 are 58 numbers; leaving out the eight multiples of 7 gives 50 rows, 25 of
            // them odd. Tests below count on both totals.
            if (id % 7 == 0) continue;
            database_.execute(QStringLiteral("INSERT INTO Rows (ID, Word, Day) VALUES (?, ?, ?)"),
                              {id, id % 2 ? QStringLiteral("Odd %1").arg(id) : QStringLiteral("even %1").arg(id),
                               QStringLiteral("2026-03-04 00:00:00")});
        }
        transaction.commit();
    }

    // Every row of a recordset, its fields joined.
    static QStringList rowsOf(db::Recordset& rows)
    {
        QStringList all;
        // Reads from the current row to the end and leaves the recordset there, so a caller that
        // wants a row afterwards must call MoveFirst.
        for (; !rows.IsEOF(); rows.MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rows.FieldCount(); ++i) fields << rows.Fields(i).asText();
            all << fields.join(QLatin1Char('|'));
        }
        return all;
    }
    // ... of every part, one after the other.
    static QStringList rowsOf(const std::vector<std::unique_ptr<db::Recordset>>& parts)
    {
        QStringList all;
        for (const auto& part : parts) all += rowsOf(*part);
        return all;
    }

    // Declared before database_, so the connection closes before the directory goes; pools are
    // locals of a test body and are gone even earlier.
    QTemporaryDir temp_;
    QString file_;
    db::Database database_;
};

// The pattern comes first and the two bounds last, the order in which scan fills them.
const QString kOdd = QStringLiteral("SELECT ID, Word, Day FROM Rows WHERE JETLIKE(Word, ?) AND ID >= ? AND ID <= ?");

TEST_F(ReaderPoolTest, RangesReadAtOnceGiveTheRowsOfOneScanInOrder)
{
    const auto whole = database_.openRecordset(kOdd, db::RecordsetKind::Snapshot, {QStringLiteral("o*"), 0, 1000});
    const QStringList expected = rowsOf(*whole);
    ASSERT_EQ(expected.size(), 25);
    // rowsOf left it at the end; the date check below needs a current row.
    whole->MoveFirst();
    const struct {
        int readers;
        qint64 first, last;
    } cases[] = {
        {1, 3, 60},
        {4, 3, 60},
        {8, 3, 60},
        // More readers than rows: most ranges are empty.
        {8, 59, 60},
        {3, 1, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.readers << " readers, " << c.first << "–" << c.last);
        db::ReaderPool pool(file_, kKey, c.readers, 1 << 20);
        ASSERT_TRUE(pool.ready());
        EXPECT_EQ(pool.size(), c.readers);
        const auto parts = pool.scan(kOdd, {QStringLiteral("o*")}, c.first, c.last);
        ASSERT_EQ(parts.size(), static_cast<size_t>(c.readers)) << "one part per reader";
        // Only the lower bound filters: 60 is the highest row, and no case here ends before it.
        // With 8 readers from 59, just row 59 is wanted, as 60 is even.
        QStringList wanted;
        for (const QString& row : expected)
            if (row.section(QLatin1Char('|'), 0, 0).toLongLong() >= c.first) wanted << row;
        EXPECT_EQ(rowsOf(parts), wanted);
        for (const auto& rows : parts) {
            ASSERT_TRUE(rows);
            EXPECT_EQ(rows->kind(), db::RecordsetKind::Snapshot);
            if (rows->RecordCount() == 0) continue;
            // The dates are read as the table declares them, as on the program's connection.
            rows->MoveFirst();
            EXPECT_EQ(rows->Fields(QStringLiteral("Day")).kind(), whole->Fields(QStringLiteral("Day")).kind());
            EXPECT_THROW(rows->Edit(), db::Error) << "what readers read cannot be written";
        }
    }
}

TEST_F(ReaderPoolTest, KeysAtBothEndsOfTheRangeAreEachReadOnce)
{
    // Another writer may store any key: the smallest, the largest and keys
    // as far apart as they can be.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // From kMin to kMax is a wider span than a qint64 can hold, so splitting the range must not
    // overflow or lose an end.
    const std::vector<qint64> keys = {kMin, kMin + 1, kMin / 2, -1, 0, 1, kMax / 2, kMax - 1, kMax};
    database_.execute(QStringLiteral("DELETE FROM Rows"));
    for (qint64 key : keys)
        database_.execute(QStringLiteral("INSERT INTO Rows (ID, Word) VALUES (?, 'far')"), {key});
    const QString sql = QStringLiteral("SELECT ID FROM Rows WHERE ID >= ? AND ID <= ?");
    const struct {
        qint64 first, last;
    } cases[] = {
        {kMin, kMax},
        {kMin, kMin + 1},
        {kMax - 1, kMax},
        {kMax, kMax},
        {kMin, kMin},
        {-1, 1},
        // Keys above the last one read before the scan (stored since) are read too.
        {kMin, 0},
        {kMin / 2, kMax / 2},
    };
    for (int readers : {1, 3, 8}) {
        db::ReaderPool pool(file_, kKey, readers, 1 << 20);
        ASSERT_TRUE(pool.ready());
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << readers << " readers, " << c.first << " … " << c.last);
            const auto parts = pool.scan(sql, {}, c.first, c.last);
            EXPECT_EQ(parts.size(), static_cast<size_t>(readers));
            // Keys from first upwards are wanted even beyond last: for -1 to 1 that is -1, 0, 1,
            // kMax / 2, kMax - 1 and kMax, six keys.
            QStringList wanted;
            for (qint64 key : keys)
                if (key >= c.first) wanted << QString::number(key);
            EXPECT_EQ(rowsOf(parts).join(QLatin1Char(' ')).toStdString(), wanted.join(QLatin1Char(' ')).toStdString())
                << "each key once, in order";
        }
    }
}

TEST_F(ReaderPoolTest, ReadersSeeWhatWasCommittedSinceTheLastScan)
{
    // Opened before the update and scanned once, so the second scan shows that readers do not stay
    // on an old state of the file.
    db::ReaderPool pool(file_, kKey, 4, 1 << 20);
    ASSERT_EQ(rowsOf(pool.scan(kOdd, {QStringLiteral("*new*")}, 1, 100)), QStringList());
    database_.execute(QStringLiteral("UPDATE Rows SET Word = 'new' WHERE ID IN (5, 58)"));
    const QString words = QStringLiteral("SELECT ID, Word FROM Rows WHERE JETLIKE(Word, ?) AND ID >= ? AND ID <= ?");
    EXPECT_EQ(rowsOf(pool.scan(words, {QStringLiteral("*new*")}, 1, 100)),
              (QStringList{QStringLiteral("5|new"), QStringLiteral("58|new")}));
}

TEST_F(ReaderPoolTest, AFailureIsRaisedAndReadersNeverWrite)
{
    db::ReaderPool pool(file_, kKey, 3, 1 << 20);
    EXPECT_THROW(pool.scan(QStringLiteral("SELECT Nothing FROM Rows WHERE ID >= ? AND ID <= ?"), {}, 1, 60), db::Error);
    EXPECT_THROW(pool.scan(QStringLiteral("DELETE FROM Rows WHERE ID >= ? AND ID <= ?"), {}, 1, 60), db::Error);
    // All 50 seeded rows are still there, so no reader deleted its part before the error.
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT count(*) FROM Rows")).toLong(), 50);
}

TEST_F(ReaderPoolTest, ScansAskedFromSeveralThreadsWhileTheReadersOpenTakeTurns)
{
    const QString words = QStringLiteral("SELECT ID, Word FROM Rows WHERE JETLIKE(Word, ?) AND ID >= ? AND ID <= ?");
    const auto expected = [&](const QString& pattern) {
        // Read on the main connection; 0 to 1000 covers the same rows as the 3 to 60 the pool is
        // asked for.
        return rowsOf(*database_.openRecordset(words, db::RecordsetKind::Snapshot, {pattern, 0, 1000}));
    };
    const QStringList odd = expected(QStringLiteral("odd*"));
    const QStringList even = expected(QStringLiteral("even*"));
    ASSERT_FALSE(odd.isEmpty());
    ASSERT_FALSE(even.isEmpty());
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Every thread asks as the pool is still opening its connections.
        db::ReaderPool pool(file_, kKey, 4, 1 << 20);
        // Declared after the pool, so if the test leaves early the futures are destroyed first,
        // and each waits for its thread before the pool goes.
        std::vector<std::future<QStringList>> scans;
        for (int i = 0; i < 6; ++i)
            scans.push_back(std::async(std::launch::async, [&, i] {
                // A list with this text matches neither expected result, so an unready pool fails
                // the comparison below.
                if (!pool.ready()) return QStringList{QStringLiteral("not ready")};
                return rowsOf(pool.scan(words, {i % 2 ? QStringLiteral("odd*") : QStringLiteral("even*")}, 3, 60));
            }));
        for (size_t i = 0; i < scans.size(); ++i) EXPECT_EQ(scans[i].get(), i % 2 ? odd : even) << "scan " << i;
    }
}

TEST_F(ReaderPoolTest, ScansOfAMirroredTableGiveTheFilesRowsAsItChanges)
{
    const QString words = QStringLiteral("SELECT ID, Word, Day FROM Rows WHERE JETLIKE(Word, ?) AND ID >= ? AND ID <= ?");
    // The upper bound of 1000 takes in row 61, added below, which the pool must also give although
    // its scans ask for up to 60.
    const auto fileRows = [&](const QString& pattern, qint64 first) {
        return rowsOf(*database_.openRecordset(words, db::RecordsetKind::Snapshot, {pattern, first, 1000}));
    };
    db::ReaderPool pool(file_, kKey, 4, 1 << 20);
    ASSERT_EQ(pool.copiesHeld(QStringLiteral("rows")), 0);
    // Each step changes the file (or not), then scans from `first`; the
    // rows are the file's, whether a reader reads the file or its copy.
    const struct {
        // An empty change leaves the file alone, so the scan can be served from the copies of the
        // step before.
        const char* change;
        const char* pattern;
        qint64 first;
    } steps[] = {
        {"", "o*", 3},
        {"", "o*", 3},
        {"", "e*", 3},
        {"UPDATE Rows SET Word = 'new' WHERE ID IN (5, 58)", "*new*", 3},
        {"", "*new*", 3},
        {"DELETE FROM Rows WHERE ID = 5", "*new*", 3},
        {"INSERT INTO Rows (ID, Word) VALUES (61, 'new 61')", "*new*", 3},
        {"", "*", 30},
        {"", "*", 3},
        {"UPDATE Rows SET Day = '2027-01-01 00:00:00' WHERE ID = 30", "*", 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << '"' << step.change << "\", then " << step.pattern << " from " << step.first);
        if (*step.change) database_.execute(QString::fromLatin1(step.change));
        const auto parts = pool.scan(words, {QString::fromLatin1(step.pattern)}, step.first, 60, QStringLiteral("Rows"));
        EXPECT_EQ(rowsOf(parts), fileRows(QString::fromLatin1(step.pattern), step.first));
        for (const auto& rows : parts) {
            if (rows->RecordCount() == 0) continue;
            rows->MoveFirst();
            EXPECT_EQ(rows->Fields(QStringLiteral("Day")).kind(), db::Value::Kind::DateTime)
                << "a copy's columns are declared as the file's";
        }
        EXPECT_EQ(pool.copiesHeld(QStringLiteral("Rows")), 4) << "each reader holds its range once the scan is done";
    }
    // What readers read, copies included, still cannot be written.
    EXPECT_THROW(pool.scan(QStringLiteral("DELETE FROM Rows WHERE ID >= ? AND ID <= ?"), {}, 1, 60, QStringLiteral("Rows")),
                 db::Error);
    // One row was deleted and one added, so the count is 50 again.
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT count(*) FROM Rows")).toLong(), 50);
}

TEST_F(ReaderPoolTest, ATableGoneFromTheFileIsNeverReadFromACopy)
{
    const QString all = QStringLiteral("SELECT ID, Word FROM Rows WHERE ID >= ? AND ID <= ?");
    db::ReaderPool pool(file_, kKey, 3, 1 << 20);
    // The rows are not needed; the scan is what makes the readers copy the table.
    pool.scan(all, {}, 3, 60, QStringLiteral("Rows"));
    ASSERT_EQ(pool.copiesHeld(QStringLiteral("Rows")), 3);
    // Made again under the same name with other rows: those are read.
    database_.execute(QStringLiteral("DROP TABLE Rows"));
    database_.execute(QStringLiteral("CREATE TABLE Rows (ID INTEGER PRIMARY KEY, Word TEXT)"));
    // The old table had no row 7 and held "even 40", so an old copy would show in both rows.
    database_.execute(QStringLiteral("INSERT INTO Rows VALUES (7, 'seven'), (40, 'forty')"));
    EXPECT_EQ(rowsOf(pool.scan(all, {}, 3, 60, QStringLiteral("Rows"))),
              (QStringList{QStringLiteral("7|seven"), QStringLiteral("40|forty")}));
    // Asked twice: the second scan may find copies made after the first.
    EXPECT_EQ(rowsOf(pool.scan(all, {}, 3, 60, QStringLiteral("Rows"))),
              (QStringList{QStringLiteral("7|seven"), QStringLiteral("40|forty")}));
    // Gone for good: the scan fails as it would on the file.
    database_.execute(QStringLiteral("DROP TABLE Rows"));
    EXPECT_THROW(pool.scan(all, {}, 3, 60, QStringLiteral("Rows")), db::Error);
    EXPECT_EQ(pool.copiesHeld(QStringLiteral("Rows")), 0);
}

TEST_F(ReaderPoolTest, ClosingWhileCopiesAreMadeGivesThemUp)
{
    // Rows enough that their copies take a while.
    {
        db::Transaction transaction(database_);
        for (int id = 100; id < 20100; ++id)
            database_.execute(QStringLiteral("INSERT INTO Rows (ID, Word) VALUES (?, hex(randomblob(600)))"), {id});
        transaction.commit();
    }
    // Picks 1000, 2000 and so on up to 20000, which is 20 rows.
    const QString some = QStringLiteral("SELECT ID FROM Rows WHERE ID % 1000 = 0 AND ID >= ? AND ID <= ?");
    for (int round = 0; round < 3; ++round) {
        // Goes out of scope right after its scan, when copies may still be in the making, so
        // destroying it has to end that work.
        db::ReaderPool pool(file_, kKey, 4, 1 << 20);
        EXPECT_EQ(rowsOf(pool.scan(some, {}, 3, 20099, QStringLiteral("Rows"))).size(), 20);
    }
    // Scans one after the other, each changing the file first: whether a
    // scan waits for the copies the last one began or gives them up, it
    // reads what the file holds.
    db::ReaderPool pool(file_, kKey, 4, 1 << 20);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Rounds 1, 3 and 5 write w1, w3 and w5 and so make existing copies out of date; rounds 0,
        // 2 and 4 leave the file as it was.
        if (round % 2) database_.execute(QStringLiteral("UPDATE Rows SET Word = 'w' || ? WHERE ID = 5000"), {round});
        const QString word = QStringLiteral("SELECT ID, Word FROM Rows WHERE ID IN (5, 5000, 20000) AND ID >= ? AND ID <= ?");
        EXPECT_EQ(rowsOf(pool.scan(word, {}, 3, 20099, QStringLiteral("Rows"))),
                  rowsOf(*database_.openRecordset(word, db::RecordsetKind::Snapshot, {0, 30000})));
    }
    EXPECT_EQ(pool.copiesHeld(QStringLiteral("Rows")), 4);
}

TEST_F(ReaderPoolTest, AWrongKeyLeavesThePoolUnready)
{
    // The constructor does not throw for a wrong key; ready tells of it, and a scan then raises an
    // error.
    db::ReaderPool pool(file_, QStringLiteral("wrong"), 2, 1 << 20);
    EXPECT_FALSE(pool.ready());
    EXPECT_THROW(pool.scan(kOdd, {QStringLiteral("*")}, 1, 60), db::Error);
}

} // namespace
