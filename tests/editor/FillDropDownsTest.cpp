/*
 * Checks the code that fills drop-downs and lists with days, hours, months, years, font sizes and
 * font names. The fixture sets up a command bar with a size combo and a font combo, and each test
 * calls a filler and compares the items it finds, in order, with an expected list. The font tests
 * share one global list of names, which must be built or assigned before the font combo can be
 * filled. Several tests also read the error log, since a filler that fails reports there.
 */
#include "core/modGen.h"
#include "editor/clsFillDropDowns.h"
#include "editor/frmFont.h"
#include "editor/modFonts.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "support/AccountFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QListWidget>
#include <algorithm>
#include <functional>

namespace {

// Both ends are included, so numbers(0, 23) gives 24 items; a first above last gives an empty
// list.
QStringList numbers(int first, int last)
{
    QStringList list;
    for (int n = first; n <= last; ++n) list << QString::number(n);
    return list;
}

QStringList itemsOf(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

QStringList itemsOf(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
    return items;
}

// The comparison is a strict "less", so names differing only in case count as equal and may stand
// in either order: "alpha", "Alpha" passes and so does "Alpha", "alpha".
bool sortedWithoutCase(const QStringList& names)
{
    return std::is_sorted(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

class FillDropDownsTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The font list is a global that outlives a test, so it is emptied here and again in
        // TearDown; a list left set would be taken as already built by the next test.
        modFonts::gFontList.reset();
        sizes = bar.AddTool(QStringLiteral("cboSizes"));
        sizes->MakeCombo(ui::CommandBarTool::ComboStyle::Editable);
        fonts = bar.AddTool(QStringLiteral("cboFonts"));
        fonts->MakeCombo(ui::CommandBarTool::ComboStyle::ListOnly);
        filler.SetabBar(&bar);
    }
    void TearDown() override
    {
        modFonts::gFontList.reset();
        AccountFixture::TearDown();
    }

    // Declared before the filler, so it is destroyed after it and the pointer handed to SetabBar
    // stays valid for the filler's whole life.
    ui::CommandBar bar;
    ui::CommandBarTool* sizes = nullptr;
    ui::CommandBarTool* fonts = nullptr;
    clsFillDropDowns filler;
};

} // namespace

TEST_F(FillDropDownsTest, FixedListsAddTheirItemsToEveryKindOfTarget)
{
    // Binds one filler call with its arguments, leaving only the target open, so the same case can
    // run against a combo box, a list widget and a bar tool.
    struct Case {
        const char* label;
        std::function<void(const ListTarget&)> fill;
        QStringList expected;
    };
    // Year ranges include both ends: 1899 to 2299 is 401 items and 2005 to 2005 is one, while 2010
    // to 2005 adds nothing.
    const std::vector<Case> cases = {
        {"days", [&](const ListTarget& t) { filler.DoDays(t); },
         {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}},
        {"hours", [&](const ListTarget& t) { filler.DoHours(t); }, numbers(0, 23)},
        {"minutes", [&](const ListTarget& t) { filler.DoMinutes(t); }, numbers(0, 59)},
        {"month numbers", [&](const ListTarget& t) { filler.DoMonths(t, false); }, numbers(1, 12)},
        {"month names", [&](const ListTarget& t) { filler.DoMonths(t, true); },
         {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"}},
        {"years ascending", [&](const ListTarget& t) { filler.DoYears(2003, 2006, t); }, numbers(2003, 2006)},
        {"a single year", [&](const ListTarget& t) { filler.DoYears(2005, 2005, t); }, {"2005"}},
        {"years backwards", [&](const ListTarget& t) { filler.DoYears(2010, 2005, t); }, {}},
        {"the calendar's years", [&](const ListTarget& t) { filler.DoYears(1899, 2299, t); }, numbers(1899, 2299)},
    };
    for (const Case& c : cases) {
        // Each filler adds to what is there: the first item stays.
        QComboBox combo;
        combo.addItem(QStringLiteral("kept"));
        c.fill(&combo);
        EXPECT_EQ(itemsOf(combo), QStringList{"kept"} + c.expected) << c.label;

        QListWidget list;
        c.fill(&list);
        EXPECT_EQ(itemsOf(list), c.expected) << c.label;

        // The tool is made anew for each case and removed at the end of the pass, so the name is
        // free again and no items carry over.
        ui::CommandBarTool* tool = bar.AddTool(QStringLiteral("cboTarget"));
        tool->MakeCombo(ui::CommandBarTool::ComboStyle::ListOnly);
        c.fill(tool);
        EXPECT_EQ(tool->List(), c.expected) << c.label;
        bar.RemoveTool(QStringLiteral("cboTarget"));
    }
    // The backwards year range counts as an empty request, not as an error to log.
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).isEmpty());
}

TEST_F(FillDropDownsTest, FontSizesGoToTheBarsSizeComboEachTimeTheyAreAsked)
{
    const QStringList usual = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                               "20", "22", "24", "26", "28", "36", "48", "72"};
    filler.AddFontSizes();
    EXPECT_EQ(sizes->List(), usual);
    filler.AddFontSizes();
    // The second call appends without clearing: 16 sizes become 32.
    EXPECT_EQ(sizes->List(), usual + usual);

