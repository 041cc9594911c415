/*
 * Opens the program's forms one at a time under a fixed font and locale, collects the texts that
 * ui::clippedTexts reports, and checks that the window's frame lies inside the screen area.
 * FormTextsFitTest takes its forms from a table of opener functions, and the message box test
 * borrows the same fixture and its offenders() helper. Font and locale belong to the whole
 * process, so they are set before the main window fixture starts and put back after it ends. The
 * print preview test adds a print object to that fixture and makes its checks from a script that
 * runs while the preview is shown modally.
 */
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
#include "exchange/clsPrint.h"
#include "exchange/frmFind.h"
#include "exchange/frmImportExport.h"
#include "exchange/frmPrintPreview.h"
#include "exchange/frmPrintSetup.h"
#include "exchange/frmSearch.h"
#include "exchange/frmTemplates.h"
#ifdef QUILLORY_HAS_IMPORTTOOL
#include "importtool/frmWizard.h"
#endif
#include "panels/frmContact.h"
#include "panels/frmNewCustom.h"
#include "panels/frmNewGoal.h"
#include "panels/frmNewSafe.h"
#include "panels/frmNotes.h"
#include "periphery/frmAbout.h"
#include "periphery/frmCustomizePlumeToday.h"
#include "periphery/frmOptions.h"
#include "periphery/frmReader.h"
#include "platform/print/PrintEngine.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextFit.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QGraphicsView>
#include <QLocale>
#include <QMessageBox>
#include <QScrollBar>
#include <functional>
#include <string>

namespace {

// Every window of the program, shown at the desktop's usual font (DejaVu
// Sans 10 pt at 96 dpi) and with dates in the plain locale's short form
// ("13 Dec 2026", wider than most): no label, button, box, date field, icon
// text, tab, column caption or window title may be wider than its place. A
// failure lists every clipped text of the window.
struct Window {
    const char* name;
    // A function rather than a form, because kWindows is built before main() runs, when no
    // QApplication exists yet. The form is created only when the test calls this, after SetUp.
    std::function<ui::Form&()> open;
};

// The form type is fixed by T, so the lambda captures nothing. The name is passed as text because
// it also becomes the test's name; it must be unique in the table and hold only letters, digits
// and underscores.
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
#ifdef QUILLORY_HAS_IMPORTTOOL
    window<frmWizard>("frmWizard"),
#endif
};

class FormTextsFitTest : public MainWindowFixture, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override
    {
        // Read before the next line replaces it, for TearDown to put back.
        before_ = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        // A default-constructed QLocale is the current default locale, so this keeps the one that
        // the next line replaces.
        locale_ = QLocale();
        QLocale::setDefault(QLocale::c());
        // Runs after the font and locale are set, so that whatever it creates already starts with
        // them.
        MainWindowFixture::SetUp();
        useTheNormalStyle();
    }
    void TearDown() override
    {
        // The import wizard's unload ends the tool's services, which the
        // fixture ends itself.
#ifdef QUILLORY_HAS_IMPORTTOOL
        delete ui::loadedInstance<frmWizard>();
#endif
        unloadOtherForms();
        MainWindowFixture::TearDown();
        // Released only after the base teardown, so the styles stay available while that runs.
        gTextStyles.reset();
        // Later tests in the same process would otherwise inherit this test's font and locale.
        QApplication::setFont(before_);
        QLocale::setDefault(locale_);
    }

    // The texts of the window that do not fit, one line each.
    static QStringList offenders(QWidget* window)
    {
        // Takes a plain QWidget because the message boxes, which are no ui::Form, are checked
        // through it too.
        QStringList lines;
        for (const ui::ClippedText& clipped : ui::clippedTexts(window)) lines << ui::describe(clipped);
        return lines;
    }

private:
    QFont before_;
    QLocale locale_;
};

TEST_P(FormTextsFitTest, NoTextIsWiderThanItsPlace)
{
    // Qt quietly substitutes another family when the wanted one is not installed. QFontInfo tells
    // the family really used, where QFont would only repeat the request, so the test stops here
    // instead of measuring other widths.
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
    ui::Form& form = GetParam().open();
    form.Show();
    // Lets the pending show, resize and layout events run, so that the texts are measured at their
    // final places.
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.isVisible());
    const QStringList clipped = offenders(&form);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
    // The window is whole on the screen.
    const QRect frame = form.frameGeometry();
    // The frame includes the title bar and borders. Touching the screen's edge still passes: in an
    // area 1000 px wide, a frame at x 700 may be 300 px wide but not 301.
    EXPECT_TRUE(ui::screenArea(&form).contains(frame))
        << "at " << frame.x() << "," << frame.y() << ", " << frame.width() << " x " << frame.height();
}

