/*
 * Runs the new-diary dialog from the main window's commands and checks what ends up in
 * DIARY_MANAGER and the side bar. A test hands runCommand a script, which plays while the dialog
 * is shown and works it with mouse and keys. By the time the command returns the dialog is
 * unloaded, so a script copies what it learns about the form into local variables of the test. The
 * database helpers then read the stored rows back. Templates must be in the table before the
 * command runs, because the script finds the combo already filled.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "diary/clsDiaryMgr.h"
#include "diary/frmNewDiary.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/SideBar.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

// The main window's new-diary commands, with the dialog answered by what a
// user does in it.
class NewDiaryDialogTest : public MainWindowFixture {
protected:
    db::Database& database() { return *gDBC->Database(); }

    // Adds a template for the test account and returns its row id, the number a diary's
    // DefaultTemplateID is later compared with. With binned set, the row is marked PendingDelete.
    long addTemplate(const QString& caption, bool binned = false)
    {
        database().execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, BackColor, "
                                          "PendingDelete) VALUES (?, ?, '{\\rtf1 x}', 255, ?)"),
                           {user, caption, binned});
        // Read straight after the insert: another insert on this connection would change the
        // value.
        return static_cast<long>(database().lastInsertId());
    }

    // Runs a main-window command that shows the dialog; `script` acts in it.
    void runCommand(const char* tool, const std::function<void(frmNewDiary&)>& script)
    {
        // Starts from zero on each call, so the check below counts the dialogs of this command and
        // not those of earlier ones in the same test.
        scripted = 0;
        // The script is copied into the handler, because the handler stays in hook_ after this
        // method has returned. Locals that the script itself holds by reference must still outlive
        // the command.
        hook_.modalScripts[QStringLiteral("frmNewDiary")] = [&, script](ui::Form& form) {
            ++scripted;
            script(static_cast<frmNewDiary&>(form));
        };
        // The script has run to its end when this emit returns; the checks that follow rely on
        // that.
        emit main->abMainCoolbar->Click(main->abMainCoolbar->Tool(QString::fromLatin1(tool)), 0);
        // A failed ASSERT leaves this helper but not the calling test, which goes on with whatever
        // its locals hold. That is why the tests give those locals starting values that would fail
        // their checks.
        ASSERT_EQ(scripted, 1) << "the dialog was shown once";
        EXPECT_EQ(ui::loadedInstance<frmNewDiary>(), nullptr) << "the caller unloads the dialog";
    }

    // Replaces whatever the box holds. Without Ctrl+A and Delete, a second name in the same dialog
    // would be added to the one still standing there.
    static void typeName(frmNewDiary& dialog, const QString& name)
    {
        dialog.txtDiaryName->setFocus();
        QTest::keyClick(dialog.txtDiaryName, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.txtDiaryName, Qt::Key_Delete);
        QTest::keyClicks(dialog.txtDiaryName, name);
    }
    // Chooses a combo entry with the keyboard: Home, then Down `downs` times.
    static void chooseTemplate(frmNewDiary& dialog, int downs)
    {
        // Home moves from "nothing chosen" to the first entry, so 0 downs picks entry 0 and 2
        // downs picks entry 2. In an empty combo the keys choose nothing.
        dialog.cboTemplates->setFocus();
        QTest::keyClick(dialog.cboTemplates, Qt::Key_Home);
        for (int i = 0; i < downs; ++i) QTest::keyClick(dialog.cboTemplates, Qt::Key_Down);
    }
    // Presses button 2, Create; button 1 is Cancel and button 0 Help, as the captions checked in
    // the last test show.
    static void create(frmNewDiary& dialog) { QTest::mouseClick(dialog.cmdAction[2], Qt::LeftButton); }

    struct Row {
        long id = 0;
        QString table;
        bool daily = false;
        long templateID = -1;
    };
    // The account's diary of that name, if any.
    std::optional<Row> diaryNamed(const QString& name)
    {
        // Filtered by account as well as by name, so a diary of the same name in another account
        // is not taken for this one.
        auto rs = database().openRecordset(QStringLiteral("SELECT DiaryID, TableName, DailyDiary, DefaultTemplateID "
                                                          "FROM DIARY_MANAGER WHERE UserID = ? AND DiaryName = ?"),
                                           db::RecordsetKind::Snapshot, {user, name});
        if (rs->IsEOF()) return std::nullopt;
        // The braces fill Row by position: the values must stay in the order id, table, daily,
        // templateID.
        return Row{static_cast<long>(rs->Fields(QStringLiteral("DiaryID")).toLong()),
                   rs->Fields(QStringLiteral("TableName")).asText(), rs->Fields(QStringLiteral("DailyDiary")).toBool(),
                   static_cast<long>(rs->Fields(QStringLiteral("DefaultTemplateID")).toLong())};
    }
    // The account already owns a diary, "Journal", so tests compare this count before and after
    // instead of expecting a fixed number.
    long diaryCount()
    {
        return static_cast<long>(
            database().scalar(QStringLiteral("SELECT COUNT(*) FROM DIARY_MANAGER WHERE UserID = ?"), {user}).toLong());
    }
    // back() on an empty list is undefined, so no message at all reads as an empty text and a
    // contains() check simply fails.
    QString lastMessage() const { return hook_.messages.empty() ? QString() : hook_.messages.back().prompt; }

    int scripted = 0;
};

TEST_F(NewDiaryDialogTest, CreatesDailyAndFreeFormDiariesWithAndWithoutATemplate)
{
    // Takes the first place in the combo, so that one step down in the cases below lands on
    // "Evening".
    addTemplate(QStringLiteral("Morning"));
    const long evening = addTemplate(QStringLiteral("Evening"));
    struct Case {
        const char* tool;
        const char* name;
        int downs;  // combo entries to step down; -1 leaves the combo alone
        bool daily;
        const char* table;
        long templateID;
    };
    // The expected table name is "dd" for a daily or "ff" for a free-form diary, followed by the
    // name without its spaces: "Work Log" gives ddWorkLog. A diary created with the combo left
    // alone stores template 0.
    const Case cases[] = {{"mnuNewWizDaily", "Dreams", -1, true, "ddDreams", 0},
                          {"mnuNewWizard", "Work Log", 1, true, "ddWorkLog", evening},
                          {"mnuNewWizFreeForm", "Recipes", -1, false, "ffRecipes", 0},
                          {"mnuNewWizFreeForm", "Trips", 1, false, "ffTrips", evening}};
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        bool closed = false;
        runCommand(c.tool, [&](frmNewDiary& dialog) {
            typeName(dialog, name);
            if (c.downs >= 0) chooseTemplate(dialog, c.downs);
            create(dialog);
            // Read here, while the form still exists. Both halves count: the dialog has closed,
            // and IsDirty tells a creation from a cancel.
            closed = !dialog.IsModalShown() && dialog.IsDirty();
        });
        EXPECT_TRUE(closed) << c.name << ": Create closes the dialog with IsDirty set";
        const std::optional<Row> row = diaryNamed(name);
        ASSERT_TRUE(row.has_value()) << c.name;
        EXPECT_EQ(row->table, QString::fromLatin1(c.table)) << c.name;
        EXPECT_EQ(row->daily, c.daily) << c.name;
        EXPECT_EQ(row->templateID, c.templateID) << c.name;
        EXPECT_TRUE(database().tableExists(row->table)) << c.name;
        // The caller rebuilds the side bar with the new diary.
        const QString key = (c.daily ? QStringLiteral("DIARY_") : QStringLiteral("FF_")) + QString::number(row->id);
        // A daily diary with id 7 is looked up as DIARY_7, a free-form one as FF_7.
        EXPECT_TRUE(main->lstOutlookBar->HasItem(key)) << c.name;
        EXPECT_EQ(main->lstOutlookBar->ItemCaption(key), name) << c.name;
    }
    // The messages are not cleared between the cases, so this covers all four runs.
    EXPECT_TRUE(hook_.messages.empty()) << lastMessage().toStdString();
}

TEST_F(NewDiaryDialogTest, NamesAreHandedOnAsTyped)
{
    struct Case {
        const char* typed;
        const char* stored;
        const char* table;
    };
    // Other punctuation stays in the name but not in the table name: "My Diary!" is kept in
    // ddMyDiary. An apostrophe is dropped from both, so "It's mine" is stored as "Its mine" in
    // ddItsmine.
    const Case cases[] = {{"My Diary!", "My Diary!", "ddMyDiary"}, {"It's mine", "Its mine", "ddItsmine"}};
    for (const Case& c : cases) {
        runCommand("mnuNewWizDaily", [&](frmNewDiary& dialog) {
            typeName(dialog, QString::fromLatin1(c.typed));
            create(dialog);
        });
        const std::optional<Row> row = diaryNamed(QString::fromLatin1(c.stored));
        ASSERT_TRUE(row.has_value()) << c.typed;
        EXPECT_EQ(row->table, QString::fromLatin1(c.table)) << c.typed;
    }
}

// Three attempts within one showing of the dialog: no name, a name in use, a free name. The first
// two must leave the dialog open and the table as it was.
TEST_F(NewDiaryDialogTest, ARefusedNameKeepsTheDialogOpenForAnother)
{
    const long before = diaryCount();
    runCommand("mnuNewWizDaily", [&](frmNewDiary& dialog) {
        create(dialog);  // no name yet
        EXPECT_TRUE(dialog.IsModalShown()) << "still open after an empty name";
        EXPECT_TRUE(lastMessage().contains(QStringLiteral(
            "There was an error: information that was required to create this item was missing -- creation "
            "cancelled.")))
            << lastMessage().toStdString();
        EXPECT_EQ(diaryCount(), before);

        typeName(dialog, QStringLiteral("Journal"));  // the account's daily diary
        create(dialog);
        EXPECT_TRUE(dialog.IsModalShown()) << "still open after a name in use";
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("There was an error creating the new record: The name must "
                                                          "be unique.")))
            << lastMessage().toStdString();
        EXPECT_EQ(dialog.txtDiaryName->text(), QStringLiteral("Journal")) << "what was typed stays";
        EXPECT_FALSE(dialog.IsDirty());
        EXPECT_EQ(diaryCount(), before);

        // "Journal" is still in the box here; typeName clears it first, or the result would be
        // "JournalJournal Two".
        typeName(dialog, QStringLiteral("Journal Two"));
        create(dialog);
        EXPECT_FALSE(dialog.IsModalShown());
        EXPECT_TRUE(dialog.IsDirty());
    });
    // One message for each refusal and none for the creation that followed.
    EXPECT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages.front().title, QStringLiteral("An error has occcured..."));
    EXPECT_TRUE(diaryNamed(QStringLiteral("Journal Two")).has_value());
    EXPECT_EQ(diaryCount(), before + 1);
}

// The refused Create comes first, to show that a failed attempt leaves nothing behind that a later
// Cancel would still carry out.
TEST_F(NewDiaryDialogTest, CancelAfterARefusalCreatesNothing)
{
    const long before = diaryCount();
    // Starts as true, so the check after the run fails unless the script has really read false
    // from the dialog.
    bool dirtyAfterCancel = true;
    runCommand("mnuNewWizFreeForm", [&](frmNewDiary& dialog) {
        create(dialog);
        EXPECT_TRUE(dialog.IsModalShown());
        typeName(dialog, QStringLiteral("Later"));
        QTest::mouseClick(dialog.cmdAction[1], Qt::LeftButton);
        EXPECT_FALSE(dialog.IsModalShown());
        dirtyAfterCancel = dialog.IsDirty();
    });
    EXPECT_FALSE(dirtyAfterCancel);
    EXPECT_EQ(diaryCount(), before);
    EXPECT_FALSE(diaryNamed(QStringLiteral("Later")).has_value());
}

// Escape is Cancel, from the name box and from the template combo alike.
TEST_F(NewDiaryDialogTest, EscapeCancelsAndCreatesNothing)
{
    const long before = diaryCount();
    // Picks the control that receives Escape. Both come back as QWidget*, so the loop can treat
    // the line edit and the combo alike.
    const std::function<QWidget*(frmNewDiary&)> focusIn[] = {
        [](frmNewDiary& d) -> QWidget* { return d.txtDiaryName; },
        [](frmNewDiary& d) -> QWidget* { return d.cboTemplates; },
    };
    for (const auto& focused : focusIn) {
        bool shownAfterEscape = true;
        runCommand("mnuNewWizFreeForm", [&](frmNewDiary& dialog) {
            typeName(dialog, QStringLiteral("Escaped"));
            QWidget* box = focused(dialog);
            box->setFocus();
            // The key goes to the control itself and not to the dialog, so this also proves that
            // the control does not keep Escape to itself.
            QTest::keyClick(box, Qt::Key_Escape);
            shownAfterEscape = dialog.IsModalShown();
        });
        EXPECT_FALSE(shownAfterEscape);
    }
    EXPECT_EQ(diaryCount(), before);
    EXPECT_FALSE(diaryNamed(QStringLiteral("Escaped")).has_value());
}

TEST_F(NewDiaryDialogTest, TheTemplateComboOffersTheAccountsTemplatesAndStoresTheChosenID)
{
    // "Work" is the start of "Workout", which comes first; a caption may
    // hold an apostrophe; a template in the recycle bin is not offered.
    const long workout = addTemplate(QStringLiteral("Workout"));
    // The id is not kept: all that matters is that "Old" is missing from the offered list.
    addTemplate(QStringLiteral("Old"), true);
    const long work = addTemplate(QStringLiteral("Work"));
    const long mums = addTemplate(QStringLiteral("Mum's"));
    QStringList offered;
    // These two start with values other than the expected -1 and empty text, so a script that
    // never ran cannot pass for a combo without a choice.
    int startIndex = 0;
    QString startText = QStringLiteral("?");
    // For "B", Home stands on "Workout" and one Down on "Work", so the id of "Work" must be
    // stored. Finding the id by the start of the caption would give that of "Workout" instead.
    const struct {
        const char* name;
        int downs;
        long expected;
    } cases[] = {{"A", 0, workout}, {"B", 1, work}, {"C", 2, mums}};
    for (const auto& c : cases) {
        runCommand("mnuNewWizDaily", [&](frmNewDiary& dialog) {
            offered.clear();
            for (int i = 0; i < dialog.cboTemplates->count(); ++i) offered << dialog.cboTemplates->itemText(i);
            // The starting state has to be read before chooseTemplate moves the selection.
            startIndex = dialog.cboTemplates->currentIndex();
            startText = dialog.cboTemplates->currentText();
            typeName(dialog, QString::fromLatin1(c.name));
            chooseTemplate(dialog, c.downs);
            create(dialog);
        });
        // The templates appear in the order they were added; sorted by caption, "Mum's" would come
        // first.
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Workout"), QStringLiteral("Work"), QStringLiteral("Mum's")}));
        EXPECT_EQ(startIndex, -1) << "nothing is chosen at first";
        EXPECT_EQ(startText, QString());
        const std::optional<Row> row = diaryNamed(QString::fromLatin1(c.name));
        ASSERT_TRUE(row.has_value()) << c.name;
        EXPECT_EQ(row->templateID, c.expected) << c.name;
    }
}

// Stepping down in the empty combo must do no harm: nothing is chosen, the diary is created all
// the same and its template is stored as 0.
TEST_F(NewDiaryDialogTest, AnAccountWithoutTemplatesCanStillCreate)
{
    int entries = -1;
    runCommand("mnuNewWizDaily", [&](frmNewDiary& dialog) {
        entries = dialog.cboTemplates->count();
        typeName(dialog, QStringLiteral("Plain"));
        chooseTemplate(dialog, 1);
        create(dialog);
    });
    EXPECT_EQ(entries, 0);
    const std::optional<Row> row = diaryNamed(QStringLiteral("Plain"));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->templateID, 0);
}

// Takes the form directly, with no command and no script, and checks its captions and starting
// state. The captions also pin down which index of cmdAction is which button, on which create()
// and the Cancel test depend.
TEST_F(NewDiaryDialogTest, TheDialogShowsItsControls)
{
    frmNewDiary& dialog = ui::defaultInstance<frmNewDiary>();
    EXPECT_EQ(dialog.Caption(), QStringLiteral("New Diary"));
    EXPECT_EQ(dialog.lblCaptions[0]->text(),
              QStringLiteral("Please define the following properties for your new diary and then press \"Create.\""));
    EXPECT_EQ(dialog.fraNew[0]->title(), QStringLiteral("Diary Name"));
    EXPECT_EQ(dialog.fraNew[1]->title(), QStringLiteral("Type of Diary"));
    EXPECT_EQ(dialog.fraNew[2]->title(), QStringLiteral("Default Template"));
    EXPECT_EQ(dialog.optType[0]->text(), QStringLiteral("Daily (one entry per calendar day)"));
    EXPECT_EQ(dialog.optType[1]->text(), QStringLiteral("Free-Form (entries can be organized in a tree-type view)"));
    // Daily is chosen from the start.
    EXPECT_TRUE(dialog.optType[0]->isChecked());
    EXPECT_EQ(dialog.lblCaptions[1]->text(), QStringLiteral("Choose a default template:"));
    EXPECT_EQ(dialog.cmdAction[0]->text(), QStringLiteral("&Help"));
    EXPECT_EQ(dialog.cmdAction[1]->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(dialog.cmdAction[2]->text(), QStringLiteral("C&reate"));
    EXPECT_TRUE(dialog.txtDiaryName->text().isEmpty());
    EXPECT_FALSE(dialog.IsDirty());
}

} // namespace
