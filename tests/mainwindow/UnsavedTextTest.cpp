// A write that fails while the program closes, logs out or locks never
// costs the user the text they typed.
#include "accounts/clsLatchkeep.h"
#include "accounts/frmHidden.h"
#include "core/clsErrors.h"
#include "core/clsSecurityOptions.h"
#include "editor/clsTextStyles.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/ListView.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/TreeView.h"
#include "support/DiaryEditorFixture.h"
#include "support/FileSizeLimit.h"
#include "support/LockWays.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QTreeWidget>
#include <optional>
#include <sys/stat.h>

namespace {

enum class Editor { DailyDiary, FreeForm, Lists, Biography };
enum class Sequence { Exit, Lock, Minimize, LogOut };
enum class Answer { TryAgain, CloseAnyway };

struct Case {
    Editor editor;
    Sequence sequence;
    Answer answer;
};

const char* nameOf(Editor e)
{
    switch (e) {
    case Editor::DailyDiary: return "DailyDiaryWithTwoOpenDays";
    case Editor::FreeForm: return "FreeFormItem";
    case Editor::Lists: return "List";
    case Editor::Biography: return "Biography";
    }
    return "";
}
const char* nameOf(Sequence s)
{
    switch (s) {
    case Sequence::Exit: return "FileExit";
    case Sequence::Lock: return "LockCommand";
    case Sequence::Minimize: return "MinimizeThatLocks";
    case Sequence::LogOut: return "LogOutFromTheLock";
    }
    return "";
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(nameOf(info.param.editor)) + "_" + nameOf(info.param.sequence) + "_" +
           (info.param.answer == Answer::TryAgain ? "TryAgain" : "CloseAnyway");
}


class UnsavedTextTest : public DiaryEditorFixture, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        gDateOptions->AutoOpenTodayForEdit(false);
        useTheNormalStyle();
        gSecurityOptions->LatchEnabled(true);
        gSecurityOptions->LatchTimeout(10);
        gSecurityOptions->LatchPassbackRequired(false);
        Latchkeep().Reset();
        main->resize(1000, 700);
        main->show();
    }

    void TearDown() override
    {
        if (gDBC && gDBC->Database()) unblock();
        unloadOtherForms();
        DiaryEditorFixture::TearDown();
        gTextStyles.reset();
    }

    // The editor in front with text typed into it that is not saved yet; the
    // texts that must not be lost.
    QStringList typeInto(Editor editor)
    {
        switch (editor) {
        case Editor::DailyDiary: {
            addDay(daily, QDate(2026, 12, 1), QStringLiteral("First day"));
            addDay(daily, QDate(2026, 12, 2), QStringLiteral("Second day"));
            change(2, daily);
            open(QDate(2026, 12, 1));
            open(QDate(2026, 12, 2));
            append(QStringLiteral(" and the rain"));
            clickTab(tabCaptions().indexOf(shortDate(QDate(2026, 12, 1))) + 1);
            append(QStringLiteral(" and the sun"));
            return {QStringLiteral("First day and the sun"), QStringLiteral("Second day and the rain")};
        }
        case Editor::FreeForm: {
            addGarden(QStringLiteral("Roses"));
            if (!openRoses()) return {};
            typeAtEnd(main->rtfFreeForm, QStringLiteral(" need pruning"));
            return {QStringLiteral("Roses need pruning")};
        }
        case Editor::Lists: {
            database().execute(QStringLiteral("INSERT INTO LISTS (UserID, Caption, Entry, CleanText, BackColor, "
                                              "PendingDelete) VALUES (?, 'Shopping', ?, 'Eggs', 16777215, 0)"),
                               {user, richText(QStringLiteral("Eggs"))});
            change(7);
            QAbstractItemView* pane = main->lvwLists->ActivePane();
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                              pane->visualRect(pane->model()->index(0, 0)).center());
            typeAtEnd(main->rtfLists, QStringLiteral(" and ham"));
            return {QStringLiteral("Eggs and ham")};
        }
        case Editor::Biography:
            database().execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, Entry, CleanText) VALUES (?, ?, 'Born')"),
                               {user, richText(QStringLiteral("Born"))});
            change(6);
            typeAtEnd(main->rtfBio, QStringLiteral(" on a Tuesday"));
            return {QStringLiteral("Born on a Tuesday")};
        }
        return {};
    }

    static void typeAtEnd(ui::RichTextBox* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    // The tables the editor writes, and what they hold as plain text.
    static QStringList tablesOf(Editor editor)
    {
        switch (editor) {
        case Editor::DailyDiary: return {QStringLiteral("ddJournal")};
        case Editor::FreeForm: return {QStringLiteral("ffGarden")};
        case Editor::Lists: return {QStringLiteral("LISTS")};
        case Editor::Biography: return {QStringLiteral("BIOGRAPHY")};
        }
        return {};
    }
    QString stored(Editor editor)
    {
        QStringList texts;
        auto rows = database().openRecordset(QStringLiteral("SELECT CleanText FROM %1").arg(tablesOf(editor).first()),
                                             db::RecordsetKind::Snapshot);
        for (; !rows->IsEOF(); rows->MoveNext()) texts << rows->Fields(QStringLiteral("CleanText")).asText().trimmed();
        return texts.join(QLatin1Char('\n'));
    }
    ui::RichTextBox* boxOf(Editor editor) const
    {
        switch (editor) {
        case Editor::DailyDiary: return main->txtDiary;
        case Editor::FreeForm: return main->rtfFreeForm;
        case Editor::Lists: return main->rtfLists;
        case Editor::Biography: return main->rtfBio;
        }
        return nullptr;
    }

    // The disk is full from now on: every write of the editor's table fails.
    void block(Editor editor)
    {
        for (const QString& table : tablesOf(editor)) {
            for (const char* when : {"UPDATE", "INSERT"})
                database().execute(QStringLiteral("CREATE TRIGGER full_%1_%2 BEFORE %2 ON %1 BEGIN "
                                                  "SELECT RAISE(ABORT, 'database or disk is full'); END")
                                       .arg(table, QString::fromLatin1(when)));
        }
    }
    void unblock()
    {
        for (Editor e : {Editor::DailyDiary, Editor::FreeForm, Editor::Lists, Editor::Biography})
            for (const QString& table : tablesOf(e))
                for (const char* when : {"UPDATE", "INSERT"})
                    database().execute(
                        QStringLiteral("DROP TRIGGER IF EXISTS full_%1_%2").arg(table, QString::fromLatin1(when)));
    }

    void lock()
    {
        main->LatchFreshen();
        os::Clock::set(os::Clock::now().addSecs(11 * 60));
        main->tmrLatchkeep_Timer();
    }

    // After the main window has closed, the database is opened again to see
    // what reached it.
    void reconnect()
    {
        if (gDBC) return;
        gErrors = std::make_unique<clsErrors>();
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
    }

    // The recovery file is the user's alone and holds every text typed.
    static void expectKept(const QString& path, const QStringList& typed)
    {
        struct stat mode {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &mode), 0);
        EXPECT_EQ(mode.st_mode & 07777, 0600u);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_TRUE(rtf::isRtf(content));
        const QString kept = rtf::plainText(content);
        for (const QString& text : typed) EXPECT_TRUE(kept.contains(text)) << kept.toStdString();
    }

    QStringList recoveryFiles() const
    {
        QStringList found;
        for (const QFileInfo& f : QDir(folder_).entryInfoList({QStringLiteral("recovered-*.rtf")}, QDir::Files))
            found << f.absoluteFilePath();
        return found;
    }
};

