// Two running copies of the program on one program folder, one text open in
// both: a save never replaces unasked what the other copy saved after this
// one read it. The second copy is this test program run again as a child
// process, with a main window and a connection of its own.
#include "accounts/clsLatchkeep.h"
#include "core/clsSecurityOptions.h"
#include "editor/clsTextStyles.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"
#include "support/DiaryEditorFixture.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTreeWidget>
#include <sys/stat.h>

namespace {

enum class Editor { DailyDiary, FreeForm, Lists, Biography, Scrapbook };
enum class Keep { Mine, Theirs };

struct Case {
    Editor editor;
    Keep keep;
};

const char* nameOf(Editor e)
{
    switch (e) {
    case Editor::DailyDiary: return "DailyDiary";
    case Editor::FreeForm: return "FreeFormItem";
    case Editor::Lists: return "List";
    case Editor::Biography: return "Biography";
    case Editor::Scrapbook: return "Scrapbook";
    }
    return "";
}

// What the second copy is asked to do, in its environment.
const char* const kChildFolder = "QUILLORY_SECOND_COPY_HOME";
const char* const kChildEditor = "QUILLORY_SECOND_COPY_EDITOR";
const char* const kChildTyping = "QUILLORY_SECOND_COPY_TYPING";

// One copy of the program with the main window, the editors' styles and the
// account's texts; the second copy works on the first one's folder.
class SecondCopy : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        gDateOptions->AutoOpenTodayForEdit(true);
        gTextStyles = std::make_shared<clsTextStyles>();
        gTextStyles->Add(false, 0, false, false, false, false, 0, 12, QStringLiteral("Arial"), 1,
                         QStringLiteral("Normal"), 0, false, QStringLiteral("Normal"));
        main->resize(1000, 700);
        main->show();
    }

    void TearDown() override
    {
        for (ui::Form* form : ui::LoadedForms())
            if (form != main) form->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DiaryEditorFixture::TearDown();
        gTextStyles.reset();
    }

    // The stored text each editor starts from: "Stored".
    void seed(Editor editor)
    {
        switch (editor) {
        case Editor::DailyDiary: addDay(daily, kToday, QStringLiteral("Stored")); return;
        case Editor::FreeForm: addGarden(QStringLiteral("Stored")); return;
        case Editor::Lists:
            database().execute(QStringLiteral("INSERT INTO LISTS (UserID, Caption, Entry, CleanText, BackColor, "
                                              "PendingDelete) VALUES (?, 'Shopping', ?, 'Stored', 16777215, 0)"),
                               {user, richText(QStringLiteral("Stored"))});
            return;
        case Editor::Biography:
        case Editor::Scrapbook:
            database().execute(QStringLiteral("INSERT INTO %1 (UserID, %2, CleanText, BackColor) "
                                              "VALUES (?, ?, 'Stored', 16777215)")
                                   .arg(tableOf(editor), entryField(editor)),
                               {user, richText(QStringLiteral("Stored"))});
            return;
        }
    }

    // Opens the text in its editor as the user does and types at its end.
    void openAndType(Editor editor, const QString& typed)
    {
        switch (editor) {
        case Editor::DailyDiary: change(2, daily); break;
        case Editor::FreeForm: ASSERT_TRUE(openRoses()); break;
        case Editor::Lists: {
            change(7);
            QAbstractItemView* pane = main->lvwLists->ActivePane();
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                              pane->visualRect(pane->model()->index(0, 0)).center());
            break;
        }
        case Editor::Biography: change(6); break;
        case Editor::Scrapbook: change(9); break;
        }
        ui::RichTextBox* box = boxOf(editor);
        ASSERT_EQ(box->Text().trimmed(), QStringLiteral("Stored"));
        if (typed.isEmpty()) return;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
    }

    // The user clicks Save on the main bar.
    void save() { ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuSave"))); }

    static QString tableOf(Editor editor)
    {
        switch (editor) {
        case Editor::DailyDiary: return QStringLiteral("ddJournal");
        case Editor::FreeForm: return QStringLiteral("ffGarden");
        case Editor::Lists: return QStringLiteral("LISTS");
        case Editor::Biography: return QStringLiteral("BIOGRAPHY");
        case Editor::Scrapbook: return QStringLiteral("SCRAPBOOK");
        }
        return {};
    }
    static QString entryField(Editor editor)
    {
        switch (editor) {
        case Editor::Lists:
        case Editor::Biography: return QStringLiteral("Entry");
        case Editor::Scrapbook: return QStringLiteral("ScrapEntry");
        default: return QStringLiteral("DiaryEntry");
        }
    }
    ui::RichTextBox* boxOf(Editor editor) const
    {
        switch (editor) {
        case Editor::DailyDiary: return main->txtDiary;
        case Editor::FreeForm: return main->rtfFreeForm;
        case Editor::Lists: return main->rtfLists;
        case Editor::Biography: return main->rtfBio;
        case Editor::Scrapbook: return main->rtfScrapbook;
        }
        return nullptr;
    }

    // The stored texts of the editor's table as plain text, and their rich
    // text read back as plain text (both must agree).
    QStringList stored(Editor editor)
    {
        QStringList texts;
        auto rows = database().openRecordset(
            QStringLiteral("SELECT CleanText, %1 AS Rich FROM %2").arg(entryField(editor), tableOf(editor)),
            db::RecordsetKind::Snapshot);
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const QString plain = rows->Fields(QStringLiteral("CleanText")).asText().trimmed();
            EXPECT_EQ(rtf::plainText(rows->Fields(QStringLiteral("Rich")).asText().toUtf8()).trimmed(), plain);
            texts << plain;
        }
        return texts;
    }

    // Runs the second copy to its end: it opens the same text, types and saves.
    void inSecondCopy(Editor editor, const QString& typed)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildFolder), folder_);
        environment.insert(QString::fromLatin1(kChildEditor), QString::number(static_cast<int>(editor)));
        environment.insert(QString::fromLatin1(kChildTyping), typed);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                    {QStringLiteral("--gtest_filter=SecondCopyChild.OpensTheTextTypesAndSaves")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
        ASSERT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }

    QStringList recoveryFiles() const
    {
        QStringList found;
        for (const QFileInfo& f : QDir(folder_).entryInfoList({QStringLiteral("recovered-*.rtf")}, QDir::Files))
            found << f.absoluteFilePath();
        return found;
    }
};

