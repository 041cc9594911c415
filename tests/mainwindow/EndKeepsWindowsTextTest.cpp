// The desktop ends a running copy of the program (SIGTERM at a shutdown or
// log-out) while windows with typed text are open over its main window, each
// in its own modal loop: a sticky note, the templates window and a contact's
// properties. Nobody answers anything: the note and the template are saved,
// the contact's unconfirmed change goes to a recovery file (the contact's row
// is left as it was), the copy ends with status 0, and the account's next
// log-in says where the recovery file is. The running copy is this test
// program run again as a child process on the test's folder, with the
// program's own event loop.
#include "core/frmAddRTF.h"
#include "periphery/frmOptions.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeView.h"
#include "support/ChildCopy.h"
#include "support/ChildRun.h"
#include "support/EndWindowsFixture.h"
#include "support/Unchangeable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <csignal>
#include <iostream>
#include <map>
#include <optional>

namespace {

using namespace endwindows;

const char* const kReady = "[ windows open and typed in, waiting for the end ]";
const QString kNoteTyped = QStringLiteral("Buy milk");
const QString kTemplateTyped = QStringLiteral(" friend");
const QString kPhoneTyped = QStringLiteral("9");

// The child's part: the program on the parent's folder, logged in.
class EndKeepsWindowsTextCopy : public EndWindows {
protected:
    void SetUp() override
    {
        logInAsRunningCopy();
    }

    // The innermost window's modal loop, as the program runs it: the ready
    // line tells the parent to end the program, and the end's unload of the
    // window ends the loop.
    static void waitInside(ui::Form& form)
    {
        QEventLoop loop;
        QObject::connect(&form, &ui::Form::modalEnded, &loop, &QEventLoop::quit);
        QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
        std::cout << kReady << std::endl;
        loop.exec();
    }
};

// Each window is opened from inside the one before, as its modal show runs
// its script: the note from the notes panel's New, the templates window from
// the side bar, the contact by a double click in the contacts panel.
TEST_F(EndKeepsWindowsTextCopy, TypesInThreeWindowsAndWaitsForTheEnd)
{
    hook.modalScripts[QStringLiteral("frmNotes")] = [this](ui::Form& form) {
        activateDialog(form);
        typeAtEnd(static_cast<frmNotes&>(form).rtfNotes, kNoteTyped);
        openTemplates();
    };
    hook.modalScripts[QStringLiteral("frmTemplates")] = [this](ui::Form& form) {
        auto& manager = static_cast<frmTemplates&>(form);
        openTemplate(manager, QStringLiteral("Letter"));
        typeAtEnd(manager.rtfEdit, kTemplateTyped);
        openFirstItem(kContactsPanel, main->lvwContacts);
    };
    hook.modalScripts[QStringLiteral("frmContact")] = [](ui::Form& form) {
        activateDialog(form);
        typeAtEnd(static_cast<frmContact&>(form).txtContact[2], kPhoneTyped);
        waitInside(form);
    };
    show(kNotesPanel);
    hook.modalForms.clear();
    // The windows open once the program's own loop runs, as the user opens them.
    QTimer::singleShot(0, main, [this] { EXPECT_TRUE(clickBarTool(main->abNotes, QStringLiteral("mnuNew"))); });
    EXPECT_EQ(QApplication::exec(), 0);
    const QStringList opened{QStringLiteral("frmNotes"), QStringLiteral("frmTemplates"), QStringLiteral("frmContact")};
    EXPECT_EQ(QStringList(hook.modalForms.begin(), hook.modalForms.end()), opened);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_TRUE(ui::LoadedForms().empty());
    EXPECT_FALSE(gDBC) << "the globals were released";
    EXPECT_TRUE(hook.messages.empty()) << "asked: " << lastMessages().toStdString();
}

// The parent: the account with its contact and template, nobody logged in;
// the child logs in to it.
class EndKeepsWindowsText : public EndWindows {
protected:
    void SetUp() override
    {
        makeAccount();
        if (HasFatalFailure()) return;
        user_ = static_cast<long>(
            database().scalar(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = 'newcomer'")).toLong());
        seedRows(user_, false);
    }

    // Starts the child's part `test`, with `values` in its environment.
    void start(QProcess& child,
               const QString& test = QStringLiteral("EndKeepsWindowsTextCopy.TypesInThreeWindowsAndWaitsForTheEnd"),
               const std::map<QString, QString>& values = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildCopy::kFolder), folder_);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const auto& [name, value] : values) environment.insert(name, value);
        startThisTestProgram(child, test, environment);
    }

