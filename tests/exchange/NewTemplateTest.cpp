/*
 * Plants template rows for two accounts with plain SQL, adds templates through
 * modDeclarations::DoNewTemplate and checks what that leaves in the TEMPLATES table, in the
 * recorded messages and in the global caption list. DoNewTemplate takes no account, so it works
 * for the one that SetUp put into gUserOptions. gTemplateCaptions has no value until an attempt
 * fills it, so the order of calls within a test matters.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsTemplates.h"
#include "support/AccountFixture.h"

namespace {

// Two accounts; ann is logged in.
class NewTemplateTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        ann = addAccount({QStringLiteral("ann")});
        bob = addAccount({QStringLiteral("bob")});
        gUserOptions->UserID(ann);
    }

    // Goes past DoNewTemplate and its check for duplicates, so a test can plant a row for either
    // account, or one in the recycle bin, without a message and without touching
    // gTemplateCaptions. The caption is a bound parameter, so the quote in "Ann's week" needs no
    // escaping.
    void addRow(long userID, const QString& caption, bool pendingDelete = false)
    {
        gDBC->Database()->execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, "
                                                 "PendingDelete) VALUES (?, ?, '{\\rtf1 x}', ?)"),
                                  {userID, caption, pendingDelete});
    }
    // Binned rows are included, as the query has no condition on PendingDelete. If the query gives
    // no result, the list stays empty and the caller's comparison fails.
    QStringList captionsOf(long userID) const
    {
        QStringList captions;
        auto rows = gDBC->ExecuteQuery(
            QStringLiteral("SELECT TemplateCaption FROM TEMPLATES WHERE UserID = ? ORDER BY TemplateID"), true,
            {userID});
        for (; rows && !rows->IsEOF(); rows->MoveNext())
            captions << rows->Fields(QStringLiteral("TemplateCaption")).asText();
        return captions;
    }

    long ann = 0;
    long bob = 0;
};

TEST_F(NewTemplateTest, ACaptionTheAccountAlreadyHasIsRefused)
{
    const struct {
        const char* existing;  // a template of ann's
        const char* added;
        bool accepted;
    } cases[] = {
        // The whole caption must match; letter case aside.
        {"Planner", "Plan", true},
        {"Planner", "Planner", false},
        {"planner", "PLANNER", false},
        {"Planner", "Planner 2", true},
        {"Planner", "Meeting", true},
        {"\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\x89", false},
        // The caption is compared as written: no character of it is a pattern.
        {"500 words", "50%", true},
        {"Ann's week", "Ann's", true},
        {"Ann's week", "Ann's week", false},
        {"Anns week", "Ann_", true},
        {"Week [1]", "Week [", true},
        {"Week 1", "Week [", true},
        {"Week 1", "Week *", true},
        {"Week 1", "Week ?", true},
        {"Week 1", "Week #", true},
        {"Week *", "week *", false},
        {"Say \"hi\"", "say \"HI\"", false},
        {"Say hi", "Say \"hi\"", true},
    };
    for (const auto& c : cases) {
        // Rows or messages left from the case before would break the exact lists compared below.
        gDBC->Database()->execute(QStringLiteral("DELETE FROM TEMPLATES"));
        hook_.messages.clear();
        // The table's bytes are UTF-8: one pair is "Été" against "éTÉ", so letter case has to be
        // ignored beyond ASCII too.
        const QString existing = QString::fromUtf8(c.existing);
        const QString added = QString::fromUtf8(c.added);
        addRow(ann, existing);
        modDeclarations::DoNewTemplate(added, QStringLiteral("{\\rtf1 body}"), 255);
        if (c.accepted) {
            EXPECT_EQ(captionsOf(ann), (QStringList{existing, added})) << c.added;
            EXPECT_TRUE(hook_.messages.empty()) << c.added;
        } else {
            EXPECT_EQ(captionsOf(ann), QStringList{existing}) << c.added;
            // This one must stop the test, because messages[0] is read next.
            ASSERT_EQ(hook_.messages.size(), 1u) << c.added;
            // The message names the caption as it was asked for, not as it is stored: PLANNER
            // where the table holds planner.
            EXPECT_EQ(hook_.messages[0].prompt,
                      QStringLiteral("There is already a template named ") + added +
                          QStringLiteral(". Please choose another name."));
            EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Add Template"));
            EXPECT_EQ(hook_.messages[0].style, ui::vbOKOnly | ui::vbExclamation);
        }
    }
}

TEST_F(NewTemplateTest, OtherAccountsAndBinnedTemplatesDoNotTakeACaption)
{
    addRow(bob, QStringLiteral("Planner"));
    addRow(ann, QStringLiteral("Planner"), true);
    // Both planted rows carry this caption already, yet the add must go through. The negative
    // colour must come back with its sign.
    modDeclarations::DoNewTemplate(QStringLiteral("Planner"), QStringLiteral("{\\rtf1 mine}"), -2147483643);
    EXPECT_TRUE(hook_.messages.empty());
    // Ann has two: the binned row and the new one.
    EXPECT_EQ(captionsOf(ann), (QStringList{QStringLiteral("Planner"), QStringLiteral("Planner")}));
    EXPECT_EQ(captionsOf(bob), QStringList{QStringLiteral("Planner")});
    // Leaving out the bin singles out the new row; the planted one holds another text, so the
    // entry checked below can't be mistaken for it.
    auto row = gDBC->ExecuteQuery(
        QStringLiteral("SELECT * FROM TEMPLATES WHERE UserID = ? AND PendingDelete = 0"), true, {ann});
    ASSERT_TRUE(row && !row->IsEOF());
    EXPECT_EQ(row->Fields(QStringLiteral("TemplateEntry")).asText(), QStringLiteral("{\\rtf1 mine}"));
    EXPECT_EQ(row->Fields(QStringLiteral("BackColor")).toLong(), -2147483643);
    // The list holds the account's captions outside the recycle bin only.
    ASSERT_TRUE(gTemplateCaptions.has_value());
    // The list begins with an empty string. A second "Planner" here would mean the binned row had
    // been counted.
    EXPECT_EQ(*gTemplateCaptions, (QStringList{QString(), QStringLiteral("Planner")}));
}

TEST_F(NewTemplateTest, TheCaptionListIsReadAgainAfterEveryAttempt)
{
    addRow(ann, QStringLiteral("Daily"));
    addRow(bob, QStringLiteral("Bob's"));
    // Never filled yet: a refused add fills it too.
    ASSERT_FALSE(gTemplateCaptions.has_value());
    // "daily" differs from "Daily" in case alone and is refused. The list then shows the stored
    // spelling, and nothing of Bob's.
    modDeclarations::DoNewTemplate(QStringLiteral("daily"), QString(), 0);
    ASSERT_TRUE(gTemplateCaptions.has_value());
    EXPECT_EQ(*gTemplateCaptions, (QStringList{QString(), QStringLiteral("Daily")}));

    modDeclarations::DoNewTemplate(QStringLiteral("Weekly"), QString(), 0);
    EXPECT_EQ(*gTemplateCaptions, (QStringList{QString(), QStringLiteral("Daily"), QStringLiteral("Weekly")}));

    // When the account's last template is gone the list holds no caption.
    gDBC->Database()->execute(QStringLiteral("DELETE FROM TEMPLATES WHERE UserID = ?"), {ann});
    // The DELETE above went straight to the database, so the list still holds the old captions
    // until it is refreshed.
    modDeclarations::RefreshTemplateCaptions();
    EXPECT_EQ(*gTemplateCaptions, QStringList{QString()});
}

TEST_F(NewTemplateTest, AFailedAddIsLoggedSilentlyAndAddsNothing)
{
    // Without the table neither the insert nor the reading of the captions can work, which is why
    // the list still has no value afterwards.
    gDBC->Database()->execute(QStringLiteral("DROP TABLE TEMPLATES"));
    modDeclarations::DoNewTemplate(QStringLiteral("Weekly"), QStringLiteral("{\\rtf1 x}"), 0);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_FALSE(gTemplateCaptions.has_value());
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("modDeclarations.DoNewTemplate")));
}

} // namespace
