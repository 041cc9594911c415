/*
 * Drives the Export dialog from the user's side and checks what it writes. SetUp prepares two
 * accounts and an output folder; a test then adds rows, queues Save dialog answers in hook_ and
 * hands a script to runDialog, which shows the form modally and lets the script press keys and
 * click. Lists and choices are checked while the dialog is open, files mostly after runDialog has
 * returned. Answers have to be queued before the dialog runs, in the order of the OK clicks that
 * will use them.
 */
#include "accounts/SafeKey.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "diary/clsDiaryMgr.h"
#include "exchange/clsIO.h"
#include "exchange/frmImportExport.h"
#include "platform/db/Database.h"
#include "platform/os/DateText.h"
#include "platform/ui/Twips.h"
#include "support/AccountFixture.h"
#include "MdbRead.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// The Export dialog as the main window shows it, worked with the mouse
// and keys. Ann owns the data; Bob's rows must never be exported.
class ExportDialogTest : public AccountFixture {
protected:
    // The order matters: the accounts have to exist before a user is made current, and a new
    // clsDiaryMgr follows each change of user. Bob gets a diary while he is current, then Ann
    // takes over, so every test starts as Ann with a foreign diary already in the database.
    void SetUp() override
    {
        AccountFixture::SetUp();
        bob = addAccount({QStringLiteral("bob")});
        ann = addAccount({QStringLiteral("ann")});
        out = temp_.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
        gUserOptions->UserID(bob);
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
        // DoNewDailyDiary answers 0 on success. Without this diary the later checks that Bob's is
        // not offered would pass for lack of anything to hide.
        ASSERT_EQ(gDiaryMgr->DoNewDailyDiary(QStringLiteral("Bob's days"), 0), 0);
        gUserOptions->UserID(ann);
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
    }

    static db::Database& db() { return *gDBC->Database(); }
    QString target(const QString& name) const { return out + QLatin1Char('/') + name; }
    // A file that cannot be opened gives a marker text instead of an empty array, so a comparison
    // tells an absent file from an empty one.
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Hidden and system entries are listed too, so a leftover work file would show up in the
    // comparisons. Folders are not listed. The names come sorted, which is why the tests can
    // compare whole lists.
    QStringList filesInOut() const { return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // Without a birthday the column gets an empty value, which the CSV export writes as "NULL".
    // The user is a parameter, so a test can plant rows for Bob while Ann is current.
    void addContact(long user, const QString& name, const QString& address, const db::Value& birthday = {})
    {
        db().execute(QStringLiteral("INSERT INTO CONTACTS (UserID, FullName, Address, BirthDay) VALUES (?, ?, ?, ?)"),
                     {user, name, address, birthday});
    }
    // The Save dialog's answer: a name in the output folder and a filter.
    void answerSave(const QString& name, int filter)
    {
        // An empty name stands for a cancelled dialog and must stay empty: run through target() it
        // would become the output folder's path with a slash. Filters count from 1, as in
        // FormatOfFilter.
        hook_.fileAnswers.push_back(ui::FileDialogAnswer{name.isEmpty() ? QString() : target(name), filter});
    }

    // Shows the dialog; `script` works it while it is shown the first time
    // (an export shows it again).
    void runDialog(const std::function<void(frmImportExport&)>& script)
    {
        // Counts the showings within this one call. The lambda below holds it by reference, which
        // works because the script runs before Show returns.
        int shown = 0;
        hook_.modalScripts[QStringLiteral("frmImportExport")] = [&](ui::Form& form) {
            // Each export shows the form again and so calls this hook again. Without the early
            // return the script would start over from its first step inside its own click on OK.
            if (++shown > 1) return;
            auto& dialog = static_cast<frmImportExport&>(form);
            script(dialog);
        };
        ui::defaultInstance<frmImportExport>().Show(ui::vbModal);
    }

    // Chooses a data type with the keyboard, as a user steps through the list.
    static void chooseType(frmImportExport& d, const QString& name)
    {
        // Home goes to the first entry whatever was chosen before, so the search below covers the
        // whole list even when the wanted type stands above the current one.
        d.cboDataType->setFocus();
        QTest::keyClick(d.cboDataType, Qt::Key_Home);
        // The bound ends the search for a name that is not in the list. With 12 types, 11 presses
        // of Down reach the last one from the top, so 12 rounds are enough.
        for (int i = 0; i < 12 && d.cboDataType->currentText() != name; ++i) QTest::keyClick(d.cboDataType, Qt::Key_Down);
        // A failed ASSERT leaves this helper only; the calling script goes on with the wrong type,
        // so the first failure reported is the one to look at.
        ASSERT_EQ(d.cboDataType->currentText(), name);
    }
    // Texts from top to bottom. The order counts, since the right list's order becomes the order
    // of the exported columns.
    static QStringList items(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }
    // visualItemRect answers in the viewport's coordinates, so the point fits only events sent to
    // list->viewport(), as pick and doubleClick do.
    static QPoint at(QListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); }
    // Clicks a row; with `add` held Ctrl, so that it joins the selection.
    static void pick(QListWidget* list, int row, bool add = false)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::NoModifier, at(list, row));
    }
    // The plain click comes first, as with a real mouse, and leaves the row as the only one
    // selected before the double click arrives.
    static void doubleClick(QListWidget* list, int row)
    {
        pick(list, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at(list, row));
    }
    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Moves the fields named by their rows in the left list, in that order of clicks.
    static void include(frmImportExport& d, const QList<int>& rows)
    {
        // The first click is plain and drops any older selection; the others hold Ctrl. For {0, 2}
        // that is a click on row 0 and a Ctrl click on row 2. Rows count in the left list as it
        // stands now, so fields moved earlier have already shifted those below them.
        for (int i = 0; i < rows.size(); ++i) pick(d.lstFields[0], rows[i], i > 0);
        click(d.cmdMove[1]);
    }
    // Finds the first message of that title; later ones with the same title stay unseen. The
    // result is null when there is none, so callers assert before they read the prompt. It points
    // into hook_.messages and is meant for use at once.
    const ui::RecordingHook::Message* message(const QString& title) const
    {
        for (const auto& m : hook_.messages)
            if (m.title == title) return &m;
        return nullptr;
    }

    // Account ids as addAccount gave them, filled in by SetUp. Ann's is the current user in every
    // test.
    long ann = 0;
    long bob = 0;
    QString out;
};

