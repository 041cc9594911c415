#include "core/clsCDLG.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsForms.h"
#include "mainwindow/clsClipboard.h"
#include "mainwindow/clsConductor.h"
#include "panels/clsContact.h"
#include "panels/clsContacts.h"
#include "panels/frmContact.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/Twips.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <map>

namespace {

const QDate kToday(2026, 6, 10);
const QDateTime kNow(kToday, QTime(14, 0));
const QDateTime kCreated(QDate(2026, 1, 5), QTime(8, 0));
const QDateTime kUpdated(QDate(2026, 2, 6), QTime(9, 0));
const QString kCrLf = QStringLiteral("\r\n");
const char* const kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Met at the fair.\\par}";
const char* const kEmptyRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\par}";

using Fields = std::map<QString, db::Value>;

// The contacts panel of the main window, shown by its activation, over the
// account's contacts, a contact of another account and one in the bin.
class ContactsPanelTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        other = addAccount({QStringLiteral("bob")});
        os::Clock::set(kNow);
        gUserOptions->ConfirmDeletes(true);
        main->resize(1000, 700);
    }

    void TearDown() override
    {
        if (frmContact* editor = ui::loadedInstance<frmContact>()) editor->Unload();
        os::Clock::reset();
        MainWindowFixture::TearDown();
    }

    // Adds a contact of the account (or `account`) with these fields over
    // the defaults; returns its key.
    qint64 add(const QString& name, const Fields& fields = {}, long account = 0, bool binned = false)
    {
        Fields row = {{"UserID", db::Value(account ? account : user)},
                      {"FullName", name},
                      {"DateCreated", kCreated},
                      {"DateUpdated", kUpdated},
                      {"PendingDelete", binned},
                      {"Description", QString::fromLatin1(kRtf)},
                      {"CustomFields", QString()},
                      {"BackColor", 16777215}};
        for (const auto& [field, value] : fields) row[field] = value;
        QStringList names;
        QStringList marks;
        db::Params params;
        for (const auto& [field, value] : row) {
            names << field;
            marks << QStringLiteral("?");
            params.push_back(value);
        }
        db::Database& database = *gDBC->Database();
        database.execute(QStringLiteral("INSERT INTO CONTACTS (%1) VALUES (%2)")
                             .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                         params);
        return database.lastInsertId();
    }

    // Shows the contacts panel in details view.
    void show()
    {
        main->show();
        change(12);
        list()->SetView(ui::lvwReport);
        QCoreApplication::processEvents();
    }

    ui::ListView* list() const { return main->lvwContacts; }
    ui::CommandBarTool* tool(const char* name) const { return main->abContacts->FindTool(QString::fromLatin1(name)); }
    QWidget* viewport() const { return list()->ActivePane()->viewport(); }
    ui::ListItem* itemOf(qint64 key) const
    {
        for (int i = 1; i <= list()->ListItems().Count(); ++i)
            if (list()->ListItems().Item(i)->Tag() == QString::number(key)) return list()->ListItems().Item(i);
        return nullptr;
    }
    QPoint pointOf(qint64 key) const
    {
        QAbstractItemView* pane = list()->ActivePane();
        return pane->visualRect(pane->model()->index(itemOf(key)->Index() - 1, 0)).center();
    }
    void click(qint64 key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, pointOf(key));
    }
    void clickTool(const char* name)
    {
        QToolButton* button = barButton(main->abContacts, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList selectedTags() const { return modDeclarations::GetSelectedListItems(*list()); }

    db::Value field(qint64 key, const char* name) const
    {
        return gDBC->Database()->scalar(
            QStringLiteral("SELECT %1 FROM CONTACTS WHERE PersonalID = ?").arg(QString::fromLatin1(name)), {key});
    }
    qint64 count(long account, const char* condition = "1 = 1") const
    {
        return gDBC->Database()
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM CONTACTS WHERE UserID = ? AND %1")
                         .arg(QString::fromLatin1(condition)),
                     {account})
            .toLong();
    }

    // The contact editor, once shown modally, is worked by `script`.
    void onEditor(const std::function<void(frmContact&)>& script)
    {
        hook_.modalScripts[QStringLiteral("frmContact")] = [script](ui::Form& form) {
            auto& editor = static_cast<frmContact&>(form);
            QCoreApplication::processEvents();
            script(editor);
        };
    }
    int editorsShown() const
    {
        return static_cast<int>(std::count(hook_.modalForms.begin(), hook_.modalForms.end(), "frmContact"));
    }
    static void retype(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    long other = 0;
};

// Selects exactly the items of these keys.
void selectOnly(ui::ListView& list, const std::vector<qint64>& keys)
{
    for (int i = 1; i <= list.ListItems().Count(); ++i) {
        ui::ListItem* item = list.ListItems().Item(i);
        item->SetSelected(std::find(keys.begin(), keys.end(), item->Tag().toLongLong()) != keys.end());
    }
}

} // namespace

