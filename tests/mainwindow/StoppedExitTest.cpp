// File > Exit with the database and the program folder both unwritable: the
// day cannot be saved, the user closes anyway, the text cannot be kept in a
// recovery file either, and the box says that nothing was closed. The
// program is then as it was before the exit: the main window with the text,
// and no window of the exit's work left on the screen.
#include "core/frmProgress.h"
#include "support/FreshAccountFixture.h"
#include "support/Unchangeable.h"
#include "support/WriteRefused.h"

#include <QPointer>
#include <optional>

namespace {

const QString kSaved = QStringLiteral("Saved before.");
const QString kTyped = QStringLiteral(" Typed before the exit.");

// Whether the progress window shows on the screen.
bool progressShown()
{
    const frmProgress* progress = ui::loadedInstance<frmProgress>();
    return progress && progress->isVisible();
}

class StoppedExit : public FreshAccount, public testing::WithParamInterface<WriteRefusalCase> {
protected:
    void TearDown() override
    {
        folderMark_.reset();
        refused_.reset();
        if (auto* progress = ui::loadedInstance<frmProgress>()) progress->Unload();
        FreshAccount::TearDown();
    }

    std::optional<WriteRefused> refused_;
    std::optional<Unchangeable> folderMark_;
};

TEST_P(StoppedExit, LeavesNoProgressWindowOnTheScreen)
{
    ASSERT_EQ(typeTodayAndSave(kSaved), kSaved);
    QTest::keyClicks(main->txtDiary, kTyped);
    refused_.emplace(GetParam().refusal);
    folderMark_.emplace(folder_);
    if (!refused_->holds() || !folderMark_->marked())
        GTEST_SKIP() << "the database or the program folder cannot be marked unchangeable here";

    // The hook closes the failed save's box with Cancel ("close anyway") and
    // the box that nothing was kept with OK.
    std::vector<bool> shownAtTheBoxes;
    for (int box = 0; box < 2; ++box)
        hook.whileDialogOpen.push_back([&] { shownAtTheBoxes.push_back(progressShown()); });
    QPointer<frmContainer> window = main;
    ASSERT_TRUE(exitWithTheMouse(*main));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();

    ASSERT_TRUE(window) << "the exit closed the program: " << lastMessages().toStdString();
    ASSERT_EQ(hook.messages.size(), 2u) << lastMessages().toStdString();
    EXPECT_TRUE(hook.messages[0].prompt.contains(QLatin1String("could not be saved")))
        << hook.messages[0].prompt.toStdString();
    EXPECT_TRUE(hook.messages[1].prompt.contains(QLatin1String("Nothing was closed")))
        << hook.messages[1].prompt.toStdString();
    EXPECT_EQ(shownAtTheBoxes, (std::vector<bool>{false, false})) << "the progress window stood over the boxes";
    EXPECT_FALSE(progressShown()) << "the progress window was left on the screen";
    EXPECT_TRUE(main->txtDiary->Text().contains(kSaved + kTyped)) << main->txtDiary->Text().toStdString();
    EXPECT_TRUE(main->isVisible());
}

INSTANTIATE_TEST_SUITE_P(EveryRefusal, StoppedExit, testing::ValuesIn(kWriteRefusals),
                         [](const testing::TestParamInfo<WriteRefusalCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
