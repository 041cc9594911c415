#include "EditBotFixture.h"

#include "platform/ui/OleColor.h"

namespace {

// The templates manager binds its controller the other way round: the bar
// first, then the box; it greys the box and refreshes the tools, and it
// loads its list layout and fills the combos without the set-up.
class EditBotTemplatesManagerHostTest : public EditBotFixture {
protected:
    void bind() override
    {
        bot->abEdit(bar);
        bot->rtfEdit(box);
        bot->CanEdit(false);
        bot->UpdateTools();
        showLayout(QStringLiteral("d_lists.tb"));
    }

    void showLayout(const QString& file)
    {
        bar->LoadLayout(QStringLiteral(QUILLORY_SOURCE_DIR "/dist/Bin/Default/") + file);
        bot->RefreshDropDowns();
    }
};

} // namespace

TEST_F(EditBotTemplatesManagerHostTest, TheBarBoundBeforeTheBoxEditsATemplateOnceOneIsShown)
{
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->BackColor(), ui::kSystemButtonFace);

    // A template is shown: the box opens and the full bar formats it.
    box->SetText(QStringLiteral("Gratitude list"));
    bot->CanEdit(true);
    bot->IsDirty(false);
    showLayout(QStringLiteral("lists.tb"));
    EXPECT_TRUE(box->isEnabled());
    box->setFocus();
    select(0, 9);
    click(QStringLiteral("mnuBold"));
    EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
    EXPECT_TRUE(tool("mnuBold")->Checked());
    EXPECT_TRUE(bot->IsDirty());

    select(14, 0);
    QTest::keyClicks(box, QStringLiteral(" for today"));
    EXPECT_EQ(box->Text(), QStringLiteral("Gratitude list for today"));
    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text(), QStringLiteral("Gratitude list for toda"));
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
}
