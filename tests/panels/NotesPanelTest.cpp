/*
 * Drives the notes list through toolbar buttons, mouse clicks and pasted data, then checks the
 * list rows, the NOTES table and the text of the note window. The note window is modal, so a test
 * queues its scripts with whenNoteShown before the click that opens it, and reads the results once
 * that click returns. Rows are found by their caption through itemOf, stored values through field,
 * which takes the newest matching note. SetUp has to fill list before the helpers that read it can
 * run.
 */
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsListViews.h"
#include "core/modDeclarationsText.h"
#include "mainwindow/clsClipboard.h"
#include "editor/clsTextStyles.h"
#include "panels/clsNotes.h"
#include "panels/frmNotes.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "support/AutoCorrectOn.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"
#include "support/PasteFromElsewhere.h"
#include "support/QueuedTyping.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFile>
#include <QtTest>
#include <functional>

namespace {

using modDeclarations::PanelCommandsOf;

// The sticky notes panel in the main window: its notes written and changed
// in the note window, made of pasted data, and its own tools.
class NotesPanelTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        useTheNormalStyle();
        // The toolbar needs its layout before clickTool can find a button on it by name.
        main->abNotes->LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("notes.tb"));
        main->abNotes->RecalcLayout();
        main->resize(1000, 700);
        main->show();
        change(11);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null gNotes or an unset list.
        ASSERT_TRUE(gNotes);
        list = main->lvwNotes;
        list->SetView(ui::lvwReport);
        // Pending show and layout events are handled here, so that rowPoint later measures rows at
        // their final places.
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // Leftover windows go first, while the main window fixture still stands; the text styles
        // are dropped last, after the windows that may use them.
        unloadOtherForms();
        MainWindowFixture::TearDown();
        gTextStyles.reset();
    }

    // Each time the note window is shown, the next of `scripts` acts in it;
    // the window is then closed with its close box.
    void whenNoteShown(std::vector<std::function<void(frmNotes&)>> scripts)
    {
        // The hook runs long after this function has returned, so the queue is shared and owned by
        // the lambda. A reference to the parameter would dangle. Calling whenNoteShown again
        // replaces the hook, and scripts left over from the earlier call are dropped.
        auto queue = std::make_shared<std::deque<std::function<void(frmNotes&)>>>(scripts.begin(), scripts.end());
        hook_.modalScripts[QStringLiteral("frmNotes")] = [queue](ui::Form& form) {
            auto& note = static_cast<frmNotes&>(form);
            // With the queue used up, a further showing is just closed, so an unexpected extra
            // window cannot hang the test in its modal loop.
            if (!queue->empty()) {
                auto script = queue->front();
                queue->pop_front();
                note.rtfNotes->setFocus();
                script(note);
            }
            if (note.isVisible()) note.close();
        };
    }

    // Appends to the note: the caret is put behind the last character first, so text already in
    // the box stays in front of what is typed.
    static void type(frmNotes& note, const QString& text)
    {
        note.rtfNotes->SetSelStart(static_cast<int>(note.rtfNotes->Text().size()));
        QTest::keyClicks(note.rtfNotes, text);
    }

    // The assertion ends only this helper, not the calling test; a missing button is reported by
    // name and the test goes on without a click.
    void clickTool(const char* name)
    {
        QToolButton* button = barButton(main->abNotes, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // ListItems counts from 1 and the item model from 0, so item 1 is model row 0. The point is
    // the middle of the first column, in viewport coordinates.
    QPoint rowPoint(int index) const
    {
        QAbstractItemView* pane = list->ActivePane();
        return pane->visualRect(pane->model()->index(index - 1, 0)).center();
    }

    // Returns the first row with exactly this text, or null. Captions within a test must therefore
    // differ for the right row to be found.
    ui::ListItem* itemOf(const QString& text) const
    {
        for (int i = 1; i <= list->ListItems().Count(); ++i)
            if (list->ListItems().Item(i)->Text() == text) return list->ListItems().Item(i);
        return nullptr;
    }

    // A plain click comes first, so the row is selected before the double click opens it. When the
    // note window is shown, this returns after that window has closed.
    void doubleClick(const QString& text)
    {
        ui::ListItem* item = itemOf(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        QTest::mouseClick(list->ActivePane()->viewport(), Qt::LeftButton, {}, rowPoint(item->Index()));
        QTest::mouseDClick(list->ActivePane()->viewport(), Qt::LeftButton, {}, rowPoint(item->Index()));
    }

    // Both arguments become part of the SQL text, so a quoted value in the condition must not hold
    // an apostrophe; only the user is bound. The descending ID order puts the newest note first.
    db::Value field(const QString& name, const QString& condition = QStringLiteral("1 = 1")) const
    {
        return gDBC->Database()->scalar(
            QStringLiteral("SELECT %1 FROM NOTES WHERE UserID = ? AND %2 ORDER BY ID DESC").arg(name, condition),
            {user});
    }
    qint64 noteCount() const
    {
        return gDBC->Database()->scalar(QStringLiteral("SELECT COUNT(*) FROM NOTES WHERE UserID = ?"), {user}).toLong();
    }

    // Points at the main window's list and is not owned here; null until SetUp has run.
    ui::ListView* list = nullptr;
};

TEST_F(NotesPanelTest, ANoteWrittenInTheWindowIsStoredAndListed)
{
    // The colour is read while the window is open, because the window is unloaded before the
    // checks below.
    qint32 windowColor = -1;
    whenNoteShown({[&](frmNotes& note) {
                       type(note, QStringLiteral("Buy stamps and envelopes at the post office"));
                       windowColor = note.BackColor();
                   },
                   [](frmNotes&) {}});
    clickTool("mnuNew");
    ASSERT_EQ(noteCount(), 1);
    // The caption is the first 25 characters, and the 25th is the space after "envelopes"; it is
    // kept, not trimmed.
    EXPECT_EQ(field(QStringLiteral("Caption")).asText(), "Buy stamps and envelopes ");
    EXPECT_TRUE(field(QStringLiteral("NoteEntry")).asText().startsWith(QStringLiteral("{\\rtf")));
    EXPECT_FALSE(field(QStringLiteral("DateCreated")).isNull());
    EXPECT_FALSE(field(QStringLiteral("DateUpdated")).isNull());
    EXPECT_EQ(field(QStringLiteral("BackColor")).toLong(), windowColor);
    ASSERT_EQ(list->ListItems().Count(), 1);
    EXPECT_EQ(list->ListItems().Item(1)->Text(), "Buy stamps and envelopes ");
    EXPECT_EQ(ui::loadedInstance<frmNotes>(), nullptr) << "the window is unloaded after a new note";

    // Closed without a word: nothing is added, the list is read again.
    clickTool("mnuNew");
    EXPECT_EQ(hook_.modalForms.size(), 2u);
    EXPECT_EQ(noteCount(), 1);
    EXPECT_EQ(list->ListItems().Count(), 1);
}

TEST_F(NotesPanelTest, ANoteThatCouldNotBeStoredIsShownAgainWithItsText)
{
    // The trigger makes SQLite reject each insert into NOTES, which stands in for a full disk
    // while reading still works.
    gDBC->Database()->execute(QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT ON NOTES BEGIN "
                                             "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    QString shownAgain;
    whenNoteShown({[](frmNotes& note) { type(note, QStringLiteral("Dentist on Friday")); },
                   [&](frmNotes& note) {
                       shownAgain = note.rtfNotes->Text();
                       // Dropped while the window is open for the second time, so the insert that
                       // follows its closing succeeds.
                       gDBC->Database()->execute(QStringLiteral("DROP TRIGGER full_disk"));
                   }});
    clickTool("mnuNew");
    EXPECT_EQ(shownAgain, "Dentist on Friday");
    ASSERT_EQ(hook_.messages.size(), 1u) << "the failure is shown, not only logged";
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("not saved"))) << hook_.messages[0].prompt.toStdString();
    ASSERT_EQ(noteCount(), 1) << "stored once the second try succeeded";
    EXPECT_EQ(field(QStringLiteral("Caption")).asText(), "Dentist on Friday");
}

TEST_F(NotesPanelTest, PropertiesShowTheNoteAndStoreTheChange)
{
    // A pasted note of 20 characters, and one written in the window.
    PanelCommandsOf(10).DoNewFromCopyDrop(QStringLiteral("Call the plumber now"));
    whenNoteShown({[](frmNotes& note) { type(note, QStringLiteral("Water the plants")); }});
    clickTool("mnuNew");
    ASSERT_EQ(list->ListItems().Count(), 2);

    struct Case {
        QString item;
        QString title;
    };
    // The caption is the whole note: the title is the caption alone.
    for (const Case& c : {Case{QStringLiteral("Call the plumber now"), QStringLiteral("Call the plumber now")},
                          Case{QStringLiteral("Water the plants"), QStringLiteral("Water the plants")}}) {
        QString title;
        // The script fills title during the double click, so it is ready on the next line. Nothing
        // is typed, so the note itself stays as it was.
        whenNoteShown({[&](frmNotes& note) { title = note.Caption(); }});
        doubleClick(c.item);
        EXPECT_EQ(title, c.title);
    }

    // More text after the caption's 25 characters: the row changes, the
    // list's dates wait for the next reload.
    PanelCommandsOf(10).DoNewFromCopyDrop(QStringLiteral("Call the plumber about the kitchen tap"));
    // These are the first 25 characters of the 38 pasted above.
    const QString caption = QStringLiteral("Call the plumber about th");
    // An old date is written straight into the table and then loaded into the list. Without it,
    // the stored date before and after the change could fall on the same day and the comparison
    // would show nothing.
    gDBC->Database()->execute(QStringLiteral("UPDATE NOTES SET DateUpdated = ? WHERE Caption = ?"),
                              {QDateTime(QDate(2020, 1, 2), QTime(9, 0)), caption});
    gNotes->GetData();
    const QString updatedBefore = itemOf(caption)->SubItems(2);
    // Typing at the end leaves the first 25 characters alone, so the caption still finds both the
    // row and the record.
    whenNoteShown({[](frmNotes& note) { type(note, QStringLiteral(" today")); }});
    doubleClick(caption);
    const QString entry = modDeclarations::StripRTF(
        field(QStringLiteral("NoteEntry"), QStringLiteral("Caption = '") + caption + QLatin1Char('\'')).asText());
    EXPECT_EQ(entry.trimmed(), "Call the plumber about the kitchen tap today");
    ASSERT_NE(itemOf(caption), nullptr);
    EXPECT_EQ(itemOf(caption)->SubItems(2), updatedBefore);
    EXPECT_NE(field(QStringLiteral("DateUpdated"), QStringLiteral("Caption = '") + caption + QLatin1Char('\'')).toDateTime().date(),
              QDate(2020, 1, 2));

    // A new caption shows at once.
    whenNoteShown({[](frmNotes& note) {
        // The caret goes to the front, which type would not do. "Now: " adds 5 characters to the
        // 20 there, so the new text is exactly 25 long and the caption holds all of it.
        note.rtfNotes->SetSelStart(0);
        QTest::keyClicks(note.rtfNotes, QStringLiteral("Now: "));
    }});
    doubleClick(QStringLiteral("Call the plumber now"));
    EXPECT_NE(itemOf(QStringLiteral("Now: Call the plumber now")), nullptr);
    // Two pasted notes and one written; the edits changed records and added none.
    EXPECT_EQ(noteCount(), 3);
}

// A note's window shows its caption as its title, with "..." only when the
// note goes on past the caption: notes pasted from another program and
// written in the window, short and long.
TEST_F(NotesPanelTest, TheTitleEndsInDotsOnlyWhenTheCaptionWasCut)
{
    const QString twenty = QStringLiteral("Call the plumber now");
    const QString forty = QStringLiteral("Call the plumber about the kitchen sink!");
    // The cases rely on these lengths: 20 fits within the 25 characters of a caption, 40 does not.
    ASSERT_EQ(twenty.size(), 20);
    ASSERT_EQ(forty.size(), 40);
    // The program's clipboard service, as its start makes it.
    if (!gClipboard) gClipboard = std::make_unique<clsClipboard>();
    const struct {
        const char* what;
        bool pasted;
        QString text;
        QString title;
    } cases[] = {
        {"pasted, 20 letters", true, twenty, twenty},
        {"pasted, 40 letters", true, forty, forty.left(25) + QStringLiteral("...")},
        {"pasted with a line break at its end", true, QStringLiteral("Feed the cat\n"), QStringLiteral("Feed the cat ")},
        {"written, 20 letters", false, QStringLiteral("Water the plants too"), QStringLiteral("Water the plants too")},
        {"written, 40 letters", false, QStringLiteral("Water the plants in the garden at seven!"),
         QStringLiteral("Water the plants in the g...")},
    };
    // The notes of earlier cases stay in the list, so the captions have to differ from case to
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pasted) {
            pasteFromElsewhere(list, c.text);
        } else {
            whenNoteShown({[&](frmNotes& note) { type(note, c.text); }});
            clickTool("mnuNew");
        }
        QString title;
        whenNoteShown({[&](frmNotes& note) { title = note.Caption(); }});
        // The dots belong to the window title, not to the row. For "Call the plumber about th..."
        // the last three characters are taken off to get the row's text.
        doubleClick(c.title.endsWith(QLatin1String("...")) ? c.title.chopped(3) : c.title);
        EXPECT_EQ(title, c.title);
    }
    // The service is global and would otherwise outlive this test.
    gClipboard.reset();
}