// The 15 columns, and each contact's cells: the name as stored, the address
// trimmed on one line, the numbers and addresses trimmed, dates as text and
// Null as an empty cell; the other account's and the binned contacts stay out.
TEST_F(ContactsPanelTest, TheListShowsTheAccountsContactsCellByCell)
{
    const qint64 full = add(QStringLiteral(" Ann Smith "),
                            {{"Address", QStringLiteral("  12 High St\r\n\tLeeds  ")},
                             {"PhoneHome", QStringLiteral(" 0113 ")},
                             {"PhoneBusiness", QStringLiteral("0114")},
                             {"PhoneMobile", QStringLiteral("07700 ")},
                             {"Fax", QStringLiteral("0115")},
                             {"Email1", QStringLiteral(" ann@example.org")},
                             {"Email2", QStringLiteral("a2@example.org")},
                             {"Email3", QStringLiteral("a3@example.org")},
                             {"Website", QStringLiteral("example.org ")},
                             {"NickName", QStringLiteral(" Annie")},
                             {"BirthDay", QDate(1980, 3, 4)},
                             {"Anniversary", QDate(2005, 7, 8)}});
    const qint64 bare = add(QStringLiteral("Bob Jones"), {{"PhoneHome", QString()}});
    add(QStringLiteral("Other Account"), {}, other);
    add(QStringLiteral("In The Bin"), {}, 0, true);
    show();

    const QStringList headings = {"Full Name", "Address",  "Home Phone", "Business Phone", "Mobile/Pager",
                                  "Fax",       "E-mail 1", "E-mail 2",   "E-mail 3",       "Website",
                                  "Nickname",  "Birthday", "Anniversary", "Date Created",  "Date Updated"};
    ASSERT_EQ(list()->ColumnHeaders().Count(), headings.size());
    for (int c = 1; c <= headings.size(); ++c) EXPECT_EQ(list()->ColumnHeaders().Item(c)->Text(), headings[c - 1]);
    EXPECT_EQ(list()->ColumnHeaders().Item(1)->Icon(), "sort_a");

    ASSERT_EQ(list()->ListItems().Count(), 2);
    const auto cells = [this](qint64 key) {
        ui::ListItem* item = itemOf(key);
        QStringList texts{item->Text()};
        for (int c = 1; c <= 14; ++c) texts << item->SubItems(c);
        return texts;
    };
    const QString created = db::Value(kCreated).asText();
    const QString updated = db::Value(kUpdated).asText();
    EXPECT_EQ(cells(full), QStringList({" Ann Smith ", "12 High St Leeds", "0113", "0114", "07700", "0115",
                                        "ann@example.org", "a2@example.org", "a3@example.org", "example.org",
                                        "Annie", db::Value(QDate(1980, 3, 4)).asText(),
                                        db::Value(QDate(2005, 7, 8)).asText(), created, updated}));
    EXPECT_EQ(cells(bare),
              QStringList({"Bob Jones", "", "", "", "", "", "", "", "", "", "", "", "", created, updated}));
    for (qint64 key : {full, bare}) {
        EXPECT_EQ(itemOf(key)->Icon(), "contacts");
        EXPECT_EQ(itemOf(key)->SmallIcon(), "contacts");
    }
    // The sorted list's first item is selected; the item tools are on.
    EXPECT_EQ(selectedTags(), QStringList{QString::number(full)});
    EXPECT_TRUE(tool("mnuDelete")->Enabled());
    EXPECT_TRUE(tool("mnuProperties")->Enabled());
    EXPECT_TRUE(gContacts->DataPresent());
}

TEST_F(ContactsPanelTest, AnAccountWithoutContactsHasTheItemToolsOff)
{
    add(QStringLiteral("Other Account"), {}, other);
    add(QStringLiteral("In The Bin"), {}, 0, true);
    show();
    EXPECT_EQ(list()->ListItems().Count(), 0);
    EXPECT_FALSE(gContacts->DataPresent());
    EXPECT_FALSE(tool("mnuDelete")->Enabled());
    EXPECT_FALSE(tool("mnuProperties")->Enabled());
    EXPECT_TRUE(list()->ColumnHeaders().Item(1)->Icon().isEmpty());
}

