#include "accounts/clsLogout.h"
#include "core/Globals.h"
#include "core/clsDateOptions.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsUserOptions.h"
#include "core/modHelp.h"
#include "editor/clsAutoCorrect.h"
#include "editor/frmAutoCorrect.h"
#include "periphery/frmOptions.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "support/MainWindowFixture.h"
#include "support/ServicesFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace {

using WordTable = clsAutoCorrect::WordTable;

WordTable table(const QStringList& typed, const QStringList& replacements) { return WordTable{typed, replacements}; }

// The editor opened from the options dialog's button, as the user opens it,
// over the account's list read from auto.dat. What the user does while it
// is open is a script of real clicks and keys.
class AutoCorrectEditorTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        gUserOptions->UserID(7);
        gUserOptions->AutoCorrectText(true);
        gUserOptions->ConfirmDeletes(true);
        // The options dialog the editor is opened from shows these too.
        gSecurityOptions = std::make_unique<clsSecurityOptions>();
        gSpellOptions = std::make_unique<clsSpellOptions>();
        gDateOptions = std::make_unique<clsDateOptions>();
        useList("teh;the\r\nadn;and\r\nwich;which\r\n");
    }
    void TearDown() override
    {
        ui::UnloadEveryForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gAutoCorrect.reset();
        gSecurityOptions.reset();
        gSpellOptions.reset();
        gDateOptions.reset();
        ServicesFixture::TearDown();
    }

    void useList(const QByteArray& file)
    {
        writeFile(QStringLiteral("Bin/7/auto.dat"), file);
        gAutoCorrect = std::make_unique<clsAutoCorrect>();
    }

    // Clicks the options dialog's button; `user` acts while the editor is
    // open, and closes it (or leaves it to be closed as by the close box).
    void open(const std::function<void(frmAutoCorrect&)>& user)
    {
        frmOptions& options = ui::defaultInstance<frmOptions>();
        options.TabSwitchTo(2);
        options.show();
        hook_.modalScripts[QStringLiteral("frmAutoCorrect")] = [&](ui::Form& form) {
            auto& editor = static_cast<frmAutoCorrect&>(form);
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
            user(editor);
        };
        QTest::mouseClick(options.cmdEditAction[1], Qt::LeftButton);
        EXPECT_EQ(hook_.modalForms.back(), QStringLiteral("frmAutoCorrect"));
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
        // Each opening is a fresh window.
        EXPECT_EQ(ui::loadedInstance<frmAutoCorrect>(), nullptr);
    }

    // The grid's rows below the heading, as "typed=replacement".
    static QStringList rows(frmAutoCorrect& e)
    {
        QStringList shown;
        for (int row = 1; row < e.grdAutoCorrect->Rows(); ++row)
            shown << e.grdAutoCorrect->TextMatrix(row, 0) + QLatin1Char('=') + e.grdAutoCorrect->TextMatrix(row, 1);
        return shown;
    }
    static void clickRow(frmAutoCorrect& e, int row)
    {
        ui::FlexGrid& grid = *e.grdAutoCorrect;
        grid.scrollToItem(grid.item(row, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, 0)).center());
    }
    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Replaces a box's text by typing, as the user would after selecting it.
    static void retype(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    static void addPair(frmAutoCorrect& e, const QString& typed, const QString& replacement)
    {
        QTest::keyClicks(e.txtNewAutoCorrect[0], typed);
        QTest::keyClicks(e.txtNewAutoCorrect[1], replacement);
        click(e.cmdAddAutoCorrect);
    }
    static void deleteRow(frmAutoCorrect& e, int row)
    {
        clickRow(e, row);
        QTest::keyClick(e.grdAutoCorrect, Qt::Key_Delete);
    }

    WordTable list() const { return gAutoCorrect->WordList(); }
};

} // namespace

