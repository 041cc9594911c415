// Two running copies of the program logged in to one account on one program
// folder: a setting is stored when the user confirms it, together with what
// belongs to it, and a copy writes back only what it changed, never the
// other copy's settings as it read them at its log-in. The other copy is
// this test program run again as a child process.
#include "OptionsFixture.h"

#include "accounts/AccountSecret.h"
#include "accounts/clsLogout.h"
#include "support/ChildCopy.h"

#include <QCheckBox>
#include <QPushButton>
#include <csignal>
#include <unistd.h>

namespace {

// In the child: it is killed right after OK.
const char* const kKillAfterOk = "QUILLORY_OPTIONS_KILL_AFTER_OK";

class OptionsSecondCopyTest : public OptionsFixture {
protected:
    QString question() { return scalar(QStringLiteral("SELECT FailSafeQuestion FROM USERS WHERE UserID = ?")); }
    QString answer() { return scalar(QStringLiteral("SELECT FailSafeAnswer FROM USERS WHERE UserID = ?")); }
    QString option(const char* field)
    {
        return scalar(QStringLiteral("SELECT %1 FROM OPTIONS WHERE UserID = ?").arg(QString::fromLatin1(field)));
    }

    // The other copy logs in to this folder's account, changes the
    // failsafe question and answer and turns the idle lock on, and clicks OK.
    ChildCopy::Run otherCopyChangesTheFailsafe(bool killedAfterOk)
    {
        return ChildCopy::Start(QStringLiteral("OptionsOtherCopy.ChangesTheFailsafeAndTheIdleLock"), folder_,
                                {{QString::fromLatin1(kKillAfterOk), killedAfterOk ? QStringLiteral("1") : QString()}});
    }
};

// The child's part: run only as the other copy of a test below.
class OptionsOtherCopy : public OptionsSecondCopyTest {
protected:
    void SetUp() override
    {
        if (!ChildCopy::IsChild()) GTEST_SKIP() << "runs only as the other copy of a test";
        // Its own folder was laid out as the parent's, with the same
        // account; from here on it works on the parent's.
        OptionsSecondCopyTest::SetUp();
        SafeKey::Wipe();
        ChildCopy::WorkOnParentsFolder(folder_);
        ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("Secret1")));
        ASSERT_EQ(question(), QStringLiteral("Pet?"));
    }
};

TEST_F(OptionsOtherCopy, ChangesTheFailsafeAndTheIdleLock)
{
    const bool kill = !qEnvironmentVariableIsEmpty(kKillAfterOk);
    showOptions([&](frmOptions& d) {
        clickTab(d, 3);
        ASSERT_FALSE(d.chkUseLatch->isChecked());
        click(d.chkUseLatch);
        retype(d.txtQuestion, QStringLiteral("Dog?"));
        QTest::keyClick(d.txtQuestion, Qt::Key_Tab);
        ASSERT_TRUE(d.txtAnswer->hasFocus());
        QTest::keyClicks(d.txtAnswer, QStringLiteral("Max"));
        QTest::keyClick(d.txtAnswer, Qt::Key_Tab);
        QTest::keyClicks(d.txtConfirmAnswer, QStringLiteral("Max"));
        click(d.cmdOK);
        // As a crash or a kill -9 would end it, before anything else runs.
        if (kill) ::kill(::getpid(), SIGKILL);
    });
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
}

// A question and its answer are stored together at OK: a copy killed right
// after OK leaves them matching, so the failsafe log-in works.
TEST_F(OptionsSecondCopyTest, AKillRightAfterOkLeavesTheQuestionWithItsAnswer)
{
    const ChildCopy::Run run = otherCopyChangesTheFailsafe(true);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    ASSERT_TRUE(run.crashed) << "the other copy was to be killed right after OK\n" << run.output.toStdString();

    EXPECT_EQ(question(), QStringLiteral("Dog?"));
    EXPECT_TRUE(AccountSecret::Verify(answer(), QStringLiteral("Max")));
    EXPECT_EQ(option("LatchEnabled"), QStringLiteral("1"));
    SafeKey::Wipe();
    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Max")));
    EXPECT_TRUE(SafeKey::IsOpen(user));
}

// This copy read "Pet?" and no idle lock at its log-in; the other copy then
// stores a new question, answer and idle lock. This copy's OK stores only
// what was changed in it, and its log-out writes nothing it did not change.
TEST_F(OptionsSecondCopyTest, OkAndLogOutLeaveTheOtherCopysSettingsAlone)
{
    const ChildCopy::Run run = otherCopyChangesTheFailsafe(false);
    ASSERT_TRUE(run.Passed()) << run.output.toStdString();
    ASSERT_EQ(question(), QStringLiteral("Dog?"));
    ASSERT_EQ(option("ConfirmDeletes"), QStringLiteral("1"));

    showOptions([&](frmOptions& d) {
        toggleItem(d.lstProgram, 0);
        click(d.cmdOK);
    });
    EXPECT_EQ(option("ConfirmDeletes"), QStringLiteral("0")) << "stored at OK";
    clsLogout().DoLogout();

    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(option("ConfirmDeletes"), QStringLiteral("0"));
    EXPECT_EQ(question(), QStringLiteral("Dog?"));
    EXPECT_TRUE(AccountSecret::Verify(answer(), QStringLiteral("Max")));
    EXPECT_EQ(option("LatchEnabled"), QStringLiteral("1"));
    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Max")));
}

// The other copy stored "Dog?" with its answer; this copy still shows the
// question it read, "Pet?", and a new answer typed beside it is stored with
// that question, so that the failsafe log-in asks what the answer answers.
TEST_F(OptionsSecondCopyTest, ANewAnswerIsStoredWithTheQuestionShownBesideIt)
{
    const ChildCopy::Run run = otherCopyChangesTheFailsafe(false);
    ASSERT_TRUE(run.Passed()) << run.output.toStdString();
    ASSERT_EQ(question(), QStringLiteral("Dog?"));

    showOptions([&](frmOptions& d) {
        clickTab(d, 3);
        ASSERT_EQ(d.txtQuestion->text(), QStringLiteral("Pet?"));
        d.txtAnswer->setFocus();
        QTest::keyClicks(d.txtAnswer, QStringLiteral("Rex"));
        QTest::keyClick(d.txtAnswer, Qt::Key_Tab);
        QTest::keyClicks(d.txtConfirmAnswer, QStringLiteral("Rex"));
        click(d.cmdOK);
    });

    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(question(), QStringLiteral("Pet?"));
    EXPECT_TRUE(AccountSecret::Verify(answer(), QStringLiteral("Rex")));
    // The other copy's idle lock, changed only there, stays.
    EXPECT_EQ(option("LatchEnabled"), QStringLiteral("1"));
}

} // namespace
