// Two running copies of the program on one program folder, one stored row
// (a note, a contact, an entry of the safe, a template, a goal) edited in
// both: an editor opens what is stored now, a field changed only in the
// other copy is kept, and where both changed the same field the user
// chooses and the version not kept goes to a recovery file only the user
// may read. The other copy is this test program run again as a child
// process, with a main window and a connection of its own.
#include "accounts/SafeKey.h"
#include "core/clsDBC.h"
#include "editor/clsTextStyles.h"
#include "exchange/frmTemplates.h"
#include "panels/frmContact.h"
#include "panels/frmNewGoal.h"
#include "panels/frmNewSafe.h"
#include "panels/frmNotes.h"
#include "platform/os/Clock.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "support/ChildCopy.h"
#include "support/DialogTyping.h"
#include "support/RowEditorsFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <sys/stat.h>

namespace {

const QString& kPassword = kRowEditorsPassword;

enum class Kind { Notes, Contacts, Safe, Templates, Goals };
// The row's two fields the tests change: every editor has the first, all
// but the note window the second.
enum class Field { First, Second };
enum class Meeting {
    OtherCopyFirst,   // the other copy saves before this one opens the row
    OtherFieldMeanwhile, // while this copy has it open, the other changes the second field
    SameFieldKeepMine,   // ... the first field, and the user keeps this copy's
    SameFieldKeepTheirs, // ... and keeps the other copy's
    BinnedMeanwhile,     // ... moves the row to the recycle bin
    SecondFieldKeepMine, // ... changes the second field, changed here too, and the user keeps this copy's
    SecondFieldKeepTheirs // ... and keeps the other copy's
};

const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Notes: return "Note";
    case Kind::Contacts: return "Contact";
    case Kind::Safe: return "SafeEntry";
    case Kind::Templates: return "Template";
    case Kind::Goals: return "Goal";
    }
    return "";
}

// What the other copy is asked to do, in its environment.
const char* const kChildKind = "QUILLORY_ROWS_KIND";
const char* const kChildKey = "QUILLORY_ROWS_KEY";
const char* const kChildField = "QUILLORY_ROWS_FIELD";
const char* const kChildTyping = "QUILLORY_ROWS_TYPING";

class SecondCopyRows : public RowEditorsFixture {
protected:
    void SetUp() override
    {
        RowEditorsFixture::SetUp();
        gUserOptions->ConfirmDeletes(true);
    }
    static QString plain(const db::Value& rich) { return rtf::plainText(rich.asText().toUtf8()).trimmed(); }