// The custom-fields text prints one "caption:   definition" line per item,
// read as the editor reads it.
TEST(ContactsFormatTest, CustomFieldsPrintOneLinePerItem)
{
    const struct {
        const char* text;
        const char* lines;
    } cases[] = {
        {"", ""},
        {"Home|Left door\r\n", "Home:   Left door\r\n"},
        {"A|B\r\nC|D\r\n", "A:   B\r\nC:   D\r\n"},
        {"Gate|\r\n", "Gate:   \r\n"},
        {"Code|1|2|3\r\nNext|x\r\n", "Code:   1|2|3\r\nNext:   x\r\n"},
        {"Last|no line end", "Last:   no line end\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsContacts::FormatCustomFields(QString::fromLatin1(c.text)), QString::fromLatin1(c.lines))
            << c.text;
}

// Each selected contact in list order: its labelled lines (only the filled
// ones, values as stored), custom lines, "Notes: " and its stored notes; the
// print rows hold the 17 cells with an empty cell for notes without text.
TEST_F(ContactsPanelTest, LabelledTextsAndPrintRowsHoldEachSelectedContact)
{
    const qint64 full = add(QStringLiteral("Ann"), {{"Address", QStringLiteral(" 1 Road\r\nTown ")},
                                                    {"PhoneHome", QStringLiteral("111")},
                                                    {"PhoneBusiness", QStringLiteral("222")},
                                                    {"PhoneMobile", QStringLiteral("333")},
                                                    {"Fax", QStringLiteral("444")},
                                                    {"Email1", QStringLiteral("e1")},
                                                    {"Email2", QStringLiteral("e2")},
                                                    {"Email3", QStringLiteral("e3")},
                                                    {"Website", QStringLiteral("web")},
                                                    {"NickName", QStringLiteral("Nan")},
                                                    {"BirthDay", QDate(1980, 3, 4)},
                                                    {"CustomFields", QStringLiteral("Home|Left door\r\n")}});
    const qint64 bare = add(QStringLiteral("Bob"), {{"Address", QStringLiteral("   ")},
                                                    {"Anniversary", QDate(2001, 1, 2)},
                                                    {"Description", QString::fromLatin1(kEmptyRtf)},
                                                    {"CustomFields", db::Value()}});
    const qint64 unselected = add(QStringLiteral("Cid"));
    show();
    selectOnly(*list(), {full, bare});

    const std::vector<ContactText> texts = gContacts->GetContactsArray();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Details, "Full Name: Ann\r\nAddress:  1 Road\r\nTown \r\nHome Phone: 111\r\n"
                                "Business Phone: 222\r\nMobile/PCS Phone: 333\r\nEmail 1: e1\r\nEmail 2: e2\r\n"
                                "Email 3: e3\r\nWebsite: web\r\nNickname: Nan\r\nBirthday: " +
                                    db::Value(QDate(1980, 3, 4)).asText() +
                                    "\r\nHome:   Left door\r\nNotes: ");
    EXPECT_EQ(texts[0].Description, QString::fromLatin1(kRtf));
    EXPECT_EQ(texts[1].Details,
              "Full Name: Bob\r\nAnniversary: " + db::Value(QDate(2001, 1, 2)).asText() + "\r\nNotes: ");
    EXPECT_EQ(texts[1].Description, QString::fromLatin1(kEmptyRtf));

    EXPECT_EQ(gContacts->PrintHeadersArray().size(), 17);
    EXPECT_EQ(gContacts->PrintHeadersArray().at(4), "Mobile Phone");
    EXPECT_EQ(gContacts->PrintHeadersArray().last(), "Description");
    const auto rows = gContacts->PrintOutputArray(false);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    const std::vector<db::Value>& annRow = (*rows)[0];
    ASSERT_EQ(annRow.size(), 17u);
    EXPECT_EQ(annRow[0].asText(), "Ann");
    EXPECT_EQ(annRow[1].asText(), " 1 Road\r\nTown ");
    EXPECT_EQ(annRow[4].asText(), "333");
    EXPECT_EQ(annRow[5].asText(), "444");
    EXPECT_EQ(annRow[13].asText(), "Home:   Left door\r\n");
    EXPECT_EQ(annRow[14].toDateTime(), kCreated);
    EXPECT_EQ(annRow[16].asText(), QString::fromLatin1(kRtf));
    const std::vector<db::Value>& bobRow = (*rows)[1];
    EXPECT_TRUE(annRow[8].isNull()) << "the anniversary cell keeps the stored value";
    EXPECT_EQ(bobRow[8].toDateTime().date(), QDate(2001, 1, 2));
    EXPECT_EQ(bobRow[7].asText(), "");
    EXPECT_EQ(bobRow[13].asText(), "");
    EXPECT_EQ(bobRow[16].asText(), "") << "notes without text print empty";
    EXPECT_EQ(gContacts->PrintOutputArray(true)->size(), 3u);
    Q_UNUSED(unselected);

    selectOnly(*list(), {});
    EXPECT_TRUE(gContacts->GetContactsArray().empty());
    EXPECT_FALSE(gContacts->PrintOutputArray(false).has_value());
}

// Tool names are compared with their case; an unknown one shows its name.
TEST_F(ContactsPanelTest, ToolNamesAreComparedWithTheirCase)
{
    add(QStringLiteral("Ann"));
    show();
    onEditor([](frmContact& e) { QTest::mouseClick(e.cmdAction[1], Qt::LeftButton); });
    const struct {
        const char* tool;
        const char* shown; // nullptr: no message
        int editors;
        int view;
    } cases[] = {
        {"mnuDetails", nullptr, 0, ui::lvwReport},     {"MNUDETAILS", "MNUDETAILS", 0, ui::lvwIcon},
        {"mnuSmallIcons", nullptr, 0, ui::lvwSmallIcon}, {"mnuList", nullptr, 0, ui::lvwList},
        {"mnuNew", nullptr, 1, ui::lvwIcon},           {"mnunew", "mnunew", 0, ui::lvwIcon},
        {"mnuProperties", nullptr, 1, ui::lvwIcon},    {"MNUPROPERTIES", "MNUPROPERTIES", 0, ui::lvwIcon},
        {"mnuNoSuchTool", "mnuNoSuchTool", 0, ui::lvwIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        list()->SetView(ui::lvwIcon);
        hook_.messages.clear();
        hook_.modalForms.clear();
        gContacts->ToolClick(QString::fromLatin1(c.tool));
        if (c.shown) {
            ASSERT_EQ(hook_.messages.size(), 1u);
            EXPECT_EQ(hook_.messages[0].prompt, c.shown);
        } else {
            EXPECT_TRUE(hook_.messages.empty());
        }
        EXPECT_EQ(editorsShown(), c.editors);
        EXPECT_EQ(list()->View(), c.view);
    }
    EXPECT_EQ(count(user), 1) << "cancelled editors add nothing";
}

// The bar's New adds each contact the user entered, with the account and
// today's dates; the list shows them.
TEST_F(ContactsPanelTest, NewAddsTheEnteredContacts)
{
    add(QStringLiteral("Ann"));
    show();
    onEditor([](frmContact& e) {
        retype(e.txtContact[0], QStringLiteral("Zed New"));
        retype(e.txtContact[2], QStringLiteral("555"));
        QTest::mouseClick(e.cmdAction[0], Qt::LeftButton);
    });
    clickTool("mnuNew");
    EXPECT_EQ(editorsShown(), 1);
    ASSERT_EQ(count(user), 2);
    const qint64 key = gDBC->Database()->scalar(QStringLiteral("SELECT MAX(PersonalID) FROM CONTACTS")).toLong();
    EXPECT_EQ(field(key, "FullName").asText(), "Zed New");
    EXPECT_EQ(field(key, "PhoneHome").asText(), "555");
    EXPECT_EQ(field(key, "UserID").toLong(), user);
    EXPECT_EQ(field(key, "DateCreated").toDateTime(), QDateTime(kToday, QTime(0, 0)));
    EXPECT_EQ(field(key, "DateUpdated").toDateTime(), QDateTime(kToday, QTime(0, 0)));
    // The date boxes start at today and were left so.
    EXPECT_EQ(field(key, "BirthDay").toDateTime().date(), kToday);
    EXPECT_EQ(field(key, "Anniversary").toDateTime().date(), kToday);
    EXPECT_FALSE(field(key, "PendingDelete").toBool());
    EXPECT_EQ(list()->ListItems().Count(), 2);
    EXPECT_NE(itemOf(key), nullptr);
}

// With "Add Multiple Contacts", each contact OK accepts is stored at once:
// closing the editor afterwards, by its close box or Cancel, drops only the
// contact on screen.
TEST_F(ContactsPanelTest, ContactsAcceptedOneAfterAnotherStayWhateverClosesTheEditor)
{
    show();
    const struct {
        const char* closedBy;
        const char* first;
        const char* second;
    } cases[] = {{"close box", "Amy One", "Amy Two"}, {"Cancel", "Ben One", "Ben Two"}};
    qint64 stored = count(user);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closedBy);
        onEditor([&](frmContact& e) {
            QTest::mouseClick(e.chkMultiple, Qt::LeftButton, {}, QPoint(5, e.chkMultiple->height() / 2));
            ASSERT_TRUE(e.chkMultiple->isChecked());
            for (const char* name : {c.first, c.second}) {
                retype(e.txtContact[0], QString::fromLatin1(name));
                QTest::mouseClick(e.cmdAction[0], Qt::LeftButton);
                ASSERT_TRUE(e.isVisible());
            }
            retype(e.txtContact[0], QStringLiteral("Typed, never accepted"));
            if (QLatin1String(c.closedBy) == QLatin1String("Cancel"))
                QTest::mouseClick(e.cmdAction[1], Qt::LeftButton);
            else
                e.close();
            EXPECT_FALSE(e.isVisible());
        });
        clickTool("mnuNew");
        stored += 2;
        EXPECT_EQ(count(user), stored);
        for (const char* name : {c.first, c.second})
            EXPECT_EQ(count(user, QStringLiteral("FullName = '%1'").arg(QString::fromLatin1(name)).toLatin1().constData()),
                      1)
                << name;
        EXPECT_EQ(count(user, "FullName LIKE 'Typed%'"), 0);
        EXPECT_EQ(list()->ListItems().Count(), stored);
    }
    // A later use hands nothing of these back again.
    onEditor([](frmContact& e) { QTest::mouseClick(e.cmdAction[1], Qt::LeftButton); });
    clickTool("mnuNew");
    EXPECT_EQ(count(user), stored);
}

