/*
 * Checks how an account's own strings are listed, added, deleted and replaced in
 * USER_DEFINED_STRINGS. The fixture opens a database in a laid-out program folder and makes 7 the
 * current account; rows of account 8 are put in beside it to show that other accounts are left
 * alone. The tests act through clsUserDefinedStrings and mostly read the table back with their own
 * SQL, so a list held in memory cannot hide a missing write. The message hook and error.log tell
 * apart failures that are silent, shown or thrown.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserDefinedStrings.h"
#include "core/clsUserOptions.h"
#include "support/TestProgramFolder.h"

#include <optional>

namespace {

class UserDefinedStringsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The database lives in the folder laid out here, so this has to come before Connect.
        layOut();
        gErrors = std::make_unique<clsErrors>();
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
        // A fatal failure here makes the test framework skip the test body, but TearDown still
        // runs.
        ASSERT_TRUE(gDBC->ConnectIs());
        gUserOptions = std::make_unique<clsUserOptions>();
        gUserOptions->UserID(7);
        // Off by default, so a delete asks nothing unless a test turns the question on.
        gUserOptions->ConfirmDeletes(false);
    }
    void TearDown() override
    {
        // Released in reverse order of creation, and before the base class takes down the folder
        // the database is in.
        gUserOptions.reset();
        gDBC.reset();
        gErrors.reset();
        ProgramFolderTest::TearDown();
    }

    // Goes round the class under test. The text is a bound parameter, so quotes in it need no
    // escaping, and the columns not named here take the table's defaults.
    void addRow(qint32 userID, const QString& text)
    {
        gDBC->ExecuteActionQuery(QStringLiteral("INSERT INTO USER_DEFINED_STRINGS (UserID, UserString) VALUES (?, ?)"),
                                 {userID, text});
    }
    // The strings stored for an account, in the table's order.
    QStringList stored(qint32 userID)
    {
        QStringList out;
        auto rs = gDBC->ExecuteQuery(
            QStringLiteral("SELECT UserString FROM USER_DEFINED_STRINGS WHERE UserID = ? ORDER BY rowid"), true,
            {userID});
        // A null recordset gives an empty list, the same as an account with no rows.
        for (; rs && !rs->IsEOF(); rs->MoveNext()) out << rs->Fields(QStringLiteral("UserString")).asText();
        return out;
    }
};

} // namespace

TEST_F(UserDefinedStringsTest, AnAccountWithoutStringsGetsNoArray)
{
    // With a row present for account 8, a load that ignored the account would return something.
    addRow(8, QStringLiteral("someone else's"));
    clsUserDefinedStrings strings;
    EXPECT_FALSE(strings.PopulateUDSArray().has_value());
    EXPECT_EQ(readFile(QStringLiteral("error.log")), QString());
}

TEST_F(UserDefinedStringsTest, AddedStringsComeBackInTableOrder)
{
    addRow(8, QStringLiteral("other account"));
    {
        // The inner scope destroys the object before the table is read below, so those checks see
        // what was stored and not what it held.
        clsUserDefinedStrings strings;
        strings.AddString(QStringLiteral("A"));
        strings.AddString(QStringLiteral("B"));
        // An optional equals a plain list only when it holds a value, so this also proves that an
        // array came back.
        EXPECT_EQ(strings.PopulateUDSArray(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        // Adding after a load that found rows goes on through the same rows.
        strings.AddString(QStringLiteral("C"));
        EXPECT_EQ(strings.PopulateUDSArray(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }
    EXPECT_EQ(stored(7), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(stored(8), QStringList({QStringLiteral("other account")}));
    // Rows added by the class must carry PendingDelete 0; a NULL there would not be counted, and
    // the result would fall short of 3.
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("SELECT COUNT(*) FROM USER_DEFINED_STRINGS WHERE UserID = 7 "
                                                      "AND PendingDelete = 0")).toLong(),
              3);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(UserDefinedStringsTest, DeleteRemovesOnlyTheAccountsMatchingRow)
{
    struct DeleteCase {
        QString text;
        bool deleted;
        QStringList left;
    };
    // Here left is what remains of account 7's three rows. The third text would make a condition
    // true for every row if it were spliced into the SQL, so all three rows staying shows that it
    // is compared as plain text.
    const DeleteCase cases[] = {
        // Quotes are ordinary characters; texts match without case, as names do.
        {QStringLiteral("Don't forget"), true, {QStringLiteral("Regards, Ann"), QStringLiteral("P.S.")}},
        {QStringLiteral("regards, ann"), true, {QStringLiteral("Don't forget"), QStringLiteral("P.S.")}},
        {QStringLiteral("' OR '1'='1"), false,
         {QStringLiteral("Don't forget"), QStringLiteral("Regards, Ann"), QStringLiteral("P.S.")}},
        {QStringLiteral("Not there"), false,
         {QStringLiteral("Don't forget"), QStringLiteral("Regards, Ann"), QStringLiteral("P.S.")}},
    };
    for (const DeleteCase& c : cases) {
        gDBC->ExecuteActionQuery(QStringLiteral("DELETE FROM USER_DEFINED_STRINGS"));
        for (const char* text : {"Don't forget", "Regards, Ann", "P.S."}) addRow(7, QString::fromUtf8(text));
        // Account 8 holds the very text being deleted, so a delete that matched on text alone
        // would take this row too.
        addRow(8, c.text);

        clsUserDefinedStrings strings;
        EXPECT_EQ(strings.DeleteString(c.text), c.deleted) << c.text.toStdString();
        EXPECT_EQ(stored(7), c.left) << c.text.toStdString();
        EXPECT_EQ(stored(8), QStringList({c.text})) << "another account's row stays";
    }
    EXPECT_TRUE(hook_.messages.empty()) << "no confirmation while ConfirmDeletes is off";
    EXPECT_EQ(readFile(QStringLiteral("error.log")), QString());
}

TEST_F(UserDefinedStringsTest, DeleteAsksFirstWhenTheAccountWantsIt)
{
    gUserOptions->ConfirmDeletes(true);
    addRow(7, QStringLiteral("Kind regards"));
    clsUserDefinedStrings strings;

    // The answers are used in order: the first delete is declined and leaves the row, the second
    // is accepted and removes it. Each attempt asks anew, hence two messages below.
    hook_.answers = {ui::vbNo, ui::vbYes};
    EXPECT_FALSE(strings.DeleteString(QStringLiteral("Kind regards")));
    EXPECT_EQ(stored(7), QStringList({QStringLiteral("Kind regards")}));
    EXPECT_TRUE(strings.DeleteString(QStringLiteral("Kind regards")));
    EXPECT_TRUE(stored(7).isEmpty());

    ASSERT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Are you sure that you want to delete this record?"));
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Confirm Delete"));
    EXPECT_EQ(hook_.messages[0].style, ui::vbQuestion | ui::vbYesNo);
}

TEST_F(UserDefinedStringsTest, FailuresWithoutADatabase)
{
    gDBC = std::make_unique<clsDBC>();  // never connected
    clsUserDefinedStrings strings;

    // The caller gets the same missing value as for an account without strings; only the log tells
    // the two apart.
    EXPECT_FALSE(strings.PopulateUDSArray().has_value());
    EXPECT_TRUE(hook_.messages.empty()) << "reading fails silently";
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("Source: clsUserDefinedStrings.GetData\r\n")));

    // An add's failure reaches its caller (the Add prompt, which keeps the
    // string and tells why); a delete's is shown.
    EXPECT_THROW(strings.AddString(QStringLiteral("A")), std::exception);
    // Although a replace includes a delete, its failure is thrown as an add's is, and no message
    // is shown.
    EXPECT_THROW(strings.ReplaceString(QStringLiteral("A"), QStringLiteral("B")), std::exception);
    EXPECT_TRUE(hook_.messages.empty());

    EXPECT_FALSE(strings.DeleteString(QStringLiteral("A")));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("There was an error deleting the record from the database.")));

    const QString log = readFile(QStringLiteral("error.log"));
    // The line end right after the class name matters: without it, the
    // clsUserDefinedStrings.GetData entry logged by the failed read would satisfy this check.
    EXPECT_TRUE(log.contains(QStringLiteral("Source: clsUserDefinedStrings\r\n")));
}

// An edit deletes the old string and adds the new one in one transaction:
// when the add is refused the old string stays stored, and the same object
// stores the edit once the add is taken. The delete's confirmation comes
// before the transaction; declined, the new string is added beside the old.
TEST_F(UserDefinedStringsTest, AnEditIsStoredWholeOrNotAtAll)
{
    struct EditCase {
        const char* name;
        // The answer to the delete's confirmation; none when not asked.
        std::optional<int> answer;
        QString oldText;
        bool addRefused;
        QStringList left;
    };
    const QString old = QStringLiteral("Дорогой дневник,");
    const QString edited = QStringLiteral("日記 <i>Zephyr</i>");
    const QString other = QStringLiteral("Yours,");
    // An added row comes last in table order. Replacing the first of {old, other} therefore gives
    // {other, edited}, while a declined or unmatched delete gives {old, other, edited}.
    const EditCase cases[] = {
        {"stored", std::nullopt, old, false, {other, edited}},
        {"stored after a yes", ui::vbYes, old, false, {other, edited}},
        {"delete declined", ui::vbNo, old, false, {old, other, edited}},
        {"old text not stored", std::nullopt, QStringLiteral("Gone"), false, {old, other, edited}},
        {"add refused", std::nullopt, old, true, {old, other}},
        {"add refused after a yes", ui::vbYes, old, true, {old, other}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        gDBC->ExecuteActionQuery(QStringLiteral("DELETE FROM USER_DEFINED_STRINGS"));
        addRow(7, old);
        addRow(7, other);
        addRow(8, old);
        // A case with an answer turns the confirmation on; one without leaves it off, and then no
        // dialog may appear.
        gUserOptions->ConfirmDeletes(c.answer.has_value());
        hook_.messages.clear();
        hook_.answers.clear();
        if (c.answer) hook_.answers.push_back(*c.answer);
        bool askedInTransaction = false;
        // Runs while the confirmation is open and notes whether a transaction had already begun,
        // which would stay open for as long as the user took to answer.
        hook_.whileDialogOpen = {[&] { askedInTransaction = gDBC->Database()->inTransaction(); }};
        // The trigger refuses inserts but not deletes, so the edit fails after its delete has gone
        // through. ABORT undoes just the failing statement and leaves the transaction open, so the
        // old row returns only if ReplaceString rolls back. It is created after the addRow calls,
        // which it would refuse as well.
        if (c.addRefused)
            gDBC->ExecuteActionQuery(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON USER_DEFINED_STRINGS "
                                                    "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));

        clsUserDefinedStrings strings;
        ASSERT_TRUE(strings.PopulateUDSArray().has_value());
        if (c.addRefused)
            EXPECT_THROW(strings.ReplaceString(c.oldText, edited), std::exception);
        else
            EXPECT_NO_THROW(strings.ReplaceString(c.oldText, edited));
        EXPECT_EQ(stored(7), c.left);
        EXPECT_EQ(stored(8), QStringList{old}) << "another account's row stays";
        // The object's own list has to agree with the table, after a refused edit too.
        EXPECT_EQ(strings.PopulateUDSArray().value_or(QStringList()), c.left);
        EXPECT_EQ(hook_.messages.size(), c.answer ? 1u : 0u);
        EXPECT_FALSE(askedInTransaction);
        // Stored or refused, the edit must leave no transaction open, or later statements would
        // run inside it.
        EXPECT_FALSE(gDBC->Database()->inTransaction());

        // Dropping the trigger also lets the next case create it again under the same name.
        if (c.addRefused) {
            // The same object, once the add is taken.
            gDBC->ExecuteActionQuery(QStringLiteral("DROP TRIGGER refuse"));
            // The first answer was used up by the refused attempt, and the retry asks again.
            if (c.answer) hook_.answers.push_back(*c.answer);
            strings.ReplaceString(c.oldText, edited);
            EXPECT_EQ(stored(7), (QStringList{other, edited}));
        }
    }
}
