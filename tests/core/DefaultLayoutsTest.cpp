/*
 * Loads each shipped toolbar layout into a CommandBar and compares it with a hand-kept table of
 * the names the program relies on. Small functions return the groups of names that several bars
 * share, and expectedBars joins them into one entry per file. The keys of that map also serve as
 * the list of files, so the folder test and both tests that walk all bars follow it. A new layout
 * therefore needs an entry there, and a renamed tool has to be changed in its group. The last test
 * checks starting states, which the table does not hold.
 */
#include "platform/ui/CommandBar.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

// The shipped default layouts hold every tool, combo and band that the
// program's handlers look up or fill, in the file of the bar that has them.
namespace {

// The leading colon makes this a Qt resource path, so the layouts are read from the resources
// built into the program and not from a folder on disk. The closing slash lets a file name be
// appended directly.
const QString kFolder = QStringLiteral(":/dist/Bin/Default/");

// Serves twice: as expected tools of the bars with a list, and in the starting state test as the
// group in which just one may be ticked.
QStringList views() { return {"mnuLargeIcons", "mnuSmallIcons", "mnuList", "mnuDetails"}; }
QStringList colours()
{
    return {"mnuAquaText", "mnuBlackText",  "mnuBlueText",   "mnuFusciaText",    "mnuGreenText", "mnuGreyText",
            "mnuMaroonText", "mnuNavyText", "mnuNeonGreenText", "mnuOliveText", "mnuPurpleText", "mnuRedText",
            "mnuSilverText", "mnuTealText", "mnuWhiteText",  "mnuYellowText"};
}
// Added to the bars of goals, notes, safe and contact. The bin, the trees and the explorer do not
// use this group, so a name added here is required of those four only.
QStringList listPanelShared()
{
    return {"mnuSelectAll", "mnuCut", "mnuCopy", "mnuPaste", "mnuFind", "mnuPrint", "mnuPrintPreview", "mnuSaveAs"};
}

// The editing controller's dispatch, tool states and popups, common to every editor's bar.
QStringList editorTools()
{
    // A name added here is required at once of the diary bars, the five page and list editors and
    // csedit.tb. The style editor esedit.tb keeps its own shorter list.
    return QStringList{"mnuSaveAs",        "mnuCut",        "mnuCopy",         "mnuPaste",         "mnuUndo",
                       "mnuBold",          "mnuItalics",    "mnuUnderline",    "mnuStrikethru",    "mnuLeftJustify",
                       "mnuCenterJustify", "mnuRightJustify", "mnuBullets",    "mnuIncrease",      "mnuDecrease",
                       "mnuProtected",     "mnuOtherColor", "mnuFontColor",    "mnuBackColor",     "mnuInsertDate",
                       "mnuInsertText",    "mnuInsertObject", "mnuInsertGraphic", "mnuInsertSound", "mnuInsertInternet",
                       "mnuSpell",         "mnuThesaurus",  "mnuUserDefined2", "mnuInsertSymbol"}
        + colours();
}
QStringList editorCombos() { return {"cboTextStyle", "cboFonts", "cboSizes"}; }
QStringList editorBands()
{
    // Letter case counts, because the found band's name is compared exactly: editors have
    // "PopupEdit" while the main bar has "POPUPEDIT".
    return {"POPUPINSERTDATES", "POPUPUDS", "POPUPTEMPLATES", "POPUPBACKCOLOR", "POPUPFONTCOLOR", "PopupEdit"};
}
// Already includes mnuSaveNow, mnuJump and mnuPublic, which expectedBars adds to the other editors
// one by one.
QStringList diaryTools()
{
    return editorTools()
        + QStringList{"mnuJump",        "mnuExplorer",    "mnuCalendar",         "mnuNextCalendarDay", "mnuNextDay",
                      "mnuPrevCalendarDay", "mnuPreviousDay", "mnuSaveCurrent",  "mnuSaveAllOpen",     "mnuSaveCurrentClose",
                      "mnuSaveAllClose", "mnuSaveNow",    "mnuPublic"};
}

// The three lists are filled by position in expectedBars, so their order matters. Each is checked
// differently: tools must not be combos, combos must be, and bands must be popups.
struct Expected {
    QStringList tools;
    QStringList combos;
    QStringList bands;
};

// Builds a new map on each call, ordered by file name. Bars that share a group start from the same
// list and are then extended.
std::map<QString, Expected> expectedBars()
{
    std::map<QString, Expected> bars;
    bars[QStringLiteral("quilry.tb")] = {
        QStringList{"mnuLargeIcons", "mnuSmallIcons", "mnuBack", "mnuForward", "mnuAddress", "mnuHome", "mnuSearch",
                    "mnuAbout", "mnuExit", "mnuOptions", "mnuRefreshPlumeToday", "mnuCustomizePlumeToday", "mnuSave",
                    "mnuSaveAs", "mnuSelectAll", "mnuCut", "mnuCopy", "mnuPaste", "mnuUndo", "mnuFind", "mnuReplace",
                    "mnuLatchKeep", "mnuRunExplorer", "mnuRunPaint", "mnuCalculator", "mnuRunNotepad",
                    "mnuRunTaskManager", "mnuGoHoard", "mnuGoGoalManager", "mnuGoBio", "mnuGoScrapbook",
                    "mnuGoContacts", "mnuGoDiary", "mnuGoTallyForge", "mnuGoPublic", "mnuGoBin", "mnuGoStickyNotes",
                    "mnuFAQ", "mnuFenmarkSite", "mnuTechSupport", "mnuEmail", "mnuUpdateWizard", "mnuHelpContents",
                    "mnuPrint", "mnuPrintSetup", "mnuPrintPreview", "mnuDiaryManager", "mnuNewWizDaily",
                    "mnuNewWizard", "mnuNewWizFreeForm", "mnuRightAdd", "mnuRightDelete", "mnuBackup", "mnuRestore",
                    "mnuCompact", "mnuImportExport", "mnuEdit", "mnuTextureNone", "mnuTextureBlueCanvas",
                    "mnuTextureBurlap", "mnuTextureCanvas1", "mnuTextureCanvas2", "mnuTextureCork1",
                    "mnuTextureDenim", "mnuTextureMarble1", "mnuTextureMarble2", "mnuTextureDada",
                    "mnuTexturePaisley", "mnuTexturePalmTrees", "mnuTexturePinapple", "mnuTexturePurple",
                    "mnuTextureSand", "mnuTextureSandyFeet", "mnuTextureWall", "mnuTextureWater", "mnuTexturePool",
                    "mnuTextureWood", "mnuTextureYellowParchment", "mnuTextureOther"},
        {},
        {"POPUPDIARIES", "POPUPEDIT", "popupQuickBar", "popupCustomizePlumeToday", "popupRightGeneral"}};
    // Both diary bars must hold the same names; they differ in which tools start enabled, which
    // the last test looks at.
    bars[QStringLiteral("diary.tb")] = {diaryTools(), editorCombos(), editorBands()};
    bars[QStringLiteral("d_diary.tb")] = {diaryTools(), editorCombos(), editorBands()};
    // This loop assigns whole entries, so it has to come before the lines that append to them; run
    // later, it would wipe out those additions. In the end bio.tb has mnuJump and mnuPublic on top
    // of this list, and fform.tb has neither.
    for (const char* file : {"bio.tb", "scraps.tb", "fform.tb", "lists.tb", "d_lists.tb"}) {
        bars[QLatin1String(file)] = {editorTools() + QStringList{"mnuSaveNow"}, editorCombos(), editorBands()};
    }
    bars[QStringLiteral("bio.tb")].tools << QStringLiteral("mnuJump");
    // The pages and the lists copy to the public diary too.
    for (const char* file : {"bio.tb", "scraps.tb", "lists.tb", "d_lists.tb"})
        bars[QLatin1String(file)].tools << QStringLiteral("mnuPublic");
    bars[QStringLiteral("csedit.tb")] = {editorTools(), editorCombos(), editorBands()};
    // Only formatting tools are required, with neither cboTextStyle nor popup bands.
    bars[QStringLiteral("esedit.tb")] = {
        QStringList{"mnuBold", "mnuItalics", "mnuUnderline", "mnuStrikethru", "mnuLeftJustify", "mnuCenterJustify",
                    "mnuRightJustify", "mnuBullets", "mnuIncrease", "mnuDecrease", "mnuProtected", "mnuOtherColor",
                    "mnuFontColor"}
            + colours(),
        {"cboFonts", "cboSizes"},
        {}};
    bars[QStringLiteral("goals.tb")] = {
        QStringList{"mnuNew", "mnuDelete", "mnuProperties", "mnuNotStarted", "mnuStarted", "mnuFinished", "mnuCancelled"}
            + views() + listPanelShared(),
        {},
        {"popupRightMenu"}};
    bars[QStringLiteral("notes.tb")] = {QStringList{"mnuNew", "mnuDelete", "mnuProperties", "mnuOutlook"} + views()
                                            + listPanelShared(),
                                        {},
                                        {"popupRightMenu"}};
    // The same as notes.tb apart from mnuOutlook, which is asked of the notes bar alone.
    for (const char* file : {"safe.tb", "contact.tb"}) {
        bars[QLatin1String(file)] = {QStringList{"mnuNew", "mnuDelete", "mnuProperties"} + views() + listPanelShared(),
                                     {},
                                     {"popupRightMenu"}};
    }
    // The bin restores and empties instead of creating and deleting, so it shares only the views
    // with the other list bars and names mnuSelectAll itself.
    bars[QStringLiteral("rbin.tb")] = {
        QStringList{"mnuRestore", "mnuEmptyBin", "mnuSelectAll", "mnuDeselectAll"} + views(), {}, {"popupRightMenu"}};
    bars[QStringLiteral("ccustom.tb")] = {QStringList{"mnuNew", "mnuDelete", "mnuProperties"} + views(), {}, {}};
    bars[QStringLiteral("ltree.tb")] = {QStringList{"mnuNewItem", "mnuDelete"} + views(), {}, {}};
    bars[QStringLiteral("fftree.tb")] = {
        {"mnuNewFolder", "mnuNewItem", "mnuDelete", "mnuRename", "mnuExpandAll", "mnuCollapseAll"}, {}, {"popupRightMenu"}};
    bars[QStringLiteral("month.tb")] = {{"mnuDelete", "mnuEdit", "mnuToday", "mnuMultiSelect"}, {"cboMonth", "cboYear"}, {}};
    bars[QStringLiteral("explorer.tb")] = {QStringList{"mnuDelete", "mnuEdit"} + views(), {"cboMonth", "cboYear"}, {}};
    bars[QStringLiteral("find.tb")] = {{"mnuOpenForEdit", "mnuDelete", "mnuSaveAs", "mnuPrint"}, {}, {"popupFind"}};
    return bars;
}

// An ASSERT macro needs a function returning void, and it leaves only this helper, not the test
// that called it.
void load(ui::CommandBar& bar, const QString& file)
{
    ASSERT_NO_THROW(bar.LoadLayout(kFolder + file, QString())) << file.toStdString();
}

TEST(DefaultLayoutsTest, FolderHoldsExactlyTheLayoutFiles)
{
    // The comparison works both ways: a layout missing from the resources fails, and so does a
    // shipped file that has no entry in the table.
    QStringList expected;
    for (const auto& [file, _] : expectedBars()) expected << file;
    // Beside the layouts, the auto-correct list every new account starts with.
    expected << QStringLiteral("auto.dat");
    QStringList shipped = QDir(kFolder).entryList(QDir::Files);
    // Both lists are sorted the same way because the directory listing and the map need not agree
    // on order, and auto.dat was added at the end.
    expected.sort();
    shipped.sort();
    EXPECT_EQ(shipped, expected);
    EXPECT_FALSE(QFile::exists(kFolder + QStringLiteral("chgtb.dat")));
}

TEST(DefaultLayoutsTest, EveryBarHoldsTheToolsItsHandlersUse)
{
    for (const auto& [file, expected] : expectedBars()) {
        // Adds the file name to every failure inside the loop body; most checks below print only
        // the tool or band.
        SCOPED_TRACE(file.toStdString());
        ui::CommandBar bar;
        load(bar, file);
        EXPECT_TRUE(bar.IsLoaded());
        for (const QString& key : expected.tools) {
            const ui::CommandBarTool* tool = bar.FindTool(key);
            // Stops the whole test at the first missing tool, since the lines below use the
            // pointer. Bars later in the map are then not checked in that run.
            ASSERT_NE(tool, nullptr) << key.toStdString();
            // Several handlers compare names with their letter case.
            EXPECT_EQ(tool->Name(), key);
            // A plain tool that turned into a combo would still be found by name, so the kind is
            // checked separately.
            EXPECT_FALSE(tool->IsCombo()) << key.toStdString();
        }
        for (const QString& key : expected.combos) {
            const ui::CommandBarTool* tool = bar.FindTool(key);
            ASSERT_NE(tool, nullptr) << key.toStdString();
            EXPECT_EQ(tool->Name(), key);
            EXPECT_TRUE(tool->IsCombo()) << key.toStdString();
        }
        for (const QString& band : expected.bands) {
            const ui::CommandBarBand* found = bar.FindBand(band);
            ASSERT_NE(found, nullptr) << band.toStdString();
            EXPECT_EQ(found->Name(), band);
            // These bands are looked up in order to be opened as menus, so one that has the right
            // name but is docked as a toolbar does not count.
            EXPECT_EQ(found->BandKind(), ui::CommandBarBand::Kind::Popup) << band.toStdString();
        }
    }
}

// Works from the layout's own content and not from the table, so it also covers tools that no
// expected list names.
TEST(DefaultLayoutsTest, EveryToolCanBeReadAndFound)
{
    for (const auto& [file, _] : expectedBars()) {
        SCOPED_TRACE(file.toStdString());
        ui::CommandBar bar;
        load(bar, file);
        QSet<int> ids;
        // Tools and bands are numbered from 1, so the count itself is the last valid index.
        for (int i = 1; i <= bar.ToolCount(); ++i) {
            const ui::CommandBarTool* tool = bar.Tool(i);
            EXPECT_FALSE(tool->Caption().isEmpty()) << tool->Name().toStdString();
            EXPECT_FALSE(tool->Description().isEmpty()) << tool->Name().toStdString();
            ids.insert(tool->Id());
            // After i tools the set holds i ids only if all of them differ. If the third tool
            // repeats an id, the size stays at 2 while i is 3, and the check keeps failing for the
            // rest of that bar.
            EXPECT_EQ(ids.size(), i) << "ids are unique: " << tool->Name().toStdString();
            // An empty name means that the tool opens no band. Any other name has to lead to a
            // band in the same layout.
            if (!tool->SubBand().isEmpty()) {
                EXPECT_NE(bar.FindBand(tool->SubBand()), nullptr) << tool->Name().toStdString();
            }
            bool placed = false;
            // Ends at the first band that shows the tool. Places refer to tools by name, and the
            // comparison is exact, letter case included.
            for (int b = 1; b <= bar.BandCount() && !placed; ++b) {
                for (const auto& place : bar.Band(b)->Places()) placed = placed || place.tool == tool->Name();
            }
            EXPECT_TRUE(placed) << "shown in no band: " << tool->Name().toStdString();
        }
    }
}

TEST(DefaultLayoutsTest, StartingStatesOfTheShippedBars)
{
    // List bars open with one view ticked.
    const std::map<QString, QString> view = {
        {"goals.tb", "mnuDetails"}, {"notes.tb", "mnuLargeIcons"}, {"safe.tb", "mnuDetails"},
        {"contact.tb", "mnuDetails"}, {"rbin.tb", "mnuDetails"}, {"ccustom.tb", "mnuDetails"},
        {"ltree.tb", "mnuList"}, {"explorer.tb", "mnuDetails"}};
    for (const auto& [file, ticked] : view) {
        ui::CommandBar bar;
        load(bar, file);
        // Compares two truth values, so it demands the tick and its absence alike: for goals.tb
        // mnuDetails must be checked and the other three views must not.
        for (const QString& key : views()) EXPECT_EQ(bar.Tool(key)->Checked(), key == ticked) << file.toStdString();
    }

    // Without an open day or template only the way to one is offered.
    for (const char* file : {"d_diary.tb", "d_lists.tb"}) {
        ui::CommandBar bar;
        load(bar, QLatin1String(file));
        // A sample from different groups: formatting, clipboard, saving, a combo and an insert
        // command.
        for (const char* key : {"mnuBold", "mnuCut", "mnuSaveAs", "cboFonts", "mnuInsertDate"}) {
            EXPECT_FALSE(bar.Tool(QLatin1String(key))->Enabled()) << file << " " << key;
        }
    }
    ui::CommandBar noDay;
    load(noDay, QStringLiteral("d_diary.tb"));
    // These two have to stay enabled because they lead to a day; with them disabled as well, the
    // bar would offer no way on.
    EXPECT_TRUE(noDay.Tool(QStringLiteral("mnuJump"))->Enabled());
    EXPECT_TRUE(noDay.Tool(QStringLiteral("mnuCalendar"))->Enabled());

    // The month combo takes only month names; the style editor's size combo
    // refuses sizes it does not list.
    ui::CommandBar month;
    load(month, QStringLiteral("month.tb"));
    EXPECT_EQ(month.Tool(QStringLiteral("cboMonth"))->Style(), ui::CommandBarTool::ComboStyle::ListOnly);
    // The year, unlike the month, can be typed in, so this combo has to accept text that is not in
    // its list.
    EXPECT_EQ(month.Tool(QStringLiteral("cboYear"))->Style(), ui::CommandBarTool::ComboStyle::Editable);
    ui::CommandBar styles;
    load(styles, QStringLiteral("esedit.tb"));
    EXPECT_EQ(styles.Tool(QStringLiteral("cboSizes"))->Style(), ui::CommandBarTool::ComboStyle::ListOnly);

    // The main menu's Print asks for the settings first; the tool button prints at once.
    ui::CommandBar main;
    load(main, QStringLiteral("quilry.tb"));
    int menuValue = -1;
    int buttonValue = -1;
    // The value belongs to the place in a band and not to the tool, which is how the single tool
    // mnuPrint can act differently from the menu and from the toolbar.
    for (const auto& place : main.Band(QStringLiteral("POPUPFILE"))->Places()) {
        if (place.tool == QLatin1String("mnuPrint")) menuValue = place.value;
    }
    for (const auto& place : main.Band(QStringLiteral("tbMain"))->Places()) {
        if (place.tool == QLatin1String("mnuPrint")) buttonValue = place.value;
    }
    EXPECT_NE(menuValue, 0);
    // The variable starts at -1, so a toolbar without a print button fails here too and is not
    // taken for 0.
    EXPECT_EQ(buttonValue, 0);
    // Ties the menu to the popup band of the same layout, spelled in capitals as in the table's
    // entry for quilry.tb.
    EXPECT_EQ(main.Tool(QStringLiteral("mnuEdit"))->SubBand(), QStringLiteral("POPUPEDIT"));
}

} // namespace