// Checks the fresh dialog first, since the loop over the types changes the lists, the data type
// and the visibility of the diary box that the first half looks at.
TEST_F(ExportDialogTest, ControlsStandWhereTheyBelongAndTypesOfferTheirFields)
{
    runDialog([&](frmImportExport& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Export"));
        EXPECT_EQ(d.fraExport->title(), QStringLiteral("Choose Fields to Export:"));
        EXPECT_EQ(d.fraExport->geometry(), QRect(ui::twips(120), ui::twipsY(120), ui::twips(6735), ui::twipsY(2895)));
        EXPECT_EQ(d.cboDataType->geometry(), QRect(ui::twips(1200), ui::twipsY(300), ui::twips(1935), ui::twipsY(315)));
        // The chosen fields' list stands where it belongs, or further right
        // where the move buttons' texts need the room; never over them.
        const QRect chosen = d.lstFields[1]->geometry();
        EXPECT_EQ(chosen.size(), QSize(ui::twips(2895), ui::twipsY(1620)));
        EXPECT_EQ(chosen.top(), ui::twipsY(1080));
        // The left edge is a lower bound and not a fixed place, because wider button texts may
        // push the list to the right; the frame's width is the limit on the other side.
        EXPECT_GE(chosen.left(), ui::twips(3630));
        EXPECT_LE(chosen.right(), d.fraExport->width());
        EXPECT_EQ(d.cmdMove[2]->pos(), QPoint(ui::twips(3240), ui::twipsY(1870)));
        // QRect::right() is left + width - 1, the last column inside. A button at 200 with width
        // 30 ends at 229, so a list starting at 230 passes: they may touch but not overlap.
        for (QPushButton* move : d.cmdMove) EXPECT_LT(move->geometry().right(), chosen.left());
        EXPECT_EQ(d.cmdAction[1]->geometry(), QRect(ui::twips(5760), ui::twipsY(3240), ui::twips(1095), ui::twipsY(375)));
        // The indexes as the clicks in these tests use them: 0 moves everything to the right, 1
        // the selected fields to the right, 2 the selected fields to the left, 3 everything to the
        // left.
        EXPECT_EQ(d.cmdMove[0]->text() + d.cmdMove[1]->text() + d.cmdMove[2]->text() + d.cmdMove[3]->text(),
                  QStringLiteral(">>><<<"));
        EXPECT_EQ(d.cmdAction[0]->text(), QStringLiteral("&OK"));
        EXPECT_EQ(d.cboDataType->count(), 12);
        EXPECT_EQ(d.cboDataType->currentIndex(), -1) << "no data type chosen at first";
        // isVisibleTo asks whether the box would show along with the dialog, so the answer does
        // not depend on the dialog itself being on screen.
        EXPECT_FALSE(d.cboDiary->isVisibleTo(&d));
        EXPECT_TRUE(items(d.lstFields[0]).isEmpty());

        // One row for each of the 12 types counted above. The labels are compared letter by
        // letter, including the two blanks in "Contacts  - Full Name" and the different spelling
        // of "Free-form Diary" as a type and "Free Form Diary" in its fields.
        const struct {
            const char* type;
            int count;
            const char* first;
            const char* last;
            bool diary;
        } cases[] = {
            {"Biography", 1, "Biography - Entry", "Biography - Entry", false},
            {"Contacts", 14, "Contacts  - Full Name", "Contacts - E-Mail 3", false},
            {"Goals", 3, "Goal Manager - Goal Name", "Goal Manager - Due Date", false},
            {"Tallyforge", 2, "Tallyforge - Item Name", "Tallyforge - Item Entry", false},
            {"Hoardbox", 2, "Hoardbox - Item Name", "Hoardbox - Entry", false},
            {"Sticky Notes", 1, "Sticky Notes - Entry", "Sticky Notes - Entry", false},
            {"Templates", 1, "Templates - Entry", "Templates - Entry", false},
            {"Scrapbook", 1, "Scrapbook - Entry", "Scrapbook - Entry", false},
            {"User Defined Strings", 1, "User Defined Strings - Entry", "User Defined Strings - Entry", false},
            {"Public Diary", 1, "Public Diary - Entry", "Public Diary - Entry", false},
            {"Daily Diary", 3, "Daily Diary - Date", "Daily Diary - Entry", true},
            {"Free-form Diary", 2, "Free Form Diary - Entry Name", "Free Form Diary - Entry", true},
        };
        // One dialog serves all types, so whatever a type leaves behind is met by the next.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.type);
            chooseType(d, QString::fromLatin1(c.type));
            // What the last type put on the right is gone.
            EXPECT_TRUE(items(d.lstFields[1]).isEmpty());
            const QStringList offered = items(d.lstFields[0]);
            // Asserted, not just expected: first() and last() below need a list that is not empty.
            ASSERT_EQ(offered.size(), c.count);
            EXPECT_EQ(offered.first(), QString::fromLatin1(c.first));
            EXPECT_EQ(offered.last(), QString::fromLatin1(c.last));
            // Besides testing ">>", this fills the right list, so that the next round has
            // something that its change of type must clear.
            click(d.cmdMove[0]);
            EXPECT_EQ(items(d.lstFields[1]), offered);
            EXPECT_EQ(d.cboDiary->isVisibleTo(&d), c.diary);
            EXPECT_EQ(d.lblDiary->isVisibleTo(&d), c.diary);
        }
    });
}

