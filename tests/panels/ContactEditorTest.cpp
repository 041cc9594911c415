/*
 * Works the contact editor frmContact and its item dialog frmNewCustom with simulated keys and
 * clicks, and checks what they hand back. A test sets the mode, hands over a contact for an edit,
 * and registers a script in hook_.modalScripts under the form's name; the modal Show runs that
 * script, and the results are read after it returns. The forms are default instances that outlive
 * a single use, so tests clear the results between uses. Clock, user options, text styles and
 * clipboard are shared state, set or cleared by the fixture. The last fixture covers what the
 * log-out saves of the editor.
 */
#include "accounts/clsLogout.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsUserOptions.h"
#include "editor/clsTextStyles.h"
#include "panels/clsContact.h"
#include "panels/clsContactsCollection.h"
#include "panels/frmContact.h"
#include "panels/frmNewCustom.h"
#include "platform/os/Clock.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DateCombo.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TabStrip.h"
#include "support/BarButtons.h"
#include "support/DateTyping.h"
#include "support/MainWindowFixture.h"
#include "support/ServicesFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>
#include <functional>

namespace {

// The clock is fixed to this day, so the date an untouched picker stores can be compared exactly.
const QDate kToday(2026, 6, 10);
// What the name box holds for a new contact. OK treats exactly this text as a missing name; the
// same words in lower case are accepted.
const QString kPlaceholder = QStringLiteral("Person's Name");
const QString kCrLf = QStringLiteral("\r\n");

using Script = std::function<void(frmContact&)>;

// Puts the editor's two shipped bar layouts into the account's folder.
void copyEditorLayouts()
{
    // The path ends with its separator: file names are appended to it directly.
    const QString account = gUserOptions->ToolbarPath();
    QDir().mkpath(account);
    for (const char* name : {"csedit.tb", "ccustom.tb"}) {
        const QString file = QString::fromLatin1(name);
        // QFile::copy never overwrites, so a file left at the target would make the copy fail.
        QFile::remove(account + file);
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/dist/Bin/Default/") + file, account + file)) << name;
        // A file copied out of the Qt resources is read-only. The tests and the program save
        // layouts over it, which needs the write permission.
        QFile::setPermissions(account + file, QFile::ReadOwner | QFile::WriteOwner);
    }
}

void clickOK(frmContact& editor) { QTest::mouseClick(editor.cmdAction[0], Qt::LeftButton); }
void clickCancel(frmContact& editor) { QTest::mouseClick(editor.cmdAction[1], Qt::LeftButton); }

// Replaces the whole text of a box as a user does: select all, type.
void retype(QWidget* box, const QString& text)
{
    // Setting the focus first lets the box behave as one the user has entered, and tests rely on
    // where the focus is afterwards.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // Typing an empty text would send no key at all and leave the old text selected but in place.
    if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
    else QTest::keyClicks(box, text);
}

// Clicks the tab of a page (1 Primary, 2 Notes, 3 Custom Fields).
void clickTab(frmContact& editor, int tab)
{
    // Pages count from 1 as in the tab strip, while tabRect counts from 0: page 3 is the rectangle
    // of index 2.
    QTabBar* bar = editor.tabContacts->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab - 1).center());
}

// The middle of an item's row in the list's pane.
QPoint itemPoint(ui::ListView* list, int row)
{
    // The pane is the widget that shows the list in its current view. The point is in the
    // coordinates of its viewport, so clicks must be sent to pane->viewport(). Rows count from 0.
    QAbstractItemView* pane = list->ActivePane();
    return pane->visualRect(pane->model()->index(row, 0)).center();
}

clsContact sampleContact()
{
    // The values cover the edge cases at once: blanks around the name and the first e-mail, an
    // empty second e-mail, an address of two lines, one null date beside a set one, and rich text
    // in the description.
    clsContact c;
    c.FullName(QStringLiteral("  Ada Lovelace "));
    c.Address(QStringLiteral("12 St James's Square\nLondon"));
    c.PhoneHome(QStringLiteral("020 1234"));
    c.PhoneBusiness(QStringLiteral("020 5678"));
    c.PhoneMobile(QStringLiteral("07700 900"));
    c.Fax(QStringLiteral("020 9999"));
    c.Email1(QStringLiteral("  ada@example.org  "));
    c.Email2(QString());
    c.Email3(QStringLiteral("countess@example.org"));
    c.Website(QStringLiteral("example.org/ada"));
    c.NickName(QStringLiteral("Ada"));
    c.Birthday(clsContact::Null());
    c.Anniversary(QDate(1835, 7, 8));
    c.Description(QStringLiteral("{\\rtf1\\ansi Mathematician and writer of the first program\\par}"));
    c.BackColor(0xFFFFFF);
    // The stored form is one line per item, with caption and definition parted by the first bar.
    // The second item is therefore "Ratio" with the definition "1|2".
    c.CustomFields(QStringLiteral("Pet|Cat") + kCrLf + QStringLiteral("Ratio|1|2") + kCrLf);
    return c;
}