    // Waits until the child has typed; false when it ended first.
    static bool waitUntilTyped(QProcess& child, QString& output)
    {
        while (!output.contains(QLatin1String(kReady))) {
            if (!child.waitForReadyRead(120000)) return false;
            output += QString::fromLocal8Bit(child.readAll());
        }
        return true;
    }
};

TEST_F(EndKeepsWindowsText, SigtermWithThreeWindowsOpenKeepsEachText)
{
    QProcess child;
    start(child);
    QString output;
    ASSERT_TRUE(waitUntilTyped(child, output)) << output.toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    ChildCopy::Run ended;
    ended.finished = child.waitForFinished(120000);
    ended.crashed = child.exitStatus() == QProcess::CrashExit;
    ended.exitCode = child.exitCode();
    ended.output = output + QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();

    // The windows that save on closing saved.
    EXPECT_EQ(plain(QStringLiteral("SELECT NoteEntry FROM NOTES")), kNoteTyped);
    EXPECT_EQ(plain(QStringLiteral("SELECT TemplateEntry FROM TEMPLATES WHERE TemplateCaption = 'Letter'")),
              kTemplateText + kTemplateTyped);
    // The contact's change was never confirmed: only in the recovery file.
    EXPECT_EQ(scalar(QStringLiteral("SELECT PhoneHome FROM CONTACTS")), kContactPhone);
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QString aside = recovered();
    EXPECT_TRUE(aside.contains(QStringLiteral("Home Phone"))) << aside.toStdString();
    EXPECT_TRUE(aside.contains(kContactPhone + kPhoneTyped)) << aside.toStdString();
    EXPECT_FALSE(aside.contains(QStringLiteral("ann@example.org"))) << aside.toStdString();

    // The next log-in of the account says where.
    gDBC.reset();
    logIn();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    EXPECT_TRUE(hook.messages.front().prompt.contains(QDir::toNativeSeparators(files.front())))
        << hook.messages.front().prompt.toStdString();
    EXPECT_FALSE(QFileInfo::exists(noticeFile(user_)));
}