// An address typed on two lines shows on one line in the list, the line
// break as a blank.
TEST_F(ContactsPanelTest, AnAddressTypedOnTwoLinesShowsTheBreakAsABlank)
{
    show();
    onEditor([](frmContact& e) {
        retype(e.txtContact[0], QStringLiteral("Dora"));
        e.txtContact[1]->setFocus();
        QTest::keyClicks(e.txtContact[1], QStringLiteral("12 Harbour Road"));
        QTest::keyClick(e.txtContact[1], Qt::Key_Return);
        QTest::keyClicks(e.txtContact[1], QStringLiteral("Portsmouth"));
        QTest::mouseClick(e.cmdAction[0], Qt::LeftButton);
    });
    clickTool("mnuNew");
    const qint64 key = gDBC->Database()->scalar(QStringLiteral("SELECT MAX(PersonalID) FROM CONTACTS")).toLong();
    ASSERT_NE(itemOf(key), nullptr);
    EXPECT_EQ(itemOf(key)->SubItems(1), "12 Harbour Road Portsmouth");
}

// A double click on a contact opens it; a changed contact is written into
// its own row with today as its update, an unchanged or cancelled one writes
// nothing, and a later New adds only what is entered in it.
TEST_F(ContactsPanelTest, EditWritesOnlyAChangedContactIntoItsRow)
{
    const qint64 ann = add(QStringLiteral("Ann"), {{"PhoneHome", QStringLiteral("111")},
                                                   {"BirthDay", QDate(1980, 3, 4)},
                                                   {"DateCreated", db::Value()}});
    const qint64 bob = add(QStringLiteral("Bob"));
    show();

    // Cancelled, and OK without a change: nothing is written.
    for (int button : {1, 0}) {
        SCOPED_TRACE(button);
        QString shownName;
        onEditor([&shownName, button](frmContact& e) {
            shownName = e.BoxText(0);
            QTest::mouseClick(e.cmdAction[button], Qt::LeftButton);
        });
        click(ann);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, pointOf(ann));
        EXPECT_EQ(shownName, "Ann");
        EXPECT_EQ(field(ann, "DateUpdated").toDateTime(), kUpdated);
        EXPECT_TRUE(field(ann, "DateCreated").isNull());
    }

    onEditor([](frmContact& e) {
        EXPECT_EQ(e.BoxText(2), "111");
        retype(e.txtContact[2], QStringLiteral("999"));
        QTest::mouseClick(e.cmdAction[0], Qt::LeftButton);
    });
    click(ann);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, pointOf(ann));
    EXPECT_EQ(field(ann, "PhoneHome").asText(), "999");
    EXPECT_EQ(field(ann, "FullName").asText(), "Ann");
    EXPECT_EQ(field(ann, "BirthDay").toDateTime().date(), QDate(1980, 3, 4));
    EXPECT_EQ(field(ann, "DateUpdated").toDateTime(), QDateTime(kToday, QTime(0, 0)));
    EXPECT_EQ(field(ann, "DateCreated").toDateTime(), QDateTime(kToday, QTime(0, 0)))
        << "a missing creation date is set at the update";
    EXPECT_EQ(field(bob, "PhoneHome").asText(), "");
    EXPECT_EQ(count(user), 2);

    // The edited contact does not come back with the next New.
    onEditor([](frmContact& e) {
        retype(e.txtContact[0], QStringLiteral("Cid"));
        QTest::mouseClick(e.cmdAction[0], Qt::LeftButton);
    });
    clickTool("mnuNew");
    EXPECT_EQ(count(user), 3);
    EXPECT_EQ(count(user, "FullName = 'Ann'"), 1);
}

