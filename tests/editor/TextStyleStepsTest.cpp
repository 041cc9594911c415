#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "editor/TextStyleSteps.h"
#include "editor/clsTextStyles.h"
#include "platform/ui/RichTextBox.h"
#include "support/AccountFixture.h"

#include <functional>
#include <vector>

namespace {

constexpr qint32 kBackColor = 0xE0F0FF;

// A caller's handling that notes the number of each failing step and goes on.
TextStyleSteps::StepRunner noting(std::vector<long>& failures)
{
    return [&failures](const std::function<void()>& step) {
        try {
            step();
        } catch (const NumberedError& e) {
            failures.push_back(e.number());
        }
    };
}

clsTextStyle styleOfSize(qint16 size)
{
    clsTextStyle s;
    s.FontName = QStringLiteral("DejaVu Serif");
    s.FontSize = size;
    s.FontColor = 0x0000C0;
    s.FontBold = true;
    s.FontItalics = true;
    s.FontAlign = 2;
    s.SelIndent = 720;
    return s;
}

using TextStyleStepsTest = AccountFixture;

} // namespace

// A failing step is handed to the caller's handling and the steps after it
// still run: a style without a size fails both size steps and nothing else.
TEST_F(TextStyleStepsTest, AFailingStepDoesNotStopTheNext)
{
    gUserOptions->DefaultBackColor(kBackColor);
    ui::RichTextBox box;
    const QFont before = box.Font();
    std::vector<long> failures;
    TextStyleSteps::Apply(box, styleOfSize(0), {.run = noting(failures), .backColor = true, .indent = true});

    EXPECT_EQ(failures, (std::vector<long>{380, 380}));
    EXPECT_EQ(box.Font().family(), "DejaVu Serif");
    EXPECT_EQ(box.Font().pointSizeF(), before.pointSizeF());
    EXPECT_EQ(box.SelFontName(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(box.SelColor(), 0x0000C0);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelItalic(), true);
    EXPECT_EQ(box.SelAlignment(), 2);
    EXPECT_EQ(box.SelIndent(), 720);
    EXPECT_EQ(box.BackColor(), kBackColor);
}

// By name, every step that needs the style fails on its own when the account
// has no such style (or no styles at all), and the back colour is set all the
// same; back colour and indent are taken only when asked for.
TEST_F(TextStyleStepsTest, AMissingStyleFailsEachOfItsStepsAndLeavesTheRest)
{
    struct Case {
        const char* label;
        bool loaded;
        bool backColor;
        bool indent;
        std::vector<long> failures;
        qint32 backColorAfter;
    };
    const Case cases[] = {
        {"no style of that name", true, true, false, std::vector<long>(11, 5), kBackColor},
        {"no styles loaded", false, true, true, std::vector<long>(12, 91), kBackColor},
        {"without back colour", true, false, true, std::vector<long>(12, 5), ui::RichTextBox().BackColor()},
    };
    gUserOptions->DefaultBackColor(kBackColor);
    for (const Case& c : cases) {
        std::vector<long> failures;
        gTextStyles.reset();
        if (c.loaded) {
            gTextStyles = std::make_shared<clsTextStyles>();
            gTextStyles->Add(false, 0, false, false, false, true, 0xFF, 30, QStringLiteral("DejaVu Serif"), 1,
                             QStringLiteral("Heading"), 0, false, QStringLiteral("Heading"));
        }
        ui::RichTextBox box;
        TextStyleSteps::Apply(box, QStringLiteral("Normal"),
                              {.run = noting(failures), .backColor = c.backColor, .indent = c.indent});
        EXPECT_EQ(failures, c.failures) << c.label;
        EXPECT_EQ(box.BackColor(), c.backColorAfter) << c.label;
        EXPECT_NE(box.Font().family(), "DejaVu Serif") << c.label;
    }
    gTextStyles.reset();
}

// A caller whose handling lets a failure through ends its set-up there.
TEST_F(TextStyleStepsTest, AFailureLetThroughEndsTheSteps)
{
    ui::RichTextBox box;
    const auto color = box.SelColor();
    const auto bold = box.SelBold();
    EXPECT_THROW(TextStyleSteps::Apply(box, styleOfSize(0), {.run = [](const std::function<void()>& step) { step(); }}),
                 NumberedError);
    EXPECT_EQ(box.Font().family(), "DejaVu Serif");
    EXPECT_EQ(box.SelColor(), color);
    EXPECT_EQ(box.SelBold(), bold);
}
