/*
 * Runs the editor's commands that reach the database or the disk: inserting a template, Save As,
 * and the copy to the public diary. Rows are put in with addTemplate, a tool is clicked as a user
 * would, and the outcome is read from the box, from files or back through rows. Dialogs are
 * answered from the queues in hook_, which also records what was asked, so answers must be queued
 * before the click that needs them. The database can only be opened once the program folder has
 * been laid out again, and SetUp keeps that order.
 */
#include "EditBotFixture.h"

#include "core/clsDBC.h"
#include "core/frmProgress.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/Clock.h"
#include "platform/ui/Form.h"
#include "platform/ui/TabStrip.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace {

// The text goes into the RTF as it stands, so braces and backslashes in it would be read as
// markup; callers pass plain words.
QString rtfOf(const QString& text)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ") + text + QStringLiteral("}");
}

// Paragraphs joined by "|".
QString oneLine(QString text)
{
    // The pair is replaced before the single characters, otherwise one "\r\n" would become two
    // bars. U+2029 is the Unicode paragraph separator.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("|"))
        .replace(QLatin1Char('\r'), QLatin1Char('|'))
        .replace(QLatin1Char('\n'), QLatin1Char('|'))
        .replace(QChar(0x2029), QLatin1Char('|'));
}

// The biography's editor of account 7 with the database open.
class EditBotTemplatesTest : public EditBotFixture {
protected:
    void SetUp() override
    {
        savedLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EditBotFixture::SetUp();
        // The editor's fixture leaves an empty program folder: lay it out
        // afresh with its database.
        QDir(folder_).removeRecursively();
        layOut();
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // database without checking it again.
        ASSERT_NE(gDBC->Database(), nullptr) << messages().join('\n').toStdString();
    }

    void TearDown() override
    {
        // Forms that a test brought up, such as the main window in the public diary test, are
        // unloaded while the services and the database still exist.
        ui::UnloadEveryForm();
        EditBotFixture::TearDown();
        // Closed only after the base fixture has destroyed the controller that uses it.
        gDBC.reset();
        gTemplateCaptions.reset();
        os::Clock::reset();
        QLocale::setDefault(savedLocale_);
    }

    QLocale savedLocale_;

    void addTemplate(long userID, const QString& caption, const QString& text, qint32 backColor,
                     bool binned = false)
    {
        // The values are bound and not pasted in, so a caption with an apostrophe can be stored.
        // Calls made earlier give the older rows, which the test with two twins relies on.
        gDBC->Database()->execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, "
                                                 "BackColor, PendingDelete) VALUES (?, ?, ?, ?, ?)"),
                                  {userID, caption, rtfOf(text), backColor, binned});
    }

    // Clicks the template item of that caption as the popup shows it.
    void insertTemplate(const QString& caption)
    {
        // The popup lists what this variable holds, not what the table holds. That lets a test
        // click a caption with no matching row; with slot 0 blank, the single item is
        // mnuTemplate1.
        gTemplateCaptions = QStringList{QString(), caption};
        clickInPopup(QStringLiteral("POPUPTEMPLATES"), QStringLiteral("mnuTemplate1"));
    }

    QStringList rows(const QString& sql) const
    {
        QStringList found;
        auto set = gDBC->ExecuteQuery(sql, true);
        // Only the first column is kept, so queries join their columns with "|". Line ends are
        // dropped because stored text may close with a paragraph mark. A null set gives an empty
        // list, just like a query without rows.
        for (; set && !set->IsEOF(); set->MoveNext()) found << set->Fields(0).asText().remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        return found;
    }
};