    // Without a bar, or with one lacking the combo, nothing happens.
    clsFillDropDowns barless;
    barless.AddFontSizes();
    ui::CommandBar bare;
    barless.SetabBar(&bare);
    barless.AddFontSizes();
    // Still the 32 from before, so the filler without a usable bar did not reach this one.
    EXPECT_EQ(sizes->ListCount(), 32);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).isEmpty());
}

TEST_F(FillDropDownsTest, TheFontListIsBuiltOnceSortedWithoutCaseFromTheScreensFamilies)
{
    modFonts::EnsureFontList();
    ASSERT_TRUE(modFonts::gFontList.has_value());
    // A copy, because the global is overwritten further down.
    const QStringList built = *modFonts::gFontList;
    QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_EQ(built.size(), families.size());
    EXPECT_TRUE(sortedWithoutCase(built)) << built.join(QLatin1Char('|')).toStdString();
    // Both lists are put in the same case-sensitive order, so the comparison is about content
    // alone, with repeated names counted.
    std::sort(families.begin(), families.end());
    QStringList builtSorted = built;
    std::sort(builtSorted.begin(), builtSorted.end());
    EXPECT_EQ(builtSorted, families);
    // The hidden window is gone again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An object given to deleteLater goes only once its DeferredDelete event is delivered, which
    // is why those events are sent just before this check.
    EXPECT_EQ(ui::loadedInstance<frmFont>(), nullptr);

    // Later fills read the list as it is: fonts are enumerated once per run.
    modFonts::gFontList = QStringList{"Only", "Zapf"};
    // The list already has a value, so this call must leave the two made-up names in place.
    modFonts::EnsureFontList();
    filler.UpdateFonts();
    filler.UpdateFonts();
    // Without an argument the names go to the bar's font combo, and each call appends, so two
    // calls give two names twice.
    EXPECT_EQ(fonts->List(), (QStringList{"Only", "Zapf", "Only", "Zapf"}));

    QComboBox target;
    filler.UpdateFonts(&target);
    EXPECT_EQ(itemsOf(target), (QStringList{"Only", "Zapf"}));
    // A fill with its own target leaves the bar's combo alone.
    EXPECT_EQ(fonts->ListCount(), 4);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).isEmpty());
}

TEST_F(FillDropDownsTest, TheHiddenListSortsNamesWithoutCaseAndKeepsDuplicates)
{
    frmFont form;
    // The names come in unsorted, with two pairs that differ only in case.
    for (const char* name : {"beta", "Alpha", "gamma", "alpha", "Beta", "Delta"})
        EXPECT_EQ(modFonts::EnumFontFamProc(QString::fromLatin1(name), form.List1), 1);
    // A name ends at its first null character, so "Cut", null, "junk" is listed as "Cut".
    EXPECT_EQ(modFonts::EnumFontFamProc(QStringLiteral("Cut").append(QChar(0)).append(QStringLiteral("junk")),
                                        form.List1),
              1);
    const QStringList names = itemsOf(*form.List1);
    // Six names from the loop plus "Cut"; nothing is merged.
    EXPECT_EQ(names.size(), 7) << names.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sortedWithoutCase(names)) << names.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Cut")));
    EXPECT_EQ(names.count(QStringLiteral("alpha")) + names.count(QStringLiteral("Alpha")), 2);
    // Without a list to add to, the result is 1 all the same.
    EXPECT_EQ(modFonts::EnumFontFamProc(QStringLiteral("Lost"), nullptr), 1);

    // Filling replaces what the list held.
    modFonts::FillListWithFonts(*form.List1);
    EXPECT_EQ(form.List1->count(), QFontDatabase::families().size());
    EXPECT_FALSE(itemsOf(*form.List1).contains(QStringLiteral("Cut")));
}

TEST_F(FillDropDownsTest, WithoutAFontListUpdateFontsLogsAndAddsNothing)
{
    // SetUp emptied the global list and nothing has built it since, so there are no names to read.
    filler.UpdateFonts();
    EXPECT_EQ(fonts->ListCount(), 0);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsFillDropDowns.UpdateFonts")));
    // The failure goes to the log only; the user sees no message.
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(FillDropDownsTest, ShutdownLeavesTheFontListWithOneEmptyName)
{
    modFonts::gFontList = QStringList{"Arial", "Courier"};
    modGen::ReleaseGlobals();
    ASSERT_TRUE(modFonts::gFontList.has_value());
    // The list still has a value after the release: one empty name, which is not the same as an
    // empty list.
    EXPECT_EQ(*modFonts::gFontList, QStringList{QString()});
}