// Each step starts from the lists the step before left, so a step added in the middle changes
// every expectation below it. At the start the left list holds Goal Name, Description and Due
// Date, in rows 0 to 2.
TEST_F(ExportDialogTest, MovesByButtonsAndDoubleClicks)
{
    runDialog([&](frmImportExport& d) {
        chooseType(d, QStringLiteral("Goals"));
        const QString name = QStringLiteral("Goal Manager - Goal Name");
        const QString description = QStringLiteral("Goal Manager - Description");
        const QString due = QStringLiteral("Goal Manager - Due Date");

        // ">" walks from the last item: the first and the third arrive reversed.
        include(d, {0, 2});
        // The selected rows were 0 and 2. Walking from the end takes Due Date first and Goal Name
        // second, and each joins the end of the right list.
        EXPECT_EQ(items(d.lstFields[1]), (QStringList{due, name}));
        EXPECT_EQ(items(d.lstFields[0]), QStringList{description});
        // Nothing selected: nothing moves.
        d.lstFields[0]->clearSelection();
        click(d.cmdMove[1]);
        EXPECT_EQ(items(d.lstFields[0]), QStringList{description});
        // "<<" keeps the order; so does ">>".
        click(d.cmdMove[3]);
        // Fields coming back join the end and do not return to their old places: Description had
        // stayed on the left, so Due Date and Goal Name follow it.
        EXPECT_EQ(items(d.lstFields[0]), (QStringList{description, due, name}));
        click(d.cmdMove[0]);
        EXPECT_EQ(items(d.lstFields[1]), (QStringList{description, due, name}));
        EXPECT_TRUE(items(d.lstFields[0]).isEmpty());
        // "<" with two selected, reversed as well.
        pick(d.lstFields[1], 0);
        pick(d.lstFields[1], 2, true);
        click(d.cmdMove[2]);
        // Rows 0 and 2 on the right were Description and Goal Name. The walk from the end brings
        // Goal Name over first; Due Date stays on the right.
        EXPECT_EQ(items(d.lstFields[0]), (QStringList{name, description}));
        // A double click moves the item clicked.
        doubleClick(d.lstFields[0], 1);
        // Row 1 on the left was Description, which lands behind the Due Date that had stayed.
        EXPECT_EQ(items(d.lstFields[1]), (QStringList{due, description}));
        doubleClick(d.lstFields[1], 0);
        EXPECT_EQ(items(d.lstFields[0]), (QStringList{name, due}));
    });
}