TEST_F(AutoCorrectEditorTest, ShowsTheListWithItsControlsAndTexts)
{
    writeFile(QStringLiteral("help/170.html"), "<html>AutoCorrect</html>");
    const QString helpBefore = modHelp::HelpFile();
    modHelp::SetHelpFile(path(QStringLiteral("help")));
    open([&](frmAutoCorrect& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("AutoCorrect Editor"));
        ui::FlexGrid& grid = *e.grdAutoCorrect;
        EXPECT_EQ(grid.Cols(), 2);
        EXPECT_EQ(grid.FixedRows(), 1);
        EXPECT_EQ(grid.FixedCols(), 0);
        EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("Mispelling"));
        EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("AutoCorrect"));
        EXPECT_EQ(rows(e), (QStringList{"teh=the", "adn=and", "wich=which"}));
        EXPECT_NEAR(grid.ColWidth(0), ui::toTwips(e.txtNewAutoCorrect[0]->width()) + 25, ui::twipsPerPixelX());
        EXPECT_NEAR(grid.ColWidth(1), ui::toTwips(e.txtNewAutoCorrect[1]->width()) + 20, ui::twipsPerPixelX());

        const struct {
            QPushButton* button;
            const char* caption;
            const char* tip;
        } buttons[] = {
            {e.cmdAddAutoCorrect, "&Update", "Adds/Updates Entry to List"},
            {e.cmdClear, "Clear && &New", "Clear text boxes for new entry"},
            {e.cmdAction[0], "&OK", "Close window and save changes"},
            {e.cmdAction[1], "&Cancel", "Close window and discard changes"},
        };
        for (const auto& b : buttons) {
            EXPECT_EQ(b.button->text(), QString::fromLatin1(b.caption));
            EXPECT_EQ(b.button->toolTip(), QString::fromLatin1(b.tip));
        }
        EXPECT_FALSE(e.cmdAddAutoCorrect->isEnabled());
        EXPECT_TRUE(e.txtNewAutoCorrect[0]->text().isEmpty());
        EXPECT_TRUE(e.txtNewAutoCorrect[1]->text().isEmpty());

        // The grid upper left, the boxes of equal width side by side below
        // it, typed word on the left; OK and Cancel at the top of a column
        // on the right, Update level with the boxes, Clear & New under it.
        const QRect g = grid.geometry();
        const QRect typed = e.txtNewAutoCorrect[0]->geometry();
        const QRect replacement = e.txtNewAutoCorrect[1]->geometry();
        EXPECT_GT(typed.top(), g.bottom());
        EXPECT_EQ(typed.top(), replacement.top());
        EXPECT_EQ(typed.width(), replacement.width());
        EXPECT_LT(typed.right(), replacement.left());
        EXPECT_GT(e.cmdAction[0]->x(), g.right());
        EXPECT_EQ(e.cmdAction[0]->y(), g.top());
        EXPECT_GT(e.cmdAction[1]->y(), e.cmdAction[0]->geometry().bottom());
        EXPECT_EQ(e.cmdAddAutoCorrect->y(), typed.top());
        EXPECT_GT(e.cmdClear->y(), e.cmdAddAutoCorrect->geometry().bottom());
        for (QWidget* w : e.findChildren<QWidget*>()) {
            if (w->parentWidget() == &e) {
                EXPECT_TRUE(e.rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        }

        // F1 on any of its controls shows the window's help topic.
        QTest::keyClick(e.txtNewAutoCorrect[1], Qt::Key_F1);
        ASSERT_EQ(hook_.openedUrls.size(), 1u);
        EXPECT_EQ(hook_.openedUrls[0], QUrl::fromLocalFile(path(QStringLiteral("help/170.html"))));
        modHelp::SetHelpFile(helpBefore);

        click(e.cmdAction[1]);
    });
    EXPECT_EQ(list(), table({"teh", "adn", "wich"}, {"the", "and", "which"}));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("error.log"))));
}