// The edit remembers its contact: a row deleted while the editor is open is
// not written, nor is any other row; with nothing selected nothing opens.
// A contact whose row went (another copy emptied the bin) while it was
// edited is added again with what was typed, and no other row is written;
// without a selected contact nothing opens.
TEST_F(ContactsPanelTest, AnEditWhoseRowIsGoneAddsItAgainAndNothingSelectedOpensNothing)
{
    const qint64 ann = add(QStringLiteral("Ann"));
    const qint64 bob = add(QStringLiteral("Bob"));
    show();
    onEditor([this, ann](frmContact& e) {
        gDBC->Database()->execute(QStringLiteral("DELETE FROM CONTACTS WHERE PersonalID = ?"), {ann});
        gContacts->GetData(); // the list is reloaded behind the editor
        retype(e.txtContact[0], QStringLiteral("Changed"));
        QTest::mouseClick(e.cmdAction[0], Qt::LeftButton);
    });
    click(ann);
    clickTool("mnuProperties");
    EXPECT_EQ(editorsShown(), 1);
    EXPECT_EQ(field(bob, "FullName").asText(), "Bob");
    EXPECT_EQ(count(user), 2);
    EXPECT_EQ(count(user, "FullName = 'Changed' AND PendingDelete = 0"), 1);
    EXPECT_TRUE(field(ann, "FullName").isNull()) << "added again as a new row";

    hook_.modalForms.clear();
    selectOnly(*list(), {});
    gContacts->ToolClick(QStringLiteral("mnuProperties"));
    EXPECT_EQ(editorsShown(), 0);
}