// The Save dialog's filter gives the file type and the ending; a name that
// ends otherwise, in any case, gets the ending in lower case, from the
// dialog itself (which asks before it replaces a file of that name).
TEST_F(ExportDialogTest, FilterGivesTheFormatAndTheEnding)
{
    // The ending is added, not exchanged: "out.txt" under filter 3 becomes "out.txt.csv", and
    // "out.csv" under filter 4 becomes "out.csv.xml". A name that already has the right ending
    // keeps its own spelling, as "OUT.xMl" does.
    const struct {
        const char* chosen;
        int filter;
        long code;
        const char* file;
    } cases[] = {
        {"out", 1, clsIO::ioQlx, "out.qlx"},        {"out.QLX", 1, clsIO::ioQlx, "out.QLX"},
        {"out", 2, clsIO::ioAccess, "out.mdb"},     {"out.Mdb", 2, clsIO::ioAccess, "out.Mdb"},
        {"out.txt", 3, clsIO::ioCommaSeparated, "out.txt.csv"},
        {"out.csv", 3, clsIO::ioCommaSeparated, "out.csv"},
        {"out", 4, clsIO::ioXml, "out.xml"},        {"OUT.xMl", 4, clsIO::ioXml, "OUT.xMl"},
        {"out.csv", 4, clsIO::ioXml, "out.csv.xml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frmImportExport::FormatOfFilter(c.filter), c.code) << c.chosen;
        EXPECT_EQ(ui::completedFileName(QString::fromLatin1(c.chosen), frmImportExport::kExportFilter, c.filter,
                                        ui::FileDialogRequest::Ending::AddedWhenOther),
                  QString::fromLatin1(c.file))
            << c.chosen;
    }
    // An empty name is a cancelled dialog and must stay empty, or cancelling would turn into a
    // file named ".xml".
    EXPECT_EQ(ui::completedFileName(QString(), frmImportExport::kExportFilter, 4,
                                    ui::FileDialogRequest::Ending::AddedWhenOther),
              QString());

    // Through the dialog: one export per filter, each file of its kind.
    addContact(ann, QStringLiteral("Ann Lee"), QStringLiteral("1 Road"));
    // The same bare name four times: only the ending added for each filter keeps the four files
    // apart. The fifth answer brings an ending that does not fit its filter.
    for (int filter = 1; filter <= 4; ++filter) answerSave(QStringLiteral("contacts"), filter);
    answerSave(QStringLiteral("contacts.txt"), 3);
    runDialog([&](frmImportExport& d) {
        chooseType(d, QStringLiteral("Contacts"));
        include(d, {0});
        // The variable only counts the five clicks; the filter used comes from the queued answers.
        // Type and field are chosen once, as they outlast each export.
        for (int filter = 1; filter <= 5; ++filter) click(d.cmdAction[0]);
    });
    ASSERT_EQ(hook_.fileRequests.size(), 5u);
    EXPECT_EQ(hook_.fileRequests[0].filter, frmImportExport::kExportFilter);
    EXPECT_EQ(hook_.fileRequests[0].kind, ui::FileDialogRequest::Kind::Save);
    EXPECT_EQ(hook_.fileRequests[0].ending, ui::FileDialogRequest::Ending::AddedWhenOther);
    EXPECT_EQ(filesInOut(), (QStringList{QStringLiteral("contacts.csv"), QStringLiteral("contacts.mdb"),
                                         QStringLiteral("contacts.qlx"), QStringLiteral("contacts.txt.csv"),
                                         QStringLiteral("contacts.xml")}));
    // QLX names its tags after the table and the column, while the XML file uses a fixed root and
    // numbered fields.
    EXPECT_TRUE(bytesOf(target(QStringLiteral("contacts.qlx"))).contains("<Contacts><record><FullName>\r\nAnn Lee</FullName>"));
    EXPECT_TRUE(bytesOf(target(QStringLiteral("contacts.xml"))).contains("<datafile><record><Field1>\r\nAnn Lee</Field1>"));
    EXPECT_EQ(bytesOf(target(QStringLiteral("contacts.csv"))), QByteArray("\"Ann Lee\"\n\n"));
    // The one memo field holds the row's CSV line, quotes included: "Ann Lee" with its quotes.
    // mdbExport writes CSV itself, so it doubles each of those quotes and puts its own around
    // them, which makes three on each side.
    EXPECT_EQ(mdbExport(target(QStringLiteral("contacts.mdb")), QStringLiteral("QuilloryExport")),
              QStringLiteral("Field1\n\"\"\"Ann Lee\"\"\"\n"));
}

// The chosen fields in their order, of the account's own rows only; the
// dialog comes back with its choices after each export.
TEST_F(ExportDialogTest, ExportsTheAccountsRowsInTheChosenOrderAndComesBack)
{
    // A QDateTime from a valid date and an empty QTime stands at midnight. The expected text
    // further down is made from the same value.
    addContact(ann, QStringLiteral("Ann Lee"), QStringLiteral("1 Road"), QDateTime(QDate(1990, 5, 6), QTime()));
    addContact(bob, QStringLiteral("Bob Roe"), QStringLiteral("2 Lane"));
    addContact(ann, QStringLiteral("Cy \"C\" Doe"), QString());
    // A row marked PendingDelete still belongs to the account and is exported, so Cy appears in
    // the expected file.
    db().execute(QStringLiteral("UPDATE CONTACTS SET PendingDelete = 1 WHERE FullName = 'Cy \"C\" Doe'"));
    answerSave(QStringLiteral("first"), 3);
    answerSave(QStringLiteral("second"), 3);
    runDialog([&](frmImportExport& d) {
        chooseType(d, QStringLiteral("Contacts"));
        // Birthday, then Address, then Full Name.
        include(d, {6});
        // The rows are taken from the bottom up, so a move does not shift those still to be
        // picked: once row 6 is gone, 1 and 0 still mean Address and Full Name.
        include(d, {1});
        include(d, {0});
        const QStringList chosen = items(d.lstFields[1]);
        click(d.cmdAction[0]);
        EXPECT_EQ(d.cboDataType->currentText(), QStringLiteral("Contacts"));
        EXPECT_EQ(items(d.lstFields[1]), chosen);
        EXPECT_TRUE(d.IsModalShown() || d.isHidden());
        // The second export runs without choosing anything again, so an equal file shows that the
        // choices are still in force and not merely displayed.
        click(d.cmdAction[0]);
        click(d.cmdAction[1]);
    });
    EXPECT_EQ(ui::loadedInstance<frmImportExport>(), nullptr) << "Cancel unloads the dialog";
    // Two records and the closing empty line, with no trace of Bob Roe. Cy has neither birthday
    // nor address, hence two times "NULL", and the quotes in the name are doubled: Cy "C" Doe
    // becomes "Cy ""C"" Doe" in its outer quotes.
    const QByteArray expected = "\"" + os::generalDate(QDateTime(QDate(1990, 5, 6), QTime())).toUtf8() +
                                "\",\"1 Road\",\"Ann Lee\"\n\"NULL\",\"NULL\",\"Cy \"\"C\"\" Doe\"\n\n";
    EXPECT_EQ(bytesOf(target(QStringLiteral("first.csv"))), expected);
    EXPECT_EQ(bytesOf(target(QStringLiteral("second.csv"))), expected);
    // One showing at the start and one after each of the two exports.
    EXPECT_EQ(hook_.modalForms.size(), 3u) << "shown again after each export";
    std::vector<QString> successes;
    for (const auto& m : hook_.messages)
        if (m.title == QStringLiteral("Success!")) successes.push_back(m.prompt);
    EXPECT_EQ(successes, (std::vector<QString>{QStringLiteral("Export has been saved to file \"") +
                                                   target(QStringLiteral("first.csv")) + QStringLiteral("\""),
                                               QStringLiteral("Export has been saved to file \"") +
                                                   target(QStringLiteral("second.csv")) + QStringLiteral("\"")}));
}

// Diaries: the chosen diary's own table, which must be one of the
// account's diaries of that kind.
TEST_F(ExportDialogTest, DiariesExportTheChosenDiarysOwnTable)
{
    ASSERT_EQ(gDiaryMgr->DoNewDailyDiary(QStringLiteral("Journal"), 0), 0);
    ASSERT_EQ(gDiaryMgr->DoNewDailyDiary(QStringLiteral("Travel"), 0), 0);
    ASSERT_EQ(gDiaryMgr->DoNewFFDiary(QStringLiteral("Notebook"), 0), 0);
    // A diary's table name is found in two steps, from the friendly name to the id and from the id
    // to the table. The test needs it to plant a row and to know the root tag of the file.
    const QString travel = clsDiaryMgr::TranslateDiaryTableName(gDiaryMgr->TranslateDiaryIDFromFriendlyName(QStringLiteral("Travel")));
    ASSERT_FALSE(travel.isEmpty());
    // A table name cannot be a bound parameter, so it is put into the text in double quotes; the
    // values are bound. Only Travel gets a row: had the dialog read Journal, which stands first,
    // there would be nothing to export.
    db().execute(QStringLiteral("INSERT INTO \"%1\" (DateVal, DiaryEntry, Caption) VALUES (?, ?, ?)").arg(travel),
                 {QDateTime(QDate(2026, 7, 1), QTime()), QStringLiteral("{\\rtf1\\ansi Rome\\par Day two}"),
                  QStringLiteral("trip")});
    answerSave(QStringLiteral("travel"), 1);
    answerSave(QStringLiteral("notebook"), 1);
    runDialog([&](frmImportExport& d) {
        chooseType(d, QStringLiteral("Daily Diary"));
        // Ann's Journal and Travel. Her free-form Notebook is of the other kind and Bob's diary
        // belongs to another account, so neither counts.
        ASSERT_EQ(d.cboDiary->count(), 2) << "the account's daily diaries only";
        EXPECT_EQ(d.cboDiary->currentText(), QStringLiteral("Journal"));
        d.cboDiary->setFocus();
        QTest::keyClick(d.cboDiary, Qt::Key_Down);
        ASSERT_EQ(d.cboDiary->currentText(), QStringLiteral("Travel"));
        include(d, {0});
        include(d, {1});  // the entry, now second of what is left
        EXPECT_EQ(items(d.lstFields[1]),
                  (QStringList{QStringLiteral("Daily Diary - Date"), QStringLiteral("Daily Diary - Entry")}));
        click(d.cmdAction[0]);

        // A free-form diary with no items: nothing to export.
        chooseType(d, QStringLiteral("Free-form Diary"));
        EXPECT_EQ(items(d.lstFields[0]), (QStringList{QStringLiteral("Free Form Diary - Entry Name"),
                                                      QStringLiteral("Free Form Diary - Entry")}));
        EXPECT_EQ(d.cboDiary->currentText(), QStringLiteral("Notebook"));
        click(d.cmdMove[0]);
        click(d.cmdAction[0]);
    });
    // The root tag is the diary's table name. The rich text comes out as plain text with \par as a
    // line break, so "Rome\par Day two" fills two lines. Caption was not moved to the right and is
    // absent.
    EXPECT_EQ(bytesOf(target(QStringLiteral("travel.qlx"))),
              "<?xml version=\"1.0\"?>\r\n<" + travel.toUtf8() + "><record><DateVal>\r\n" +
                  os::generalDate(QDateTime(QDate(2026, 7, 1), QTime())).toUtf8() +
                  "</DateVal>\r\n<DiaryEntry>\r\nRome\r\nDay two</DiaryEntry>\r\n</record>\r\n</" + travel.toUtf8() +
                  ">\r\n");
    // A choice without rows leaves no file, not even an empty one, although the Save dialog had an
    // answer ready.
    EXPECT_FALSE(QFile::exists(target(QStringLiteral("notebook.qlx"))));
    ASSERT_NE(message(QStringLiteral("Export")), nullptr);
    EXPECT_EQ(message(QStringLiteral("Export"))->prompt, QStringLiteral("There is nothing to export for this choice."));
}

// What OK refuses: no field chosen, the Save dialog cancelled, a choice
// without rows, a diary type without a diary.
TEST_F(ExportDialogTest, RefusalsWriteNothing)
{
    // Gives the table a row that is not Ann's: if the account were ignored, the choice would not
    // be empty and a file would appear.
    db().execute(QStringLiteral("INSERT INTO NOTES (UserID, NoteEntry) VALUES (?, 'Bob''s note')"), {bob});
    // The first OK below stops before the Save dialog, so it uses up no answer. The cancel
    // therefore meets the second click and "notes" the third.
    answerSave(QString(), 1);
    answerSave(QStringLiteral("notes"), 3);
    answerSave(QStringLiteral("diary"), 3);
    runDialog([&](frmImportExport& d) {
        click(d.cmdAction[0]);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("No fields selected"));
        EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("There are no fields to export. Please select fields from the "
                                                           "left list and move them to the right list."));
        EXPECT_EQ(hook_.messages[0].style, ui::vbOKOnly | ui::vbExclamation);
        EXPECT_TRUE(hook_.fileRequests.empty());

        chooseType(d, QStringLiteral("Sticky Notes"));
        click(d.cmdMove[0]);
        click(d.cmdAction[0]);  // Save dialog cancelled
        // Ann has no notes, yet the cancelled dialog brings no message: the file name is asked for
        // before the rows are looked at, and a cancel ends the export silently.
        EXPECT_EQ(hook_.messages.size(), 1u);
        click(d.cmdAction[0]);  // only Bob has notes
        ASSERT_EQ(hook_.messages.size(), 2u);
        EXPECT_EQ(hook_.messages[1].prompt, QStringLiteral("There is nothing to export for this choice."));

        chooseType(d, QStringLiteral("Daily Diary"));
        // With no diary to choose from, the fields can still be moved over and OK pressed; the
        // export then ends with the same message as a choice without rows.
        EXPECT_EQ(d.cboDiary->count(), 0) << "Bob's diary is not offered";
        click(d.cmdMove[0]);
        click(d.cmdAction[0]);
        ASSERT_EQ(hook_.messages.size(), 3u);
        EXPECT_EQ(hook_.messages[2].prompt, QStringLiteral("There is nothing to export for this choice."));
    });
    EXPECT_TRUE(filesInOut().isEmpty());
    EXPECT_EQ(message(QStringLiteral("Success!")), nullptr);
}