    // The row each test starts from: its first field "one", its second "two".
    qint64 seed(Kind kind)
    {
        db::Database& base = database();
        switch (kind) {
        case Kind::Notes:
            base.execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, BackColor, DateCreated, "
                                        "PendingDelete) VALUES (?, 'one', ?, ?, '2026-01-05 00:00:00', 0)"),
                         {user, richText(QStringLiteral("one")), frmNotesColor()});
            break;
        case Kind::Contacts:
            base.execute(QStringLiteral("INSERT INTO CONTACTS (UserID, FullName, PhoneHome, Email1, Description, "
                                        "CleanText, DateCreated, PendingDelete) VALUES (?, 'Ann', 'one', 'two', '', "
                                        "'', '2026-01-05 00:00:00', 0)"),
                         {user});
            break;
        case Kind::Safe:
            base.execute(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info, DateCreated, PendingDelete) "
                                        "VALUES (?, 'two', ?, '2026-01-05 00:00:00', 0)"),
                         {user, SafeKey::Seal(static_cast<qint32>(user), QStringLiteral("one"))});
            break;
        case Kind::Templates:
            base.execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, BackColor, "
                                        "PendingDelete) VALUES (?, 'two', ?, ?, 0)"),
                         {user, richText(QStringLiteral("one")), ui::kSystemWindow});
            break;
        case Kind::Goals:
            base.execute(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, Description, DateDue, Status, "
                                        "DateCreated, PendingDelete) VALUES (?, 'two', 'one', '2026-07-01 00:00:00', "
                                        "1, '2026-01-05 00:00:00', 0)"),
                         {user});
            break;
        }
        return base.lastInsertId();
    }

    // The colour the note window writes (the row keeps it).
    static qint32 frmNotesColor() { return ui::defaultInstance<frmNotes>().BackColor(); }

    // A field of the row as the user reads it: plain text, details opened.
    QString stored(Kind kind, qint64 key, Field field)
    {
        const bool first = field == Field::First;
        const auto value = [&](const char* table, const char* keyColumn, const char* column) {
            return database().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                         .arg(QString::fromLatin1(column), QString::fromLatin1(table),
                                              QString::fromLatin1(keyColumn)),
                                     {key});
        };
        switch (kind) {
        case Kind::Notes: return plain(value("NOTES", "ID", "NoteEntry"));
        case Kind::Contacts: return value("CONTACTS", "PersonalID", first ? "PhoneHome" : "Email1").asText();
        case Kind::Safe:
            return first ? SafeKey::Read(static_cast<qint32>(user), value("HBox", "EntryID", "Info")).text
                         : value("HBox", "EntryID", "Caption").asText();
        case Kind::Templates:
            return first ? plain(value("TEMPLATES", "TemplateID", "TemplateEntry"))
                         : value("TEMPLATES", "TemplateID", "TemplateCaption").asText();
        case Kind::Goals: return value("GOAL_MANAGER", "EntryID", first ? "Description" : "GoalName").asText();
        }
        return {};
    }

    // Shows the row's panel, as the user has it before opening the row.
    void showPanel(Kind kind)
    {
        const long panels[] = {11, 12, 4, 0, 3};
        const long panel = panels[static_cast<int>(kind)];
        if (panel == 0) return;
        change(panel);
        if (ui::ListView* view = list(kind)) view->SetView(ui::lvwReport);
        QCoreApplication::processEvents();
    }
    ui::ListView* list(Kind kind) const
    {
        switch (kind) {
        case Kind::Notes: return main->lvwNotes;
        case Kind::Contacts: return main->lvwContacts;
        case Kind::Safe: return main->lvwSafe;
        case Kind::Goals: return main->lvUse;
        case Kind::Templates: return nullptr;
        }
        return nullptr;
    }
    // Double-clicks the row's item in a list (the first item without a
    // tag), as the user opens it.
    static void openItem(ui::ListView* view, const QString& tag)
    {
        ui::ListItem* found = nullptr;
        for (int i = 1; i <= view->ListItems().Count(); ++i)
            if (tag.isEmpty() || view->ListItems().Item(i)->Tag() == tag) {
                found = view->ListItems().Item(i);
                break;
            }
        ASSERT_NE(found, nullptr) << tag.toStdString();
        QAbstractItemView* pane = view->ActivePane();
        const QPoint at = pane->visualRect(pane->model()->index(found->Index() - 1, 0)).center();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, at);
    }

    // Opens the row in its editor as the user does; once it shows,
    // `whileOpen` runs, then `typed` is typed at the end of the field and
    // the editor confirmed (OK, Save, or the note window's close box).
    void edit(Kind kind, qint64 key, Field field, const QString& typed, const std::function<void()>& whileOpen = {})
    {
        const bool first = field == Field::First;
        const QString tag = QString::number(key);
        const auto opened = [&] {
            if (whileOpen) whileOpen();
        };
        switch (kind) {
        case Kind::Notes:
            hook_.modalScripts[QStringLiteral("frmNotes")] = [&](ui::Form& form) {
                auto& note = static_cast<frmNotes&>(form);
                opened();
                typeAtEnd(note.rtfNotes, typed);
                note.close();
            };
            openItem(list(kind), tag);
            break;
        case Kind::Contacts:
            hook_.modalScripts[QStringLiteral("frmContact")] = [&](ui::Form& form) {
                auto& editor = static_cast<frmContact&>(form);
                activateDialog(editor);
                opened();
                typeAtEnd(editor.txtContact[first ? 2 : 6], typed);
                QTest::mouseClick(editor.cmdAction[0], Qt::LeftButton);
            };
            openItem(list(kind), tag);
            break;
        case Kind::Safe:
            hook_.modalScripts[QStringLiteral("frmNewSafe")] = [&](ui::Form& form) {
                auto& dialog = static_cast<frmNewSafe&>(form);
                activateDialog(dialog);
                opened();
                typeAtEnd(first ? static_cast<QWidget*>(dialog.txtData) : dialog.cboWhat->lineEdit(), typed);
                QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
            };
            openItem(list(kind), tag);
            break;
        case Kind::Goals:
            hook_.modalScripts[QStringLiteral("frmNewGoal")] = [&](ui::Form& form) {
                auto& dialog = static_cast<frmNewGoal&>(form);
                activateDialog(dialog);
                opened();
                typeAtEnd(first ? static_cast<QWidget*>(dialog.txtDescription) : dialog.txtGoalName, typed);
                QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
            };
            openItem(list(kind), tag);
            break;
        case Kind::Templates:
            hook_.modalScripts[QStringLiteral("frmTemplates")] = [&](ui::Form& form) {
                auto& manager = static_cast<frmTemplates&>(form);
                QPointer<frmTemplates> guard(&manager);
                manager.show();
                QCoreApplication::processEvents();
                if (first) {
                    // Opened for editing with a double click, saved with Save.
                    openItem(manager.lvwTemplates, QString());
                    opened();
                    typeAtEnd(manager.rtfEdit, typed);
                    QTest::mouseClick(manager.cmdAction[2], Qt::LeftButton);
                } else {
                    // Renamed: F2 on the selected template, stored at once.
                    opened();
                    QAbstractItemView* pane = manager.lvwTemplates->ActivePane();
                    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                                      pane->visualRect(pane->model()->index(0, 0)).center());
                    QTest::keyClick(pane, Qt::Key_F2);
                    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                    ASSERT_NE(box, nullptr);
                    QTest::keyClick(box, Qt::Key_End);
                    QTest::keyClicks(box, typed);
                    QTest::keyClick(box, Qt::Key_Return);
                }
                QCoreApplication::processEvents();
                if (guard && guard->IsLoaded()) guard->close();
            };
            ui::defaultInstance<frmTemplates>().Show(ui::vbModal);
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The other copy moves the row to the recycle bin, as its panel's Delete
    // does (the templates have no bin of their own: their flag is set).
    void binInOtherCopy(Kind kind, qint64 key)
    {
        const ChildCopy::Run run =
            ChildCopy::Start(QStringLiteral("SecondCopyRowsChild.BinsTheRow"), folder_,
                             {{QString::fromLatin1(kChildKind), QString::number(static_cast<int>(kind))},
                              {QString::fromLatin1(kChildKey), QString::number(key)}});
        ASSERT_TRUE(run.Passed()) << run.output.toStdString();
    }
    // The row's recycle-bin flag and date, "flag|date".
    QString binState(Kind kind, qint64 key)
    {
        const char* tables[][3] = {{"NOTES", "ID", "DateDelete"},
                                   {"CONTACTS", "PersonalID", "DateDelete"},
                                   {"HBox", "EntryID", "DateDelete"},
                                   {"TEMPLATES", "TemplateID", "NULL"},
                                   {"GOAL_MANAGER", "EntryID", "DateDelete"}};
        const auto& t = tables[static_cast<int>(kind)];
        return database()
            .scalar(QStringLiteral("SELECT PendingDelete || '|' || IFNULL(%1, '') FROM %2 WHERE %3 = ?")
                        .arg(QString::fromLatin1(t[2]), QString::fromLatin1(t[0]), QString::fromLatin1(t[1])),
                    {key})
            .asText();
    }

    // The other copy opens the row, types at the end of the field and
    // confirms, to its end.
    void inOtherCopy(Kind kind, qint64 key, Field field, const QString& typed)
    {
        const ChildCopy::Run run = ChildCopy::Start(
            QStringLiteral("SecondCopyRowsChild.EditsTheRow"), folder_,
            {{QString::fromLatin1(kChildKind), QString::number(static_cast<int>(kind))},
             {QString::fromLatin1(kChildKey), QString::number(key)},
             {QString::fromLatin1(kChildField), QString::number(static_cast<int>(field))},
             {QString::fromLatin1(kChildTyping), typed}});
        ASSERT_TRUE(run.Passed()) << run.output.toStdString();
    }

    QStringList recoveryFiles() const
    {
        QStringList found;
        for (const QFileInfo& f : QDir(folder_).entryInfoList({QStringLiteral("recovered-*.rtf")}, QDir::Files))
            found << f.absoluteFilePath();
        return found;
    }
};

// The other copy: run only as the child of a test below.
class SecondCopyRowsChild : public SecondCopyRows {
protected:
    void SetUp() override
    {
        if (!ChildCopy::IsChild()) GTEST_SKIP() << "runs only as the other copy of a test";
        SecondCopyRows::SetUp();
        // Its own folder was laid out as the parent's, with the same
        // account; from here on it works on the parent's, with the safe's
        // key opened there by the password.
        SafeKey::Wipe();
        ChildCopy::WorkOnParentsFolder(folder_);
        ASSERT_TRUE(SafeKey::Open(database(), static_cast<qint32>(user), SafeKey::Secret::Password, kPassword));
    }
};

TEST_F(SecondCopyRowsChild, EditsTheRow)
{
    const auto kind = static_cast<Kind>(qEnvironmentVariableIntValue(kChildKind));
    const qint64 key = qEnvironmentVariable(kChildKey).toLongLong();
    const auto field = static_cast<Field>(qEnvironmentVariableIntValue(kChildField));
    const QString typed = qEnvironmentVariable(kChildTyping);
    showPanel(kind);
    const QString before = stored(kind, key, field);
    edit(kind, key, field, typed);
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(stored(kind, key, field), before + typed);
}

TEST_F(SecondCopyRowsChild, BinsTheRow)
{
    const auto kind = static_cast<Kind>(qEnvironmentVariableIntValue(kChildKind));
    const qint64 key = qEnvironmentVariable(kChildKey).toLongLong();
    if (kind == Kind::Templates) {
        database().execute(QStringLiteral("UPDATE TEMPLATES SET PendingDelete = 1 WHERE TemplateID = ?"), {key});
    } else {
        showPanel(kind);
        ui::ListView* view = list(kind);
        ui::ListItem* found = nullptr;
        for (int i = 1; i <= view->ListItems().Count(); ++i)
            if (view->ListItems().Item(i)->Tag() == QString::number(key)) found = view->ListItems().Item(i);
        ASSERT_NE(found, nullptr);
        QAbstractItemView* pane = view->ActivePane();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                          pane->visualRect(pane->model()->index(found->Index() - 1, 0)).center());
        hook_.answers.push_back(ui::vbYes);
        QTest::keyClick(pane, Qt::Key_Delete);
        ASSERT_EQ(hook_.messages.size(), 1u) << "the deletion is confirmed";
    }
    EXPECT_EQ(binState(kind, key).left(1), QStringLiteral("1"));
}