// The contact editor as the contacts panel uses it: the mode set (and a
// contact handed over for an edit), shown modally while the user works it
// with keys and clicks, then the results read.
class ContactEditorTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        layOut();
        // The time is set before any editor is loaded, because its pickers start at the current
        // date.
        os::Clock::set(QDateTime(kToday, QTime(9, 30)));
        // The user is set before the layouts are copied, since copyEditorLayouts asks gUserOptions
        // for the account's folder.
        gUserOptions->UserID(1);
        copyEditorLayouts();
        gTextStyles = std::make_shared<clsTextStyles>();
        gTextStyles->Add(false, 0, false, false, false, false, 0, 10, QStringLiteral("Sans"), 1,
                         QStringLiteral("Normal"), 0, false, QStringLiteral("Normal"));
    }

    void TearDown() override
    {
        // The forms go first, while the styles and services they may use still exist.
        ui::UnloadEveryForm();
        // Deletions put off with deleteLater wait for the event loop, which does not run here.
        // Sending them now destroys the widgets before the fixture takes its services down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // What the paste cases put there is not left for other tests.
        QApplication::clipboard()->clear();
        gTextStyles.reset();
        ServicesFixture::TearDown();
    }

    // Returns the same form for as long as it stays loaded, so results and texts of an earlier use
    // in the same test are still in it.
    frmContact& editor() { return ui::defaultInstance<frmContact>(); }

    // One use for new contacts; the script works the shown dialog.
    clsContactsCollection* newContacts(const Script& user)
    {
        frmContact& dialog = editor();
        // Mode 1 is for new contacts, mode 2 for editing one.
        dialog.SetMode(1);
        show(dialog, user);
        // The collection is the dialog's own, so a test reads it before calling ResultsClear. It
        // may be null or empty when nothing was accepted.
        return dialog.ResultsCollectionGet();
    }

    // One use editing `contact`.
    clsContactsCollection* editContact(const clsContact& contact, const Script& user)
    {
        frmContact& dialog = editor();
        // The mode is set first and the contact second. Neither call marks the contact as changed,
        // which a test below checks.
        dialog.SetMode(2);
        dialog.CurrentContactObject(contact);
        show(dialog, user);
        return dialog.ResultsCollectionGet();
    }

    void show(frmContact& dialog, const Script& user)
    {
        // The lambda holds the script by reference. That is enough because the modal Show below
        // runs it before this method returns.
        hook_.modalScripts[QStringLiteral("frmContact")] = [&](ui::Form& form) {
            auto& shown = static_cast<frmContact&>(form);
            EXPECT_TRUE(shown.isVisible());
            shown.activateWindow();
            // Activation arrives with a later event. Without the wait, keys and focus checks could
            // come before the window is active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
            user(shown);
        };
        dialog.Show(ui::vbModal);
        // Each script has to close the dialog itself, with OK, Cancel or the close box.
        EXPECT_FALSE(dialog.isVisible());
    }
};

TEST_F(ContactEditorTest, AddsSeveralContactsInOneUseInEntryOrder)
{
    const QStringList names = {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy"),
                               QStringLiteral("Di")};
    clsContactsCollection* results = newContacts([&](frmContact& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("New Contact"));
        EXPECT_TRUE(e.chkMultiple->isVisible());
        // The click goes to the left edge, where the check mark is; the middle of a wide check box
        // can lie outside the part that reacts to clicks.
        QTest::mouseClick(e.chkMultiple, Qt::LeftButton, {}, QPoint(5, e.chkMultiple->height() / 2));
        ASSERT_TRUE(e.chkMultiple->isChecked());
        // With the box checked, OK accepts the contact and keeps the dialog open. The checks after
        // each OK prove that nothing typed for one contact is carried into the next.
        for (int i = 0; i < 3; ++i) {
            retype(e.txtContact[0], names[i]);
            retype(e.txtContact[6], names[i].toLower() + QStringLiteral("@example.org"));
            clickOK(e);
            // Ready for the next contact: every box as for a new one.
            ASSERT_TRUE(e.isVisible());
            EXPECT_EQ(e.BoxText(0), kPlaceholder);
            for (int box = 1; box <= 10; ++box) EXPECT_EQ(e.BoxText(box), QString()) << box;
            EXPECT_EQ(e.dtContact[0]->Date(), kToday);
            EXPECT_EQ(e.dtContact[1]->Date(), kToday);
            EXPECT_EQ(e.lvwCustom->ListItems().Count(), 0);
            EXPECT_FALSE(e.cmdGo[0]->isEnabled());
            // The next name is typed where names go.
            EXPECT_EQ(QApplication::focusWidget(), e.txtContact[0]);
        }
        // Unchecking the box makes the next OK end the use, so the fourth contact is accepted and
        // the dialog closes.
        QTest::mouseClick(e.chkMultiple, Qt::LeftButton, {}, QPoint(5, e.chkMultiple->height() / 2));
        retype(e.txtContact[0], names[3]);
        clickOK(e);
    });
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        // Items of the collection count from 1, the names from 0.
        const auto contact = results->Item(i + 1);
        EXPECT_EQ(contact->FullName(), names[i]);
        // Di was given no e-mail address; an empty one here shows that Cy's was not kept in the
        // box.
        EXPECT_EQ(contact->Email1(), i < 3 ? names[i].toLower() + QStringLiteral("@example.org") : QString());
        // Untouched pickers store the date they start at: today.
        EXPECT_EQ(contact->Birthday().toDate(), kToday);
        EXPECT_EQ(contact->Anniversary().toDate(), kToday);
    }
    editor().ResultsClear();
    // After the clearing there is no collection at all, not an empty one.
    EXPECT_EQ(editor().ResultsCollectionGet(), nullptr);
}