// An editor's save fails (the database cannot be written: its files are
// marked unchangeable) and the desktop ends the copy while the box that tells
// of it is open. Each editor keeps what was typed while the box is up: on
// screen, in the editor as it was, or in a recovery file the box names. The
// copy ends with status 0, and the next log-in names a recovery file that
// holds the text; where an OK dialog's OK failed, it says that its save
// failed, as the box told why.
namespace failedsave {

const char* const kRowVariable = "QUILLORY_FAILED_SAVE_EDITOR";
const char* const kAtTheBox = "[ the save failed, the box is open ]";
const char* const kKeptAtTheBox = "[ kept at the box ]";
// Heads the line that gives what the box said (as Base64).
const char* const kTheBoxSaid = "[ the box said: ";

enum class Editor {
    Contact,
    SafeEntry,
    Goal,
    Template,
    List,
    Biography,
    Scrapbook,
    FreeForm,
    PublicDiaryEntry,
    UserDefinedString,
    RatingAdd,
    RatingEdit,
    NewList,
    Options,
};

struct Row {
    Editor editor;
    const char* name;
    // The text is kept sealed under the account's key.
    bool sealed = false;
    // What the user types: a word, or a number in a box that takes one.
    const char* typed = "Zephyr";
    // A secret typed in the editor too, which no file may hold in the clear.
    const char* secret = nullptr;
    // An OK dialog: how the next log-in's notice names the text whose save
    // failed.
    const char* subject = nullptr;
};

const Row kRows[] = {
    {Editor::Contact, "ContactProperties", false, "Zephyr", nullptr, "Your changes to the contact \"Ann\""},
    {Editor::SafeEntry, "SafeEntry", true, "Zephyr", nullptr, "Your changes to the Hoardbox entry \"Bank\""},
    {Editor::Goal, "GoalProperties", false, "Zephyr", nullptr, "Your changes to the goal \"Run\""},
    {Editor::Template, "Template"},
    {Editor::List, "List"},
    {Editor::Biography, "Biography"},
    {Editor::Scrapbook, "Scrapbook"},
    {Editor::FreeForm, "FreeFormItem"},
    {Editor::PublicDiaryEntry, "PublicDiaryAddEntry"},
    {Editor::UserDefinedString, "UserDefinedString"},
    {Editor::RatingAdd, "RatingAdd"},
    {Editor::RatingEdit, "RatingEdit"},
    {Editor::NewList, "NewList"},
    {Editor::Options, "Options", false, "25", "Marigold", "Your changes to the options"},
};

inline void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const Row* rowNamed(const QString& name)
{
    for (const Row& row : kRows)
        if (name == QLatin1String(row.name)) return &row;
    return nullptr;
}

// Whether a window on the screen shows `text` in a box the user can edit or
// in a list.
bool onScreen(const QString& text)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible()) continue;
        if (auto* line = qobject_cast<QLineEdit*>(widget); line && line->text().contains(text)) return true;
        if (auto* edit = qobject_cast<QTextEdit*>(widget); edit && edit->toPlainText().contains(text)) return true;
        if (auto* list = qobject_cast<QListWidget*>(widget); list && !list->findItems(text, Qt::MatchContains).isEmpty())
            return true;
    }
    return false;
}

} // namespace failedsave