// One row per pair that is not blank; an empty list and a list of one pair
// keep an empty row at the end.
TEST_F(AutoCorrectEditorTest, GridRowsFollowTheList)
{
    const struct {
        const char* name;
        QByteArray file;
        QStringList rows;
    } cases[] = {
        {"no file", "", {"="}},
        {"comments only", "// nothing\r\n", {"="}},
        {"one pair", "teh;the\r\n", {"teh=the", "="}},
        {"two pairs", "teh;the\r\nadn;and\r\n", {"teh=the", "adn=and"}},
        {"blank entries are not shown", "oops\r\nteh;the\r\n;x\r\nadn;and\r\nwich;which\r\n",
         {"teh=the", "adn=and", "wich=which"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file.isEmpty()) {
            QFile::remove(path(QStringLiteral("Bin/7/auto.dat")));
            gAutoCorrect = std::make_unique<clsAutoCorrect>();
        } else {
            useList(c.file);
        }
        open([&](frmAutoCorrect& e) {
            EXPECT_EQ(rows(e), c.rows);
            click(e.cmdAction[0]);
        });
    }
}

// A new pair shows in the grid at once, but reaches the list only on OK.
TEST_F(AutoCorrectEditorTest, NewPairsAreAddedOnlyByOk)
{
    open([&](frmAutoCorrect& e) {
        QTest::keyClicks(e.txtNewAutoCorrect[0], QStringLiteral("hte"));
        EXPECT_TRUE(e.cmdAddAutoCorrect->isEnabled());
        QTest::keyClicks(e.txtNewAutoCorrect[1], QStringLiteral("the"));
        click(e.cmdAddAutoCorrect);
        EXPECT_EQ(rows(e), (QStringList{"teh=the", "adn=and", "wich=which", "hte=the"}));
        EXPECT_TRUE(e.txtNewAutoCorrect[0]->text().isEmpty());
        EXPECT_TRUE(e.txtNewAutoCorrect[1]->text().isEmpty());
        EXPECT_FALSE(e.cmdAddAutoCorrect->isEnabled());
        EXPECT_EQ(e.focusWidget(), e.txtNewAutoCorrect[0]);
        EXPECT_EQ(e.NewWordsArray(), table({"hte"}, {"the"}));
        EXPECT_EQ(gAutoCorrect->CheckThisWord(QStringLiteral("hte")), QString());
        click(e.cmdAction[1]);
    });
    EXPECT_EQ(list(), table({"teh", "adn", "wich"}, {"the", "and", "which"}));

    open([&](frmAutoCorrect& e) {
        EXPECT_EQ(rows(e), (QStringList{"teh=the", "adn=and", "wich=which"}));
        EXPECT_TRUE(e.NewWordsArray()[0].isEmpty());
        addPair(e, QStringLiteral("hte"), QStringLiteral("the"));
        addPair(e, QStringLiteral("yuo"), QStringLiteral("you"));
        click(e.cmdAction[0]);
    });
    EXPECT_EQ(list(), table({"teh", "adn", "wich", "hte", "yuo"}, {"the", "and", "which", "the", "you"}));
    EXPECT_EQ(gAutoCorrect->CheckThisWord(QStringLiteral("yuo")), QStringLiteral("you"));
}

// Changes and deletions of listed pairs are held until OK too: Cancel
// leaves the list as it was.
TEST_F(AutoCorrectEditorTest, ChangesAndDeletionsWaitForOk)
{
    const auto edit = [&](frmAutoCorrect& e) {
        clickRow(e, 2);
        EXPECT_EQ(e.txtNewAutoCorrect[0]->text(), QStringLiteral("adn"));
        EXPECT_EQ(e.txtNewAutoCorrect[1]->text(), QStringLiteral("and"));
        EXPECT_FALSE(e.cmdAddAutoCorrect->isEnabled());
        retype(e.txtNewAutoCorrect[1], QStringLiteral("AND"));
        EXPECT_TRUE(e.cmdAddAutoCorrect->isEnabled());
        click(e.cmdAddAutoCorrect);
        EXPECT_EQ(rows(e), (QStringList{"teh=the", "adn=AND", "wich=which"}));

        hook_.answers.push_back(ui::vbYes);
        deleteRow(e, 1);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Confirm Deletion"));
        EXPECT_EQ(rows(e), (QStringList{"adn=AND", "wich=which"}));
        EXPECT_EQ(list(), table({"teh", "adn", "wich"}, {"the", "and", "which"}));
        hook_.messages.clear();
    };

    open([&](frmAutoCorrect& e) {
        edit(e);
        click(e.cmdAction[1]);
    });
    EXPECT_EQ(list(), table({"teh", "adn", "wich"}, {"the", "and", "which"}));

    // The close box drops them as well.
    open([&](frmAutoCorrect& e) {
        edit(e);
        e.close();
    });
    EXPECT_EQ(list(), table({"teh", "adn", "wich"}, {"the", "and", "which"}));

    open([&](frmAutoCorrect& e) {
        edit(e);
        // Answered No, the Delete key deletes nothing.
        hook_.answers.push_back(ui::vbNo);
        deleteRow(e, 2);
        EXPECT_EQ(rows(e), (QStringList{"adn=AND", "wich=which"}));
        click(e.cmdAction[0]);
    });
    EXPECT_EQ(list(), table({"", "adn", "wich"}, {"", "AND", "which"}));
    EXPECT_EQ(gAutoCorrect->CheckThisWord(QStringLiteral("teh")), QString());
    EXPECT_EQ(gAutoCorrect->CheckThisWord(QStringLiteral("adn")), QStringLiteral("AND"));
}

// A pair added in this opening and then deleted is gone for good; one that
// is changed keeps its change.
TEST_F(AutoCorrectEditorTest, PendingPairsFollowDeleteAndUpdate)
{
    gUserOptions->ConfirmDeletes(false);
    open([&](frmAutoCorrect& e) {
        addPair(e, QStringLiteral("hte"), QStringLiteral("teh"));
        addPair(e, QStringLiteral("yuo"), QStringLiteral("you"));
        addPair(e, QStringLiteral("taht"), QStringLiteral("that"));

        deleteRow(e, 5);
        EXPECT_TRUE(hook_.messages.empty()) << "no question with confirmation off";
        EXPECT_EQ(rows(e), (QStringList{"teh=the", "adn=and", "wich=which", "hte=teh", "taht=that"}));
        EXPECT_EQ(e.grdAutoCorrect->Row(), 5) << "the last pending pair is the current row";
        EXPECT_FALSE(e.cmdAddAutoCorrect->isEnabled());

        clickRow(e, 4);
        retype(e.txtNewAutoCorrect[1], QStringLiteral("the"));
        click(e.cmdAddAutoCorrect);
        EXPECT_EQ(rows(e), (QStringList{"teh=the", "adn=and", "wich=which", "hte=the", "taht=that"}));
        EXPECT_EQ(e.NewWordsArray(), table({"hte", "taht"}, {"the", "that"}));
        click(e.cmdAction[0]);
    });
    EXPECT_EQ(list(), table({"teh", "adn", "wich", "hte", "taht"}, {"the", "and", "which", "the", "that"}));
}

// Of two pairs with the same typed word, the row chosen is the pair changed
// or deleted.
TEST_F(AutoCorrectEditorTest, DuplicatesAreEditedByTheirOwnRow)
{
    gUserOptions->ConfirmDeletes(false);
    useList("teh;the\r\nteh;tea\r\nadn;and\r\n");
    open([&](frmAutoCorrect& e) {
        clickRow(e, 2);
        retype(e.txtNewAutoCorrect[1], QStringLiteral("ten"));
        click(e.cmdAddAutoCorrect);
        deleteRow(e, 1);
        EXPECT_EQ(rows(e), (QStringList{"teh=ten", "adn=and"}));
        click(e.cmdAction[0]);
    });
    EXPECT_EQ(list(), table({"", "teh", "adn"}, {"", "ten", "and"}));
}

// The empty row of a short list takes a new pair; a pair with an empty
// typed word is shown until the editor closes and is a blank entry after.
TEST_F(AutoCorrectEditorTest, EmptyRowAndEmptyTypedWord)
{
    useList("teh;the\r\n");
    open([&](frmAutoCorrect& e) {
        ASSERT_EQ(rows(e), (QStringList{"teh=the", "="}));
        clickRow(e, 2);
        QTest::keyClicks(e.txtNewAutoCorrect[0], QStringLiteral("adn"));
        QTest::keyClicks(e.txtNewAutoCorrect[1], QStringLiteral("and"));
        click(e.cmdAddAutoCorrect);
        EXPECT_EQ(rows(e), (QStringList{"teh=the", "adn=and"}));

        // Any key in the replacement enables Update, the typed word empty.
        QTest::keyClicks(e.txtNewAutoCorrect[1], QStringLiteral("x"));
        EXPECT_TRUE(e.cmdAddAutoCorrect->isEnabled());
        click(e.cmdAddAutoCorrect);
        EXPECT_EQ(rows(e), (QStringList{"teh=the", "adn=and", "=x"}));
        click(e.cmdAction[0]);
    });
    EXPECT_EQ(list(), table({"teh", "adn", ""}, {"the", "and", "x"}));
    open([&](frmAutoCorrect& e) {
        EXPECT_EQ(rows(e), (QStringList{"teh=the", "adn=and"}));
        click(e.cmdAction[1]);
    });
    gAutoCorrect->SaveWordList();
    EXPECT_EQ(readFile(QStringLiteral("Bin/7/auto.dat")), QStringLiteral("teh;the\r\nadn;and\r\n"));
}

// Spaces and ";" never get into a typed word, wherever they are typed or
// pasted; the replacement takes them.
TEST_F(AutoCorrectEditorTest, TypedWordRefusesSpacesAndSemicolons)
{
    open([&](frmAutoCorrect& e) {
        QLineEdit* typed = e.txtNewAutoCorrect[0];
        QTest::keyClick(typed, Qt::Key_Space);
        QTest::keyClick(typed, ';');
        EXPECT_EQ(typed->text(), QString());
        EXPECT_FALSE(e.cmdAddAutoCorrect->isEnabled()) << "refused keys do not enable Update";
        EXPECT_EQ(hook_.beeps, 2);
        ASSERT_EQ(hook_.messages.size(), 2u);
        for (const auto& m : hook_.messages) {
            EXPECT_EQ(m.prompt, QStringLiteral("No spaces or semi-colons are allowed in this field."));
            EXPECT_EQ(m.title, QStringLiteral("Invalid Character"));
            EXPECT_EQ(m.style, ui::vbInformation | ui::vbOKOnly);
        }

        QTest::keyClicks(typed, QStringLiteral("te h"));
        EXPECT_EQ(typed->text(), QStringLiteral("teh"));
        EXPECT_TRUE(e.cmdAddAutoCorrect->isEnabled());
        // A ";" typed in the middle goes, and only it.
        typed->setCursorPosition(2);
        QTest::keyClick(typed, ';');
        EXPECT_EQ(typed->text(), QStringLiteral("teh"));
        EXPECT_EQ(typed->cursorPosition(), 3);
        // Pasted text loses them too.
        typed->clear();
        QApplication::clipboard()->setText(QStringLiteral("a b;c;"));
        QTest::keyClick(typed, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(typed->text(), QStringLiteral("abc"));
        EXPECT_EQ(hook_.beeps, 5);

        QTest::keyClicks(e.txtNewAutoCorrect[1], QStringLiteral("a b;c"));
        EXPECT_EQ(e.txtNewAutoCorrect[1]->text(), QStringLiteral("a b;c"));
        EXPECT_EQ(hook_.beeps, 5);
        click(e.cmdAddAutoCorrect);
        click(e.cmdAction[0]);
    });
    EXPECT_EQ(list(), table({"teh", "adn", "wich", "abc"}, {"the", "and", "which", "a b;c"}));
}

// A listed typed word is shown as the list holds it, spaces included:
// only what the user types or pastes is refused.
TEST_F(AutoCorrectEditorTest, ChosenRowIsShownAsListed)
{
    useList(" Teh ;the\r\n");
    open([&](frmAutoCorrect& e) {
        clickRow(e, 1);
        EXPECT_EQ(e.txtNewAutoCorrect[0]->text(), QStringLiteral(" Teh "));
        EXPECT_EQ(hook_.beeps, 0);
        EXPECT_TRUE(hook_.messages.empty());
        click(e.cmdAction[0]);
    });
    EXPECT_EQ(list(), table({" Teh "}, {"the"}));
}

// Clear & New forgets the chosen row: Update then adds a pair.
TEST_F(AutoCorrectEditorTest, ClearAndNewStartsANewPair)
{
    open([&](frmAutoCorrect& e) {
        clickRow(e, 1);
        QTest::keyClicks(e.txtNewAutoCorrect[1], QStringLiteral("x"));
        EXPECT_TRUE(e.cmdAddAutoCorrect->isEnabled());
        click(e.cmdClear);
        EXPECT_TRUE(e.txtNewAutoCorrect[0]->text().isEmpty());
        EXPECT_TRUE(e.txtNewAutoCorrect[1]->text().isEmpty());
        EXPECT_FALSE(e.cmdAddAutoCorrect->isEnabled());
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
        addPair(e, QStringLiteral("teh"), QStringLiteral("ten"));
        EXPECT_EQ(rows(e), (QStringList{"teh=the", "adn=and", "wich=which", "teh=ten"}));
        click(e.cmdAction[0]);
    });
    EXPECT_EQ(list(), table({"teh", "adn", "wich", "teh"}, {"the", "and", "which", "ten"}));
}

namespace {

// The logged-in account's main window, with the shipped list copied into
// the account's folder as a new account gets it.
class AutoCorrectMainWindowTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        gUserOptions->AutoCorrectText(true);
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("Bin/Default/auto.dat")), listFile()));
        gAutoCorrect = std::make_unique<clsAutoCorrect>();
    }
    void TearDown() override
    {
        gAutoCorrect.reset();
        MainWindowFixture::TearDown();
    }
    QString listFile() const { return gUserOptions->ToolbarPath() + QStringLiteral("auto.dat"); }
};

} // namespace

TEST_F(AutoCorrectMainWindowTest, DayNotesCorrectWithTheShippedList)
{
    ui::RichTextBox* notes = main->rtfDiaryBottom;
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("teh notes adn "));
    EXPECT_EQ(notes->Text(), QStringLiteral("the notes and "));
}

TEST_F(AutoCorrectMainWindowTest, LogOutWritesTheList)
{
    const QByteArray shipped = [&] {
        QFile f(listFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(shipped.startsWith("//"));
    gAutoCorrect->DeleteEntry(0);
    gAutoCorrect->AddWords(table({"\u00F0ff"}, {"\u2603 off"}));

    clsLogout().DoLogout();

    QFile file(listFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(written.contains("teh;the\r\n"));
    EXPECT_FALSE(written.contains("//"));
    EXPECT_TRUE(written.endsWith("\xC3\xB0" "ff;\xE2\x98\x83 off\r\n"));
    EXPECT_EQ(clsAutoCorrect().WordList(), [] {
        WordTable expected = gAutoCorrect->WordList();
        expected[0].removeFirst();
        expected[1].removeFirst();
        return expected;
    }());
}
