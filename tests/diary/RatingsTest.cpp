/*
 * Checks the ratings class against real rows of USER_RATINGS, then the rating combo of the main
 * window that is filled from it. Rows are put in and read back with plain SQL, so the expected
 * state does not depend on the class under test. The first fixture works with two accounts and a
 * rating in the bin, to show that reads, edits and deletes stay with the current account's live
 * ratings. The second drives the main window and the options dialog, where the dirty flag of the
 * shared gRatings decides whether the combo is filled again.
 */
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "diary/clsRatings.h"
#include "platform/db/Recordset.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/OleColor.h"
#include "support/TwoAccountsFixture.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <functional>

namespace {

// One rating as the table holds it.
struct Row {
    QString description;
    qint64 color = 0;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when a comparison fails,
// so a row reads as "Good/255" instead of raw bytes. It has to stay in the namespace of Row.
void PrintTo(const Row& row, std::ostream* os) { *os << row.description.toStdString() << "/" << row.color; }

// Writes the row past clsRatings, so no dirty flag is set and a set that was already read does not
// learn of it. The result is the new row's ID.
long addRating(long user, const QString& description, qint64 color, bool pendingDelete = false)
{
    db::Database& database = *gDBC->Database();
    database.execute(QStringLiteral("INSERT INTO USER_RATINGS (UserID, RatingsDescription, ColorCode, PendingDelete) "
                                    "VALUES (?, ?, ?, ?)"),
                     {user, description, color, pendingDelete});
    return static_cast<long>(database.lastInsertId());
}

// The account's ratings in the table, in the order they were added.
std::vector<Row> ratingsOf(long user)
{
    std::vector<Row> rows;
    // PendingDelete is not filtered, so binned rows are listed too and a test can see that they
    // were left alone.
    auto rs = gDBC->Database()->openRecordset(
        QStringLiteral("SELECT RatingsDescription, ColorCode FROM USER_RATINGS WHERE UserID = ? ORDER BY ID"),
        db::RecordsetKind::Snapshot, {user});
    for (; !rs->IsEOF(); rs->MoveNext())
        rows.push_back({rs->Fields(QStringLiteral("RatingsDescription")).asText(),
                        rs->Fields(QStringLiteral("ColorCode")).toLong()});
    return rows;
}

class RatingsTest : public TwoAccountsFixture {
protected:
    // Another account's rating first, then A, a rating in the bin, B and C.
    void addFive()
    {
        // The same description as the current account's first rating, so an edit or delete that
        // matched by text alone would show up here. Being inserted first, it also takes the lowest
        // ID.
        addRating(other, QStringLiteral("Good"), 1);
        a = addRating(user, QStringLiteral("Good"), 0x0000FF);
        // Placed between A and B so that B is the second live rating but the third row of the
        // account; counting binned rows would give this one as the default.
        binned = addRating(user, QStringLiteral("Binned"), 0x00FFFF, true);
        b = addRating(user, QStringLiteral("Average"), 0x00FF00);
        c = addRating(user, QStringLiteral("Above Average"), 0xFF0000);
    }

    QString errorLog() const { return readFile(QStringLiteral("error.log")); }

