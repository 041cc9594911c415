#include "accounts/frmHidden.h"
#include "accounts/frmLogin.h"
#include "accounts/frmNewAccount.h"
#include "accounts/frmPassword.h"
#include "accounts/frmSplash.h"
#include "core/frmAddRTF.h"
#include "core/frmAni.h"
#include "core/frmProgress.h"
#include "diary/frmCalendar.h"
#include "diary/frmDiaryMgr.h"
#include "diary/frmNewDiary.h"
#include "editor/clsTextStyles.h"
#include "editor/frmAddNet.h"
#include "editor/frmAutoCorrect.h"
#include "editor/frmEditStyles.h"
#include "editor/frmFont.h"
#include "editor/frmJump.h"
#include "editor/frmOE.h"
#include "editor/frmRTF.h"
#include "editor/frmSpellPopup.h"
#include "editor/frmSymbols.h"
#include "exchange/frmFind.h"
#include "exchange/frmImportExport.h"
#include "exchange/frmPrintPreview.h"
#include "exchange/frmPrintSetup.h"
#include "exchange/frmSearch.h"
#include "exchange/frmTemplates.h"
#include "panels/frmContact.h"
#include "panels/frmNewCustom.h"
#include "panels/frmNewGoal.h"
#include "panels/frmNewSafe.h"
#include "panels/frmNotes.h"
#include "periphery/frmAbout.h"
#include "periphery/frmCustomizePlumeToday.h"
#include "periphery/frmOptions.h"
#include "periphery/frmReader.h"
#include "platform/ui/TextFit.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <functional>
#include <string>

namespace {

// Every window of the program, shown at the desktop's usual font (DejaVu
// Sans 10 pt at 96 dpi): no label, button, box, tab or column caption may be
// wider than its place. A failure lists every clipped text of the window.
struct Window {
    const char* name;
    std::function<ui::Form&()> open;
};

template <class T>
Window window(const char* name)
{
    return {name, []() -> ui::Form& { return ui::defaultInstance<T>(); }};
}

const Window kWindows[] = {
    window<frmContainer>("frmContainer"),
    window<frmLogin>("frmLogin"),
    window<frmPassword>("frmPassword"),
    window<frmNewAccount>("frmNewAccount"),
    window<frmHidden>("frmHidden"),
    window<frmSplash>("frmSplash"),
    window<frmAddRTF>("frmAddRTF"),
    window<frmAni>("frmAni"),
    window<frmProgress>("frmProgress"),
    window<frmCalendar>("frmCalendar"),
    window<frmDiaryMgr>("frmDiaryMgr"),
    window<frmNewDiary>("frmNewDiary"),
    window<frmAddNet>("frmAddNet"),
    window<frmAutoCorrect>("frmAutoCorrect"),
    window<frmEditStyles>("frmEditStyles"),
    window<frmFont>("frmFont"),
    window<frmJump>("frmJump"),
    window<frmOE>("frmOE"),
    window<frmRTF>("frmRTF"),
    window<frmSpellPopup>("frmSpellPopup"),
    window<frmSymbols>("frmSymbols"),
    window<frmFind>("frmFind"),
    window<frmImportExport>("frmImportExport"),
    window<frmPrintPreview>("frmPrintPreview"),
    window<frmPrintSetup>("frmPrintSetup"),
    window<frmSearch>("frmSearch"),
    window<frmTemplates>("frmTemplates"),
    window<frmContact>("frmContact"),
    window<frmNewCustom>("frmNewCustom"),
    window<frmNewGoal>("frmNewGoal"),
    window<frmNewSafe>("frmNewSafe"),
    window<frmNotes>("frmNotes"),
    window<frmAbout>("frmAbout"),
    window<frmCustomizePlumeToday>("frmCustomizePlumeToday"),
    window<frmOptions>("frmOptions"),
    window<frmReader>("frmReader"),
};

class FormTextsFitTest : public MainWindowFixture, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override
    {
        before_ = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        MainWindowFixture::SetUp();
        gTextStyles = std::make_shared<clsTextStyles>();
        gTextStyles->Add(false, 0, false, false, false, false, 0, 12, QStringLiteral("Arial"), 1,
                         QStringLiteral("Normal"), 0, false, QStringLiteral("Normal"));
    }
    void TearDown() override
    {
        for (ui::Form* form : ui::LoadedForms())
            if (form != main) form->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowFixture::TearDown();
        gTextStyles.reset();
        QApplication::setFont(before_);
    }

private:
    QFont before_;
};

TEST_P(FormTextsFitTest, NoTextIsWiderThanItsPlace)
{
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
    ui::Form& form = GetParam().open();
    form.Show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.isVisible());
    QStringList offenders;
    for (const ui::ClippedText& clipped : ui::clippedTexts(&form)) offenders << ui::describe(clipped);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FormTextsFitTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace
