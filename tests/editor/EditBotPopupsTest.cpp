/*
 * Checks the three popup bands whose items are built afresh at each opening: the dates, the
 * user-defined strings and the templates. A test fills the globals the popup draws on (clock,
 * default locale, string list, template captions), opens the band, and compares the captions in
 * the menu with the tool keys the band holds. Those globals have to be set before the opening,
 * because the items keep what they were given at that moment. The click tests go one step further
 * and look at the text that lands in the box.
 */
#include "EditBotFixture.h"

#include "platform/os/Clock.h"

#include <QLocale>

namespace {

// The biography's editor with the user's locale set to US English and the
// clock stopped on a spring afternoon.
class EditBotPopupsTest : public EditBotFixture {
protected:
    void SetUp() override
    {
        // Read before setDefault, since a default-constructed QLocale copies whatever default is
        // in force; TearDown puts it back for the tests that follow in the same process.
        savedLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        os::Clock::set(QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9)));
        EditBotFixture::SetUp();
    }

    void TearDown() override
    {
        // The controller and the window go first, so nothing that could still use the lists, the
        // clock or the locale is alive when they are put back.
        EditBotFixture::TearDown();
        gUDSArray.clear();
        gTemplateCaptions.reset();
        os::Clock::reset();
        QLocale::setDefault(savedLocale_);
    }

    QLocale savedLocale_;

    // Opens a popup band as the bar does and lists what its menu shows: the
    // captions, "-" for a separator.
    QStringList openPopup(const char* bandName)
    {
        bar->Band(QString::fromLatin1(bandName))->PopupMenu(-1, -1);
        QStringList shown;
        QMenu* menu = bar->ActivePopup();
        // A band that opens no menu gives an empty list, the same result as a menu without items.
        if (!menu) return shown;
        for (QAction* action : menu->actions()) shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
        menu->hide();
        return shown;
    }

    QStringList keysOf(const char* bandName) const
    {
        // Read from the band and not from the menu: separators hold no place here, so the dates
        // popup has 23 menu rows but 19 keys.
        QStringList keys;
        for (const auto& place : bar->Band(QString::fromLatin1(bandName))->Places()) keys << place.tool;
        return keys;
    }
};

TEST_F(EditBotPopupsTest, TheDatesPopupShowsTheMomentItOpenedInTheNamedForms)
{
    // Four date forms, three time forms, then each time form joined to each of the four dates: 4 +
    // 3 + 3 x 4 = 19 items, with four separators between the groups. The first date form already
    // carries a time, so its joined rows show two.
    const QStringList expected = {
        "3/4/2026 5:05:09 PM",
        "Wednesday, March 4, 2026",
        "04-Mar-26",
        "3/4/2026",
        "-",
        "5:05:09 PM",
        "05:05 PM",
        "17:05",
        "-",
        "3/4/2026 5:05:09 PM 5:05:09 PM",
        "Wednesday, March 4, 2026 5:05:09 PM",
        "04-Mar-26 5:05:09 PM",
        "3/4/2026 5:05:09 PM",
        "-",
        "3/4/2026 5:05:09 PM 05:05 PM",
        "Wednesday, March 4, 2026 05:05 PM",
        "04-Mar-26 05:05 PM",
        "3/4/2026 05:05 PM",
        "-",
        "3/4/2026 5:05:09 PM 17:05",
        "Wednesday, March 4, 2026 17:05",
        "04-Mar-26 17:05",
        "3/4/2026 17:05",
    };
    EXPECT_EQ(openPopup("POPUPINSERTDATES"), expected);

    // Opened again a morning later: rebuilt, not added to.
    os::Clock::set(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 0)));
    const QStringList again = openPopup("POPUPINSERTDATES");
    EXPECT_EQ(again.size(), expected.size());
    EXPECT_EQ(again.first(), QStringLiteral("3/5/2026 9:07:00 AM"));
    // Row numbers count separators: rows 0 to 3 are dates, 4 is a separator, 5 and 6 are the first
    // two times. The hour keeps its leading zero.
    EXPECT_EQ(again.at(6), QStringLiteral("09:07 AM"));
    QStringList keys;
    // Keys run from 0 to 18 without a gap at the separators, and each tool's id is 5000 plus its
    // number.
    for (int i = 0; i <= 18; ++i) keys << QStringLiteral("mnuDateVar") + QString::number(i);
    EXPECT_EQ(keysOf("POPUPINSERTDATES"), keys);
    EXPECT_EQ(tool("mnuDateVar0")->Id(), 5000);
    EXPECT_EQ(tool("mnuDateVar18")->Id(), 5018);
}

// The named forms follow the user's locale, not a fixed pattern.
TEST_F(EditBotPopupsTest, TheDateFormsFollowTheLocale)
{
    // Replaces the US default from SetUp after the controller is bound, so the forms must be
    // worked out at the opening and not at the set-up.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList shown = openPopup("POPUPINSERTDATES");
    ASSERT_EQ(shown.size(), 23);
    EXPECT_EQ(shown.at(0), QStringLiteral("04.03.2026 17:05:09"));
    EXPECT_EQ(shown.at(3), QStringLiteral("04.03.2026"));
    EXPECT_EQ(shown.at(7), QStringLiteral("17:05"));
}