// Deletes the template in the Template Manager, as the user does.
TEST_F(SecondCopyRowsChild, DeletesTheTemplate)
{
    const qint64 key = qEnvironmentVariable(kChildKey).toLongLong();
    hook_.modalScripts[QStringLiteral("frmTemplates")] = [&](ui::Form& form) {
        auto& manager = static_cast<frmTemplates&>(form);
        QPointer<frmTemplates> guard(&manager);
        activateDialog(manager);
        QAbstractItemView* pane = manager.lvwTemplates->ActivePane();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->visualRect(pane->model()->index(0, 0)).center());
        hook_.answers.push_back(ui::vbYes);
        QTest::mouseClick(manager.cmdAction[1], Qt::LeftButton);
        if (guard && guard->IsLoaded()) guard->close();
    };
    ui::defaultInstance<frmTemplates>().Show(ui::vbModal);
    ASSERT_EQ(hook_.messages.size(), 1u) << "the deletion is confirmed";
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATES WHERE TemplateID = ?"), {key}).toLong(),
              0);
}

// A template the other copy deleted while the Template Manager showed it
// here, renamed here with F2: the template open in the editor is stored
// again under the new name, with its text; any other is gone with its text,
// the user is told that it could not be renamed, and the list no longer
// shows it.
class SecondCopyTemplateRenameTest : public SecondCopyRows, public testing::WithParamInterface<bool> {};