// NavigateTo selects exactly the contact of that key and opens it; an
// unknown key clears the selection and opens nothing.
TEST_F(ContactsPanelTest, NavigateToOpensOnlyAListedContact)
{
    const qint64 ann = add(QStringLiteral("Ann"));
    const qint64 bob = add(QStringLiteral("Bob"));
    const qint64 binned = add(QStringLiteral("Binned"), {}, 0, true);
    show();
    QString shownName;
    onEditor([&shownName](frmContact& e) {
        shownName = e.BoxText(0);
        QTest::mouseClick(e.cmdAction[1], Qt::LeftButton);
    });
    selectOnly(*list(), {ann, bob});
    gContacts->NavigateTo(static_cast<long>(bob));
    EXPECT_EQ(selectedTags(), QStringList{QString::number(bob)});
    EXPECT_EQ(shownName, "Bob");
    EXPECT_EQ(editorsShown(), 1);

    for (qint64 unknown : {binned, qint64(99999)}) {
        hook_.modalForms.clear();
        selectOnly(*list(), {ann});
        gContacts->NavigateTo(static_cast<long>(unknown));
        EXPECT_EQ(editorsShown(), 0) << unknown;
        EXPECT_EQ(selectedTags(), QStringList{}) << unknown;
    }
}

// The Delete key moves the selected contacts to the bin after one question:
// the rows keep their data and get today's date; No and no selection change
// nothing; with confirmation off nothing is asked.
TEST_F(ContactsPanelTest, DeleteMovesTheSelectedContactsToTheBin)
{
    std::vector<qint64> keys;
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"}) keys.push_back(add(QString::fromLatin1(name)));
    show();
    gUserOptions->EnableSounds(true);
    main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"), QStringLiteral("BIN_EMPTY"));
    click(keys[1]);
    click(keys[3], Qt::ControlModifier);

    hook_.answers = {ui::vbNo};
    QTest::keyClick(list()->ActivePane(), Qt::Key_Delete);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, "Are you sure you want to delete the selected item(s)?");
    EXPECT_EQ(count(user, "PendingDelete = 0"), 4);

    hook_.messages.clear();
    hook_.answers = {ui::vbYes};
    QTest::keyClick(list()->ActivePane(), Qt::Key_Delete);
    EXPECT_EQ(hook_.messages.size(), 1u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool binned = i == 1 || i == 3;
        EXPECT_EQ(field(keys[i], "PendingDelete").toBool(), binned);
        EXPECT_EQ(field(keys[i], "DateDelete").isNull(), !binned);
        if (binned) {
            EXPECT_EQ(field(keys[i], "DateDelete").toDateTime(), QDateTime(kToday, QTime(0, 0)));
        }
        EXPECT_EQ(field(keys[i], "FullName").asText(), QString::fromLatin1(i == 1 ? "Bravo" : i == 3 ? "Delta"
                                                                                   : i == 0 ? "Alpha"
                                                                                            : "Charlie"));
    }
    EXPECT_EQ(list()->ListItems().Count(), 2);
    EXPECT_EQ(main->lstOutlookBar->ItemIcon(QStringLiteral("BIN")), "BIN_FULL");
    EXPECT_EQ(hook_.sounds, std::vector<QString>{modDeclarations::SoundFile(modDeclarations::SoundDelete)});

    // Without confirmation: no question.
    gUserOptions->ConfirmDeletes(false);
    hook_.messages.clear();
    click(keys[0]);
    clickTool("mnuDelete");
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(field(keys[0], "PendingDelete").toBool());
    EXPECT_EQ(list()->ListItems().Count(), 1);

    // Other keys, and Delete with nothing selected, do nothing.
    selectOnly(*list(), {});
    QTest::keyClick(list()->ActivePane(), Qt::Key_Delete);
    selectOnly(*list(), {keys[2]});
    QTest::keyClick(list()->ActivePane(), Qt::Key_Backspace);
    EXPECT_FALSE(field(keys[2], "PendingDelete").toBool());
}