// Escape is Cancel: the dialog goes and nothing is written.
TEST_F(ExportDialogTest, EscapeClosesTheDialog)
{
    // Starts as true so that the test fails if the script ends before it reaches the Escape key.
    bool shownAfterEscape = true;
    runDialog([&](frmImportExport& d) {
        chooseType(d, QStringLiteral("Sticky Notes"));
        click(d.cmdMove[0]);
        d.cboDataType->setFocus();
        // The key goes to the box that has the focus, not to the dialog, so Escape has to find its
        // way from a child control to Cancel.
        QTest::keyClick(d.cboDataType, Qt::Key_Escape);
        // Read inside the script, because the form may be unloaded by the time runDialog returns.
        shownAfterEscape = d.IsModalShown();
    });
    EXPECT_FALSE(shownAfterEscape);
    EXPECT_TRUE(hook_.fileRequests.empty());
    EXPECT_TRUE(filesInOut().isEmpty());
}

// Notes in the recycle bin go out too; the safe's details go out opened,
// those that cannot be opened are left out and counted, and the file is
// its owner's alone.
TEST_F(ExportDialogTest, NotesGoOutWithTheBinAndTheSafesDetailsOpened)
{
    db().execute(QStringLiteral("INSERT INTO NOTES (UserID, NoteEntry, PendingDelete) VALUES (?, 'kept', 0), (?, 'binned', 1)"),
                 {ann, ann});
    // The order counts: the table comes first, then Ann's key, and only then can Seal below close
    // a text for her account.
    SafeKey::EnsureTable(db());
    SafeKey::Create(db(), static_cast<qint32>(ann), QStringLiteral("pw"), QString());
    // Three kinds of details: one sealed with Ann's key, one that cannot be opened and one that is
    // NULL. The four values fill the placeholders from left to right, Ann's id and the sealed text
    // for the first row and her id alone for the other two.
    db().execute(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info) VALUES (?, 'Bank', ?), (?, 'Old', 'v1:AAAA'), "
                                "(?, 'Empty', NULL)"),
                 {ann, SafeKey::Seal(static_cast<qint32>(ann), QStringLiteral("PIN 1234")), ann, ann});
    answerSave(QStringLiteral("notes"), 4);
    answerSave(QStringLiteral("safe"), 3);
    runDialog([&](frmImportExport& d) {
        chooseType(d, QStringLiteral("Sticky Notes"));
        click(d.cmdMove[0]);
        click(d.cmdAction[0]);
        chooseType(d, QStringLiteral("Hoardbox"));
        click(d.cmdMove[0]);
        click(d.cmdAction[0]);
    });
    const QByteArray notes = bytesOf(target(QStringLiteral("notes.xml")));
    EXPECT_TRUE(notes.contains("<Field1>\r\nkept</Field1>") && notes.contains("<Field1>\r\nbinned</Field1>"));
    // Details that cannot be opened and details that were never there both read "NULL" in the
    // file; only the message tells them apart, and it counts one entry, not two. The captions stay
    // in either case.
    EXPECT_EQ(bytesOf(target(QStringLiteral("safe.csv"))),
              QByteArray("\"Bank\",\"PIN 1234\"\n\"Old\",\"NULL\"\n\"Empty\",\"NULL\"\n\n"));
    // Qt gives owner, current user, group and others one hex digit each. The mask leaves out the
    // current user's digit, which repeats rights that apply anyway, and keeps the rest, so the
    // expected result is read and write for the owner with nothing for group and others.
    EXPECT_EQ(QFile::permissions(target(QStringLiteral("safe.csv"))) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // message() takes the first of that title, so this also relies on the notes export before it
    // having raised no "Export" message.
    const auto* leftOut = message(QStringLiteral("Export"));
    ASSERT_NE(leftOut, nullptr);
    EXPECT_EQ(leftOut->prompt, QStringLiteral("The details of one entry cannot be read and were left out."));
}