// A date item inserts the text made when the popup opened, even when the
// click comes later, and can be undone.
TEST_F(EditBotPopupsTest, ADateItemInsertsTheTimeOfTheOpening)
{
    box->SetText(QStringLiteral("Met at X."));
    // Offset 7 is the "X", so the inserted time has to replace the selection and leave the full
    // stop.
    select(7, 1);
    // Opened by hand because clickInPopup opens and clicks in one go, leaving no chance to move
    // the clock from 17:05 to 17:06 in between.
    bar->Band(QStringLiteral("POPUPINSERTDATES"))->PopupMenu(-1, -1);
    QMenu* menu = bar->ActivePopup();
    ASSERT_NE(menu, nullptr);
    os::Clock::set(QDateTime(QDate(2026, 3, 4), QTime(17, 6, 30)));
    for (QAction* action : menu->actions()) {
        // Number 6 is the 24-hour time: dates take 0 to 3 and times 4 to 6. In the menu it is row
        // 7, as the separator before the times counts there.
        if (action->data().toString() == QLatin1String("mnuDateVar6"))
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
    menu->hide();
    EXPECT_EQ(box->Text(), QStringLiteral("Met at 17:05."));
    EXPECT_TRUE(bot->IsDirty());

    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text(), QStringLiteral("Met at X."));
}

TEST_F(EditBotPopupsTest, UserDefinedStringsAreCutAfterFortyCharactersAndGroupedByThree)
{
    // 36 letters plus "wxyz" make exactly 40, the longest string shown whole; one more character
    // brings the cut and the three dots.
    const QString forty = QString(36, QLatin1Char('a')) + QStringLiteral("wxyz");
    const QString fortyOne = forty + QStringLiteral("!");
    gUDSArray = {QStringLiteral("Regards"), forty, fortyOne, QStringLiteral("d"), QStringLiteral("e"),
                 QStringLiteral("f"), QStringLiteral("g")};
    const QStringList expected = {"&Customize User-Defined Strings...", "-", "Regards", forty,
                                  forty + QStringLiteral("..."), "-", "d", "e", "f", "-", "g"};
    EXPECT_EQ(openPopup("POPUPUDS"), expected);
    EXPECT_EQ(keysOf("POPUPUDS"), QStringList({"mnuCustomizeUDS", "mnuUDS0", "mnuUDS1", "mnuUDS2", "mnuUDS3",
                                               "mnuUDS4", "mnuUDS5", "mnuUDS6"}));
    EXPECT_EQ(tool("mnuCustomizeUDS")->Id(), 6000);
    // The customise item takes 6000, so string n has the id 6001 + n, here 6001 + 6.
    EXPECT_EQ(tool("mnuUDS6")->Id(), 6007);

    // The shortened item still inserts the whole string.
    box->SetText(QStringLiteral("<>"));
    select(1, 0);
    clickInPopup(QStringLiteral("POPUPUDS"), QStringLiteral("mnuUDS2"));
    EXPECT_EQ(box->Text(), QStringLiteral("<") + fortyOne + QStringLiteral(">"));
}

// Strings removed since the last opening leave the popup; before the list was
// ever filled only the customise item is there.
TEST_F(EditBotPopupsTest, TheStringsPopupFollowsTheCurrentList)
{
    gUDSArray = {QStringLiteral("one"), QStringLiteral("two")};
    // The customise item, a separator and the two strings; with the list empty the separator goes
    // as well.
    ASSERT_EQ(openPopup("POPUPUDS").size(), 4);
    gUDSArray.clear();
    EXPECT_EQ(openPopup("POPUPUDS"), QStringList({"&Customize User-Defined Strings..."}));
    // The tool itself must leave the bar, not just its place in the band.
    EXPECT_EQ(bar->FindTool(QStringLiteral("mnuUDS0")), nullptr);
}

TEST_F(EditBotPopupsTest, TheTemplatesPopupListsTheAccountsCaptions)
{
    EXPECT_TRUE(openPopup("POPUPTEMPLATES").isEmpty()) << "no list loaded yet";

    // Slot 0 of the list is blank and gets no item, so the key and id numbers equal the list
    // index: "Morning" is mnuTemplate1 and "Ann's week" is mnuTemplate2 with id 7002.
    gTemplateCaptions = QStringList{QString(), QStringLiteral("Morning"), QStringLiteral("Ann's week")};
    EXPECT_EQ(openPopup("POPUPTEMPLATES"), QStringList({"Morning", "Ann's week"}));
    EXPECT_EQ(keysOf("POPUPTEMPLATES"), QStringList({"mnuTemplate1", "mnuTemplate2"}));
    EXPECT_EQ(tool("mnuTemplate2")->Id(), 7002);
    EXPECT_EQ(tool("mnuTemplate2")->TagText(), QStringLiteral("Ann's week"));

    gTemplateCaptions = QStringList{QString(), QStringLiteral("Evening")};
    EXPECT_EQ(openPopup("POPUPTEMPLATES"), QStringList({"Evening"}));
    EXPECT_EQ(bar->FindTool(QStringLiteral("mnuTemplate2")), nullptr);
}

// Band names compare without letter case; a band of any other name keeps
// the tools its layout gives it.
TEST_F(EditBotPopupsTest, BandNamesCompareWithoutCase)
{
    // The layout's bands are cleared first, so the mixed-case names are the only ones the lookup
    // can meet.
    bar->RemoveAllBands();
    ui::CommandBarBand* dates = bar->AddBand(QStringLiteral("PopupInsertDates"), ui::CommandBarBand::Kind::Popup);
    ui::CommandBarBand* other = bar->AddBand(QStringLiteral("PopupEdit"), ui::CommandBarBand::Kind::Popup);
    other->AddPlace(QStringLiteral("mnuBold"));
    EXPECT_EQ(openPopup("PopupInsertDates").size(), 23);
    EXPECT_EQ(dates->ToolCount(), 19);
    EXPECT_EQ(openPopup("PopupEdit").size(), 1);
    EXPECT_EQ(other->ToolCount(), 1);
}

} // namespace