class IdleLockUnsavedTextTest : public UnsavedTextTest {};

TEST_P(UnsavedTextTest, AFailedWriteKeepsTheWindowAndTheTextUntilTheUserChoosesThenNothingIsLost)
{
    const Case c = GetParam();
    const QStringList typed = typeInto(c.editor);
    ASSERT_FALSE(typed.isEmpty());
    const QString before = stored(c.editor);
    for (const QString& text : typed) ASSERT_FALSE(before.contains(text));
    block(c.editor);
    hook_.messages.clear();

    if (c.sequence == Sequence::LogOut) {
        // The idle lock could not save either: it kept the text in a
        // recovery file and locked without a word.
        lock();
        ASSERT_TRUE(clsLatchkeep::IsLocked());
        ASSERT_EQ(hook_.messages.size(), 0u);
        ASSERT_EQ(recoveryFiles().size(), 1);
        for (const QString& file : recoveryFiles()) QFile::remove(file);
    }

    // What the user sees while the one message is open.
    bool windowStayed = false;
    bool windowShown = false;
    QString onScreen;
    QString storedMeanwhile;
    hook_.whileDialogOpen.push_back([&] {
        windowStayed = ui::loadedInstance<frmContainer>() == main && main->IsLoaded();
        windowShown = main->isVisible() && !main->isMinimized();
        onScreen = boxOf(c.editor)->Text();
        storedMeanwhile = stored(c.editor);
        if (c.answer == Answer::TryAgain) unblock();
    });
    hook_.answers.push_back(c.answer == Answer::TryAgain ? ui::vbRetry : ui::vbCancel);

    QPointer<frmContainer> window = main;
    switch (c.sequence) {
    case Sequence::Exit: ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuExit"))); break;
    case Sequence::Lock: ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuLatchKeep"))); break;
    case Sequence::Minimize: lockways::lockBy(lockways::Way::Minimize, *main); break;
    case Sequence::LogOut: {
        // The tray's menu, or the tray window itself where there is no
        // notification area: Exit.
        QPushButton* exit = ui::loadedInstance<frmHidden>()->cmdExit;
        if (exit->isVisible())
            QTest::mouseClick(exit, Qt::LeftButton);
        else
            ui::loadedInstance<frmHidden>()->mnuPopupItem_Click(2);
        // The tray window's Exit ends the session from the event loop.
        QCoreApplication::sendPostedEvents();
        break;
    }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(hook_.messages.size(), 1u) << "one message for the failure";
    const QString message = hook_.messages[0].prompt;
    EXPECT_TRUE(message.contains(QStringLiteral("could not be saved"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("database or disk is full"))) << message.toStdString();
    EXPECT_EQ(hook_.messages[0].style & 0xF, ui::vbRetryCancel);
    EXPECT_TRUE(windowStayed);
    // The box says where the text is in words that hold whether the main
    // window is on the screen, iconified (the minimize) or hidden behind
    // the lock (its Exit).
    EXPECT_EQ(windowShown, c.sequence == Sequence::Exit || c.sequence == Sequence::Lock);
    EXPECT_TRUE(message.contains(QStringLiteral(" It is still in the main window."))) << message.toStdString();
    EXPECT_TRUE(onScreen.contains(typed.first())) << onScreen.toStdString();
    for (const QString& text : typed) EXPECT_FALSE(storedMeanwhile.contains(text));

    // The sequence went on to its end: the program closed, or it is locked.
    if (c.sequence == Sequence::Lock || c.sequence == Sequence::Minimize)
        EXPECT_TRUE(clsLatchkeep::IsLocked());
    else
        EXPECT_FALSE(window);
    reconnect();

    const QStringList files = recoveryFiles();
    if (c.answer == Answer::TryAgain) {
        for (const QString& text : typed) EXPECT_TRUE(stored(c.editor).contains(text)) << text.toStdString();
        EXPECT_TRUE(files.isEmpty());
        return;
    }
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(files.first()))) << message.toStdString();
    expectKept(files.first(), typed);
}