// The Save dialog shows the filters as written and lists the files of the
// chosen type whatever the case of their endings.
TEST_F(ExportDialogTest, SaveDialogFiltersMatchWithoutCase)
{
    // The list keeps the order of kExportFilter, so entry 0 belongs to filter 1 and entry 3 to
    // filter 4. Each entry keeps its written text and gets a second bracket in which every letter
    // stands in both cases.
    const QStringList filters = ui::caseFreeFilters(ui::dialogFilters(frmImportExport::kExportFilter));
    ASSERT_EQ(filters.size(), 4);
    EXPECT_EQ(filters[0], QStringLiteral("Quillory Export Format (*.QLX) (*.[Qq][Ll][Xx])"));
    EXPECT_EQ(filters[3], QStringLiteral("Extensible Markup Language (*.XML) (*.[Xx][Mm][Ll])"));
    for (const QString& name : {QStringLiteral("a.qlx"), QStringLiteral("B.QLX"), QStringLiteral("c.Qlx"),
                                QStringLiteral("d.xml"), QStringLiteral("e.txt")}) {
        QFile f(target(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Takes the patterns from the last bracket, since the written text has one of its own: for the
    // first filter that leaves *.[Qq][Ll][Xx] once chopped(1) has dropped the closing bracket.
    // Several patterns would be parted by blanks.
    const auto listed = [&](const QString& filter) {
        const QString patterns = filter.mid(filter.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
        return QDir(out).entryList(patterns.split(QLatin1Char(' ')), QDir::Files, QDir::Name);
    };
    // QDir::Name without IgnoreCase puts capitals before small letters, hence B.QLX ahead of
    // a.qlx.
    EXPECT_EQ(listed(filters[0]), (QStringList{QStringLiteral("B.QLX"), QStringLiteral("a.qlx"), QStringLiteral("c.Qlx")}));
    EXPECT_EQ(listed(filters[3]), QStringList{QStringLiteral("d.xml")});
    EXPECT_TRUE(listed(filters[2]).isEmpty());
}

} // namespace