    // Row IDs, zero until addFive() has run.
    long a = 0, b = 0, c = 0, binned = 0;
};

TEST_F(RatingsTest, NewDaysGetTheSecondOfTheAccountsRatings)
{
    {
        clsRatings ratings;
        EXPECT_EQ(ratings.DefaultRatingID(), 0) << "no ratings read yet";
        ratings.GetRatingsRS();
        EXPECT_EQ(ratings.DefaultRatingID(), 0) << "no ratings";
        addRating(user, QStringLiteral("Only"), 5);
        ratings.GetRatingsRS();
        EXPECT_EQ(ratings.DefaultRatingID(), 0) << "one rating";
    }
    // Clears the rows of both accounts, so that "Only" does not shift which rating comes second.
    gDBC->Database()->execute(QStringLiteral("DELETE FROM USER_RATINGS"));
    addFive();
    clsRatings ratings;
    EXPECT_EQ(ratings.DefaultRatingID(), 0) << "the set is not read for the default";
    ratings.GetRatingsRS();
    EXPECT_EQ(ratings.DefaultRatingID(), b) << "another account's and binned ratings do not count";
    EXPECT_EQ(ratings.DefaultRatingID(), b) << "asking again gives the same";
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(RatingsTest, AnIDTranslatesToItsDescriptionOnlyForTheAccountsLiveRatings)
{
    addFive();
    // Relies on addFive() inserting the other account's row first into a table whose numbering
    // starts at 1.
    const long othersRating = 1;
    // The four misses come before the two hits, so a failed search that spoiled the next one would
    // be noticed.
    const struct {
        long id;
        const char* description;
    } cases[] = {{0, ""}, {999999, ""}, {binned, ""}, {othersRating, ""}, {a, "Good"}, {c, "Above Average"}};
    clsRatings ratings;  // never read before: the first translation reads the set
    for (const auto& t : cases) EXPECT_EQ(ratings.TranslateRatingID(t.id), QString::fromLatin1(t.description)) << t.id;
    EXPECT_FALSE(ratings.IsDirty());
}

TEST_F(RatingsTest, AddedRatingsHaveNoColourUntilAnEditGivesOne)
{
    addFive();
    clsRatings ratings;
    ratings.AddEntries(QStringLiteral("Stellar"));
    EXPECT_TRUE(ratings.IsDirty());
    EXPECT_EQ(ratingsOf(user).back(), (Row{QStringLiteral("Stellar"), clsRatings::kNoColorChosen}));

    // The colour box passes the description twice; case does not matter.
    ratings.EditRating(QStringLiteral("STELLAR"), QStringLiteral("Stellar"), 0x123456);
    // "average" has to match "Average" without regard to case, yet leave "Above Average" as it is.
    ratings.EditRating(QStringLiteral("average"), QStringLiteral("So-so"), 0x00FF00);
    const std::vector<Row> expected{{QStringLiteral("Good"), 0x0000FF},
                                    {QStringLiteral("Binned"), 0x00FFFF},
                                    {QStringLiteral("So-so"), 0x00FF00},
                                    {QStringLiteral("Above Average"), 0xFF0000},
                                    {QStringLiteral("Stellar"), 0x123456}};
    EXPECT_EQ(ratingsOf(user), expected);
    EXPECT_EQ(ratingsOf(other), (std::vector<Row>{{QStringLiteral("Good"), 1}}));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(errorLog().isEmpty());

    // Nothing sets the flag back during the run.
    ratings.GetRatingsRS();
    // The temporary combo lives until the end of the full statement, so the reference is valid for
    // the whole call.
    ratings.UpdateCombo(*std::make_unique<QComboBox>());
    EXPECT_TRUE(ratings.IsDirty());
}

TEST_F(RatingsTest, AnEditMatchesTheWholeDescriptionAndTellsTheUserWhenNoneMatches)
{
    addFive();
    const std::vector<Row> before = ratingsOf(user);
    // Each entry would hit a row under a looser match: a beginning, a trimmed blank, a binned row,
    // quotes that change the condition if joined into it, or a wildcard.
    const char* descriptions[] = {"Averag", "Average ", "Above", "Binned", "' OR 'x'='x", "Good' OR '1'='1", "%", "*"};
    clsRatings ratings;
    for (const char* description : descriptions) {
        SCOPED_TRACE(description);
        hook_.messages.clear();
        ratings.EditRating(QString::fromLatin1(description), QStringLiteral("Changed"), 7);
        EXPECT_EQ(ratingsOf(user), before);
        // Fatal on purpose: the next check reads element 0, which must exist.
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("could not find record")))
            << hook_.messages[0].prompt.toStdString();
    }
    EXPECT_FALSE(ratings.IsDirty());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("clsRatings.EditRating")));
}

TEST_F(RatingsTest, ADeleteRemovesTheMatchingRowForGoodAndLogsAMiss)
{
    addFive();
    clsRatings ratings;
    ratings.DeleteEntry(QStringLiteral("Good' OR '1'='1"));
    ratings.DeleteEntry(QStringLiteral("Binned"));
    // Four rows are A, the binned one, B and C: neither miss removed anything.
    EXPECT_EQ(ratingsOf(user).size(), 4u);
    EXPECT_FALSE(ratings.IsDirty());
    EXPECT_EQ(errorLog().count(QStringLiteral("clsRatings.DeleteEntry")), 2);
    EXPECT_TRUE(hook_.messages.empty()) << "a missed delete is only logged";

    ratings.DeleteEntry(QStringLiteral("GOOD"));
    EXPECT_TRUE(ratings.IsDirty());
    // ratingsOf() would still list a row that was merely marked as pending, so its absence shows
    // that "Good" is really gone.
    EXPECT_EQ(ratingsOf(user), (std::vector<Row>{{QStringLiteral("Binned"), 0x00FFFF},
                                                 {QStringLiteral("Average"), 0x00FF00},
                                                 {QStringLiteral("Above Average"), 0xFF0000}}));
    EXPECT_EQ(ratingsOf(other).size(), 1u);
    EXPECT_EQ(ratings.TranslateRatingID(a), QString());
}

