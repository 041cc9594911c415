#include "exchange/clsPrint.h"
#include "exchange/frmPrintSetup.h"
#include "support/DiaryEditorFixture.h"

#include <QRadioButton>

namespace {

// The set-up shown over the daily diary of the real main window.
class PrintSetupDiaryTest : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        gPrint = std::make_unique<clsPrint>();
    }

    void TearDown() override
    {
        if (auto* setup = ui::loadedInstance<frmPrintSetup>()) setup->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gPrint.reset();
        DiaryEditorFixture::TearDown();
    }

    // Shows the set-up; the user clicks `pick` (-1: nothing) and OK. Gives
    // the output option checked when it was shown.
    int showAndPick(int pick)
    {
        int shown = -1;
        hook_.modalScripts[QStringLiteral("frmPrintSetup")] = [&](ui::Form& form) {
            auto& d = static_cast<frmPrintSetup&>(form);
            const bool daily = gConductor->CurrentFunction() == 1;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(d.optOutput[i]->isEnabled(), daily || i == 0) << i;
                if (d.optOutput[i]->isChecked()) shown = i;
            }
            if (pick >= 0)
                QTest::mouseClick(d.optOutput[pick], Qt::LeftButton, {}, QPoint(6, d.optOutput[pick]->height() / 2));
            QTest::mouseClick(d.cmdAction[frmPrintSetup::ActionOK], Qt::LeftButton);
        };
        ui::defaultInstance<frmPrintSetup>().Show(ui::vbModal);
        return shown;
    }
};

} // namespace

// From the daily diary the set-up preselects "Selection" while a day is
// open and "All Entries" when none is, over what the user chose before;
// coming from another panel it starts from "Selection" either way.
TEST_F(PrintSetupDiaryTest, TheDailyDiaryPreselectsByItsOpenEntry)
{
    change(2, daily);
    ASSERT_TRUE(gEditDiary->OpenEntryIs());
    EXPECT_EQ(showAndPick(1), 0);
    EXPECT_EQ(showAndPick(2), 0) << "a day is open: the selection";

    closeEntry();
    ASSERT_FALSE(gEditDiary->OpenEntryIs());
    EXPECT_EQ(showAndPick(0), 1) << "no day open: all entries";
    EXPECT_EQ(showAndPick(-1), 1);

    // Another panel's set-up in between: back to the selection once.
    change(6);
    EXPECT_EQ(showAndPick(-1), 0);
    change(2, daily);
    ASSERT_FALSE(gEditDiary->OpenEntryIs());
    EXPECT_EQ(showAndPick(-1), 0) << "the panel changed since the last showing";
    EXPECT_EQ(showAndPick(-1), 1);
}