TEST_F(ContactEditorTest, NewContactKeepsTypedFieldsDatesAndNotes)
{
    clsContactsCollection* results = newContacts([](frmContact& e) {
        retype(e.txtContact[0], QStringLiteral("Grace Hopper"));
        e.txtContact[1]->setFocus();
        QTest::keyClicks(e.txtContact[1], QStringLiteral("1 Navy Way"));
        // Return starts a new line in the address box instead of pressing OK, and it is stored as
        // a single line feed.
        QTest::keyClick(e.txtContact[1], Qt::Key_Return);
        QTest::keyClicks(e.txtContact[1], QStringLiteral("Arlington"));
        retype(e.txtContact[10], QStringLiteral("Amazing Grace"));
        // Only the birthday is typed. The anniversary below must still be today, so the two
        // pickers do not affect each other.
        typeDate(e.dtContact[0], QDate(1906, 12, 9));
        clickTab(e, 2);
        EXPECT_TRUE(e.picContact[1]->isVisible());
        EXPECT_FALSE(e.picContact[0]->isVisible());
        QTest::keyClicks(e.rtfEdit, QStringLiteral("Compiler pioneer"));
        // OK is clicked with the notes page hidden again: the notes must be taken from the box
        // even when it is not in view.
        clickTab(e, 1);
        clickOK(e);
    });
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->Count(), 1);
    const auto c = results->Item(1);
    EXPECT_EQ(c->FullName(), QStringLiteral("Grace Hopper"));
    EXPECT_EQ(c->Address(), QStringLiteral("1 Navy Way\nArlington"));
    EXPECT_EQ(c->NickName(), QStringLiteral("Amazing Grace"));
    EXPECT_EQ(c->Birthday().toDate(), QDate(1906, 12, 9));
    EXPECT_EQ(c->Anniversary().toDate(), kToday);
    // The notes are held twice, as plain text in CleanText and as rich text in Description.
    EXPECT_EQ(c->CleanText(), QStringLiteral("Compiler pioneer"));
    EXPECT_TRUE(c->Description().contains(QStringLiteral("Compiler pioneer")));
}

TEST_F(ContactEditorTest, OkInNewModeRefusesOnlyAMissingName)
{
    struct Case {
        QString name;
        bool accepted;
    };
    // Only an empty box and the exact placeholder are refused. A different case or three blanks
    // count as a name.
    const Case cases[] = {{QString(), false},
                          {kPlaceholder, false},
                          {QStringLiteral("person's name"), true},
                          {QStringLiteral("   "), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The script expects exactly one message, so those of the case before must be gone.
        hook_.messages.clear();
        clsContactsCollection* results = newContacts([&](frmContact& e) {
            retype(e.txtContact[0], c.name);
            // OK is clicked from the third page, so that the return to the first page after a
            // refusal can be seen.
            clickTab(e, 3);
            clickOK(e);
            // OK has ended the use in these cases; the remaining checks concern a dialog that
            // stayed open.
            if (c.accepted) return;
            ASSERT_EQ(hook_.messages.size(), 1u);
            EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("You need to type a name for this person before saving."));
            EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Missing Information..."));
            EXPECT_EQ(hook_.messages[0].style, ui::vbExclamation);
            // Still open, back on the first page with the name box focused.
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.tabContacts->SelectedIndex(), 1);
            EXPECT_TRUE(e.picContact[0]->isVisible());
            EXPECT_EQ(e.focusWidget(), e.txtContact[0]);
            // A refused use still has to be ended, or the modal Show would not return.
            clickCancel(e);
        });
        if (c.accepted) {
            EXPECT_TRUE(hook_.messages.empty());
            ASSERT_NE(results, nullptr);
            ASSERT_EQ(results->Count(), 1);
            // For a new contact the name is stored as typed: the three blanks are not trimmed
            // away.
            EXPECT_EQ(results->Item(1)->FullName(), c.name);
        } else {
            EXPECT_TRUE(results == nullptr || results->Count() == 0);
        }
        editor().ResultsClear();
    }
}

// Cancel and the close box end a use for new contacts without handing back
// the contacts accepted in it.
TEST_F(ContactEditorTest, CancelOrCloseBoxInNewModeHandsBackNoContact)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        clsContactsCollection* results = newContacts([&](frmContact& e) {
            // Two contacts are accepted and a third is left in the boxes, so the test covers both
            // what was already accepted and what was only typed.
            e.chkMultiple->setChecked(true);
            retype(e.txtContact[0], QStringLiteral("First"));
            clickOK(e);
            retype(e.txtContact[0], QStringLiteral("Second"));
            clickOK(e);
            retype(e.txtContact[0], QStringLiteral("Typed, not accepted"));
            if (closeBox) e.close();
            else clickCancel(e);
        });
        EXPECT_TRUE(results == nullptr || results->Count() == 0);
        // Cancel and the close box hide the form but do not unload it, and its results can still
        // be asked for.
        EXPECT_TRUE(editor().IsLoaded());
        editor().ResultsClear();
    }
}

TEST_F(ContactEditorTest, EditShowsTheContactTrimmedAndEmptyPickerForNullDate)
{
    const clsContact contact = sampleContact();
    clsContactsCollection* results = editContact(contact, [](frmContact& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Contact Properties"));
        EXPECT_FALSE(e.chkMultiple->isVisible());
        // The contact holds "  Ada Lovelace " with its blanks; the boxes show the trimmed text.
        EXPECT_EQ(e.BoxText(0), QStringLiteral("Ada Lovelace"));
        EXPECT_EQ(e.BoxText(1), QStringLiteral("12 St James's Square\nLondon"));
        EXPECT_EQ(e.BoxText(6), QStringLiteral("ada@example.org"));
        EXPECT_EQ(e.BoxText(9), QStringLiteral("example.org/ada"));
        EXPECT_EQ(e.BoxText(10), QStringLiteral("Ada"));
        // Link buttons follow their boxes: E-mail 2 is empty.
        EXPECT_TRUE(e.cmdGo[0]->isEnabled());
        EXPECT_FALSE(e.cmdGo[1]->isEnabled());
        EXPECT_TRUE(e.cmdGo[2]->isEnabled());
        EXPECT_TRUE(e.cmdGo[3]->isEnabled());
        // A null date leaves the picker empty. Showing today instead would turn an unknown
        // birthday into a stored one at OK.
        EXPECT_TRUE(e.dtContact[0]->IsEmpty());
        EXPECT_EQ(e.dtContact[1]->Date(), QDate(1835, 7, 8));
        ASSERT_EQ(e.lvwCustom->ListItems().Count(), 2);
        // Trimming the blanks while loading makes the boxes differ from the contact, yet that must
        // not count as a change by the user.
        EXPECT_FALSE(e.IsChanged());
        clickOK(e);
    });
    // Nothing changed: nothing to store.
    EXPECT_EQ(results, nullptr);
    editor().ResultsClear();
}