TEST_F(RatingsTest, TheComboGetsOneRowPerRatingWithItsIDAndColour)
{
    addFive();
    clsRatings ratings;
    QComboBox combo;
    // An entry left from before, which the count of three below proves to be cleared.
    combo.addItem(QStringLiteral("stale"));
    ratings.UpdateCombo(combo);
    ASSERT_EQ(combo.count(), 3);
    const struct {
        long id;
        qint64 color;
        const char* text;
    } rows[] = {{a, 0x0000FF, "Good"}, {b, 0x00FF00, "Average"}, {c, 0xFF0000, "Above Average"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(combo.itemText(i), QString::fromLatin1(rows[i].text));
        EXPECT_EQ(combo.itemData(i, clsRatings::kIDRole).toLongLong(), rows[i].id);
        EXPECT_EQ(combo.itemData(i, clsRatings::kColorRole).toLongLong(), rows[i].color);
    }
    EXPECT_EQ(combo.currentIndex(), -1) << "without a value nothing is chosen";

    ratings.UpdateCombo(combo, c);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Above Average"));
    ratings.UpdateCombo(combo, binned);
    EXPECT_EQ(combo.currentIndex(), -1) << "a rating in the bin is not offered";

    // The same ratings object is kept while the current account changes, so the refill has to
    // follow the new user and not the set read earlier.
    gUserOptions->UserID(addAccount({QStringLiteral("cy")}));
    ratings.UpdateCombo(combo, a);
    EXPECT_EQ(combo.count(), 0) << "an account without ratings gets an empty list";
    EXPECT_TRUE(errorLog().isEmpty());
}

// The main window's rating combo, filled when the daily diary is first set up
// and refilled after the options dialog when the ratings changed.
class RatingComboTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A new object starts with a clear dirty flag, and the rows added below by SQL keep it
        // clear.
        gRatings = std::make_unique<clsRatings>();
        bad = addRating(user, QStringLiteral("Bad"), 0x0000FF);
        fair = addRating(user, QStringLiteral("Fair"), 0x00FF00);
        good = addRating(user, QStringLiteral("Good"), 0xFF0000);
    }

    QStringList comboTexts() const
    {
        QStringList texts;
        for (int i = 0; i < main->cboRatings->count(); ++i) texts << main->cboRatings->itemText(i);
        return texts;
    }
    // Registers the script before the click, since the dialog runs it while open. The callback is
    // captured by value because the stored script outlives this call.
    void closeOptions(const std::function<void()>& whileOpen)
    {
        hook_.modalScripts[QStringLiteral("frmOptions")] = [whileOpen](ui::Form&) { whileOpen(); };
        emit main->abMainCoolbar->Click(main->abMainCoolbar->Tool(QStringLiteral("mnuOptions")), 0);
    }

    long bad = 0, fair = 0, good = 0;
};

TEST_F(RatingComboTest, TheDiarysSetUpFillsTheComboAndTheOptionsDialogRefillsIt)
{
    change(1);
    EXPECT_EQ(main->cboRatings->count(), 0);
    change(2, daily);
    EXPECT_EQ(comboTexts(), (QStringList{QStringLiteral("Bad"), QStringLiteral("Fair"), QStringLiteral("Good")}));
    EXPECT_EQ(gRatings->DefaultRatingID(), fair) << "the set-up read the ratings for the default";
    main->FindNewID(good);
    // An OLE colour keeps red in its lowest byte, so 0xFF0000 is blue here.
    EXPECT_EQ(main->picRatingColor->palette().color(QPalette::Window), ui::oleColor(0xFF0000));

    // Nothing changed through the ratings: the combo is left alone.
    gDBC->Database()->execute(QStringLiteral("UPDATE USER_RATINGS SET RatingsDescription = 'Behind' WHERE ID = ?"),
                              {bad});
    closeOptions([] {});
    EXPECT_EQ(main->cboRatings->itemText(0), QStringLiteral("Bad"));

    // Both calls go through gRatings and set its dirty flag, which makes closing the dialog refill
    // the combo.
    closeOptions([] {
        gRatings->AddEntries(QStringLiteral("Superb"));
        gRatings->EditRating(QStringLiteral("Good"), QStringLiteral("Great"), 0x00FFFF);
    });
    // "Behind", written by SQL earlier, appears only now, which shows that the refill reads the
    // table again.
    EXPECT_EQ(comboTexts(), (QStringList{QStringLiteral("Behind"), QStringLiteral("Fair"), QStringLiteral("Great"),
                                         QStringLiteral("Superb")}));
    // The row was renamed from "Good" but kept its ID, so the selection survives the refill.
    EXPECT_EQ(main->cboRatings->currentText(), QStringLiteral("Great")) << "the strip keeps showing its rating";
    EXPECT_EQ(main->cboRatings->itemData(2, clsRatings::kColorRole).toLongLong(), 0x00FFFF);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(RatingComboTest, BeforeTheDiaryWasShownTheOptionsDialogLeavesTheComboEmpty)
{
    change(1);
    // The flag is set here as well, but the diary's set-up has not yet filled the combo, so there
    // is nothing to refresh.
    closeOptions([] { gRatings->AddEntries(QStringLiteral("Superb")); });
    EXPECT_EQ(main->cboRatings->count(), 0);
}

} // namespace