// The child's part: the editor named in its environment, opened, typed in and
// saved as the user does, the database made unwritable just before the save.
TEST_F(EndKeepsWindowsTextCopy, SavesIntoAnUnwritableDatabaseAndWaitsAtTheBox)
{
    using namespace failedsave;
    const Row* row = rowNamed(qEnvironmentVariable(kRowVariable));
    if (!row) GTEST_SKIP() << "runs only as the running copy of a failed save below";
    const Editor editor = row->editor;
    const QString typed = QString::fromLatin1(row->typed);
    std::optional<Unchangeable> base;
    std::optional<Unchangeable> journal;
    const auto unwritable = [&] {
        base.emplace(folder_ + QStringLiteral("/quilry.dat"));
        journal.emplace(folder_ + QStringLiteral("/quilry.dat-wal"));
        ASSERT_TRUE(base->marked() && journal->marked());
    };
    bool boxShown = false;
    // The box: what the user has of the text while it is open, then the
    // program's loop until the desktop's end closes it.
    hook.whileDialogOpen.push_back([&] {
        boxShown = true;
        const QString box = hook.messages.empty() ? QString() : hook.messages.back().prompt;
        bool named = false;
        for (const QString& file : recoveryFiles())
            named = named || (box.contains(QDir::toNativeSeparators(file)) && recovered().contains(typed));
        if (onScreen(typed) || named) std::cout << kKeptAtTheBox << std::endl;
        std::cout << kTheBoxSaid << box.toUtf8().toBase64().toStdString() << " ]" << std::endl;
        std::cout << kAtTheBox << std::endl;
        waitUntilTheEndCancelsTheBox();
    });
    // A dialog over the main window: typed in, made unwritable, confirmed.
    const auto inDialog = [&](const char* form, const std::function<QWidget*(ui::Form&)>& field,
                              const std::function<QAbstractButton*(ui::Form&)>& ok) {
        hook.modalScripts[QString::fromLatin1(form)] = [=](ui::Form& f) {
            activateDialog(f);
            typeAtEnd(field(f), QLatin1Char(' ') + typed);
            unwritable();
            QTest::mouseClick(ok(f), Qt::LeftButton);
        };
    };
    // The shared Add prompt, whichever caller shows it.
    const auto inAddPrompt = [&] {
        inDialog("frmAddRTF", [](ui::Form& f) { return static_cast<frmAddRTF&>(f).rtfEdit; },
                 [](ui::Form& f) { return static_cast<frmAddRTF&>(f).cmdEdit[0]; });
    };
    // A panel's editor: typed in, made unwritable, saved with the bar's Save.
    const auto inPanel = [&](QWidget* box) {
        typeAtEnd(box, QLatin1Char(' ') + typed);
        unwritable();
        EXPECT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuSave")));
    };
    std::function<void()> use;
    // The Options dialog on its tab `tab`, where a button is clicked.
    const auto inOptions = [&](int tab, const std::function<QAbstractButton*(frmOptions&)>& button) {
        hook.modalScripts[QStringLiteral("frmOptions")] = [tab, button](ui::Form& f) {
            auto& options = static_cast<frmOptions&>(f);
            activateDialog(options);
            QTabBar* tabs = options.tbsOptions->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            QTest::mouseClick(button(options), Qt::LeftButton);
        };
        use = [] { ui::defaultInstance<frmOptions>().Show(ui::vbModal); };
    };
    switch (editor) {
    case Editor::Contact:
        inDialog("frmContact", [](ui::Form& f) { return static_cast<frmContact&>(f).txtContact[2]; },
                 [](ui::Form& f) { return static_cast<frmContact&>(f).cmdAction[0]; });
        use = [this] { openFirstItem(endwindows::kContactsPanel, main->lvwContacts); };
        break;
    case Editor::SafeEntry:
        database().execute(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info, DateCreated, PendingDelete) "
                                          "VALUES (?, 'Bank', ?, '2026-01-05 00:00:00', 0)"),
                           {static_cast<qint64>(account()),
                            SafeKey::Seal(static_cast<qint32>(account()), endwindows::kSafeDetails)});
        inDialog("frmNewSafe", [](ui::Form& f) { return static_cast<frmNewSafe&>(f).txtData; },
                 [](ui::Form& f) { return static_cast<frmNewSafe&>(f).cmdOK; });
        use = [this] { openFirstItem(endwindows::kSafePanel, main->lvwSafe); };
        break;
    case Editor::Goal:
        inDialog("frmNewGoal", [](ui::Form& f) { return static_cast<frmNewGoal&>(f).txtGoalName; },
                 [](ui::Form& f) { return static_cast<frmNewGoal&>(f).cmdOK; });
        use = [this] { openFirstItem(endwindows::kGoalsPanel, main->lvUse); };
        break;
    case Editor::Template:
        hook.modalScripts[QStringLiteral("frmTemplates")] = [&](ui::Form& f) {
            auto& manager = static_cast<frmTemplates&>(f);
            openTemplate(manager, QStringLiteral("Letter"));
            typeAtEnd(manager.rtfEdit, QLatin1Char(' ') + typed);
            unwritable();
            QTest::mouseClick(manager.cmdAction[2], Qt::LeftButton);
        };
        use = [this] { openTemplates(); };
        break;
    case Editor::List:
        use = [&] {
            show(7);
            QAbstractItemView* pane = main->lvwLists->ActivePane();
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                              pane->visualRect(pane->model()->index(0, 0)).center());
            inPanel(main->rtfLists);
        };
        break;
    case Editor::Biography:
        use = [&] {
            show(6);
            inPanel(main->rtfBio);
        };
        break;
    case Editor::Scrapbook:
        use = [&] {
            show(9);
            inPanel(main->rtfScrapbook);
        };
        break;
    case Editor::FreeForm:
        use = [&] {
            gDiaryMgr->EnumerateDiaries(true);
            const long garden = static_cast<long>(
                database().scalar(QStringLiteral("SELECT DiaryID FROM DIARY_MANAGER WHERE TableName = 'ffGarden'"))
                    .toLong());
            gConductor->CurrentDiaryID(garden);
            main->Panels->ChangePanel(8, garden);
            QTreeWidget* tree = main->tvwFreeForm->Widget();
            const QList<QTreeWidgetItem*> roses = tree->findItems(QStringLiteral("Roses"), Qt::MatchRecursive, 0);
            ASSERT_FALSE(roses.isEmpty());
            tree->scrollToItem(roses.first());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(roses.first()).center());
            inPanel(main->rtfFreeForm);
        };
        break;
    case Editor::PublicDiaryEntry:
        inAddPrompt();
        use = [&] {
            show(5);
            EXPECT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuRightAdd")));
        };
        break;
    case Editor::UserDefinedString:
        inAddPrompt();
        // The User-Defined Strings tab, and its Add button.
        inOptions(3, [](frmOptions& options) { return options.cmdUDS[0]; });
        break;
    case Editor::RatingAdd:
    case Editor::RatingEdit:
        inAddPrompt();
        // The Ratings tab, and its Add or Edit button (the first rating is
        // the one shown).
        inOptions(4, [editor](frmOptions& options) {
            EXPECT_FALSE(options.cboDailyRatings->currentText().isEmpty());
            return options.cmdRating[editor == Editor::RatingAdd ? 0 : 1];
        });
        break;
    case Editor::NewList:
        inAddPrompt();
        use = [&] {
            show(7);
            EXPECT_TRUE(clickBarTool(main->abListsTree, QStringLiteral("mnuNewItem")));
        };
        break;
    case Editor::Options:
        hook.modalScripts[QStringLiteral("frmOptions")] = [&](ui::Form& f) {
            auto& options = static_cast<frmOptions&>(f);
            activateDialog(options);
            // The Security tab: the idle lock's delay typed afresh (the
            // account's lock is on).
            QTabBar* tabs = options.tbsOptions->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            EXPECT_TRUE(options.cboLatchDelay->isEnabled());
            QLineEdit* delay = options.cboLatchDelay->lineEdit();
            delay->setFocus();
            QTest::keyClick(delay, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(delay, typed);
            // The failsafe question taken into use, its answer typed twice.
            QTest::mouseClick(options.chkUseFailsafe, Qt::LeftButton);
            EXPECT_TRUE(options.chkUseFailsafe->isChecked());
            for (QLineEdit* answer : {options.txtAnswer, options.txtConfirmAnswer})
                typeAtEnd(answer, QString::fromLatin1(row->secret));
            unwritable();
            QTest::mouseClick(options.cmdOK, Qt::LeftButton);
        };
        use = [] { ui::defaultInstance<frmOptions>().Show(ui::vbModal); };
        break;
    }
    // The editor is used once the program's own loop runs, as the user uses it.
    QTimer::singleShot(0, main, [&] { use(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(boxShown) << "the save did not fail";
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_FALSE(gDBC) << "the globals were released";
}

// The parent: the account with a row for each editor; the child logs in to it.
class FailedSaveAtTheEnd : public EndKeepsWindowsText, public testing::WithParamInterface<failedsave::Row> {
protected:
    void SetUp() override
    {
        EndKeepsWindowsText::SetUp();
        if (HasFatalFailure()) return;
        const qint64 account = user_;
        database().execute(QStringLiteral("INSERT INTO LISTS (UserID, Caption, Entry, CleanText, BackColor, "
                                          "PendingDelete) VALUES (?, 'Shopping', ?, 'Eggs', 16777215, 0)"),
                           {account, QStringLiteral("{\\rtf1\\ansi Eggs\\par}")});
        database().execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, Entry, CleanText) VALUES (?, ?, 'Born')"),
                           {account, QStringLiteral("{\\rtf1\\ansi Born\\par}")});
        // A free-form diary with one item.
        database().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                          "DeletedIs) VALUES (?, 'Garden', 'ffGarden', 0, 0)"),
                           {account});
        const qint64 garden = database().lastInsertId();
        database().copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), QStringLiteral("ffGarden"));
        database().execute(QStringLiteral("INSERT INTO DIARY_TREE_STRUCTURE (DiaryID, TreeData) VALUES (?, ?)"),
                           {garden, QStringLiteral(",Garden|R1\r\nR1,Roses%|Ch1\r\n")});
        database().execute(QStringLiteral("INSERT INTO ffGarden (NodeKey, DiaryEntry, CleanText, BackColor) "
                                          "VALUES ('Ch1', '{\\rtf1\\ansi Roses\\par}', 'Roses', 16777215)"));
    }
};