TEST_F(EditBotTemplatesTest, ATemplateComesAfterTheEntrysTextWithItsBackground)
{
    addTemplate(7, QStringLiteral("Morning"), QStringLiteral("Slept well."), 0x00FFCC);
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "Slept well."},
        // The entry's text keeps its closing paragraph mark.
        {"Dear diary, ", "Dear diary, |Slept well."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        box->SetText(QString::fromLatin1(c.before));
        // Back to white before each case, so the colour found afterwards must have come with the
        // template.
        box->SetBackColor(0xFFFFFF);
        insertTemplate(QStringLiteral("Morning"));
        EXPECT_EQ(oneLine(box->Text()), QString::fromLatin1(c.after));
        EXPECT_EQ(box->BackColor(), 0x00FFCC);
        EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
    }
    // The template added to a written entry is one change: Undo takes it out.
    click(QStringLiteral("mnuUndo"));
    // This acts on the last case of the loop, the one with text in front, so that case has to stay
    // last.
    EXPECT_EQ(oneLine(box->Text()), QStringLiteral("Dear diary, "));
}

// Only the account's own template of exactly that caption, outside the
// recycle bin, is taken; letter case aside, the oldest of two wins. The
// caption is never part of the query's text.
TEST_F(EditBotTemplatesTest, TheTemplateIsFoundByItsExactCaption)
{
    // Each row has its own text, so the box tells which one was taken. For "Morning" the first row
    // belongs to another account, the second is binned and the third is longer; "MORNING" and
    // "morning" remain, and the earlier one gives "ours".
    addTemplate(8, QStringLiteral("Morning"), QStringLiteral("another account"), 1);
    addTemplate(7, QStringLiteral("Morning"), QStringLiteral("in the recycle bin"), 2, true);
    addTemplate(7, QStringLiteral("Morning routine"), QStringLiteral("longer caption"), 3);
    addTemplate(7, QStringLiteral("MORNING"), QStringLiteral("ours"), 4);
    addTemplate(7, QStringLiteral("morning"), QStringLiteral("a later twin"), 5);
    addTemplate(7, QStringLiteral("Ann's week"), QStringLiteral("apostrophe"), 6);
    // Bait for the caption "50%": as a LIKE pattern it would match this row, just as "_orning"
    // would match "Morning". Both must find nothing.
    addTemplate(7, QStringLiteral("500 words"), QStringLiteral("digits"), 7);
    const struct {
        const char* caption;
        const char* text;  // nullptr: no template
    } cases[] = {
        {"Morning", "ours"},
        {"Ann's week", "apostrophe"},
        {"Morning routine", "longer caption"},
        {"Morn", nullptr},
        {"50%", nullptr},
        {"_orning", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Messages pile up over the loop, and the failing cases expect exactly one.
        hook_.messages.clear();
        box->SetText(QString());
        insertTemplate(QString::fromLatin1(c.caption));
        if (c.text) {
            EXPECT_EQ(box->Text(), QString::fromLatin1(c.text));
            EXPECT_TRUE(hook_.messages.empty());
        } else {
            EXPECT_EQ(box->Text(), QString());
            ASSERT_EQ(hook_.messages.size(), 1u);
            EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("There was an error loading the template.")));
        }
    }
}