// The idle lock engages while the user is away: a failed write neither
// waits for an answer with the diary on the screen nor loses the text. The
// lock writes the recovery file, engages, keeps the text in the editor, and
// tells the user once they are back.
TEST_P(IdleLockUnsavedTextTest, AFailedWriteLocksAtOnceKeepsARecoveryFileAndIsToldAfterTheUnlock)
{
    const Case c = GetParam();
    const QStringList typed = typeInto(c.editor);
    ASSERT_FALSE(typed.isEmpty());
    block(c.editor);
    hook_.messages.clear();

    lock();
    EXPECT_TRUE(clsLatchkeep::IsLocked());
    EXPECT_FALSE(main->isVisible()) << "the diary is off the screen";
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1);
    expectKept(files.first(), typed);
    for (const QString& text : typed) EXPECT_FALSE(stored(c.editor).contains(text)) << text.toStdString();
    EXPECT_TRUE(boxOf(c.editor)->Text().contains(typed.first())) << "still in the editor, unsaved";

    // Back at the screen: the tray's Restore (no password asked here).
    ui::loadedInstance<frmHidden>()->mnuPopupItem_Click(0);
    EXPECT_FALSE(clsLatchkeep::IsLocked());
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(hook_.messages.size(), 1u) << "told once, after the unlock";
    const QString message = hook_.messages[0].prompt;
    EXPECT_TRUE(message.contains(QStringLiteral("could not be saved"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("database or disk is full"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(files.first()))) << message.toStdString();
    EXPECT_EQ(hook_.messages[0].style & 0xF, ui::vbOKOnly);
    EXPECT_TRUE(boxOf(c.editor)->Text().contains(typed.first()));

    // Told once: the next lock and unlock say nothing of it.
    unblock();
    hook_.messages.clear();
    lock();
    ASSERT_TRUE(clsLatchkeep::IsLocked());
    ui::loadedInstance<frmHidden>()->mnuPopupItem_Click(0);
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    for (const QString& text : typed) EXPECT_TRUE(stored(c.editor).contains(text)) << text.toStdString();
}

class FailedSwitchTest : public UnsavedTextTest {
protected:
    // Clicks the side bar's item with this caption, as the user switches panels.
    void clickSideBar(const QString& caption)
    {
        ui::SideBar* bar = main->lstOutlookBar;
        for (int group = 0; group < bar->GroupCount(); ++group) {
            bar->SetCurrentGroup(group);
            QCoreApplication::processEvents();
            for (QListWidget* list : bar->findChildren<QListWidget*>()) {
                const QList<QListWidgetItem*> found = list->findItems(caption, Qt::MatchExactly);
                if (found.isEmpty() || !list->isVisible()) continue;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
                return;
            }
        }
        ADD_FAILURE() << "the side bar shows no " << caption.toStdString();
    }
};

// A switch to another panel goes on when the text of the panel left could
// not be saved: the text stays in its editor, out of sight. The exit's box
// then says so, and does not say that it is on the screen.
TEST_F(FailedSwitchTest, TheExitsBoxSaysWhereATextOutOfSightIs)
{
    const QStringList typed = typeInto(Editor::Lists);
    ASSERT_FALSE(typed.isEmpty());
    block(Editor::Lists);
    clickSideBar(QStringLiteral("Biography"));
    ASSERT_TRUE(main->rtfBio->isVisible()) << "the switch did not go on";
    ASSERT_FALSE(main->rtfLists->isVisible());
    hook_.messages.clear();
    hook_.answers.push_back(ui::vbCancel);
    ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuExit")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QString box;
    for (const auto& message : hook_.messages)
        if (message.title == QLatin1String("Your text was not saved")) box = message.prompt;
    ASSERT_FALSE(box.isEmpty()) << "the exit's save did not fail";
    EXPECT_TRUE(box.contains(QStringLiteral("Not saved: Lists."))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("It is still in the main window"))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("Still in the main window"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("not shown: Lists"))) << box.toStdString();
    reconnect();
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1);
    expectKept(files.first(), typed);
}