TEST_F(NotesPanelTest, PropertiesWithoutASelectedNoteOpenNothing)
{
    PanelCommandsOf(10).DoNewFromCopyDrop(QStringLiteral("Only note"));
    modDeclarations::ClearSelection(list);
    clickTool("mnuProperties");
    // An ID that the single note made here is not expected to have, so there is no note to go to.
    gNotes->NavigateTo(987654);
    EXPECT_TRUE(hook_.modalForms.empty());
    EXPECT_EQ(field(QStringLiteral("Caption")).asText(), "Only note");
}

TEST_F(NotesPanelTest, PastedOrDroppedDataMakesOnePlainYellowNote)
{
    struct Case {
        ClipboardItems data;
        QString entry;
        QString caption;
    };
    // The first two texts sit on either side of the limit: 25 characters are kept whole, 26 lose
    // the last one. The list joins its strings with an empty line after each, 5 + 4 + 6 + 4 = 19
    // characters, so its caption keeps the line breaks too.
    const Case cases[] = {
        {QStringLiteral("Twenty-five characters!!!"), QStringLiteral("Twenty-five characters!!!"),
         QStringLiteral("Twenty-five characters!!!")},
        {QStringLiteral("Twenty-six characters!!!!!"), QStringLiteral("Twenty-six characters!!!!!"),
         QStringLiteral("Twenty-six characters!!!!")},
        {QStringList{QStringLiteral("First"), QStringLiteral("Second")},
         QStringLiteral("First\r\n\r\nSecond\r\n\r\n"), QStringLiteral("First\r\n\r\nSecond\r\n\r\n")},
    };
    // The field calls below read the newest note, which is the one this round has just added.
    for (const Case& c : cases) {
        PanelCommandsOf(10).DoNewFromCopyDrop(c.data);
        // A note is rich text, a pasted one too.
        const QString entry = field(QStringLiteral("NoteEntry")).asText();
        EXPECT_TRUE(entry.startsWith(QStringLiteral("{\\rtf"))) << entry.toStdString();
        EXPECT_EQ(modDeclarations::StripRTF(entry), c.entry);
        EXPECT_EQ(field(QStringLiteral("Caption")).asText(), c.caption);
        EXPECT_EQ(field(QStringLiteral("BackColor")).toLong(), clsNotes::kPastedNoteColor);
    }
    EXPECT_EQ(list->ListItems().Count(), 3);
}