TEST_P(FailedSaveAtTheEnd, SigtermAtTheBoxKeepsTheTextForTheNextLogIn)
{
    using namespace failedsave;
    const Row& row = GetParam();
    const QString typed = QString::fromLatin1(row.typed);
    QProcess child;
    start(child, QStringLiteral("EndKeepsWindowsTextCopy.SavesIntoAnUnwritableDatabaseAndWaitsAtTheBox"),
          {{QString::fromLatin1(kRowVariable), QString::fromLatin1(row.name)}});
    QString output;
    const bool atTheBox = waitForOutput(child, output, kAtTheBox);
    if (atTheBox) ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    const ChildCopy::Run ended = ChildCopy::WaitForEnd(child, output);
    // The child's marks, should it not have taken them back.
    for (const char* file : {"/quilry.dat", "/quilry.dat-wal"}) Unchangeable(folder_ + QLatin1String(file));
    ASSERT_TRUE(atTheBox) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(QLatin1String(kKeptAtTheBox))) << "the text was lost when the box opened";
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();

    // The text is in a recovery file that the next log-in names.
    const QStringList files = recoveryFiles();
    ASSERT_FALSE(files.isEmpty());
    gDBC.reset();
    hook.messages.clear();
    logIn();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    // Each file named once, in true words: the program had ended, so no
    // editor holds the text any more.
    const QString notice = hook.messages.front().prompt;
    for (const QString& file : files)
        EXPECT_EQ(notice.count(QDir::toNativeSeparators(file)), 1) << file.toStdString() << "\n" << notice.toStdString();
    EXPECT_FALSE(notice.contains(QLatin1String("still in the editor"))) << notice.toStdString();
    const QString aside = recovered();
    // One file per text: the text is kept once.
    if (!row.sealed && QLatin1String(row.typed) == QLatin1String("Zephyr")) {
        EXPECT_EQ(aside.count(typed), 1) << aside.toStdString();
    }
    if (row.sealed) {
        // Sealed under the account's key, opened by the log-in.
        const QRegularExpressionMatch sealed = QRegularExpression(QStringLiteral("v1:[A-Za-z0-9+/=]+")).match(aside);
        ASSERT_TRUE(sealed.hasMatch()) << aside.toStdString();
        EXPECT_TRUE(SafeKey::Read(static_cast<qint32>(user_), db::Value(sealed.captured(0))).text.contains(typed))
            << aside.toStdString();
    } else {
        EXPECT_TRUE(aside.contains(typed)) << aside.toStdString();
    }
    if (row.secret) {
        EXPECT_FALSE(aside.contains(QLatin1String(row.secret))) << aside.toStdString();
    }
    if (row.subject) {
        // OK was pressed, and its save failed: the notice says so, and why.
        const QRegularExpressionMatch said =
            QRegularExpression(QRegularExpression::escape(QLatin1String(kTheBoxSaid)) + QStringLiteral("(\\S*) \\]"))
                .match(ended.output);
        ASSERT_TRUE(said.hasMatch()) << ended.output.toStdString();
        const QString box = QString::fromUtf8(QByteArray::fromBase64(said.captured(1).toLatin1()));
        expectTheFailedSaveTold(hook.messages.front().prompt, QString::fromLatin1(row.subject), box);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, FailedSaveAtTheEnd, testing::ValuesIn(failedsave::kRows),
                         [](const testing::TestParamInfo<failedsave::Row>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
