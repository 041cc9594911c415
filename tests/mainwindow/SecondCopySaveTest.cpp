// Two running copies of the program on one program folder, one text open in
// both: a save never replaces unasked what the other copy saved after this
// one read it. The second copy is this test program run again as a child
// process, with a main window and a connection of its own.
#include "accounts/clsLatchkeep.h"
#include "core/clsSecurityOptions.h"
#include "platform/db/Database.h"
#include "support/SecondCopyFixture.h"

#include <sys/stat.h>

namespace {

enum class Keep { Mine, Theirs };

struct Case {
    Editor editor;
    Keep keep;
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
    const QString finds = qEnvironmentVariable(kChildFinds, QStringLiteral("Stored"));
    openAndType(editor, typed, finds);
    if (editor == Editor::DailyDiary && qEnvironmentVariableIsSet(kChildKeywords)) {
        typeInto(main->txtDiaryBottom[0], qEnvironmentVariable(kChildKeywords));
        // The rating chosen with the arrow keys, as the user does.
        const QString rating = qEnvironmentVariable(kChildRating);
        main->cboRatings->setFocus();
        for (int i = 0; i < main->cboRatings->count() && main->cboRatings->currentText() != rating; ++i)
            QTest::keyClick(main->cboRatings, main->cboRatings->findText(rating) < main->cboRatings->currentIndex()
                                                  ? Qt::Key_Up
                                                  : Qt::Key_Down);
        ASSERT_EQ(main->cboRatings->currentText(), rating);
    }
    save();
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(stored(editor), QStringList{finds + typed});
}

// Opens the text, types nothing and exits.
TEST_F(SecondCopyChild, OpensTheTextAndExits)
{
    const auto editor = static_cast<Editor>(qEnvironmentVariableIntValue(kChildEditor));
    openAndType(editor, QString(), qEnvironmentVariable(kChildFinds, QStringLiteral("Stored")));
    exitProgram();
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
}

// Removes the editor's rows, as deleting the text for good does.
TEST_F(SecondCopyChild, RemovesTheText)
{
    const auto editor = static_cast<Editor>(qEnvironmentVariableIntValue(kChildEditor));
    database().execute(QStringLiteral("DELETE FROM %1").arg(tableOf(editor)));
    EXPECT_TRUE(stored(editor).isEmpty());
}

// Moves the editor's rows to the recycle bin, as deleting the text does.
TEST_F(SecondCopyChild, BinsTheText)
{
    const auto editor = static_cast<Editor>(qEnvironmentVariableIntValue(kChildEditor));
    database().execute(QStringLiteral("UPDATE %1 SET PendingDelete = 1, DateDelete = ?").arg(tableOf(editor)),
                       {os::isoText(os::Clock::now())});
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT MIN(PendingDelete) FROM %1").arg(tableOf(editor))).toLong(), 1);
}

// Takes the database's write lock, as a save under way does, and keeps it
// until the first copy releases it.
TEST_F(SecondCopyChild, HoldsTheWriteLock)
{
    db::Transaction writing(database(), db::Transaction::Lock::Immediate);
    database().execute(QStringLiteral("UPDATE USERS SET UserName = UserName WHERE UserID = ?"), {user});
    QFile holding(signalFile(QStringLiteral("holding")));
    ASSERT_TRUE(holding.open(QIODevice::WriteOnly));
    holding.close();
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(signalFile(QStringLiteral("release"))) && waited.elapsed() < 60000) QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(signalFile(QStringLiteral("release"))));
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

// A day the other copy gave keywords and a rating: whichever text the user
// keeps, the recovery file holds every field of the other, keywords and
// rating too, and the database the kept text, with the keywords and rating
// only the other copy changed.
class SecondCopyDayFieldsTest : public SecondCopy, public testing::WithParamInterface<Keep> {};

TEST_P(SecondCopyDayFieldsTest, TheRecoveryFileHoldsTheKeywordsAndRatingNotKept)
{
    const Keep keep = GetParam();
    seed(Editor::DailyDiary);
    openAndType(Editor::DailyDiary, QStringLiteral(" A-one"));
    inSecondCopy(Editor::DailyDiary, QStringLiteral(" B-one"), QStringLiteral("OpensTheTextTypesAndSaves"),
                 {{kChildKeywords, QStringLiteral("sun, sea")}, {kChildRating, QStringLiteral("Bad")}});
    ASSERT_EQ(days(daily), QStringList{QStringLiteral("2026-12-10|Stored B-one|sun, sea|%1").arg(bad)});
    hook_.messages.clear();
    hook_.answers.push_back(keep == Keep::Mine ? ui::vbYes : ui::vbNo);

    save();

    ASSERT_EQ(hook_.messages.size(), 1u);
    ASSERT_EQ(recoveryFiles().size(), 1);
    const QString aside = recovered();
    if (keep == Keep::Mine) {
        EXPECT_EQ(days(daily), QStringList{QStringLiteral("2026-12-10|Stored A-one|sun, sea|%1").arg(bad)});
        for (const char* field : {"Stored B-one", "Keywords: sun, sea", "Rating: Bad"})
            EXPECT_TRUE(aside.contains(QString::fromLatin1(field))) << aside.toStdString();
    } else {
        EXPECT_EQ(days(daily), QStringList{QStringLiteral("2026-12-10|Stored B-one|sun, sea|%1").arg(bad)});
        for (const char* field : {"Stored A-one", "Rating: Good"})
            EXPECT_TRUE(aside.contains(QString::fromLatin1(field))) << aside.toStdString();
        EXPECT_FALSE(aside.contains(QStringLiteral("sun, sea"))) << aside.toStdString();
        // The editor shows the kept day, keywords and rating too.
        EXPECT_EQ(main->txtDiaryBottom[0]->text(), QStringLiteral("sun, sea"));
        EXPECT_EQ(main->cboRatings->currentText(), QStringLiteral("Bad"));
    }
}

INSTANTIATE_TEST_SUITE_P(EitherKept, SecondCopyDayFieldsTest, testing::Values(Keep::Mine, Keep::Theirs),
                         [](const testing::TestParamInfo<Keep>& info) {
                             return std::string(info.param == Keep::Mine ? "KeepMine" : "KeepTheirs");
                         });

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