TEST_F(ContactEditorTest, EditHandsBackTheChangedContactAndKeepsNullDates)
{
    clsContactsCollection* results = editContact(sampleContact(), [](frmContact& e) {
        // One phone number is the only change; the checks below are about what else the hand-back
        // does to the contact.
        retype(e.txtContact[2], QStringLiteral("020 0000"));
        clickOK(e);
    });
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->Count(), 1);
    const auto c = results->Item(1);
    EXPECT_TRUE(c->IsDirty());
    EXPECT_EQ(c->PhoneHome(), QStringLiteral("020 0000"));
    // The box's trimmed text replaces the blanks of the copy.
    EXPECT_EQ(c->Email1(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(c->FullName(), QStringLiteral("Ada Lovelace"));
    // OK keeps the empty picker as a null date, although an untouched picker of a new contact
    // stores today.
    EXPECT_TRUE(clsContact::IsNull(c->Birthday()));
    EXPECT_EQ(c->Anniversary().toDate(), QDate(1835, 7, 8));
    // The items are written back from the list in the stored form, with the bar inside the second
    // definition kept.
    EXPECT_EQ(c->CustomFields(), QStringLiteral("Pet|Cat") + kCrLf + QStringLiteral("Ratio|1|2") + kCrLf);
    editor().ResultsClear();
}

// What alone marks an edited contact as changed, each followed by OK.
TEST_F(ContactEditorTest, EditIsChangedByDateNotesClickOrCustomField)
{
    struct Case {
        const char* name;
        Script act;
    };
    // A click into the notes is enough to count as a change, even when nothing is typed. The date
    // and the deleted item are changes to the contents.
    const Case cases[] = {
        {"date typed", [](frmContact& e) { typeDate(e.dtContact[1], QDate(1840, 11, 12)); }},
        {"notes clicked",
         [](frmContact& e) {
             clickTab(e, 2);
             QTest::mouseClick(e.rtfEdit->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
         }},
        {"custom item deleted",
         [](frmContact& e) {
             clickTab(e, 3);
             QAbstractItemView* pane = e.lvwCustom->ActivePane();
             // The click selects the row and gives the list the focus; the key then acts on the
             // selected item.
             QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, itemPoint(e.lvwCustom, 0));
             QTest::keyClick(pane, Qt::Key_Delete);
             EXPECT_EQ(e.lvwCustom->ListItems().Count(), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsContactsCollection* results = editContact(sampleContact(), [&](frmContact& e) {
            c.act(e);
            clickOK(e);
        });
        // An unchanged edit hands back null, so a collection here proves that the action alone
        // marked the contact.
        ASSERT_NE(results, nullptr);
        ASSERT_EQ(results->Count(), 1);
        EXPECT_TRUE(results->Item(1)->IsDirty());
        editor().ResultsClear();
    }
}

TEST_F(ContactEditorTest, CancelInEditModeHandsBackNothingCloseBoxKeepsTheEdit)
{
    clsContactsCollection* cancelled = editContact(sampleContact(), [](frmContact& e) {
        retype(e.txtContact[3], QStringLiteral("changed"));
        clickCancel(e);
    });
    EXPECT_EQ(cancelled, nullptr);
    editor().ResultsClear();

    clsContactsCollection* closed = editContact(sampleContact(), [](frmContact& e) {
        retype(e.txtContact[3], QStringLiteral("changed"));
        // In edit mode the close box hands back the edit as OK does, and only Cancel drops it.
        // With new contacts the close box drops everything, as Cancel does.
        e.close();
    });
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->Item(1)->PhoneBusiness(), QStringLiteral("changed"));
    editor().ResultsClear();
}

TEST_F(ContactEditorTest, SecondEditShowsOnlyTheSecondContact)
{
    clsContact first = sampleContact();
    clsContact second;
    // The second contact leaves unset nearly everything the first one fills, so whatever the
    // dialog fails to clear shows up below.
    second.FullName(QStringLiteral("Charles Babbage"));
    second.Birthday(QDate(1791, 12, 26));
    second.Anniversary(clsContact::Null());
    editContact(first, [](frmContact& e) {
        retype(e.txtContact[5], QStringLiteral("fax"));
        clickOK(e);
    });
    editor().ResultsClear();
    clsContactsCollection* results = editContact(second, [](frmContact& e) {
        EXPECT_EQ(e.BoxText(0), QStringLiteral("Charles Babbage"));
        for (int box = 1; box <= 10; ++box) EXPECT_EQ(e.BoxText(box), QString()) << box;
        for (QPushButton* button : e.cmdGo) EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(e.dtContact[0]->Date(), QDate(1791, 12, 26));
        // The first contact's anniversary does not linger.
        EXPECT_TRUE(e.dtContact[1]->IsEmpty());
        EXPECT_EQ(e.lvwCustom->ListItems().Count(), 0);
        // Without a change of its own this edit would hand back null and there would be nothing to
        // compare.
        retype(e.txtContact[10], QStringLiteral("Charlie"));
        clickOK(e);
    });
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->Count(), 1);
    EXPECT_EQ(results->Item(1)->FullName(), QStringLiteral("Charles Babbage"));
    EXPECT_EQ(results->Item(1)->NickName(), QStringLiteral("Charlie"));
    editor().ResultsClear();
}

// Every way the user changes a box's text marks the contact and sets its
// link button; the dialog's own filling does neither.
TEST_F(ContactEditorTest, UserChangesOfABoxMarkTheContactAndFollowTheLinkButton)
{
    enum class Way { Type, Paste, Drop, Delete };
    struct Case {
        const char* name;
        // Index into txtContact: 0 name, 1 address, 2 to 5 phone numbers and fax, 6 to 8 the
        // e-mail addresses, 9 web site, 10 nickname.
        int box;
        Way way;
        QString expected;
    };
    // New text lands behind what the box held, so "Ada" becomes "Adadropped.example". Box 7 starts
    // empty, and its expected text is just what was put in.
    const Case cases[] = {
        {"type e-mail 2", 7, Way::Type, QStringLiteral("x@example.org")},
        {"paste e-mail 2", 7, Way::Paste, QStringLiteral("pasted@example.org")},
        {"drop on web site", 9, Way::Drop, QStringLiteral("example.org/ada" "dropped.example")},
        {"delete e-mail 1", 6, Way::Delete, QString()},
        {"type address", 1, Way::Type, QStringLiteral("12 St James's Square\nLondonx")},
        {"paste address", 1, Way::Paste, QStringLiteral("12 St James's Square\nLondonpasted@example.org")},
        {"drop on nickname", 10, Way::Drop, QStringLiteral("Adadropped.example")},
        {"delete name", 0, Way::Delete, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsContactsCollection* results = editContact(sampleContact(), [&](frmContact& e) {
            ASSERT_FALSE(e.IsChanged());
            QWidget* box = e.txtContact[c.box];
            box->setFocus();
            // Null for the single-line boxes. In a box of several lines End stops at the end of
            // the current line, so Ctrl is needed to reach the end of the text.
            auto* plain = qobject_cast<QPlainTextEdit*>(box);
            // The caret at the end of the text.
            QTest::keyClick(box, Qt::Key_End, plain ? Qt::ControlModifier : Qt::NoModifier);
            switch (c.way) {
            case Way::Type:
                QTest::keyClicks(box, c.box == 7 ? QStringLiteral("x@example.org") : QStringLiteral("x"));
                break;
            case Way::Paste:
                // The clipboard is shared by the whole application; TearDown empties it again.
                QApplication::clipboard()->setText(QStringLiteral("pasted@example.org"));
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                break;
            case Way::Drop: {
                QMimeData data;
                data.setText(QStringLiteral("dropped.example"));
                // A multi-line box takes drops on its viewport, a line edit on the widget itself.
                QWidget* target = plain ? plain->viewport() : box;
                // Two pixels from the right edge lies behind the text, so the drop is inserted at
                // its end.
                const QPoint at(target->width() - 2, target->height() / 2);
                // Enter, move and drop follow each other as in a real drag. sendEvent delivers
                // each at once, so data on the stack lives long enough.
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(target, &enter);
                QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(target, &move);
                QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(target, &drop);
                break;
            }
            case Way::Delete:
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_Backspace);
                break;
            }
            EXPECT_EQ(e.BoxText(c.box), c.expected);
            EXPECT_TRUE(e.IsChanged());
            // Boxes 6 to 9 belong to link buttons 0 to 3. Typing into box 7 turns button 1 on;
            // emptying box 6 turns button 0 off.
            if (c.box >= 6 && c.box <= 9) {
                EXPECT_EQ(e.cmdGo[c.box - 6]->isEnabled(), !c.expected.isEmpty());
            }
            // The close box hands back the edit in this mode, so the case with the emptied name
            // can be read as well.
            e.close();
        });
        ASSERT_NE(results, nullptr);
        const auto contact = results->Item(1);
        // The order follows the box indexes, so c.box picks the field that belongs to the changed
        // box.
        const QString stored[] = {contact->FullName(), contact->Address(), contact->PhoneHome(),
                                  contact->PhoneBusiness(), contact->PhoneMobile(), contact->Fax(),
                                  contact->Email1(), contact->Email2(), contact->Email3(),
                                  contact->Website(), contact->NickName()};
        EXPECT_EQ(stored[c.box], c.expected);
        editor().ResultsClear();
    }

    // The dialog's own fills: setting the mode and loading a contact.
    frmContact& e = editor();
    // Both modes fill the boxes by program, the first with the placeholder. This must go by
    // unmarked, or opening the dialog would already count as an edit.
    e.SetMode(1);
    EXPECT_FALSE(e.IsChanged());
    e.SetMode(2);
    e.CurrentContactObject(sampleContact());
    EXPECT_FALSE(e.IsChanged());
    EXPECT_EQ(e.ResultsCollectionGet(), nullptr);
    e.ResultsClear();
}

// Needs no fixture: LinkLocation is static and works only on its two arguments.
TEST(ContactLinkLocation, BuildsOnlyWebAndMailLocations)
{
    struct Case {
        // Buttons 0 to 2 make mail locations, button 3 a web location.
        int button;
        QString text;
        QString location;
    };
    const Case cases[] = {
        {3, QStringLiteral("example.org"), QStringLiteral("http://example.org")},
        {3, QStringLiteral("http://example.org/a"), QStringLiteral("http://example.org/a")},
        {3, QStringLiteral("HTTPS://Example.org"), QStringLiteral("https://example.org")},
        // Starting with "http" is not a scheme.
        {3, QStringLiteral("httpbin.org"), QStringLiteral("http://httpbin.org")},
        // Other schemes and files become web host names or are refused.
        {3, QStringLiteral("file:///etc/passwd"), QStringLiteral("http://file///etc/passwd")},
        {3, QStringLiteral("/usr/bin/xterm"), QString()},
        {3, QStringLiteral("javascript:alert(1)"), QString()},
        {0, QStringLiteral("ada@example.org"), QStringLiteral("mailto:ada@example.org")},
        {1, QStringLiteral("a b@example.org?cc=eve@example.org&body=x"),
         QStringLiteral("mailto:a%20b@example.org%3Fcc%3Deve@example.org%26body%3Dx")},
        {2, QStringLiteral("x@y.org,z@w.org"), QStringLiteral("mailto:x@y.org%2Cz@w.org")},
        {0, QString(), QString()},
        {3, QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmContact::LinkLocation(c.button, c.text), c.location) << c.button << " " << c.text.toStdString();
}

TEST_F(ContactEditorTest, LinkButtonsOpenTheirLocationAndTellWhereInTheTip)
{
    editContact(sampleContact(), [this](frmContact& e) {
        // The first move brings the pointer onto the button, the second changes its place there,
        // so the button certainly sees a movement before its tip is read.
        QTest::mouseMove(e.cmdGo[0]);
        QTest::mouseMove(e.cmdGo[0], QPoint(3, 3));
        EXPECT_EQ(e.cmdGo[0]->toolTip(), QStringLiteral("New Email to...ada@example.org"));
        QTest::mouseMove(e.cmdGo[3], QPoint(3, 3));
        EXPECT_EQ(e.cmdGo[3]->toolTip(), QStringLiteral("Navigate to...example.org/ada"));
        QTest::mouseClick(e.cmdGo[0], Qt::LeftButton);
        QTest::mouseClick(e.cmdGo[3], Qt::LeftButton);
        // Opened locations are recorded by the hook. The count is asserted first because the next
        // lines index into the list.
        ASSERT_EQ(hook_.openedUrls.size(), 2u);
        EXPECT_EQ(hook_.openedUrls[0].toString(QUrl::FullyEncoded), QStringLiteral("mailto:ada@example.org"));
        EXPECT_EQ(hook_.openedUrls[1].toString(QUrl::FullyEncoded), QStringLiteral("http://example.org/ada"));
        // A box the user emptied: its button is off; nothing opens.
        retype(e.txtContact[8], QString());
        // Emptying the box takes effect at once: the button goes off and the tip loses the address
        // without another pointer movement.
        EXPECT_FALSE(e.cmdGo[2]->isEnabled());
        EXPECT_EQ(e.cmdGo[2]->toolTip(), QStringLiteral("New Email to..."));
        // A path is no web site: nothing is opened or started, the user is told.
        retype(e.txtContact[9], QStringLiteral("/usr/bin/xterm"));
        hook_.messages.clear();
        QTest::mouseClick(e.cmdGo[3], Qt::LeftButton);
        // Still the two locations from before, so this click added none.
        EXPECT_EQ(hook_.openedUrls.size(), 2u);
        EXPECT_TRUE(hook_.started.empty());
        EXPECT_EQ(hook_.messages.size(), 1u);
        clickCancel(e);
    });
    editor().ResultsClear();
}

// The Delete key removes the selected custom items, asking first only when
// the account wants deletes confirmed.
TEST_F(ContactEditorTest, DeleteKeyRemovesSelectedCustomItemsAfterTheAccountsConfirmation)
{
    struct Case {
        const char* name;
        bool confirm;
        // What the message box is answered with. "not asked" has a No in place: were the question
        // asked after all, the item would stay and the count would show it.
        int answer;
        int itemsLeft;
    };
    const Case cases[] = {{"not asked", false, ui::vbNo, 1}, {"answered yes", true, ui::vbYes, 1},
                          {"answered no", true, ui::vbNo, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gUserOptions->ConfirmDeletes(c.confirm);
        hook_.messages.clear();
        hook_.answers = {c.answer};
        clsContactsCollection* results = editContact(sampleContact(), [&](frmContact& e) {
            clickTab(e, 3);
            QAbstractItemView* pane = e.lvwCustom->ActivePane();
            // Rows count from 0 and are sorted by caption, so this is "Ratio".
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, itemPoint(e.lvwCustom, 1));
            QTest::keyClick(pane, Qt::Key_Delete);
            EXPECT_EQ(hook_.messages.size(), c.confirm ? 1u : 0u);
            EXPECT_EQ(e.lvwCustom->ListItems().Count(), c.itemsLeft);
            clickOK(e);
        });
        // A deletion answered with No leaves both items and must not mark the contact as changed,
        // so nothing is handed back.
        if (c.itemsLeft == 2) {
            EXPECT_EQ(results, nullptr);
        } else {
            ASSERT_NE(results, nullptr);
            // "Ratio" (second in sorted order) went; "Pet" stays.
            EXPECT_EQ(results->Item(1)->CustomFields(), QStringLiteral("Pet|Cat\r\n"));
        }
        editor().ResultsClear();
    }
}

// The custom-fields list opens in the view the account's layout has checked
// and switches views from its bar.
TEST_F(ContactEditorTest, CustomFieldsListFollowsTheViewToolsOfItsBar)
{
    {
        // The layout is changed on disk before the editor is first loaded, since the editor takes
        // its list view from that file. Exactly one view tool is left checked.
        ui::CommandBar bar;
        bar.LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("ccustom.tb"));
        bar.Tool(QStringLiteral("mnuDetails"))->SetChecked(false);
        bar.Tool(QStringLiteral("mnuSmallIcons"))->SetChecked(true);
        bar.SaveLayout(gUserOptions->ToolbarPath() + QStringLiteral("ccustom.tb"));
    }
    editContact(sampleContact(), [](frmContact& e) {
        // Small icons can only come from the changed file, so the layout decides the view and not
        // a fixed default.
        EXPECT_EQ(e.lvwCustom->View(), ui::lvwSmallIcon);
        clickTab(e, 3);
        QToolButton* details = barButton(e.abCustomFields, QStringLiteral("mnuDetails"));
        ASSERT_NE(details, nullptr);
        QTest::mouseClick(details, Qt::LeftButton);
        EXPECT_EQ(e.lvwCustom->View(), ui::lvwReport);
        // The view tools exclude each other: choosing one also takes the check from the one
        // before.
        EXPECT_TRUE(e.abCustomFields->Tool(QStringLiteral("mnuDetails"))->Checked());
        EXPECT_FALSE(e.abCustomFields->Tool(QStringLiteral("mnuSmallIcons"))->Checked());
        clickCancel(e);
    });
    editor().ResultsClear();
}

// The item dialog as the custom-fields page opens it.
class CustomItemDialogTest : public ContactEditorTest {
protected:
    frmNewCustom& dialog() { return ui::defaultInstance<frmNewCustom>(); }

    // Runs one use of the item dialog and returns the lines it leaves, each as caption, bar,
    // definition and a line end. The result is empty when nothing was kept. Caption and definition
    // matter only in mode 2, the edit.
    QString run(int mode, const std::function<void(frmNewCustom&)>& user, const QString& caption = {},
                const QString& definition = {})
    {
        frmNewCustom& d = dialog();
        d.SetMode(mode);
        if (mode == 2) d.SetEditFields(caption, definition);
        hook_.modalScripts[QStringLiteral("frmNewCustom")] = [&](ui::Form& form) {
            form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            user(static_cast<frmNewCustom&>(form));
        };
        d.Show(ui::vbModal);
        // The form is still loaded after the modal Show has returned, so its results can be read
        // from it.
        return d.Results();
    }
};

TEST_F(CustomItemDialogTest, RefusesAnEmptyCaptionOrOneWithABar)
{
    for (const QString& caption : {QString(), QStringLiteral("a|b"), QStringLiteral("|")}) {
        SCOPED_TRACE(caption.toStdString());
        // Counted anew for each caption, because the script expects exactly one beep.
        hook_.beeps = 0;
        const QString results = run(1, [&](frmNewCustom& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("New Custom Item(s)"));
            d.txtCaption->setFocus();
            // For the empty caption this types nothing, which leaves the box as the dialog opened
            // it.
            QTest::keyClicks(d.txtCaption, caption);
            QTest::keyClicks(d.txtDescription, QStringLiteral("def"));
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
            // The refusal is told by a beep and by the focus going back to the caption; the dialog
            // stays open with no item accepted.
            EXPECT_EQ(hook_.beeps, 1);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.focusWidget(), d.txtCaption);
            // Closing does not take over the refused texts: the result is empty.
            QTest::mouseClick(d.cmdClose, Qt::LeftButton);
        });
        EXPECT_EQ(results, QString());
    }
}