// The exit's recovery files, when the disk fills up after the first: the
// file that fits is written, nothing is closed, and the box names that file,
// and the text that could not be written with why.
TEST_F(FailedSwitchTest, ARecoveryWriteThatFailsPartwayNamesWhatWasWritten)
{
    const QStringList lists = typeInto(Editor::Lists);
    ASSERT_FALSE(lists.isEmpty());
    block(Editor::Lists);
    // A long biography, whose file does not fit.
    database().execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, Entry, CleanText) VALUES (?, ?, 'Born')"),
                       {user, richText(QStringLiteral("Born ") + QString(20000, QLatin1Char('x')))});
    clickSideBar(QStringLiteral("Biography"));
    ASSERT_TRUE(main->rtfBio->isVisible()) << "the switch did not go on";
    typeAtEnd(main->rtfBio, QStringLiteral(" on a Tuesday"));
    block(Editor::Biography);
    hook_.messages.clear();

    std::optional<FileSizeLimit> full;
    hook_.answers.push_back(ui::vbCancel);
    hook_.whileDialogOpen.push_back([&] { full.emplace(4096); });
    hook_.whileDialogOpen.push_back([&] { full.reset(); });
    QPointer<frmContainer> window = main;
    ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuExit")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    full.reset();

    ASSERT_TRUE(window) << "the program closed without the text";
    ASSERT_EQ(hook_.messages.size(), 2u) << "the failed save's box, then the recovery's";
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().endsWith(QStringLiteral("-lists.rtf"))) << files.first().toStdString();
    expectKept(files.first(), lists);
    EXPECT_EQ(QDir(folder_).entryList({QStringLiteral("*recovered-*")}, QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(files.first()).fileName()})
        << "no part of the other file, under any name";

    const QString box = hook_.messages[1].prompt;
    EXPECT_TRUE(box.startsWith(QStringLiteral("Your unsaved text was written in part to:\n") +
                               QDir::toNativeSeparators(files.first()) +
                               QStringLiteral("\n\nThe rest could not be written to a recovery file either:\n"
                                              "Biography: ")))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("-biography.rtf: File too large"))) << box.toStdString();
    EXPECT_TRUE(box.endsWith(QStringLiteral("Nothing was closed: your text is still in the main window.")))
        << box.toStdString();
    EXPECT_TRUE(main->rtfBio->Text().contains(QStringLiteral("on a Tuesday")));
}

INSTANTIATE_TEST_SUITE_P(
    EveryEditorAndSequence, UnsavedTextTest,
    testing::ValuesIn([] {
        std::vector<Case> cases;
        for (Editor e : {Editor::DailyDiary, Editor::FreeForm, Editor::Lists, Editor::Biography})
            for (Sequence s : {Sequence::Exit, Sequence::Lock, Sequence::Minimize, Sequence::LogOut})
                for (Answer a : {Answer::TryAgain, Answer::CloseAnyway}) cases.push_back({e, s, a});
        return cases;
    }()),
    caseName);

INSTANTIATE_TEST_SUITE_P(EveryEditor, IdleLockUnsavedTextTest,
                         testing::Values(Case{Editor::DailyDiary, Sequence::Lock, Answer::CloseAnyway},
                                         Case{Editor::FreeForm, Sequence::Lock, Answer::CloseAnyway},
                                         Case{Editor::Lists, Sequence::Lock, Answer::CloseAnyway},
                                         Case{Editor::Biography, Sequence::Lock, Answer::CloseAnyway}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(nameOf(info.param.editor)); });

} // namespace