TEST_P(SecondCopyTemplateRenameTest, ARenameAfterTheOtherCopyDeletedItIsStoredOrTold)
{
    const bool opened = GetParam();
    const qint64 key = seed(Kind::Templates);
    QStringList shown;
    hook_.modalScripts[QStringLiteral("frmTemplates")] = [&](ui::Form& form) {
        auto& manager = static_cast<frmTemplates&>(form);
        QPointer<frmTemplates> guard(&manager);
        activateDialog(manager);
        // Opened for editing with a double click, or only shown in the list.
        if (opened) openItem(manager.lvwTemplates, QString());
        const ChildCopy::Run run = ChildCopy::Start(QStringLiteral("SecondCopyRowsChild.DeletesTheTemplate"), folder_,
                                                    {{QString::fromLatin1(kChildKey), QString::number(key)}});
        ASSERT_TRUE(run.Passed()) << run.output.toStdString();
        QAbstractItemView* pane = manager.lvwTemplates->ActivePane();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->visualRect(pane->model()->index(0, 0)).center());
        QTest::keyClick(pane, Qt::Key_F2);
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral(" mine"));
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        for (int i = 1; i <= manager.lvwTemplates->ListItems().Count(); ++i)
            shown << manager.lvwTemplates->ListItems().Item(i)->Text();
        if (guard && guard->IsLoaded()) guard->close();
    };
    ui::defaultInstance<frmTemplates>().Show(ui::vbModal);
    hook_.modalScripts.erase(QStringLiteral("frmTemplates"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QString rows =
        database()
            .scalar(QStringLiteral("SELECT group_concat(TemplateCaption || ':' || PendingDelete, '|') FROM TEMPLATES "
                                   "WHERE UserID = ?"),
                    {user})
            .asText();
    if (opened) {
        EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
        EXPECT_EQ(rows, QStringLiteral("two mine:0"));
        EXPECT_EQ(plain(database().scalar(QStringLiteral("SELECT TemplateEntry FROM TEMPLATES WHERE UserID = ?"),
                                          {user})),
                  QStringLiteral("one"))
            << "stored again with its text";
        EXPECT_EQ(shown, QStringList{QStringLiteral("two mine")});
    } else {
        ASSERT_EQ(hook_.messages.size(), 1u) << "the user is told";
        const QString told = hook_.messages[0].prompt;
        EXPECT_TRUE(told.contains(QStringLiteral("\"two\" was deleted by another copy"))) << told.toStdString();
        EXPECT_EQ(rows, QString()) << "nothing written";
        EXPECT_EQ(shown, QStringList()) << "the list shows what is stored";
    }
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(OpenOrNot, SecondCopyTemplateRenameTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OpenInTheEditor" : "OnlyListed");
                         });

struct Case {
    Kind kind;
    Meeting meeting;
};

class SecondCopyRowsTest : public SecondCopyRows, public testing::WithParamInterface<Case> {};

TEST_P(SecondCopyRowsTest, KeepsTheOtherCopysChangeAndAsksOnlyWhereBothChangedOneField)
{
    const Case c = GetParam();
    const qint64 key = seed(c.kind);
    // The panel read its rows before the other copy changes one.
    showPanel(c.kind);
    const QString mine = QStringLiteral(" mine");
    const QString theirs = QStringLiteral(" theirs");

    switch (c.meeting) {
    case Meeting::OtherCopyFirst:
        inOtherCopy(c.kind, key, Field::First, theirs);
        // The editor opens what is stored now: what is typed follows the
        // other copy's text.
        edit(c.kind, key, Field::First, mine);
        EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
        EXPECT_EQ(stored(c.kind, key, Field::First), QStringLiteral("one") + theirs + mine);
        EXPECT_TRUE(recoveryFiles().isEmpty());
        return;
    case Meeting::OtherFieldMeanwhile:
        edit(c.kind, key, Field::First, mine, [&] { inOtherCopy(c.kind, key, Field::Second, theirs); });
        EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
        EXPECT_EQ(stored(c.kind, key, Field::First), QStringLiteral("one") + mine);
        EXPECT_EQ(stored(c.kind, key, Field::Second), QStringLiteral("two") + theirs);
        EXPECT_TRUE(recoveryFiles().isEmpty());
        return;
    case Meeting::BinnedMeanwhile: {
        // The edit brings the row back out of the bin, and the user is told.
        edit(c.kind, key, Field::First, mine, [&] { binInOtherCopy(c.kind, key); });
        ASSERT_EQ(hook_.messages.size(), 1u);
        const QString told = hook_.messages[0].prompt;
        EXPECT_TRUE(told.contains(QStringLiteral("recycle bin"))) << told.toStdString();
        EXPECT_EQ(hook_.messages[0].style & 0xF, ui::vbOKOnly);
        EXPECT_EQ(stored(c.kind, key, Field::First), QStringLiteral("one") + mine);
        EXPECT_EQ(binState(c.kind, key), QStringLiteral("0|"));
        if (ui::ListView* view = list(c.kind)) {
            bool listed = false;
            for (int i = 1; i <= view->ListItems().Count(); ++i)
                listed = listed || view->ListItems().Item(i)->Tag() == QString::number(key);
            EXPECT_TRUE(listed) << "the list shows it again";
        }
        EXPECT_TRUE(recoveryFiles().isEmpty());
        return;
    }
    case Meeting::SameFieldKeepMine:
    case Meeting::SameFieldKeepTheirs:
    case Meeting::SecondFieldKeepMine:
    case Meeting::SecondFieldKeepTheirs: break;
    }

    const bool keepMine = c.meeting == Meeting::SameFieldKeepMine || c.meeting == Meeting::SecondFieldKeepMine;
    const bool second = c.meeting == Meeting::SecondFieldKeepMine || c.meeting == Meeting::SecondFieldKeepTheirs;
    const Field field = second ? Field::Second : Field::First;
    const QString start = second ? QStringLiteral("two") : QStringLiteral("one");
    hook_.answers.push_back(keepMine ? ui::vbYes : ui::vbNo);
    edit(c.kind, key, field, mine, [&] { inOtherCopy(c.kind, key, field, theirs); });

    ASSERT_EQ(hook_.messages.size(), 1u) << "one question, and no failure";
    const QString question = hook_.messages[0].prompt;
    EXPECT_TRUE(question.contains(QStringLiteral("changed by another copy of Quillory"))) << question.toStdString();
    EXPECT_EQ(hook_.messages[0].style & 0xF, ui::vbYesNo);
    const QString kept = start + (keepMine ? mine : theirs);
    const QString aside = start + (keepMine ? theirs : mine);
    EXPECT_EQ(stored(c.kind, key, field), kept);
    if (c.kind != Kind::Notes) {
        EXPECT_EQ(stored(c.kind, key, second ? Field::First : Field::Second),
                  second ? QStringLiteral("one") : QStringLiteral("two"));
    }

    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(files.first()))) << question.toStdString();
    struct stat mode {};
    ASSERT_EQ(::stat(QFile::encodeName(files.first()).constData(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 07777, 0600u);
    QFile file(files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString recovered = rtf::plainText(bytes);
    if (c.kind == Kind::Safe) {
        // A secret never reaches a file in the clear: it is kept aside sealed.
        EXPECT_FALSE(recovered.contains(QStringLiteral("one"))) << recovered.toStdString();
        EXPECT_TRUE(recovered.contains(QStringLiteral("sealed"))) << recovered.toStdString();
        EXPECT_TRUE(recovered.contains(QStringLiteral("v1:"))) << recovered.toStdString();
        // The question says so, and that the file cannot give them back.
        EXPECT_TRUE(question.contains(QStringLiteral("only sealed")) &&
                    question.contains(QStringLiteral("cannot open them from the file")))
            << question.toStdString();
    } else {
        EXPECT_FALSE(question.contains(QStringLiteral("sealed"))) << question.toStdString();
        EXPECT_TRUE(recovered.contains(aside)) << recovered.toStdString();
        EXPECT_FALSE(recovered.contains(kept)) << recovered.toStdString();
    }
}

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (Kind kind : {Kind::Notes, Kind::Contacts, Kind::Safe, Kind::Templates, Kind::Goals})
        for (Meeting meeting : {Meeting::OtherCopyFirst, Meeting::OtherFieldMeanwhile, Meeting::SameFieldKeepMine,
                                Meeting::SameFieldKeepTheirs, Meeting::BinnedMeanwhile}) {
            // The note window edits one field only.
            if (kind == Kind::Notes && meeting == Meeting::OtherFieldMeanwhile) continue;
            cases.push_back({kind, meeting});
        }
    // A template's name, renamed in both (the other editors' second fields
    // are stored as their first).
    cases.push_back({Kind::Templates, Meeting::SecondFieldKeepMine});
    cases.push_back({Kind::Templates, Meeting::SecondFieldKeepTheirs});
    return cases;
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    const char* meetings[] = {"OtherCopyFirst",  "OtherFieldMeanwhile", "SameFieldKeepMine",   "SameFieldKeepTheirs",
                              "BinnedMeanwhile", "SecondFieldKeepMine", "SecondFieldKeepTheirs"};
    return std::string(nameOf(info.param.kind)) + "_" + meetings[static_cast<int>(info.param.meeting)];
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, SecondCopyRowsTest, testing::ValuesIn(everyCase()), caseName);

} // namespace