// The tool saves the chosen notes, in the list's order, as memos of one
// calendar file the user names; with no note chosen nothing is asked.
TEST_F(NotesPanelTest, TheChosenNotesGoToACalendarFile)
{
    EXPECT_EQ(main->abNotes->Tool(QStringLiteral("mnuOutlook"))->Caption(), QStringLiteral("E&xport as iCalendar Memos..."));
    clickTool("mnuOutlook");
    EXPECT_TRUE(hook_.fileRequests.empty());

    PanelCommandsOf(10).DoNewFromCopyDrop(QStringLiteral("Take the bins out"));
    PanelCommandsOf(10).DoNewFromCopyDrop(QStringLiteral("Water, the plants"));
    list->ListItems().Item(1)->SetSelected(true);
    list->ListItems().Item(2)->SetSelected(true);
    const QString file = temp_.path() + QStringLiteral("/memos.ics");
    // The answer must be queued before the click, since the file is asked for while the click is
    // being handled.
    hook_.fileAnswers.push_back(ui::FileDialogAnswer{file, 1});
    clickTool("mnuOutlook");
    ASSERT_EQ(hook_.fileRequests.size(), 1u);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes.count("BEGIN:VJOURNAL\r\n"), 2);
    EXPECT_EQ(bytes.count("COLOR:yellow\r\n"), 2);
    // iCalendar writes a comma inside text as a backslash and a comma, so the row's text is
    // changed the same way before the search. Reading it from the list avoids assuming which note
    // is listed first.
    const qsizetype first = bytes.indexOf("SUMMARY:" + list->ListItems().Item(1)->Text().toUtf8().replace(",", "\\,"));
    const qsizetype second = bytes.indexOf("SUMMARY:" + list->ListItems().Item(2)->Text().toUtf8().replace(",", "\\,"));
    // indexOf gives -1 for text not found, so this fails for a missing summary as well as for a
    // wrong order.
    EXPECT_TRUE(first > 0 && second > first) << bytes.constData();
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(noteCount(), 2);
}

} // namespace

// Each key is handled while the next one already waits in the queue, with
// auto-correct on: the note holds the text in the order it was typed.
TEST_F(NotesPanelTest, KeysTypedFastAreStoredInTheirOrder)
{
    // A named object lives until the test ends; a temporary would be gone before the first key is
    // typed.
    const AutoCorrectOn autoCorrect;
    whenNoteShown({[](frmNotes& note) { queuedTyping::type(note.rtfNotes, queuedTyping::kParagraph); }});
    clickTool("mnuNew");
    ASSERT_EQ(noteCount(), 1);
    // The whole text is compared without trimming, so a lost, doubled or swapped character
    // anywhere makes this fail.
    EXPECT_EQ(modDeclarations::StripRTF(field(QStringLiteral("NoteEntry")).asText()), queuedTyping::kParagraph);
}
