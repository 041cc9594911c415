/*
 * Drives the template manager window through real mouse and key events and checks what ends up on
 * screen, in the TEMPLATES table and in the message boxes raised. Rows are seeded straight through
 * the database, the window is shown modally by open(), and the test's callback acts while it is
 * up; results are then read back by separate queries. Window and test share the database
 * connection, the user options, the caption list and hook_, which records prompts and supplies
 * answers. Answers therefore have to be queued before the action that asks, and a trigger that
 * blocks writes has to be dropped before another is made.
 */
#include "accounts/clsNewAccount.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsTemplates.h"
#include "editor/clsEditBot.h"
#include "editor/clsTextStyles.h"
#include "editor/modFonts.h"
#include "exchange/frmTemplates.h"
#include "platform/db/Database.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/Twips.h"
#include "support/AccountFixture.h"
#include "support/FileDialogKeys.h"
#include "support/RealMessageBoxHook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Two accounts; ann is logged in and has her tool-bar folder. The manager
// is opened as the side bar opens it; the user's part runs while it is
// shown and acts with real keys and clicks.
class TemplateManagerTest : public AccountFixture {
protected:
    // The base fixture is set up first, then the accounts, because the options and the folder
    // below need the ID that addAccount returns.
    void SetUp() override
    {
        AccountFixture::SetUp();
        // A fixed pair of fonts stands in the global list, so the tests do not work from the fonts
        // of the machine they run on.
        modFonts::gFontList = QStringList{QStringLiteral("Arial"), QStringLiteral("Times New Roman")};
        ann = addAccount({QStringLiteral("ann")});
        bob = addAccount({QStringLiteral("bob")});
        gUserOptions->UserID(ann);
        // Confirmation is on by default; tests that want no delete question switch it off
        // themselves.
        gUserOptions->ConfirmDeletes(true);
        clsNewAccount().CreateBinDir(static_cast<qint32>(ann));
        // One style, Normal in 10 point Arial, is the whole style set for these tests.
        gTextStyles = std::make_shared<clsTextStyles>();
        gTextStyles->Add(false, 0, false, false, false, false, 0, 10, QStringLiteral("Arial"), 0,
                         QStringLiteral("Normal"), 0, false, QStringLiteral("Normal"));
    }

    // The style set and font list are globals that outlive the fixture object, so they are emptied
    // here or tests of other fixtures in the same program would start with them.
    void TearDown() override
    {
        AccountFixture::TearDown();
        gTextStyles.reset();
        modFonts::gFontList.reset();
    }

    // Gives the connection held by the global gDBC, the one the application code uses, so rows
    // added here show up in the window and triggers made here block its writes.
    static db::Database& db() { return *gDBC->Database(); }

