/*
 * Checks how a clip handed to clsPublic::AddManualEntry becomes one row of PUBLIC_DIARY. The
 * fixture makes ann the current user beside a second account; most tests call the method directly
 * and then read the stored row back by SQL. The rich text, its plain text, the owner and the date
 * are compared separately, since each has its own column. hook_ collects the message boxes, so a
 * test can tell a silent success from a reported failure. The last test takes the way through
 * gPublic and the panel command table instead.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "editor/frmRTF.h"
#include "panels/clsPublic.h"
#include "platform/db/Recordset.h"
#include "platform/ui/RichTextBox.h"
#include "support/AccountFixture.h"

#include <QDateTime>

namespace {

// Reads as "It's done", a line end, "at last". The apostrophe would end a quoted SQL literal
// early, so storing it unchanged shows that the text reaches the database whole.
const QString kEntry =
    QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 It's \\b done\\b0\\par at last}");

// A logged-in account beside another one.
class AddManualEntryTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // bob is added before ann, so a row stored under the first account instead of the current
        // one does not go unnoticed.
        AccountFixture::SetUp();
        addAccount({QStringLiteral("bob")});
        ann = addAccount({QStringLiteral("ann")});
        // The calls below name no account; their rows are expected under the user set here.
        gUserOptions->UserID(ann);
    }

    long ann = 0;
};

TEST_F(AddManualEntryTest, TheEntryIsAddedForTheAccountWithItsPlainTextAndDate)
{
    // A date without a time is stored at midnight. "3/4/2026" is read month first, giving 4 March
    // and not 3 April. A text that is no date gives a null DateCreated, and the entry is still
    // added.
    const struct {
        const char* name;
        db::Value date;
        db::Value stored;  // DateCreated as stored
    } cases[] = {
        {"a date and time", QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9)), QStringLiteral("2026-03-04 17:05:09")},
        {"a day tab's caption", QStringLiteral("3/4/2026"), QStringLiteral("2026-03-04 00:00:00")},
        {"a stored date", QStringLiteral("2026-12-31"), QStringLiteral("2026-12-31 00:00:00")},
        {"no date", QStringLiteral("No Open Entries"), db::Value()},
        {"nothing", db::Value(), db::Value()},
    };
    for (const auto& c : cases) {
        // Emptying the table for each case lets the count of 1 below stand for exactly one row
        // added, and the SELECT needs no WHERE.
        gDBC->Database()->execute(QStringLiteral("DELETE FROM PUBLIC_DIARY"));
        clsPublic().AddManualEntry(RichTextClip{kEntry}, c.date);
        // The cast yields the stored characters, so the comparison does not depend on how a date
        // column is converted. A null stays null through it and equals the empty value of the last
        // two cases.
        auto row = gDBC->Database()->openRecordset(
            QStringLiteral("SELECT UserID, DiaryEntry, CleanText, CAST(DateCreated AS TEXT) AS Created, DateUpdated "
                           "FROM PUBLIC_DIARY"),
            db::RecordsetKind::Snapshot);
        ASSERT_EQ(row->RecordCount(), 1) << c.name;
        EXPECT_EQ(row->Fields(QStringLiteral("UserID")).toLong(), ann) << c.name;
        EXPECT_EQ(row->Fields(QStringLiteral("DiaryEntry")).asText(), kEntry) << c.name;
        EXPECT_EQ(row->Fields(QStringLiteral("CleanText")).asText(), QStringLiteral("It's done\r\nat last")) << c.name;
        EXPECT_EQ(row->Fields(QStringLiteral("Created")), c.stored) << c.name;
        EXPECT_TRUE(row->Fields(QStringLiteral("DateUpdated")).isNull()) << c.name;
    }
    // A caption that is no date is not an error to the user either.
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(AddManualEntryTest, ItemsAndContactsBecomeOneEntryOfTheirTexts)
{
    // Each text of a list is followed by four line ends, even an empty one. A contact is its
    // heading, two line ends, its description and two more; Bob has no description, so his heading
    // is followed by all four.
    const QString tea = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Likes \\b green tea\\b0}");
    const struct {
        const char* name;
        ClipboardItems entry;
        QString plain;
        bool boldInside;
    } cases[] = {
        {"a plain text dropped", QStringLiteral("Just words"), QStringLiteral("Just words"), false},
        {"a plain text that begins as rich text does", QStringLiteral("{\\rtf1 x} <b>y</b> \u03a9 %s"),
         QStringLiteral("{\\rtf1 x} <b>y</b> \u03a9 %s"), false},
        {"a rich text dropped", RichTextClip{tea}, QStringLiteral("Likes green tea"), true},
        {"three item texts",
         QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")},
         QStringLiteral("One\r\n\r\n\r\n\r\nTwo\r\n\r\n\r\n\r\nThree\r\n\r\n\r\n\r\n"), false},
        {"an empty item keeps its place",
         QStringList{QString(), QStringLiteral("Two")}, QStringLiteral("\r\n\r\n\r\n\r\nTwo\r\n\r\n\r\n\r\n"), false},
        {"contacts, one without a description",
         std::vector<ContactText>{{QStringLiteral("Ann Lee, 12 Elm Street"), tea},
                                  {QStringLiteral("Bob"), std::nullopt}},
         QStringLiteral("Ann Lee, 12 Elm Street\r\n\r\nLikes green tea\r\n\r\nBob\r\n\r\n\r\n\r\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gDBC->Database()->execute(QStringLiteral("DELETE FROM PUBLIC_DIARY"));
        clsPublic().AddManualEntry(c.entry, QDate(2026, 4, 5));
        auto row = gDBC->Database()->openRecordset(
            QStringLiteral("SELECT UserID, DiaryEntry, CleanText FROM PUBLIC_DIARY"), db::RecordsetKind::Snapshot);
        ASSERT_EQ(row->RecordCount(), 1);
        EXPECT_EQ(row->Fields(QStringLiteral("UserID")).toLong(), ann);
        EXPECT_EQ(row->Fields(QStringLiteral("CleanText")).asText(), c.plain);
        // The rich text stored reads as the same text, the description's
        // bold kept.
        const QString rich = row->Fields(QStringLiteral("DiaryEntry")).asText();
        // The stored rich text is read by a fresh box, so nothing left from the conversion can
        // make the comparison succeed.
        ui::RichTextBox box;
        box.SetTextRTF(rich);
        EXPECT_EQ(box.Text(), c.plain);
        if (c.boldInside) {
            // For the contacts the word starts at 32: 22 characters of heading, two line ends of
            // two characters each, then the 6 of "Likes ".
            box.SetSelStart(static_cast<int>(c.plain.indexOf(QStringLiteral("green"))));
            box.SetSelLength(5);
            EXPECT_EQ(box.SelBold(), std::optional<bool>(true));
            box.SetSelStart(0);
            box.SetSelLength(3);
            EXPECT_EQ(box.SelBold(), std::optional<bool>(false)) << "the heading is plain";
        }
    }
    EXPECT_TRUE(hook_.messages.empty());
    // The form used for the conversion must not stay loaded once the entry is stored.
    EXPECT_EQ(ui::loadedInstance<frmRTF>(), nullptr);
}

TEST_F(AddManualEntryTest, TheConversionBoxStartsEmptyWhateverItHeld)
{
    // Asking for the default instance loads the form, so the call below meets a conversion box
    // that already holds text. That text must not appear in front of the entry.
    ui::defaultInstance<frmRTF>().rtfUse->SetText(QStringLiteral("left from another use"));
    clsPublic().AddManualEntry(QStringList{QStringLiteral("Only this")}, QDate(2026, 4, 5));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT CleanText FROM PUBLIC_DIARY WHERE UserID = ?"), ann),
              QStringLiteral("Only this\r\n\r\n\r\n\r\n"));
}

TEST_F(AddManualEntryTest, AnEmptyTextMakesAnEntryToo)
{
    clsPublic().AddManualEntry(QString(), QDate(2026, 1, 5));
    // The comparison with '' also proves that the column is not null, since a null would not be
    // counted.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT COUNT(*) FROM PUBLIC_DIARY WHERE UserID = ? AND CleanText = ''"), ann),
              QStringLiteral("1"));
}

TEST_F(AddManualEntryTest, AFailureIsShownToTheUser)
{
    // Without its table the insert must fail, which is the failure wanted here.
    gDBC->Database()->execute(QStringLiteral("DROP TABLE PUBLIC_DIARY"));
    clsPublic().AddManualEntry(RichTextClip{kEntry}, QDate(2026, 1, 5));
    ASSERT_EQ(hook_.messages.size(), 1u);
    // Only the fixed parts of the message are compared, because the database's own error text may
    // change.
    EXPECT_TRUE(hook_.messages[0].prompt.contains(
        QStringLiteral("There was an error copying the selection to the Public Journal: ")))
        << hook_.messages[0].prompt.toStdString();
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral(" adding the record to the database.")))
        << hook_.messages[0].prompt.toStdString();
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsPublic.AddManualEntry")));
}

TEST_F(AddManualEntryTest, ThePanelsAddCommandWritesThroughThePublicDiary)
{
    // The main window's add command and the side bar's drop call this entry.
    gPublic = std::make_unique<clsPublic>();
    modDeclarations::ResetPanelCommands();
    // A reference into the command table: it has to be called before the table is reset again
    // below.
    const auto& add = modDeclarations::PanelCommandsOf(2).AddManualEntry;
    ASSERT_TRUE(add);
    add(RichTextClip{kEntry}, QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    // The object goes first and the commands are reset after it, so neither is left set when the
    // test ends.
    gPublic.reset();
    modDeclarations::ResetPanelCommands();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT DateCreated FROM PUBLIC_DIARY WHERE UserID = ?"), ann),
              QStringLiteral("2026-02-01 00:00:00"));
}

} // namespace
