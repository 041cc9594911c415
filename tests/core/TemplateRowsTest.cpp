/*
 * Checks the two-way lookup between a template's caption and its ID, run against real rows in the
 * TEMPLATES table. Rows are inserted directly by SQL, and the functions find them through the
 * global connection gDBC and the account set in gUserOptions. A lookup that finds nothing gives 0
 * or an empty text. The Translate functions also write a record to error.log, which the tests
 * count by its source name, and no message is shown.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsTemplates.h"
#include "support/AccountFixture.h"

namespace {

// Two accounts with templates; ann is logged in.
class TemplateRowsTest : public AccountFixture {
protected:
    // The accounts need the database made by the base set-up. Setting UserID is what makes ann the
    // logged-in account; bob's rows are there to show that they stay out of her results.
    void SetUp() override
    {
        AccountFixture::SetUp();
        ann = addAccount({QStringLiteral("ann")});
        bob = addAccount({QStringLiteral("bob")});
        gUserOptions->UserID(ann);
    }

    // Returns the new TemplateID. It is read right after the insert, since a further insert on the
    // same connection would replace it.
    qint32 addRow(long userID, const QString& caption, bool pendingDelete = false)
    {
        gDBC->Database()->execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, "
                                                 "PendingDelete) VALUES (?, ?, '{\\rtf1 x}', ?)"),
                                  {userID, caption, pendingDelete});
        return static_cast<qint32>(gDBC->Database()->lastInsertId());
    }
    // Counts how often the source name occurs in the whole log. The log is not emptied within a
    // test, so the expected numbers are running totals.
    int logEntries(const char* source) const
    {
        return static_cast<int>(readFile(QStringLiteral("error.log")).count(QString::fromLatin1(source)));
    }

    long ann = 0;
    long bob = 0;
};

TEST_F(TemplateRowsTest, ACaptionIsFoundByTheWholeCaptionAmongTheAccountsTemplates)
{
    // The order of the inserts sets the IDs: "Planner", then "plan", then "PLAN". Looking for
    // "Plan" therefore has two equal captions to choose from and has to give the second row, not
    // the third.
    const qint32 planner = addRow(ann, QStringLiteral("Planner"));
    const qint32 plan = addRow(ann, QStringLiteral("plan"));
    addRow(ann, QStringLiteral("PLAN"));
    addRow(ann, QStringLiteral("Old week"), true);
    addRow(bob, QStringLiteral("Bob's"));
    const qint32 star = addRow(ann, QStringLiteral("Week *"));
    const qint32 quoted = addRow(ann, QStringLiteral("Say \"hi\" it's"));
    // The captions with %, _, *, ?, # and [ would find rows if they were taken as search patterns:
    // "Plan%" would match "Planner". They have to be compared as plain characters, so "Week *"
    // finds only the row spelled that way. A row marked PendingDelete counts as absent, as does an
    // empty caption.
    const struct {
        const char* caption;
        qint32 found;
    } cases[] = {
        // The lowest TemplateID of the captions equal without case.
        {"Plan", plan},
        {"PLANNER", planner},
        {"Plann", 0},
        {"Plan%", 0},
        {"Plan_", 0},
        {"Old week", 0},
        {"Bob's", 0},
        {"Week *", star},
        {"Week ?", 0},
        {"Week #", 0},
        {"Week [", 0},
        {"Week", 0},
        {"say \"HI\" IT'S", quoted},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modDeclarations::FindTemplateByCaption(QString::fromUtf8(c.caption)), c.found) << c.caption;
        EXPECT_EQ(modDeclarations::TranslateTemplateCaption(QString::fromUtf8(c.caption)), c.found) << c.caption;
    }
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(TemplateRowsTest, AnUnknownCaptionOrIDGivesNothingAndOneSilentLogEntry)
{
    const qint32 mine = addRow(ann, QStringLiteral("Diet"));
    const qint32 bobs = addRow(bob, QStringLiteral("Bob's plan"));
    gDBC->Database()->execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption) VALUES (?, NULL)"),
                              {ann});
    const qint32 nullCaption = static_cast<qint32>(gDBC->Database()->lastInsertId());

    EXPECT_EQ(modDeclarations::TranslateTemplateID(mine), QStringLiteral("Diet"));
    EXPECT_EQ(logEntries("modDeclarations.TranslateTemplateID"), 0);

    // Another account's template is never read; 0 and a Null caption are
    // not templates.
    const qint32 unknown[] = {bobs, 0, nullCaption, 99999};
    int expected = 0;
    for (qint32 id : unknown) {
        EXPECT_EQ(modDeclarations::TranslateTemplateID(id), QString()) << id;
        // Each failed lookup adds exactly one record, so the total grows by one with each ID.
        EXPECT_EQ(logEntries("modDeclarations.TranslateTemplateID"), ++expected) << id;
    }

    EXPECT_EQ(modDeclarations::TranslateTemplateCaption(QStringLiteral("Bob's plan")), 0);
    EXPECT_EQ(logEntries("modDeclarations.TranslateTemplateCaption"), 1);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(TemplateRowsTest, IDsBeyondSixteenBitsAreKeptWhole)
{
    // 70000 does not fit in 16 bits. Cut down it would become 70000 - 65536 = 4464, an ID without
    // a row, so the last check shows that the two numbers are not mixed up.
    gDBC->Database()->execute(QStringLiteral("INSERT INTO TEMPLATES (TemplateID, UserID, TemplateCaption) "
                                             "VALUES (70000, ?, 'Big')"),
                              {ann});
    EXPECT_EQ(modDeclarations::TranslateTemplateCaption(QStringLiteral("big")), 70000);
    EXPECT_EQ(modDeclarations::TranslateTemplateID(70000), QStringLiteral("Big"));
    EXPECT_EQ(modDeclarations::TranslateTemplateID(70000 - 65536), QString());
}

TEST_F(TemplateRowsTest, ABrokenTableIsLoggedSilently)
{
    // With the table gone the SQL itself fails. The caller gets the same 0 or empty text as for an
    // unknown template, and again one log record for each call.
    gDBC->Database()->execute(QStringLiteral("DROP TABLE TEMPLATES"));
    EXPECT_EQ(modDeclarations::TranslateTemplateCaption(QStringLiteral("Diet")), 0);
    EXPECT_EQ(modDeclarations::TranslateTemplateID(1), QString());
    EXPECT_EQ(logEntries("modDeclarations.TranslateTemplateCaption"), 1);
    EXPECT_EQ(logEntries("modDeclarations.TranslateTemplateID"), 1);
    EXPECT_TRUE(hook_.messages.empty());
}

} // namespace
