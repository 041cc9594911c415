/*
 * Checks what the rich text box of frmRTF starts with when the form loads: the values of the style
 * "Normal" in gTextStyles and the back colour of gUserOptions. Each test fills those globals first
 * and then asks ui::defaultInstance for the form, which loads it once and hands back the same one
 * until it is unloaded. A style set later is therefore not seen before an unload and a new load.
 * The last test turns rich text into plain text with the box.
 */
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "editor/clsTextStyles.h"
#include "editor/frmRTF.h"
#include "platform/ui/RichTextBox.h"
#include "support/AccountFixture.h"

#include <QCoreApplication>
#include <functional>
#include <vector>

namespace {

class RtfFormTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        gUserOptions->DefaultBackColor(0xE0F0FF);
    }
    void TearDown() override
    {
        gTextStyles.reset();
        AccountFixture::TearDown();
    }

    // A collection holding only "Normal" with these values.
    static void setNormal(const QString& font, qint16 size, bool bold, qint16 align, bool bullet)
    {
        // A new collection replaces the old one, so repeated calls do not pile up styles and
        // Count() stays 1.
        gTextStyles = std::make_shared<clsTextStyles>();
        gTextStyles->Add(bullet, align, true, true, true, bold, 0x0000C0, size, font, 1, QStringLiteral("Normal"),
                         720, true, QStringLiteral("Normal"));
    }
    static void unload(frmRTF& form)
    {
        form.Unload();
        // Deferred deletions wait for an event loop, which does not run here, so they are carried
        // out now. The caller's reference must not be used afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(RtfFormTest, AFreshFormStartsInTheAccountsNormalStyle)
{
    setNormal(QStringLiteral("DejaVu Serif"), 14, true, 2, true);
    ui::RichTextBox& box = *ui::defaultInstance<frmRTF>().rtfUse;

    EXPECT_EQ(box.Font().family(), "DejaVu Serif");
    EXPECT_EQ(box.Font().pointSizeF(), 14.0);
    EXPECT_EQ(box.SelFontName(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(box.SelFontSize(), 14.0);
    EXPECT_EQ(box.SelColor(), 0x0000C0);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelItalic(), true);
    EXPECT_EQ(box.SelUnderline(), true);
    EXPECT_EQ(box.SelStrikeThru(), true);
    EXPECT_EQ(box.SelBullet(), true);
    EXPECT_EQ(box.SelAlignment(), 2);
    EXPECT_EQ(box.BackColor(), 0xE0F0FF);
    // Indent and protection are not part of the start.
    EXPECT_EQ(box.SelIndent(), 0);
    EXPECT_EQ(box.SelProtected(), false);
    EXPECT_FALSE(box.isVisible());

    // What is typed first is in that style.
    box.SetSelText(QStringLiteral("first"));
    // Selecting the five typed letters makes the checks read the format of the text itself, not
    // the one waiting at the caret.
    box.SetSelStart(0);
    box.SetSelLength(5);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelFontSize(), 14.0);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).isEmpty());
}

TEST_F(RtfFormTest, AChangedNormalStyleReachesOnlyTheNextLoad)
{
    setNormal(QStringLiteral("DejaVu Sans"), 10, false, 0, false);
    frmRTF& first = ui::defaultInstance<frmRTF>();
    first.rtfUse->SetText(QStringLiteral("left over"));

    setNormal(QStringLiteral("DejaVu Serif"), 18, true, 1, false);
    // Still loaded: the same window, with its content and old style.
    frmRTF& again = ui::defaultInstance<frmRTF>();
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.rtfUse->Text(), "left over");
    EXPECT_EQ(again.rtfUse->Font().pointSizeF(), 10.0);

    // first and again are the same form, so neither may be used from here on.
    unload(again);
    EXPECT_EQ(ui::loadedInstance<frmRTF>(), nullptr);
    frmRTF& fresh = ui::defaultInstance<frmRTF>();
    EXPECT_TRUE(fresh.rtfUse->Text().isEmpty());
    EXPECT_EQ(fresh.rtfUse->Font().family(), "DejaVu Serif");
    EXPECT_EQ(fresh.rtfUse->SelFontSize(), 18.0);
    EXPECT_EQ(fresh.rtfUse->SelBold(), true);
    EXPECT_EQ(fresh.rtfUse->SelAlignment(), 1);
}

TEST_F(RtfFormTest, WithoutNormalOnlyTheBackColourIsSetAndNothingIsReported)
{
    struct Case {
        const char* label;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"no styles loaded", [] { gTextStyles.reset(); }},
        {"no style Normal",
         [] {
             gTextStyles = std::make_shared<clsTextStyles>();
             // Bold and alignment 2 contradict the checks below, so a style taken by its position
             // instead of its name would fail them.
             gTextStyles->Add(true, 2, true, true, true, true, 0xFF, 30, QStringLiteral("DejaVu Serif"), 1,
                              QStringLiteral("Heading"), 0, false, QStringLiteral("Heading"));
         }},
        {"Normal without a size", [] { setNormal(QStringLiteral("DejaVu Serif"), 0, true, 2, true); }},
    };
    const QFont designed = ui::RichTextBox().Font();
    for (const Case& c : cases) {
        c.prepare();
        frmRTF& form = ui::defaultInstance<frmRTF>();
        EXPECT_EQ(form.rtfUse->BackColor(), 0xE0F0FF) << c.label;
        EXPECT_NE(form.rtfUse->SelFontSize(), 0.0) << c.label;
        // Only the third case gets in: with no styles loaded the pointer is null and the condition
        // stops there, and the second case also holds one style, but it is named "Heading". Item
        // counts from 1.
        if (gTextStyles && gTextStyles->Count() == 1 && gTextStyles->Item(1)->StyleName == "Normal") {
            // The steps that do not need the size still run.
            EXPECT_EQ(form.rtfUse->SelBold(), true) << c.label;
            EXPECT_EQ(form.rtfUse->SelAlignment(), 2) << c.label;
            EXPECT_EQ(form.rtfUse->Font().pointSizeF(), designed.pointSizeF()) << c.label;
        } else {
            EXPECT_EQ(form.rtfUse->Font().family(), designed.family()) << c.label;
            EXPECT_EQ(form.rtfUse->SelBold(), false) << c.label;
            EXPECT_EQ(form.rtfUse->SelAlignment(), 0) << c.label;
        }
        // Without this the next round would get the form still loaded, with the values of the case
        // before.
        unload(form);
    }
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).isEmpty());
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(RtfFormTest, PlainTextIsExactlyThatOfTheRichTextLastSet)
{
    setNormal(QStringLiteral("DejaVu Sans"), 10, false, 0, false);
    frmRTF& form = ui::defaultInstance<frmRTF>();
    // Text left by an earlier use must vanish with the next SetTextRTF, not stay in front of it.
    form.rtfUse->SetText(QStringLiteral("an earlier caller's text\r\nover two lines"));
    form.rtfUse->SetTextRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b bold} world\\par}"));
    EXPECT_EQ(form.rtfUse->Text().trimmed(), "Hello bold world");

    // Formatting with an empty paragraph has no text, so anything left after trimming would come
    // from the rich text set before.
    form.rtfUse->SetTextRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b\\par}"));
    EXPECT_TRUE(form.rtfUse->Text().trimmed().isEmpty());
}