    // Inserts a template without going through the window and returns its row ID. The text is
    // stored as RTF, and the colour is the system window colour unless a test passes one it wants
    // to recognise later.
    qint32 addRow(long userID, const QString& caption, const QString& text, qint32 back = ui::kSystemWindow)
    {
        db().execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, BackColor) "
                                    "VALUES (?, ?, ?, ?)"),
                     {userID, caption, rtfOf(text), back});
        return static_cast<qint32>(db().lastInsertId());
    }
    // Lets a rich text box produce the RTF, so seeded rows have the same kind of content as rows
    // saved from the editor.
    static QString rtfOf(const QString& text)
    {
        ui::RichTextBox box;
        box.SetText(text);
        return box.TextRTF();
    }
    // The plain text of a stored template.
    static QString textOf(qint32 id)
    {
        // The stored RTF is loaded into a box and read back as plain text, so comparisons do not
        // depend on the exact formatting codes.
        ui::RichTextBox box;
        box.SetTextRTF(db().scalar(QStringLiteral("SELECT TemplateEntry FROM TEMPLATES WHERE TemplateID = ?"), {id})
                           .asText());
        return box.Text();
    }
    static QString captionOf(qint32 id)
    {
        return db().scalar(QStringLiteral("SELECT TemplateCaption FROM TEMPLATES WHERE TemplateID = ?"), {id}).asText();
    }
    // Lists one account's captions in ID order, which for rows inserted one after another is the
    // order of creation. A null result gives an empty list.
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
    // Every row of the table as one text, to see that nothing changed.
    static QString table()
    {
        // Joins five columns of each row, with a bar after each value. Tests take this text before
        // and after an action and compare the two; PendingDelete is not among the columns.
        QString all;
        auto rows = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM TEMPLATES ORDER BY TemplateID"), true);
        for (; rows && !rows->IsEOF(); rows->MoveNext())
            for (const char* field : {"TemplateID", "UserID", "TemplateCaption", "TemplateEntry", "BackColor"})
                all += rows->Fields(QString::fromLatin1(field)).asText() + QLatin1Char('|');
        return all;
    }

    // Opens the manager; `work` is what the user does while it is shown.
    // The window is closed with its close box afterwards unless `work`
    // closed it.
    void open(const std::function<void(frmTemplates&)>& work)
    {
        // Set by the script and checked at the end: if the window were never shown, none of the
        // expectations in `work` would run and the test would pass without testing anything.
        bool ran = false;
        // The script is stored under the form's name and runs during Show below. It captures by
        // reference, which holds because Show is called from this same function; a later open()
        // replaces it under the same key.
        hook_.modalScripts[QStringLiteral("frmTemplates")] = [&](ui::Form& form) {
            ran = true;
            auto& manager = static_cast<frmTemplates&>(form);
            // `work` may close the window, and the object can then be destroyed while the script
            // is still running. The QPointer turns null in that case, so the lines after `work`
            // must go through it and not through `manager`.
            QPointer<frmTemplates> guard(&manager);
            manager.show();
            // Pending show and layout events are handled first, because the mouse helpers work out
            // their click positions from the laid-out items.
            QApplication::processEvents();
            work(manager);
            if (guard && guard->IsLoaded()) closeBox(*guard);
            EXPECT_TRUE(guard.isNull() || !guard->IsLoaded()) << "the window closed";
        };
        ui::defaultInstance<frmTemplates>().Show(ui::vbModal);
        // Objects released with deleteLater are normally destroyed by an event loop, and
        // processEvents does not promise that here. Flushing these events explicitly gets rid of
        // the closed window before the test looks for a loaded instance or opens the manager
        // again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ran);
    }
    static void closeBox(frmTemplates& m)
    {
        // Sends the same close event as the window's close box, so the form can still ask about
        // changes or refuse; callers must not assume that the window is gone afterwards.
        m.close();
        QCoreApplication::processEvents();
    }

    static QAbstractItemView* pane(frmTemplates& m) { return m.lvwTemplates->ActivePane(); }
    // Finds an item by its caption and returns the middle of its rectangle in viewport
    // coordinates. The function returns a value, so it cannot use ASSERT; a missing item is
    // recorded as a failure and the default point (0, 0) is returned.
    static QPoint centre(frmTemplates& m, const QString& text)
    {
        ui::ListItem* found = m.lvwTemplates->FindItem(text);
        EXPECT_NE(found, nullptr) << text.toStdString();
        if (!found) return {};
        QAbstractItemView* view = pane(m);
        // List items count from 1 and model rows from 0, so the item with Index 1 is at row 0.
        return view->visualRect(view->model()->index(found->Index() - 1, 0)).center();
    }
    static void click(frmTemplates& m, const QString& text)
    {
        // The event goes to the viewport because visualRect gives viewport coordinates; sent to
        // the view itself it would be off by the frame.
        QTest::mouseClick(pane(m)->viewport(), Qt::LeftButton, {}, centre(m, text));
    }
    static void doubleClick(frmTemplates& m, const QString& text)
    {
        // The position is worked out once, before the first click, so both clicks land on the same
        // spot even if the first one changes the list.
        const QPoint at = centre(m, text);
        QTest::mouseClick(pane(m)->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(pane(m)->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // `button` is the index in cmdAction: 0 is New, 1 is Delete, 2 is Save. Clicking a disabled
    // button has no effect, as for a user.
    static void press(frmTemplates& m, int button)
    {
        QTest::mouseClick(m.cmdAction[button], Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static void typeText(frmTemplates& m, const QString& text)
    {
        m.rtfEdit->setFocus();
        // Ctrl+End puts the caret behind the existing text, so typing appends: "alpha" followed by
        // " typed" becomes "alpha typed".
        QTest::keyClick(m.rtfEdit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(m.rtfEdit, text);
    }
    // Returns the line edit in which a label is being renamed, or null when no label is being
    // edited. The focused widget is tried first; if it is no line edit, the viewport is searched,
    // since item views create their editors as its children.
    static QLineEdit* labelEditor(frmTemplates& m)
    {
        if (!m.lvwTemplates->IsEditingLabel()) return nullptr;
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return box ? box : pane(m)->viewport()->findChild<QLineEdit*>();
    }
    static void typeLabel(frmTemplates& m, const QString& text)
    {
        QLineEdit* box = labelEditor(m);
        // ASSERT leaves only this helper, not the calling test, which goes on after the failure is
        // recorded.
        ASSERT_NE(box, nullptr);
        // Selecting everything first makes the typed text replace the old caption; Return then
        // commits the edit.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Goes the way a user does: the click selects the item, F2 opens its label and the typed name
    // is committed with Return. Whether the name was accepted is left for the caller to check.
    static void rename(frmTemplates& m, const QString& from, const QString& to)
    {
        click(m, from);
        QTest::keyClick(pane(m), Qt::Key_F2);
        typeLabel(m, to);
    }
    // Describes the whole list as "text|key|icon" entries in display order, so one comparison
    // covers captions, row IDs and icons. ListItems counts from 1, hence the loop bounds.
    static QStringList items(frmTemplates& m)
    {
        QStringList shown;
        for (int i = 1; i <= m.lvwTemplates->ListItems().Count(); ++i) {
            const ui::ListItem* it = m.lvwTemplates->ListItems().Item(i);
            shown << it->Text() + QLatin1Char('|') + it->Key() + QLatin1Char('|') + it->Icon();
        }
        return shown;
    }
    // Builds the entry items() is expected to give: caption "Diet" with ID 70002 becomes
    // "Diet|KEY70002|TEMPLATE". The row ID is carried in the item's key.
    static QString item(const QString& text, qint32 id)
    {
        return text + QStringLiteral("|KEY") + QString::number(id) + QStringLiteral("|TEMPLATE");
    }
    QString saveQuestion(const QString& caption) const
    {
        return QStringLiteral("Do you wish to save the changes made to the ") + caption + QStringLiteral(" template?");
    }
    QStringList prompts() const
    {
        QStringList shown;
        for (const auto& message : hook_.messages) shown << message.prompt;
        return shown;
    }
    // Makes one kind of statement on TEMPLATES fail; `when` is UPDATE, INSERT or DELETE.
    // RAISE(ABORT) undoes the statement and hands its text to the caller as the error. The trigger
    // has one fixed name, so allowUpdates() must run before the next call or CREATE TRIGGER itself
    // fails.
    void failUpdates(const char* when)
    {
        db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON TEMPLATES BEGIN "
                                    "SELECT RAISE(ABORT, 'the disk is full'); END")
                         .arg(QString::fromLatin1(when)));
    }
    void allowUpdates() { db().execute(QStringLiteral("DROP TRIGGER refuse")); }

    // Account IDs, given out anew in SetUp because each test runs on its own fixture object.
    long ann = 0;
    long bob = 0;
};

TEST_F(TemplateManagerTest, OpensOnTheAccountsTemplatesWithTheEditorLocked)
{
    const qint32 daily = addRow(ann, QStringLiteral("Daily"), QStringLiteral("Today I"));
    addRow(bob, QStringLiteral("Bob's"), QStringLiteral("Not ann's"));
    const qint32 binned = addRow(ann, QStringLiteral("Weekly"), QStringLiteral("This week"));
    // The row is only marked as pending delete, and the expected list below still contains it: the
    // window filters by account, not by this mark.
    db().execute(QStringLiteral("UPDATE TEMPLATES SET PendingDelete = 1 WHERE TemplateID = ?"), {binned});
    gUserOptions->HotTracking(true);
    open([&](frmTemplates& m) {
        EXPECT_TRUE(m.lvwTemplates->HotTracking());
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Template Manager"));
        EXPECT_EQ(m.lblCaptions->text(), QStringLiteral("Templates in this Account:"));
        EXPECT_EQ(items(m),
                  (QStringList{item(QStringLiteral("Daily"), daily), item(QStringLiteral("Weekly"), binned)}));
        EXPECT_EQ(m.lvwTemplates->View(), ui::lvwIcon);
        EXPECT_FALSE(m.lvwTemplates->Sorted());
        EXPECT_FALSE(m.lvwTemplates->HideSelection());
        // With manual label editing a click on a selected item does not start a rename; the tests
        // open the label with F2, or New opens it.
        EXPECT_EQ(m.lvwTemplates->LabelEdit(), ui::lvwManual);
        EXPECT_FALSE(m.lvwTemplates->acceptDrops());
        EXPECT_TRUE(m.lvwTemplates->Icons()->Contains(QStringLiteral("TEMPLATE")));
        EXPECT_EQ(m.cmdAction[0]->text(), QStringLiteral("&New"));
        EXPECT_EQ(m.cmdAction[1]->text(), QStringLiteral("&Delete"));
        EXPECT_EQ(m.cmdAction[2]->text(), QStringLiteral("&Save"));
        for (QPushButton* button : m.cmdAction) EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
        // Nothing is open until a template is double-clicked.
        EXPECT_TRUE(m.OpenTemplateID().isEmpty());
        EXPECT_FALSE(m.rtfEdit->isEnabled());
        EXPECT_EQ(m.rtfEdit->BackColor(), ui::kSystemButtonFace);
        EXPECT_TRUE(m.abEdit->IsLoaded());
        ASSERT_NE(m.abEdit->FindTool(QStringLiteral("mnuSaveNow")), nullptr);
        EXPECT_FALSE(m.abEdit->FindTool(QStringLiteral("mnuSaveNow"))->Visible());

        // An item is dragged out as its caption.
        click(m, QStringLiteral("Daily"));
        // DragData hands over a new object that the caller has to delete, so it is put in a
        // unique_ptr.
        std::unique_ptr<QMimeData> dragged(m.lvwTemplates->DragData());
        EXPECT_EQ(dragged->text(), QStringLiteral("Daily"));
        // A single click opens nothing.
        EXPECT_TRUE(m.OpenTemplateID().isEmpty());
    });
    EXPECT_TRUE(hook_.messages.empty()) << prompts().join('\n').toStdString();

    // An account without templates can only add one.
    gUserOptions->UserID(bob);
    db().execute(QStringLiteral("DELETE FROM TEMPLATES WHERE UserID = ?"), {bob});
    open([&](frmTemplates& m) {
        EXPECT_TRUE(items(m).isEmpty());
        EXPECT_TRUE(m.cmdAction[0]->isEnabled());
        EXPECT_FALSE(m.cmdAction[1]->isEnabled());
        EXPECT_FALSE(m.cmdAction[2]->isEnabled());
    });
}

TEST_F(TemplateManagerTest, AMissingLayoutFileIsReadFromTheDefaultsAndNotWritten)
{
    addRow(ann, QStringLiteral("Daily"), QStringLiteral("Today I"));
    const QString folder = gUserOptions->ToolbarPath();
    for (const char* file : {"lists.tb", "d_lists.tb"}) {
        const QString name = QString::fromLatin1(file);
        // Removing the files must succeed, which proves that the folder had them; otherwise the
        // checks after closing would show nothing.
        ASSERT_TRUE(QFile::remove(folder + name)) << file;
    }
    open([&](frmTemplates& m) {
        EXPECT_TRUE(m.abEdit->IsLoaded());
        doubleClick(m, QStringLiteral("Daily"));
        EXPECT_TRUE(m.rtfEdit->isEnabled());
        EXPECT_TRUE(m.abEdit->IsLoaded());
        // The open template's layout formats it.
        EXPECT_NE(m.abEdit->FindTool(QStringLiteral("mnuBold")), nullptr);
    });
    // Opening a template and closing the window must leave the folder as it was: the layouts are
    // used without being written back, and the absent files are not logged as an error.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("lists.tb")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("d_lists.tb")));
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("frmTemplates.LoadToolbar")));
}

TEST_F(TemplateManagerTest, NewNamedByTypingThenWrittenSavedAndListedForTheEditors)
{
    // IDs beyond 16 bits: the database's counter is well past them.
    db().execute(QStringLiteral("INSERT INTO TEMPLATES (TemplateID, UserID, TemplateCaption) VALUES (70000, ?, 'B')"),
                 {bob});
    // The explicit ID 70000 above moves the counter, so this row becomes 70001 and the one made by
    // New becomes 70002.
    addRow(ann, QStringLiteral("Daily"), QStringLiteral("Today I"));
    open([&](frmTemplates& m) {
        press(m, 0);
        EXPECT_EQ(m.OpenTemplateID(), QStringLiteral("70002"));
        // The row exists in the database as soon as New is pressed, under a provisional caption;
        // the name typed below is an update of that row.
        EXPECT_EQ(captionOf(70002), QStringLiteral("NewTemplate"));
        EXPECT_EQ(m.lvwTemplates->SelectedItem()->Key(), QStringLiteral("KEY70002"));
        EXPECT_TRUE(m.rtfEdit->isEnabled());
        EXPECT_TRUE(m.rtfEdit->Text().isEmpty());
        // The label is open for the name at once.
        typeLabel(m, QStringLiteral("Diet"));
        EXPECT_EQ(captionOf(70002), QStringLiteral("Diet"));
        typeText(m, QStringLiteral("Breakfast: oats"));
        // The colour belongs to the template as well as the text, so Save has to write both.
        m.rtfEdit->SetBackColor(0x00C0FFC0);
        EXPECT_TRUE(m.EditBot()->IsDirty());
        press(m, 2);
        EXPECT_FALSE(m.EditBot()->IsDirty());
        EXPECT_EQ(textOf(70002), QStringLiteral("Breakfast: oats"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT BackColor FROM TEMPLATES WHERE TemplateID = 70002")).toLong(),
                  0x00C0FFC0);
        // Nothing to ask at closing: the caption list is read again.
        closeBox(m);
    });
    EXPECT_TRUE(hook_.messages.empty()) << prompts().join('\n').toStdString();
    // The window was closed inside the callback, and open() has flushed the deferred deletion, so
    // no instance may remain.
    EXPECT_EQ(ui::loadedInstance<frmTemplates>(), nullptr);
    ASSERT_TRUE(gTemplateCaptions.has_value());
    // The caption list starts with an empty entry, followed by the captions of the logged-in
    // account; bob's "B" must not appear in it.
    EXPECT_EQ(*gTemplateCaptions, (QStringList{QString(), QStringLiteral("Daily"), QStringLiteral("Diet")}));
    EXPECT_EQ(captionsOf(bob), QStringList{QStringLiteral("B")});

    // Opened again, the template shows its text and colour.
    open([&](frmTemplates& m) {
        // This is a second showing, so what the editor displays now has to come from the database.
        doubleClick(m, QStringLiteral("Diet"));
        EXPECT_EQ(m.OpenTemplateID(), QStringLiteral("70002"));
        EXPECT_EQ(m.rtfEdit->Text(), QStringLiteral("Breakfast: oats"));
        EXPECT_EQ(m.rtfEdit->BackColor(), 0x00C0FFC0);
        EXPECT_FALSE(m.EditBot()->IsDirty());
    });
}

TEST_F(TemplateManagerTest, SaveWritesTheOpenTemplateNotTheSelectedOne)
{
    const qint32 a = addRow(ann, QStringLiteral("A"), QStringLiteral("alpha"));
    const qint32 b = addRow(ann, QStringLiteral("B"), QStringLiteral("beta"));
    open([&](frmTemplates& m) {
        doubleClick(m, QStringLiteral("A"));
        typeText(m, QStringLiteral(" typed"));
        // A single click moves the selection to B while A stays in the editor. A save that went by
        // the selection would write "alpha typed" over B.
        click(m, QStringLiteral("B"));
        EXPECT_EQ(m.OpenTemplateID(), QString::number(a));
        press(m, 2);
        EXPECT_EQ(textOf(a), QStringLiteral("alpha typed"));
        EXPECT_EQ(textOf(b), QStringLiteral("beta"));
        EXPECT_EQ(captionOf(a), QStringLiteral("A"));
        EXPECT_EQ(m.rtfEdit->Text(), QStringLiteral("alpha typed"));
    });
    EXPECT_TRUE(hook_.messages.empty()) << prompts().join('\n').toStdString();
}

TEST_F(TemplateManagerTest, OpeningOrClosingAsksToSaveAModifiedTemplate)
{
    // Each way of leaving a modified template is tried with both answers; only Yes may change what
    // is stored for A.
    const struct {
        const char* how;  // "open" another template, or "close" the window
        int answer;
        const char* stored;  // A's text afterwards
    } cases[] = {
        {"open", ui::vbYes, "alpha typed"},
        {"open", ui::vbNo, "alpha"},
        {"close", ui::vbYes, "alpha typed"},
        {"close", ui::vbNo, "alpha"},
    };
    for (const auto& c : cases) {
        db().execute(QStringLiteral("DELETE FROM TEMPLATES"));
        const qint32 a = addRow(ann, QStringLiteral("A"), QStringLiteral("alpha"));
        // B gets a colour of its own, so the check after opening it shows that the editor took
        // over B's colour and did not keep A's.
        addRow(ann, QStringLiteral("B"), QStringLiteral("beta"), 0x00FFE0E0);
        hook_.messages.clear();
        // Only one answer is queued, since a single question is expected per case.
        hook_.answers = {c.answer};
        // The QByteArray compares the characters; comparing two char pointers with == would
        // compare addresses.
        const bool opening = QByteArray(c.how) == "open";
        open([&](frmTemplates& m) {
            doubleClick(m, QStringLiteral("A"));
            typeText(m, QStringLiteral(" typed"));
            if (opening) {
                doubleClick(m, QStringLiteral("B"));
                EXPECT_EQ(m.rtfEdit->Text(), QStringLiteral("beta")) << c.how << c.answer;
                EXPECT_EQ(m.rtfEdit->BackColor(), 0x00FFE0E0) << c.how << c.answer;
                EXPECT_FALSE(m.EditBot()->IsDirty()) << c.how << c.answer;
                // The next close has nothing to ask.
            }
            closeBox(m);
        });
        // Exactly one question in both ways of leaving: after B has been opened the editor is
        // clean, so the closing that follows adds none. ASSERT guards the indexing below.
        ASSERT_EQ(hook_.messages.size(), 1u) << c.how << c.answer;
        EXPECT_EQ(hook_.messages[0].prompt, saveQuestion(QStringLiteral("A")));
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Save Changes?"));
        EXPECT_EQ(hook_.messages[0].style, ui::vbYesNo | ui::vbQuestion);
        EXPECT_EQ(textOf(a), QString::fromLatin1(c.stored)) << c.how << c.answer;
        EXPECT_EQ(ui::loadedInstance<frmTemplates>(), nullptr) << c.how << c.answer;
    }
}

TEST_F(TemplateManagerTest, NewAsksToSaveTheModifiedTemplateWithoutAnIcon)
{
    const qint32 a = addRow(ann, QStringLiteral("A"), QStringLiteral("alpha"));
    hook_.answers = {ui::vbYes};
    open([&](frmTemplates& m) {
        doubleClick(m, QStringLiteral("A"));
        typeText(m, QStringLiteral(" typed"));
        // New has to deal with A's changes before it opens the new template; the label editor is
        // then ready for the name.
        press(m, 0);
        typeLabel(m, QStringLiteral("Second"));
        EXPECT_TRUE(m.rtfEdit->Text().isEmpty());
    });
    ASSERT_GE(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, saveQuestion(QStringLiteral("A")));
    // The comparison is exact: this question comes without vbQuestion, unlike the one asked when
    // opening or closing.
    EXPECT_EQ(hook_.messages[0].style, ui::vbYesNo);
    EXPECT_EQ(textOf(a), QStringLiteral("alpha typed"));
    EXPECT_EQ(captionsOf(ann), (QStringList{QStringLiteral("A"), QStringLiteral("Second")}));
}

TEST_F(TemplateManagerTest, DeleteAsksThenRemovesTheRowOutright)
{
    const QString confirm = QStringLiteral("Are you sure that you want to delete this record?");
    const QString saveA = saveQuestion(QStringLiteral("A"));
    // Each case opens A, changes it, selects `deleted` and presses Delete. Deleting A itself asks
    // at most for confirmation, while deleting B asks about A's changes first. In the fourth case
    // the two Yes answers go to the save question and then to the confirmation, so A is stored as
    // "alpha typed" and B is removed.
    const struct {
        const char* deleted;  // the selected item; "A" is open and modified
        bool confirmDeletes;
        std::deque<int> answers;
        QStringList asked;
        const char* textOfA;    // A's stored text afterwards (when A is kept)
        bool deletes;
        bool editorKept;  // A stays open with its text
    } cases[] = {
        // The open template's edits go with it.
        {"A", true, {ui::vbYes}, {confirm}, "", true, false},
        {"A", true, {ui::vbNo}, {confirm}, "alpha", false, true},
        {"A", false, {}, {}, "", true, false},
        // Another template: the open one's changes are offered first.
        {"B", true, {ui::vbYes, ui::vbYes}, {saveA, confirm}, "alpha typed", true, false},
        {"B", false, {ui::vbNo}, {saveA}, "alpha", true, false},
    };
    for (const auto& c : cases) {
        db().execute(QStringLiteral("DELETE FROM TEMPLATES"));
        const qint32 a = addRow(ann, QStringLiteral("A"), QStringLiteral("alpha"));
        const qint32 b = addRow(ann, QStringLiteral("B"), QStringLiteral("beta"));
        // Bob's row has the same caption as ann's A, so a delete that went by caption would hit it
        // too.
        const qint32 bobs = addRow(bob, QStringLiteral("A"), QStringLiteral("bob's"));
        const qint32 gone = QByteArray(c.deleted) == "A" ? a : b;
        gUserOptions->ConfirmDeletes(c.confirmDeletes);
        hook_.messages.clear();
        hook_.answers = c.answers;
        open([&](frmTemplates& m) {
            doubleClick(m, QStringLiteral("A"));
            typeText(m, QStringLiteral(" typed"));
            // This only selects; A remains the open template in the cases where B is to be
            // deleted.
            click(m, QString::fromLatin1(c.deleted));
            press(m, 1);
            if (!c.editorKept) {
                EXPECT_TRUE(m.OpenTemplateID().isEmpty()) << c.deleted;
                EXPECT_TRUE(m.rtfEdit->Text().isEmpty()) << c.deleted;
                EXPECT_FALSE(m.rtfEdit->isEnabled()) << c.deleted;
                // With nothing open, Save writes nothing.
                const QString before = table();
                press(m, 2);
                EXPECT_EQ(table(), before) << c.deleted;
            } else {
                EXPECT_EQ(m.rtfEdit->Text(), QStringLiteral("alpha typed"));
                EXPECT_EQ(m.OpenTemplateID(), QString::number(a));
            }
            EXPECT_EQ(m.lvwTemplates->FindItem(QString::fromLatin1(c.deleted)) == nullptr, c.deletes) << c.deleted;
            // When the deletion was refused, A is still open and modified. Clearing the flag keeps
            // the closing in open() from asking about it, which would add a prompt to the list
            // compared below.
            m.EditBot()->IsDirty(false);
        });
        EXPECT_EQ(prompts(), c.asked) << c.deleted << c.confirmDeletes;
        if (c.confirmDeletes) {
            // The confirmation is the last question asked in each case that has one, because the
            // save question comes before it.
            EXPECT_EQ(hook_.messages.back().title, QStringLiteral("Confirm Delete"));
            EXPECT_EQ(hook_.messages.back().style, ui::vbYesNo | ui::vbQuestion);
        }
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATES WHERE TemplateID = ?"), {gone}).toLong(),
                  c.deletes ? 0 : 1)
            << c.deleted << c.confirmDeletes;
        // Only the cases that delete B compare A's stored text: "alpha typed" after Yes to the
        // save question, "alpha" after No.
        if (gone != a) {
            EXPECT_EQ(textOf(a), QString::fromLatin1(c.textOfA)) << c.deleted;
        }
        EXPECT_EQ(textOf(bobs), QStringLiteral("bob's"));
    }
}

// A box that names a template shows the name as written: a name that looks
// like markup is no markup. The real box of the program is asked, as the
// user deletes another template while this one has changes.
TEST_F(TemplateManagerTest, ABoxShowsTheTemplatesNameAsWritten)
{
    // Tags and an entity would be changed or swallowed if the box treated the text as rich text;
    // the non-Latin letters check that the name gets through unaltered.
    const QString name = QStringLiteral("<b>y</b> Шаблон &amp; <i>x</i>");
    const qint32 a = addRow(ann, name, QStringLiteral("alpha"));
    addRow(ann, QStringLiteral("B"), QStringLiteral("beta"));
    gUserOptions->ConfirmDeletes(false);
    // The usual hook is exchanged for one that lets the real message box appear. open() registers
    // its script with hook_, so this test has to register its script and show the window itself.
    RealMessageBoxHook boxes;
    ui::setHook(&boxes);
    // Stays unset if no dialog appears, so the comparison at the end fails instead of matching a
    // default format.
    std::optional<Qt::TextFormat> format;
    QString shown;
    boxes.modalScripts[QStringLiteral("frmTemplates")] = [&](ui::Form& form) {
        auto& m = static_cast<frmTemplates&>(form);
        m.show();
        QApplication::processEvents();
        doubleClick(m, name);
        typeText(m, QStringLiteral(" typed"));
        click(m, QStringLiteral("B"));
        // The handler has to be in place before Delete is pressed, because that call does not
        // return until the modal box has been answered.
        FileDialogKeys::whenDialogOpens([&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            ASSERT_NE(box, nullptr);
            // This is the object name Qt gives to the label holding a message box's text.
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            format = label->textFormat();
            shown = label->text();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        press(m, 1);
        closeBox(m);
    };
    ui::defaultInstance<frmTemplates>().Show(ui::vbModal);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The usual hook goes back before `boxes` leaves scope, and before the first ASSERT that could
    // end the test early; otherwise the global hook would point to a destroyed object.
    ui::setHook(&hook_);

    // With confirmation off, the only box is the one about the changes to the open template.
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].prompt, saveQuestion(name));
    EXPECT_EQ(format, std::optional<Qt::TextFormat>(Qt::PlainText));
    EXPECT_EQ(shown, saveQuestion(name));
    // The box was answered No: the template keeps its stored text, and B is gone.
    EXPECT_EQ(textOf(a), QStringLiteral("alpha"));
    EXPECT_EQ(captionsOf(ann), QStringList{name});
}

TEST_F(TemplateManagerTest, DeletingTheLastTemplateEmptiesTheCaptionList)
{
    addRow(ann, QStringLiteral("Only"), QStringLiteral("one"));
    gUserOptions->ConfirmDeletes(false);
    // Fills the caption list with "Only" beforehand, so the check at the end proves that the list
    // was read again and not that it was never filled.
    modDeclarations::RefreshTemplateCaptions();
    open([&](frmTemplates& m) {
        click(m, QStringLiteral("Only"));
        press(m, 1);
        EXPECT_TRUE(items(m).isEmpty());
        EXPECT_FALSE(m.cmdAction[1]->isEnabled());
        EXPECT_FALSE(m.cmdAction[2]->isEnabled());
    });
    ASSERT_TRUE(gTemplateCaptions.has_value());
    // With no templates left, just the leading empty entry remains.
    EXPECT_EQ(*gTemplateCaptions, QStringList{QString()});
}

TEST_F(TemplateManagerTest, F2RenamesOnAnyDifferenceAndTheEditorsSeeItAfterClosing)
{
    const qint32 diet = addRow(ann, QStringLiteral("Diet"), QStringLiteral("oats"));
    const qint32 plan = addRow(ann, QStringLiteral("Plan"), QStringLiteral("steps"));
    // The list is loaded with the old names, so that the checks below can tell a refresh at
    // closing from one made at each rename.
    modDeclarations::RefreshTemplateCaptions();
    open([&](frmTemplates& m) {
        // Only the case of one letter changes, so a comparison that ignores case would drop this
        // rename.
        rename(m, QStringLiteral("Diet"), QStringLiteral("diet"));
        EXPECT_EQ(captionOf(diet), QStringLiteral("diet"));
        // Another template's caption is allowed here.
        rename(m, QStringLiteral("Plan"), QStringLiteral("diet"));
        EXPECT_EQ(captionOf(plan), QStringLiteral("diet"));
        // Both rows now have the same caption. The rename of Plan must have found its row by ID
        // and left the other one alone.
        EXPECT_EQ(captionOf(diet), QStringLiteral("diet"));
        // Escape abandons the edit.
        click(m, QStringLiteral("diet"));
        QTest::keyClick(pane(m), Qt::Key_F2);
        ASSERT_NE(labelEditor(m), nullptr);
        // The editor is fetched again for each key event; Escape then has to discard the typed
        // text without writing it.
        QTest::keyClicks(labelEditor(m), QStringLiteral("zzz"));
        QTest::keyClick(labelEditor(m), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(captionsOf(ann), (QStringList{QStringLiteral("diet"), QStringLiteral("diet")}));
        // The editors' list is read again only when the window closes.
        EXPECT_EQ(*gTemplateCaptions, (QStringList{QString(), QStringLiteral("Diet"), QStringLiteral("Plan")}));
    });
    EXPECT_EQ(*gTemplateCaptions, (QStringList{QString(), QStringLiteral("diet"), QStringLiteral("diet")}));
    EXPECT_TRUE(hook_.messages.empty()) << prompts().join('\n').toStdString();
}

TEST_F(TemplateManagerTest, FailedWritesKeepWhatTheScreenShows)
{
    const qint32 a = addRow(ann, QStringLiteral("A"), QStringLiteral("alpha"));
    const QString saveFailed = QStringLiteral("There was an error updating the changes to this record.");
    open([&](frmTemplates& m) {
        doubleClick(m, QStringLiteral("A"));
        typeText(m, QStringLiteral(" typed"));

        // From here on no update gets through, which affects both Save and renaming, until
        // allowUpdates() is called.
        failUpdates("UPDATE");
        press(m, 2);
        EXPECT_EQ(m.rtfEdit->Text(), QStringLiteral("alpha typed"));
        // The editor must still count as modified after a failed save, or the user could close the
        // window and lose the text without being asked.
        EXPECT_TRUE(m.EditBot()->IsDirty());
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(saveFailed)) << hook_.messages[0].prompt.toStdString();

        // A rename that cannot be stored leaves the label.
        rename(m, QStringLiteral("A"), QStringLiteral("Renamed"));
        EXPECT_EQ(items(m), QStringList{item(QStringLiteral("A"), a)});
        EXPECT_EQ(hook_.messages.size(), 2u);

        // Closing with Yes: the save fails and the window stays.
        hook_.answers = {ui::vbYes};
        closeBox(m);
        // `m` can still be used after closeBox() because the failed save made the window refuse to
        // close.
        EXPECT_NE(ui::loadedInstance<frmTemplates>(), nullptr);
        EXPECT_EQ(m.rtfEdit->Text(), QStringLiteral("alpha typed"));
        EXPECT_TRUE(m.EditBot()->IsDirty());
        allowUpdates();

        // A New or a Delete that fails changes nothing on screen.
        const QStringList before = items(m);
        failUpdates("INSERT");
        // A is still modified, so New asks about it first. No skips the save, and the insert then
        // fails on the trigger.
        hook_.answers = {ui::vbNo};
        press(m, 0);
        EXPECT_EQ(items(m), before);
        // The failed insert must leave A open with its ID; an editor already switched to a new
        // template would have no row to save to.
        EXPECT_EQ(m.OpenTemplateID(), QString::number(a));
        EXPECT_TRUE(hook_.messages.back().prompt.contains(QStringLiteral("adding the record")));
        allowUpdates();

        failUpdates("DELETE");
        // A is itself the open template, so this answer goes to the delete confirmation, which
        // SetUp turned on.
        hook_.answers = {ui::vbYes};
        click(m, QStringLiteral("A"));
        press(m, 1);
        EXPECT_EQ(items(m), before);
        EXPECT_EQ(m.rtfEdit->Text(), QStringLiteral("alpha typed"));
        EXPECT_TRUE(hook_.messages.back().prompt.contains(QStringLiteral("deleting the record")));
        allowUpdates();

        // Once the database takes it again, Save stores the kept text.
        press(m, 2);
        // A clean editor here also means that open() can close the window without a question.
        EXPECT_FALSE(m.EditBot()->IsDirty());
    });
    EXPECT_EQ(textOf(a), QStringLiteral("alpha typed"));
    EXPECT_EQ(captionOf(a), QStringLiteral("A"));
}

// The database does not take the new name typed over the label with F2:
// the list shows the stored name again, so the box holds the name typed and
// the database's reason; the failure is logged once.
TEST_F(TemplateManagerTest, ARenameThatCannotBeStoredIsToldWithTheNameTyped)
{
    const qint32 a = addRow(ann, QStringLiteral("A"), QStringLiteral("alpha"));
    const QString source = QStringLiteral("Source: frmTemplates.lvwTemplates_AfterLabelEdit");
    QStringList shown;
    open([&](frmTemplates& m) {
        failUpdates("UPDATE");
        rename(m, QStringLiteral("A"), QStringLiteral("Summer Plan"));
        // The list is read while the trigger is still active, straight after the rename was
        // refused.
        shown = items(m);
        allowUpdates();
    });
    EXPECT_EQ(shown, QStringList{item(QStringLiteral("A"), a)});
    EXPECT_EQ(captionOf(a), QStringLiteral("A"));
    ASSERT_EQ(hook_.messages.size(), 1u) << prompts().join('\n').toStdString();
    const QString box = hook_.messages.front().prompt;
    // The style combines several flags, so the critical icon is tested as a bit.
    EXPECT_TRUE(hook_.messages.front().style & ui::vbCritical);
    // The last words, "the disk is full", are the text raised by the trigger in failUpdates(), so
    // the database's reason has to reach the box unchanged.
    EXPECT_TRUE(box.contains(QStringLiteral("The template was not renamed to \"Summer Plan\"; the list shows the name "
                                            "it has: the disk is full")))
        << box.toStdString();
    // Counting the occurrences, not just looking for one, catches a failure that is logged at two
    // levels.
    EXPECT_EQ(readFile(QStringLiteral("error.log")).count(source), 1);
}

TEST_F(TemplateManagerTest, AnotherAccountsTemplateIsNeverReadOrWritten)
{
    const qint32 a = addRow(ann, QStringLiteral("A"), QStringLiteral("alpha"));
    const qint32 b = addRow(ann, QStringLiteral("B"), QStringLiteral("beta"));
    addRow(bob, QStringLiteral("Bob's"), QStringLiteral("bob's"));
    gUserOptions->ConfirmDeletes(false);
    open([&](frmTemplates& m) {
        doubleClick(m, QStringLiteral("A"));
        typeText(m, QStringLiteral(" typed"));
        // Both rows pass to bob while the window shows them.
        db().execute(QStringLiteral("UPDATE TEMPLATES SET UserID = ? WHERE UserID = ?"), {bob, ann});
        // Taken after the rows have changed hands, so the transfer is not mistaken for something
        // the window wrote.
        const QString before = table();
        press(m, 2);
        rename(m, QStringLiteral("A"), QStringLiteral("Mine"));
        // Answers the question about A's changes, which opening B brings up.
        hook_.answers = {ui::vbNo};
        doubleClick(m, QStringLiteral("B"));
        // B now belongs to bob and cannot be read for ann, so the editor has to keep what it was
        // showing.
        EXPECT_EQ(m.rtfEdit->Text(), QStringLiteral("alpha typed"));
        click(m, QStringLiteral("B"));
        press(m, 1);
        EXPECT_EQ(table(), before);
    });
    EXPECT_EQ(textOf(a), QStringLiteral("alpha"));
    EXPECT_EQ(textOf(b), QStringLiteral("beta"));
    EXPECT_EQ(captionsOf(ann), QStringList());
}

TEST_F(TemplateManagerTest, ResizingWidensTheListAndGivesTheEditorTheRest)
{
    addRow(ann, QStringLiteral("A"), QStringLiteral("alpha"));
    open([&](frmTemplates& m) {
        // One pixel either way: the rules are in twips.
        const double pixel = ui::toTwips(1) + 1;
        const struct {
            int width;
            // The larger size comes first and the smaller one second, so the layout is tested when
            // shrinking as well as when growing.
            int height;
        } sizes[] = {{ui::twips(10000), ui::twipsY(8000)}, {ui::twips(7950), ui::twipsY(6240)}};
        for (const auto& size : sizes) {
            m.resize(size.width, size.height);
            QCoreApplication::processEvents();
            const double inner = m.ScaleWidth();
            const double high = m.ScaleHeight();
            // The list leaves 1215 + 200 twips for the button column and the margins: an inner
            // width of 10000 gives a list of 8585.
            EXPECT_NEAR(m.lvwTemplates->Width(), inner - (1215 + 200), 2 * pixel) << size.width;
            EXPECT_NEAR(m.lvwTemplates->Left(), 120, pixel);
            EXPECT_NEAR(m.lvwTemplates->Height(), 1695, 2 * pixel);
            const double buttonLeft = ui::toTwips(m.cmdAction[0]->x());
            EXPECT_NEAR(buttonLeft, inner - ui::toTwips(m.cmdAction[0]->width()) - 25, 2 * pixel) << size.width;
            EXPECT_EQ(m.cmdAction[1]->x(), m.cmdAction[0]->x());
            EXPECT_EQ(m.cmdAction[2]->x(), m.cmdAction[0]->x());
            const double panelTop = ui::toTwipsY(m.picRTF->y());
            // The editor's panel starts 100 twips below the list, and the height check that
            // follows gives it everything down to the bottom edge.
            EXPECT_NEAR(panelTop, m.lvwTemplates->Top() + m.lvwTemplates->Height() + 100, 2 * pixel);
            EXPECT_EQ(m.picRTF->width(), m.width());
            EXPECT_NEAR(ui::toTwipsY(m.picRTF->height()), high - panelTop, 2 * pixel) << size.height;
        }
        // Too narrow for the list: it keeps its width, and the editor's
        // panel still takes the window's width.
        const int listWidth = m.lvwTemplates->width();
        m.resize(ui::twips(1000), ui::twipsY(6240));
        QCoreApplication::processEvents();
        EXPECT_EQ(m.lvwTemplates->width(), listWidth);
        EXPECT_EQ(m.picRTF->width(), m.width());
    });
}

} // namespace