TEST_F(CustomItemDialogTest, SeveralItemsAreKeptOnlyWhenCloseIsAnsweredYes)
{
    for (const int answer : {ui::vbYes, ui::vbNo}) {
        hook_.messages.clear();
        hook_.answers = {answer};
        const QString results = run(1, [](frmNewCustom& d) {
            QTest::mouseClick(d.chkMultiple, Qt::LeftButton, {}, QPoint(5, d.chkMultiple->height() / 2));
            // The second item has blanks around its caption and a line break in its definition,
            // neither of which the stored line keeps: it becomes "Hobby|chess sailing".
            const char* items[][2] = {{"Pet", "Cat"}, {" Hobby ", "chess\nsailing"}};
            for (const auto& item : items) {
                d.txtCaption->setFocus();
                QTest::keyClicks(d.txtCaption, QString::fromLatin1(item[0]));
                d.txtDescription->setFocus();
                const QStringList parts = QString::fromLatin1(item[1]).split(u'\n');
                for (int i = 0; i < parts.size(); ++i) {
                    // A line break is entered with the Return key between the parts, as a user
                    // would type it.
                    if (i > 0) QTest::keyClick(d.txtDescription, Qt::Key_Return);
                    QTest::keyClicks(d.txtDescription, parts[i]);
                }
                QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                EXPECT_TRUE(d.isVisible());
                // An empty caption box means that the item was accepted and the dialog is ready
                // for the next one.
                EXPECT_EQ(d.txtCaption->text(), QString());
            }
            d.close();  // the close box is the Close button
        });
        // Two items were accepted, but the question comes once, at closing.
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Confirm Exit"));
        EXPECT_EQ(hook_.messages[0].style, ui::vbYesNo | ui::vbQuestion);
        // Yes keeps both lines in the order they were entered; No drops them together.
        EXPECT_EQ(results, answer == ui::vbYes ? QStringLiteral("Pet|Cat\r\nHobby|chess sailing\r\n") : QString());
        EXPECT_TRUE(dialog().IsLoaded());
    }
}