// The lambda gives each case its form's name, as in NoTextIsWiderThanItsPlace/frmLogin, so that
// one form can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(EveryWindow, FormTextsFitTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

using MessageBoxesFitTest = FormTextsFitTest;

// The message boxes show their titles whole in the window manager's title
// bar beside its icon and buttons, and their texts and buttons whole.
TEST_F(MessageBoxesFitTest, TitlesAndTextsFit)
{
    struct Box {
        const char* prompt;
        int style;
        const char* title;
    };
    // The last case puts a three-letter prompt under a title of 69 characters, so the prompt alone
    // would leave the box far too narrow for its title.
    const Box boxes[] = {
        {"Incorrect Password!", ui::vbCritical | ui::vbOKOnly, "Incorrect Password"},
        {"Are you sure you want to delete the selected item(s)?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2,
         "Confirm Deletion"},
        {"Import has completed successfully.", ui::vbInformation | ui::vbOKOnly, "Success!"},
        {"Yes", ui::vbYesNoCancel, "A title much longer than the short question asked in the box below it"},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.title);
        QMessageBox* box = ui::newMessageBox(QString::fromUtf8(b.prompt), b.style, QString::fromUtf8(b.title), main);
        // show() returns at once where exec() would wait for an answer.
        box->show();
        QCoreApplication::processEvents();
        const QStringList clipped = offenders(box);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(ui::screenArea(box).contains(box->frameGeometry()));
        // Deleted before the next box opens, which also takes it off its parent. The checks above
        // are EXPECTs, so a failure still gets here.
        delete box;
    }
}

// Inherits the parameterised fixture for its font, locale and cleanup only. Its tests are TEST_F,
// which have no parameter, so they must not call GetParam().
class PrintPreviewFitTest : public FormTextsFitTest {
protected:
    void SetUp() override
    {
        FormTextsFitTest::SetUp();
        gPrint = std::make_unique<clsPrint>();
    }
    void TearDown() override
    {
        if (auto* preview = ui::loadedInstance<frmPrintPreview>()) preview->Unload();
        // Objects waiting in deleteLater() are destroyed here, while gPrint still exists; without
        // this they could outlive it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gPrint.reset();
        FormTextsFitTest::TearDown();
    }
};

// Print Preview opens wide enough for its page at the zoom it opens with,
// and whole on the screen.
TEST_F(PrintPreviewFitTest, OpensAsWideAsItsPage)
{
    // Proves that the script ran. An ASSERT inside the lambda leaves only the lambda, and a script
    // never called would otherwise pass unnoticed.
    bool looked = false;
    hook_.modalScripts[QStringLiteral("frmPrintPreview")] = [&](ui::Form& preview) {
        looked = true;
        QCoreApplication::processEvents();
        auto* view = preview.findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        // An empty scene needs no scrolling and would pass the width check below without showing
        // anything.
        ASSERT_FALSE(view->sceneRect().isEmpty()) << "the page is laid out";
        const QScrollBar* across = view->horizontalScrollBar();
        // The scroll range is the part of the scene that does not fit across, so equal ends mean
        // that the full width is visible.
        EXPECT_EQ(across->maximum(), across->minimum()) << "the page is " << across->maximum() << " px wider than the view";
        const QRect frame = preview.frameGeometry();
        EXPECT_TRUE(ui::screenArea(&preview).contains(frame))
            << "at " << frame.x() << "," << frame.y() << ", " << frame.width() << " x " << frame.height();
    };
    // A page of text made for the preview, shown as a print job shows it.
    frmPrintPreview& preview = ui::defaultInstance<frmPrintPreview>();
    print::PrintEngine& engine = gPrint->Engine();
    // Preview mode is chosen before the document starts, and the document is ended before the
    // preview is initialised from it.
    engine.SetPreview(true);
    engine.StartDoc();
    engine.AddText(QStringLiteral("A day by the sea."));
    engine.EndDoc();
    preview.InitializePreview();
    preview.Show(ui::vbModal);
    EXPECT_TRUE(looked);
}

} // namespace