// Every delete ends with the main window's edit tools following whether the
// list holds contacts: after No, and with nothing selected, too.
TEST_F(ContactsPanelTest, EveryDeleteRefreshesTheEditTools)
{
    const qint64 ann = add(QStringLiteral("Ann"));
    show();
    const auto editToolsOn = [this] { return main->abMainCoolbar->Tool(QStringLiteral("mnuCut"))->Enabled(); };

    click(ann);
    modDeclarations::EnableEditTools(false);
    hook_.answers = {ui::vbNo};
    QTest::keyClick(list()->ActivePane(), Qt::Key_Delete);
    EXPECT_EQ(hook_.messages.size(), 1u);
    EXPECT_FALSE(field(ann, "PendingDelete").toBool());
    EXPECT_TRUE(editToolsOn());

    // An empty list: the cut command deletes nothing and turns the tools off.
    gDBC->Database()->execute(QStringLiteral("DELETE FROM CONTACTS"));
    gContacts->GetData();
    ASSERT_EQ(list()->ListItems().Count(), 0);
    modDeclarations::EnableEditTools(true);
    QToolButton* cut = barButton(main->abMainCoolbar, QStringLiteral("mnuCut"));
    ASSERT_NE(cut, nullptr);
    QTest::mouseClick(cut, Qt::LeftButton);
    EXPECT_FALSE(editToolsOn());
}

// A paste duplicates only the account's own rows, with their dates, custom
// fields and notes, but neither their plain text nor their bin state.
TEST_F(ContactsPanelTest, PasteCopiesTheAccountsOwnContacts)
{
    const qint64 ann = add(QStringLiteral("Ann"), {{"CustomFields", QStringLiteral("Home|Left\r\n")},
                                                   {"CleanText", QStringLiteral("Met at the fair.")},
                                                   {"BirthDay", QDate(1980, 3, 4)},
                                                   {"PhoneMobile", QStringLiteral("07700")}});
    const qint64 bob = add(QStringLiteral("Bob"));
    const qint64 foreign = add(QStringLiteral("Not Mine"), {}, other);
    show();
    gContacts->PasteNewItems({QString::number(ann), QString::number(bob), QString::number(foreign)});
    EXPECT_EQ(count(user), 4);
    EXPECT_EQ(count(other), 1);
    const qint64 copy = gDBC->Database()
                            ->scalar(QStringLiteral("SELECT MAX(PersonalID) FROM CONTACTS WHERE FullName = 'Ann'"))
                            .toLong();
    ASSERT_NE(copy, ann);
    for (const char* name : {"UserID", "CustomFields", "BirthDay", "PhoneMobile", "Description", "BackColor",
                             "DateCreated", "DateUpdated"})
        EXPECT_EQ(field(copy, name), field(ann, name)) << name;
    EXPECT_TRUE(field(copy, "CleanText").isNull());
    EXPECT_FALSE(field(copy, "PendingDelete").toBool());
    EXPECT_EQ(list()->ListItems().Count(), 4);

    // Through the bar's Copy and Paste tools.
    gClipboard = std::make_unique<clsClipboard>();
    selectOnly(*list(), {bob});
    clickTool("mnuCopy");
    clickTool("mnuPaste");
    EXPECT_EQ(count(user, "FullName = 'Bob'"), 3);
}

// Save As writes the selected contacts' labelled texts as text or on one
// comma-separated line; a type without a writer keeps the existing file and
// tells the user.
TEST_F(ContactsPanelTest, SaveAsWritesTextAndCommaSeparatedFiles)
{
    const qint64 ann = add(QStringLiteral("Ann"), {{"PhoneHome", QStringLiteral("111")}});
    const qint64 bob = add(QStringLiteral("Bob"));
    show();
    selectOnly(*list(), {ann, bob});

    hook_.fileAnswers = {ui::FileDialogAnswer{path(QStringLiteral("c.txt")), 1}};
    clickTool("mnuSaveAs");
    ASSERT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_EQ(hook_.fileRequests[0].filter, clsCDLG::SaveFilter(7));
    const QString text = readFile(QStringLiteral("c.txt"));
    // Text written for other programs ends its lines with LF alone.
    EXPECT_TRUE(text.contains(QStringLiteral("Full Name: Ann\nHome Phone: 111\nNotes: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Full Name: Bob\nNotes: "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));

    hook_.fileAnswers = {ui::FileDialogAnswer{path(QStringLiteral("c.csv")), 1}};
    clickTool("mnuSaveAs");
    // Items with line breaks go between quotes, so that each reads back whole.
    EXPECT_EQ(readFile(QStringLiteral("c.csv")),
              "\"Full Name: Ann\nHome Phone: 111\nNotes: \",\"Full Name: Bob\nNotes: \"\n");

    writeFile(QStringLiteral("c.pst"), "kept");
    hook_.messages.clear();
    hook_.fileAnswers = {ui::FileDialogAnswer{path(QStringLiteral("c.pst")), 1}};
    clickTool("mnuSaveAs");
    EXPECT_EQ(readFile(QStringLiteral("c.pst")), "kept");
    EXPECT_EQ(hook_.messages.size(), 1u);

    // Cancelled: nothing is written.
    QFile::remove(path(QStringLiteral("c.txt")));
    hook_.fileAnswers = {std::nullopt};
    clickTool("mnuSaveAs");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("c.txt"))));
}

// The reload flag: set while the panel is in front it reloads at once; set
// while another panel is, the next showing reloads.
TEST_F(ContactsPanelTest, TheReloadFlagReloadsTheList)
{
    add(QStringLiteral("Ann"));
    show();
    add(QStringLiteral("Bob"));
    gContacts->RecycleBinActivity(true);
    EXPECT_EQ(list()->ListItems().Count(), 2);
    change(1);
    add(QStringLiteral("Cid"));
    gContacts->RecycleBinActivity(true);
    change(12);
    EXPECT_EQ(list()->ListItems().Count(), 3);
    EXPECT_TRUE(gContacts->RecycleBinActivity());
}

// A double click on empty space opens a new contact; with several contacts
// selected by clicks Properties is off, and one click turns it on again.
TEST_F(ContactsPanelTest, ADoubleClickOnSpaceIsNewAndClicksSetThePropertiesTool)
{
    const qint64 ann = add(QStringLiteral("Ann"));
    const qint64 bob = add(QStringLiteral("Bob"));
    const qint64 cid = add(QStringLiteral("Cid"));
    show();
    bool newMode = false;
    onEditor([&newMode](frmContact& e) {
        newMode = e.Mode() == 1;
        QTest::mouseClick(e.cmdAction[1], Qt::LeftButton);
    });
    const QPoint empty(viewport()->width() / 2, viewport()->height() - 4);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(editorsShown(), 1);
    EXPECT_TRUE(newMode);
    EXPECT_EQ(count(user), 3);

    click(ann);
    click(bob, Qt::ControlModifier);
    EXPECT_FALSE(tool("mnuProperties")->Enabled());
    EXPECT_TRUE(tool("mnuDelete")->Enabled());
    click(cid);
    EXPECT_TRUE(tool("mnuProperties")->Enabled());
    EXPECT_EQ(selectedTags(), QStringList{QString::number(cid)});
}

// The columns are measured on the welcome page's text box.
TEST_F(ContactsPanelTest, ColumnWidthsFollowTheWelcomeTextBox)
{
    main->show();
    main->rtfWelcome->resize(800, 300);
    change(12);
    const double width = std::round(ui::toTwips(main->rtfWelcome->width()));
    const double factors[] = {0.2, 0.3, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.14, 0.14};
    ASSERT_EQ(list()->ColumnHeaders().Count(), 15);
    for (int c = 1; c <= 15; ++c)
        EXPECT_NEAR(list()->ColumnHeaders().Item(c)->Width(), width * factors[c - 1], 15.0) << c;
}

// A row that is gone when the delete reaches it is reported to the user
// with the critical icon; the other selected contacts still go to the bin.
TEST_F(ContactsPanelTest, ADeleteThatCannotFindARowTellsTheUserAndGoesOn)
{
    const qint64 ann = add(QStringLiteral("Ann"));
    const qint64 bob = add(QStringLiteral("Bob"));
    show();
    gUserOptions->ConfirmDeletes(false);
    selectOnly(*list(), {ann, bob});
    itemOf(ann)->SetTag(QStringLiteral("99999"));
    clickTool("mnuDelete");
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, "There was an error deleting the record from the database.");
    EXPECT_EQ(hook_.messages[0].style & ui::vbCritical, ui::vbCritical);
    EXPECT_TRUE(field(bob, "PendingDelete").toBool());
    EXPECT_FALSE(field(ann, "PendingDelete").toBool());
    EXPECT_EQ(list()->ListItems().Count(), 1);
}

// A query that fails leaves the list empty and the item tools off.
TEST_F(ContactsPanelTest, AFailedQueryLeavesAnEmptyList)
{
    add(QStringLiteral("Ann"));
    show();
    ASSERT_EQ(list()->ListItems().Count(), 1);
    gDBC->Database()->execute(QStringLiteral("ALTER TABLE CONTACTS RENAME TO CONTACTS_AWAY"));
    gContacts->GetData();
    EXPECT_EQ(list()->ListItems().Count(), 0);
    EXPECT_FALSE(gContacts->DataPresent());
    EXPECT_FALSE(tool("mnuProperties")->Enabled());
    gDBC->Database()->execute(QStringLiteral("ALTER TABLE CONTACTS_AWAY RENAME TO CONTACTS"));
}

// Rows that cannot be opened at all (no account) are told with the
// critical icon; the list is left empty.
TEST_F(ContactsPanelTest, RowsThatCannotBeOpenedAreToldToTheUser)
{
    add(QStringLiteral("Ann"));
    show();
    ASSERT_EQ(list()->ListItems().Count(), 1);
    auto options = std::move(gUserOptions);
    gContacts->GetData();
    gUserOptions = std::move(options);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, "There was an error reading the data from the database.");
    EXPECT_EQ(hook_.messages[0].style & ui::vbCritical, ui::vbCritical);
    EXPECT_EQ(list()->ListItems().Count(), 0);
}