TEST_F(CustomItemDialogTest, EditReturnsALineOnlyWhenSomethingWasTyped)
{
    const QString untouched = run(2, [](frmNewCustom& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Custom Item Properties"));
        EXPECT_FALSE(d.chkMultiple->isVisible());
        EXPECT_EQ(d.txtCaption->text(), QStringLiteral("Pet"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    }, QStringLiteral("Pet"), QStringLiteral("Cat"));
    // The empty result tells the caller that there is nothing to replace, even though OK was
    // clicked.
    EXPECT_EQ(untouched, QString());

    const QString edited = run(2, [](frmNewCustom& d) {
        d.txtDescription->setFocus();
        // The caret goes to the end of the text, so the typed letter turns "Cat" into "Cats".
        QTest::keyClick(d.txtDescription, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(d.txtDescription, QStringLiteral("s"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    }, QStringLiteral("Pet"), QStringLiteral("Cat"));
    EXPECT_EQ(edited, QStringLiteral("Pet|Cats\r\n"));
}

// Adding and editing items from the editor's custom-fields page.
TEST_F(CustomItemDialogTest, EditorAddsAndEditsItemsThroughTheDialog)
{
    // One script serves both openings of the item dialog, first for a new item and then for an
    // edit; the mode tells them apart. It is registered before the editor is shown because the
    // editor's own script opens the dialog from inside.
    hook_.modalScripts[QStringLiteral("frmNewCustom")] = [](ui::Form& form) {
        auto& d = static_cast<frmNewCustom&>(form);
        if (d.Mode() == 1) {
            QTest::keyClicks(d.txtCaption, QStringLiteral("Blood type"));
            // A bar is allowed in a definition, though not in a caption.
            QTest::keyClicks(d.txtDescription, QStringLiteral("A|B"));
        } else {
            d.txtCaption->setFocus();
            QTest::keyClick(d.txtCaption, Qt::Key_End);
            QTest::keyClicks(d.txtCaption, QStringLiteral("s"));
        }
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    };
    frmContact& e = editor();
    e.SetMode(2);
    e.CurrentContactObject(sampleContact());
    hook_.modalScripts[QStringLiteral("frmContact")] = [](ui::Form& form) {
        auto& shown = static_cast<frmContact&>(form);
        clickTab(shown, 3);
        QToolButton* add = barButton(shown.abCustomFields, QStringLiteral("mnuNew"));
        ASSERT_NE(add, nullptr);
        QTest::mouseClick(add, Qt::LeftButton);
        // The item dialog is modal, so the new item is already in the list when the click on the
        // tool returns.
        ASSERT_EQ(shown.lvwCustom->ListItems().Count(), 3);
        // Double-click "Pet" (sorted: Blood type, Pet, Ratio) to edit it.
        QAbstractItemView* pane = shown.lvwCustom->ActivePane();
        // Found only after the adding, because "Blood type" sorts in front and moves "Pet" from
        // row 0 to row 1.
        const QPoint pet = itemPoint(shown.lvwCustom, 1);
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pet);
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, pet);
        clickOK(shown);
    };
    e.Show(ui::vbModal);
    clsContactsCollection* results = e.ResultsCollectionGet();
    ASSERT_NE(results, nullptr);
    // The items are written in the sorted order of the list, not in the order they were added.
    // "Blood type|A|B" keeps the bar of its definition.
    EXPECT_EQ(results->Item(1)->CustomFields(),
              QStringLiteral("Blood type|A|B\r\nPets|Cat\r\nRatio|1|2\r\n"));
    e.ResultsClear();
}

// The log-out writes the editor's two bar layouts once it has been loaded.
class ContactEditorLogoutTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        // The main window is left for the base fixture to take down; the other forms opened by a
        // test go first.
        for (ui::Form* form : ui::LoadedForms())
            if (!dynamic_cast<frmContainer*>(form)) form->Unload();
        // Carries out the put-off deletions of the forms while the main window still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowFixture::TearDown();
    }
};

TEST_F(ContactEditorLogoutTest, SavesTheEditorsBarLayoutsWhenItWasLoaded)
{
    const QString custom = gUserOptions->ToolbarPath() + QStringLiteral("ccustom.tb");
    const QString notes = gUserOptions->ToolbarPath() + QStringLiteral("csedit.tb");
    // With both files gone, their presence after a log-out can only mean that the log-out wrote
    // them.
    QFile::remove(custom);
    QFile::remove(notes);
    // Not opened in this run: nothing of the editor is written.
    gContactEditorLoaded = false;
    clsLogout().DoLogout();
    EXPECT_FALSE(QFile::exists(custom));
    EXPECT_FALSE(QFile::exists(notes));
    // The account's layouts back, then the user switches the list's view.
    QFile::copy(path(QStringLiteral("Bin/Default/ccustom.tb")), custom);
    // The files have to be back before the editor is loaded below, since it reads its two bars
    // from them.
    QFile::copy(path(QStringLiteral("Bin/Default/csedit.tb")), notes);
    // Asking for the default instance loads the editor without showing it. That alone sets
    // gContactEditorLoaded, on which the saving at log-out depends.
    frmContact& e = ui::defaultInstance<frmContact>();
    ASSERT_TRUE(gContactEditorLoaded);
    ASSERT_TRUE(e.abCustomFields->IsLoaded());
    ASSERT_TRUE(e.abContactsEdit->IsLoaded());
    // The view is changed in the loaded bar only; the file on disk still has the old one until the
    // log-out saves it.
    e.abCustomFields->Tool(QStringLiteral("mnuList"))->SetChecked(true);
    e.abCustomFields->Tool(QStringLiteral("mnuDetails"))->SetChecked(false);
    // Removed once more, so that the copies made above cannot pass for files written by the second
    // log-out.
    QFile::remove(custom);
    QFile::remove(notes);
    clsLogout().DoLogout();
    ASSERT_TRUE(QFile::exists(notes));
    ASSERT_TRUE(QFile::exists(custom));
    // The saved layout opens the list in the view that was left.
    ui::CommandBar reloaded;
    // The saved file is read into a separate bar, which shows what was stored and not what the
    // editor still holds in memory.
    reloaded.LoadLayout(custom);
    EXPECT_TRUE(reloaded.Tool(QStringLiteral("mnuList"))->Checked());
    EXPECT_FALSE(reloaded.Tool(QStringLiteral("mnuDetails"))->Checked());
}

} // namespace