TEST_F(EditBotTemplatesTest, SaveAsWritesTheChosenFormatOrAddsATemplate)
{
    box->SetText(QStringLiteral("Line one"));
    box->SetBackColor(0x123456);
    const QString txt = path(QStringLiteral("entry.txt"));
    const QString rtf = path(QStringLiteral("entry.rtf"));
    const QString qlt = path(QStringLiteral("Weekly plan.qlt"));
    // Taken in order, one for each click; the extension of the chosen file decides between plain
    // text, RTF and a template row.
    hook_.fileAnswers = {ui::FileDialogAnswer{txt}, ui::FileDialogAnswer{rtf}, ui::FileDialogAnswer{qlt}};
    for (int i = 0; i < 3; ++i) click(QStringLiteral("mnuSaveAs"));

    ASSERT_EQ(hook_.fileRequests.size(), 3u);
    EXPECT_TRUE(hook_.fileRequests[0].filter.endsWith(QStringLiteral("Quillory Template (*.qlt)|*.qlt")));
    EXPECT_TRUE(readFile(QStringLiteral("entry.txt")).startsWith(QStringLiteral("Line one\n")));
    EXPECT_FALSE(readFile(QStringLiteral("entry.txt")).contains(QStringLiteral("rtf")));
    EXPECT_TRUE(readFile(QStringLiteral("entry.rtf")).startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(readFile(QStringLiteral("entry.rtf")).contains(QStringLiteral("Line one")));
    // A template is named by the file name alone, and no file is written.
    EXPECT_FALSE(QFile::exists(qlt));
    // The colour is compared as a decimal number: 0x123456 is 1193046, the background given to the
    // box above.
    EXPECT_EQ(rows(QStringLiteral("SELECT TemplateCaption || '|' || BackColor FROM TEMPLATES WHERE UserID = 7")),
              QStringList({QStringLiteral("Weekly plan|") + QString::number(0x123456)}));
    // The progress form must not stay loaded once saving has ended.
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
}

TEST_F(EditBotTemplatesTest, ACancelledOrFailedSaveAsSavesNothingAndAFailureIsShown)
{
    box->SetText(QStringLiteral("Line one"));
    // The first answer is a cancelled dialog; the second names a folder that does not exist, so
    // the file cannot be opened for writing.
    hook_.fileAnswers = {std::nullopt, ui::FileDialogAnswer{path(QStringLiteral("no such folder/entry.txt"))}};
    // Cleared after the text is set, so the flag checked below can only come from Save As.
    bot->IsDirty(false);
    click(QStringLiteral("mnuSaveAs"));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_FALSE(bot->IsDirty()) << "Save As ends without marking the text changed";

    click(QStringLiteral("mnuSaveAs"));
    // The cancelled attempt left no message, so this one belongs to the failed save.
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("could not be saved")));
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);
}

// With nothing selected the user is asked first; a selection is copied as it
// stands. The copy is dated with the daily diary's shown day, else today.
TEST_F(EditBotTemplatesTest, CopyToThePublicDiaryAsksWithoutASelection)
{
    os::Clock::set(QDateTime(QDate(2026, 5, 6), QTime(8, 30)));
    // The biography's own bar has the tool.
    box->SetText(QStringLiteral("Whole entry"));
    // Ordered by EntryID, so the rows come back in the order the copies were made.
    const QString entries =
        QStringLiteral("SELECT CleanText || '|' || DateCreated FROM PUBLIC_DIARY WHERE UserID = 7 ORDER BY EntryID");

    select(0, 0);
    hook_.answers = {ui::vbNo};
    click(QStringLiteral("mnuPublic"));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Make Entry Public"));
    // The second button, No, is the default, so pressing Enter does not publish the entry.
    EXPECT_EQ(hook_.messages[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_TRUE(rows(entries).isEmpty());

    hook_.answers = {ui::vbYes};
    click(QStringLiteral("mnuPublic"));
    // Offset 6 with length 5 is "entry" in "Whole entry"; it stays selected for the remaining
    // copies, which therefore ask nothing.
    select(6, 5);
    click(QStringLiteral("mnuPublic"));
    EXPECT_EQ(hook_.messages.size(), 2u) << "a selection is copied without asking";

    // The daily diary shows a day in its selected tab.
    frmContainer& main = ui::defaultInstance<frmContainer>();
    main.tabDiary->ClearTabs();
    // A caption that is not a date makes the copy fall back to the clock's day, 6 May.
    main.tabDiary->AddTab(QStringLiteral("No Open Entries"));
    click(QStringLiteral("mnuPublic"));
    // Tabs count from 1. The caption is read month first, as in the US locale set in SetUp, so the
    // last copy is dated 4 March.
    main.tabDiary->SetTabCaption(1, QStringLiteral("3/4/2026"));
    click(QStringLiteral("mnuPublic"));

    EXPECT_EQ(rows(entries), QStringList({QStringLiteral("Whole entry|2026-05-06 00:00:00"),
                                          QStringLiteral("entry|2026-05-06 00:00:00"),
                                          QStringLiteral("entry|2026-05-06 00:00:00"),
                                          QStringLiteral("entry|2026-03-04 00:00:00")}));
}

} // namespace
