// Two copies of the program writing at the same time: a save that meets the
// other copy's write says so and keeps the text, and Lock Now's Retry lets
// the user choose between the two copies' texts.
#include "accounts/clsLatchkeep.h"
#include "core/clsSecurityOptions.h"
#include "support/SecondCopyFixture.h"

namespace {

// A save meets the other copy's write and waits in vain: the user learns
// that the other copy is writing and to save again; the text stays, and the
// next save stores it.
class SecondCopyBusyTest : public SecondCopy, public testing::WithParamInterface<Editor> {};

TEST_P(SecondCopyBusyTest, ASaveWhileTheOtherCopyWritesSaysSoAndKeepsTheText)
{
    const Editor editor = GetParam();
    seed(editor);
    openAndType(editor, QStringLiteral(" A-one"));
    holdWriteLockInSecondCopy();
    hook_.messages.clear();

    pressCtrlS();

    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString message = hook_.messages[0].prompt;
    EXPECT_TRUE(message.contains(QStringLiteral("Another copy of Quillory is writing"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("try again"))) << message.toStdString();
    EXPECT_FALSE(message.contains(clsErrors::GetErrorDescription(6))) << message.toStdString();
    EXPECT_EQ(boxOf(editor)->Text().trimmed(), QStringLiteral("Stored A-one"));
    EXPECT_EQ(stored(editor), QStringList{QStringLiteral("Stored")});

    endSecondCopy();
    hook_.messages.clear();
    pressCtrlS();
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(stored(editor), QStringList{QStringLiteral("Stored A-one")});
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, SecondCopyBusyTest, testing::ValuesIn(kEveryEditor),
                         [](const testing::TestParamInfo<Editor>& info) { return std::string(nameOf(info.param)); });

// Lock Now with a text the other copy changed: the lock's save cannot ask
// and fails; Retry asks which text to keep, and the lock goes on.
class SecondCopyLockNowTest : public SecondCopy, public testing::WithParamInterface<Editor> {};

TEST_P(SecondCopyLockNowTest, RetryAsksWhichTextToKeep)
{
    const Editor editor = GetParam();
    gSecurityOptions->LatchPassbackRequired(false);
    seed(editor);
    openAndType(editor, QStringLiteral(" A-one"));
    inSecondCopy(editor, QStringLiteral(" B-one"));
    hook_.messages.clear();
    hook_.answers = {ui::vbRetry, ui::vbYes};

    main->activateWindow();
    QTest::keyClick(main, Qt::Key_L, Qt::ControlModifier);

    ASSERT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages[0].style & 0xF, ui::vbRetryCancel);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("changed by another copy")))
        << hook_.messages[0].prompt.toStdString();
    EXPECT_EQ(hook_.messages[1].style & 0xF, ui::vbYesNo);
    EXPECT_TRUE(hook_.messages[1].prompt.contains(QStringLiteral("Choose Yes to keep your text")))
        << hook_.messages[1].prompt.toStdString();
    EXPECT_TRUE(clsLatchkeep::IsLocked());
    EXPECT_EQ(stored(editor), QStringList{QStringLiteral("Stored A-one")});
    ASSERT_EQ(recoveryFiles().size(), 1);
    EXPECT_TRUE(recovered().contains(QStringLiteral("Stored B-one"))) << recovered().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, SecondCopyLockNowTest, testing::ValuesIn(kEveryEditor),
                         [](const testing::TestParamInfo<Editor>& info) { return std::string(nameOf(info.param)); });

} // namespace