// The second copy: run only as the child of a test below.
class SecondCopyChild : public SecondCopy {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kChildFolder)) GTEST_SKIP() << "runs only as the second copy of a test";
        SecondCopy::SetUp();
        // This copy's own folder was laid out as the first copy's was, with
        // the same account and diaries; from here on it works on the first's.
        folder_ = qEnvironmentVariable(kChildFolder);
        qputenv("QUILLORY_HOME", folder_.toUtf8());
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
        ASSERT_EQ(database().scalar(QStringLiteral("SELECT UserName FROM USERS WHERE UserID = ?"), {user}).asText(),
                  QStringLiteral("ann"));
        gDiaryMgr->EnumerateDiaries(true);
    }
};

TEST_F(SecondCopyChild, OpensTheTextTypesAndSaves)
{
    const auto editor = static_cast<Editor>(qEnvironmentVariableIntValue(kChildEditor));
    const QString typed = qEnvironmentVariable(kChildTyping);
    openAndType(editor, typed);
    save();
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(stored(editor), QStringList{QStringLiteral("Stored") + typed});
}

class SecondCopySaveTest : public SecondCopy, public testing::WithParamInterface<Case> {};

TEST_P(SecondCopySaveTest, ASaveOverTheOtherCopysAsksAndKeepsBothTexts)
{
    const Case c = GetParam();
    seed(c.editor);
    // This copy opens the text and types; the other copy then opens it too,
    // types and saves first.
    openAndType(c.editor, QStringLiteral(" A-one"));
    inSecondCopy(c.editor, QStringLiteral(" B-one"));
    ASSERT_EQ(stored(c.editor), QStringList{QStringLiteral("Stored B-one")});
    ASSERT_TRUE(recoveryFiles().isEmpty());

    hook_.messages.clear();
    hook_.answers.push_back(c.keep == Keep::Mine ? ui::vbYes : ui::vbNo);
    save();

    ASSERT_EQ(hook_.messages.size(), 1u) << "one question, and no failure";
    const QString question = hook_.messages[0].prompt;
    EXPECT_TRUE(question.contains(QStringLiteral("changed by another copy of Quillory"))) << question.toStdString();
    EXPECT_EQ(hook_.messages[0].style & 0xF, ui::vbYesNo);
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(files.first()))) << question.toStdString();

    // One text in the database, the other in the recovery file, which only
    // the user may read.
    const QString mine = QStringLiteral("Stored A-one");
    const QString theirs = QStringLiteral("Stored B-one");
    const QString kept = c.keep == Keep::Mine ? mine : theirs;
    const QString aside = c.keep == Keep::Mine ? theirs : mine;
    EXPECT_EQ(stored(c.editor), QStringList{kept});
    struct stat mode {};
    ASSERT_EQ(::stat(QFile::encodeName(files.first()).constData(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 07777, 0600u);
    QFile file(files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString recovered = rtf::plainText(file.readAll());
    EXPECT_TRUE(recovered.contains(aside)) << recovered.toStdString();
    EXPECT_FALSE(recovered.contains(kept)) << recovered.toStdString();

    // The editor shows what is stored, with nothing left to save.
    EXPECT_EQ(boxOf(c.editor)->Text().trimmed(), kept);
    hook_.messages.clear();
    save();
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(stored(c.editor), QStringList{kept});

    // The next save of this copy writes over its own version without asking.
    boxOf(c.editor)->setFocus();
    QTest::keyClick(boxOf(c.editor), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(boxOf(c.editor), QStringLiteral(" again"));
    save();
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(stored(c.editor), QStringList{kept + QStringLiteral(" again")});
    EXPECT_EQ(recoveryFiles().size(), 1);
}

// The idle lock saves while nobody may be there to answer: it asks nothing,
// writes nothing over the other copy's text, and this copy's text is kept
// aside as with any save that fails.
// The biography and the scrapbook write their page back when their editor
// goes, changed or not: a page this copy only read is not written over what
// the other copy saved.
using SecondCopyPageTest = SecondCopy;

TEST_F(SecondCopyPageTest, APageOnlyReadKeepsWhatTheOtherCopySavedWhenItsEditorGoes)
{
    for (const Editor editor : {Editor::Biography, Editor::Scrapbook}) {
        seed(editor);
        openAndType(editor, QString());
        inSecondCopy(editor, QStringLiteral(" B-one"));
        hook_.messages.clear();
        (editor == Editor::Biography ? gEditBio : gEditScrapbook).reset();
        EXPECT_TRUE(hook_.messages.empty());
        EXPECT_EQ(stored(editor), QStringList{QStringLiteral("Stored B-one")});
    }
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

class SecondCopyLockTest : public SecondCopySaveTest {};

TEST_P(SecondCopyLockTest, TheIdleLockAsksNothingAndKeepsBothTexts)
{
    const Case c = GetParam();
    gSecurityOptions->LatchEnabled(true);
    gSecurityOptions->LatchTimeout(10);
    gSecurityOptions->LatchPassbackRequired(false);
    Latchkeep().Reset();
    seed(c.editor);
    openAndType(c.editor, QStringLiteral(" A-one"));
    inSecondCopy(c.editor, QStringLiteral(" B-one"));
    hook_.messages.clear();

    main->LatchFreshen();
    os::Clock::set(os::Clock::now().addSecs(11 * 60));
    main->tmrLatchkeep_Timer();

    EXPECT_TRUE(clsLatchkeep::IsLocked());
    for (const auto& message : hook_.messages)
        EXPECT_FALSE(message.prompt.contains(QStringLiteral("Choose Yes to keep your text"))) << message.prompt.toStdString();
    EXPECT_EQ(stored(c.editor), QStringList{QStringLiteral("Stored B-one")});
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1);
    QFile file(files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString recovered = rtf::plainText(file.readAll());
    EXPECT_TRUE(recovered.contains(QStringLiteral("Stored A-one"))) << recovered.toStdString();
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(nameOf(info.param.editor)) + (info.param.keep == Keep::Mine ? "_KeepMine" : "_KeepTheirs");
}

const Editor kEveryEditor[] = {Editor::DailyDiary, Editor::FreeForm, Editor::Lists, Editor::Biography,
                               Editor::Scrapbook};

INSTANTIATE_TEST_SUITE_P(EveryEditor, SecondCopySaveTest,
                         testing::ValuesIn([] {
                             std::vector<Case> cases;
                             for (Editor e : kEveryEditor)
                                 for (Keep k : {Keep::Mine, Keep::Theirs}) cases.push_back({e, k});
                             return cases;
                         }()),
                         caseName);

INSTANTIATE_TEST_SUITE_P(EveryEditor, SecondCopyLockTest,
                         testing::ValuesIn([] {
                             std::vector<Case> cases;
                             for (Editor e : kEveryEditor) cases.push_back({e, Keep::Mine});
                             return cases;
                         }()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(nameOf(info.param.editor)); });

} // namespace
