#include "support/DiaryEditorFixture.h"

#include "core/clsErrors.h"
#include "editor/clsTextStyles.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace {

class DayTabsTest : public DiaryEditorFixture {};

TEST_F(DayTabsTest, ShowingTheDiaryOpensTodayAndAnUntouchedDayLeavesNoRow)
{
    change(2, daily);
    ASSERT_TRUE(gEditDiary);
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
    EXPECT_EQ(days(daily), QStringList{"2026-12-10|||" + QString::number(fair)}) << "the new day's row is made at once";
    EXPECT_TRUE(main->cmdCloseEntry->isEnabled());
    EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(kToday));
    gEditDiary.reset();
    EXPECT_TRUE(days(daily).isEmpty());
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(DayTabsTest, TypedDaysAreWrittenAtReleaseWithTheirKeywordsAndRating)
{
    change(2, daily);
    type("Snow all day");
    typeInto(main->txtDiaryBottom[0], "weather");
    main->cboRatings_RowChosen(3);
    gEditDiary->OpenDayForEdit(shortDate(kToday.addDays(-1)), true);
    type("Quiet");
    EXPECT_EQ(tabCaptions(), (QStringList{shortDate(kToday), shortDate(kToday.addDays(-1))}));
    clickTab(1);
    EXPECT_EQ(main->txtDiary->Text().trimmed(), "Snow all day");
    EXPECT_EQ(main->txtDiaryBottom[0]->text(), "weather");
    gEditDiary.reset();
    EXPECT_EQ(days(daily), (QStringList{"2026-12-09|Quiet||" + QString::number(fair),
                                        "2026-12-10|Snow all day|weather|" + QString::number(good)}));
    EXPECT_TRUE(hook_.messages.empty());
}

// The diary's default template is a rich text of its own size and colour;
// "Normal" is a style no template uses.
class DayOpeningTest : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        gUserOptions->DefaultBackColor(kPaper);
        gTextStyles = std::make_shared<clsTextStyles>();
        gTextStyles->Add(false, 0, false, false, false, false, 0, 17, QStringLiteral("Courier New"), 0,
                         QStringLiteral("Normal"), 0, false, QStringLiteral("Normal"));
    }
    void TearDown() override
    {
        DiaryEditorFixture::TearDown();
        gTextStyles.reset();
    }

    void giveTemplate(long diary, const QString& richText, qint32 backColor)
    {
        database().execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, BackColor, "
                                          "PendingDelete) VALUES (?, 'Morning', ?, ?, 0)"),
                           {user, richText, backColor});
        database().execute(QStringLiteral("UPDATE DIARY_MANAGER SET DefaultTemplateID = ? WHERE DiaryID = ?"),
                           {database().lastInsertId(), diary});
    }

    static constexpr qint32 kPaper = 0xF0F8FF;

    QString stored(long diary, const QString& column, const QDate& date)
    {
        return database()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE DateVal = ?").arg(column, table(diary, travel)),
                    {os::isoText(date)})
            .asText();
    }
};

// Today opens in each diary when it is first shown: from the template in the
// Journal, empty in "Normal" in Travel. Only the template's day counts as
// changed, and only it is left at release; the empty one leaves no row.
TEST_F(DayOpeningTest, ANewDayStartsFromTheDiarysTemplateOrEmptyInTheNormalStyle)
{
    const qint32 mint = 0xC0FFC0;
    giveTemplate(daily, QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 Weather:\\par}"), mint);
    const struct {
        long diary;
        const char* text;
        qint32 back;
        int fontSize;
        bool dirty;
    } cases[] = {{daily, "Weather:", mint, 20, true}, {travel, "", kPaper, 17, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diary == daily ? "with a template" : "without one");
        change(2, c.diary);
        EXPECT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
        EXPECT_EQ(shownText(), QString::fromLatin1(c.text));
        EXPECT_EQ(main->txtDiary->BackColor(), c.back);
        main->txtDiary->SetSelStart(0);
        EXPECT_EQ(main->txtDiary->SelFontSize().value_or(0), c.fontSize);
        EXPECT_EQ(gEditDiary->IsDirty(), c.dirty);
        // The row is there before anything is typed: empty, the default rating.
        EXPECT_EQ(days(c.diary), QStringList{"2026-12-10|||" + QString::number(fair)});
    }
    gEditDiary.reset();
    EXPECT_EQ(days(daily), QStringList{"2026-12-10|Weather:||" + QString::number(fair)});
    EXPECT_TRUE(stored(daily, "DiaryEntry", kToday).contains("Weather:"));
    EXPECT_EQ(stored(daily, "BackColor", kToday), QString::number(mint));
    EXPECT_TRUE(rows(travel).isEmpty());
    EXPECT_TRUE(hook_.messages.empty());
}

// A template that is in the recycle bin is no template.
TEST_F(DayOpeningTest, ABinnedTemplateIsNotUsed)
{
    giveTemplate(daily, richText("Weather:"), 0xC0FFC0);
    database().execute(QStringLiteral("UPDATE TEMPLATES SET PendingDelete = 1"));
    change(2, daily);
    EXPECT_EQ(shownText(), QString());
    EXPECT_FALSE(gEditDiary->IsDirty());
}

// The first day takes the placeholder tab, later ones are added at the end;
// the title names the diary and the long date, the strip shows the stored
// dates, keywords and rating, and the tools of an open day are on.
TEST_F(DayOpeningTest, TheFirstDayTakesThePlaceholderAndLaterDaysAddTabs)
{
    gDateOptions->AutoOpenTodayForEdit(false);
    const QDate first(2026, 12, 1);
    const long stored = addDay(daily, first, "Stored text", false, "walk");
    database().execute(QStringLiteral("UPDATE ddJournal SET DateCreated = ?, DateUpdated = ? WHERE DayID = ?"),
                       {os::isoText(QDate(2026, 11, 2)), os::isoText(QDate(2026, 11, 25)), stored});
    change(2, daily);
    EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    EXPECT_FALSE(main->cmdCloseEntry->isEnabled());
    EXPECT_FALSE(main->abEdit->Tool(QStringLiteral("mnuSaveAllClose"))->Enabled());
    EXPECT_FALSE(main->txtDiary->isEnabled());
    for (QLineEdit* field : main->txtDiaryBottom) EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(main->rtfDiaryBottom->isEnabled());
    EXPECT_FALSE(main->cboRatings->isEnabled());

    open(first);
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(first)});
    EXPECT_TRUE(main->cmdCloseEntry->isEnabled());
    EXPECT_TRUE(main->abEdit->Tool(QStringLiteral("mnuSaveAllClose"))->Enabled());
    EXPECT_TRUE(main->txtDiary->isEnabled());
    EXPECT_EQ(shownText(), "Stored text");
    EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(first));
    EXPECT_EQ(main->txtDiaryBottom[0]->text(), "walk");
    EXPECT_EQ(main->txtDiaryBottom[1]->text(), shortDate(QDate(2026, 11, 2)));
    EXPECT_EQ(main->txtDiaryBottom[2]->text(), shortDate(QDate(2026, 11, 25)));
    EXPECT_EQ(main->cboRatings->currentText().section('|', -1), "Good");
    EXPECT_TRUE(main->rtfDiaryBottom->isEnabled());

    const QDate later(2026, 12, 3);
    open(later);
    open(kToday);
    EXPECT_EQ(tabCaptions(), (QStringList{shortDate(first), shortDate(later), shortDate(kToday)}));
    EXPECT_EQ(selectedCaption(), shortDate(kToday));
    EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(kToday));
    EXPECT_EQ(main->txtDiaryBottom[0]->text(), QString());
    EXPECT_EQ(main->txtDiaryBottom[1]->text(), shortDate(kToday));
    EXPECT_EQ(main->txtDiaryBottom[2]->text(), shortDate(kToday));
    EXPECT_EQ(main->cboRatings->currentText().section('|', -1), "Fair");
}

// A date already open selects its tab and shows the day as held, whatever the
// table says meanwhile; what the shown day held is kept first.
TEST_F(DayOpeningTest, ADateOpenInATabIsShownFromItsTabNotFromTheTable)
{
    const QDate first(2026, 12, 1);
    const long stored = addDay(daily, first, "Stored");
    change(2, daily);
    open(first);
    append(" and typed");
    open(kToday);
    database().execute(QStringLiteral("UPDATE ddJournal SET DiaryEntry = ?, CleanText = 'Changed behind' "
                                      "WHERE DayID = ?"),
                       {richText("Changed behind"), stored});
    for (const QString& asGiven : {shortDate(first), os::isoText(first)}) {
        SCOPED_TRACE(asGiven.toStdString());
        gEditDiary->OpenDayForEdit(asGiven, true);
        EXPECT_EQ(tabCaptions(), (QStringList{shortDate(kToday), shortDate(first)}));
        EXPECT_EQ(selectedCaption(), shortDate(first));
        EXPECT_EQ(shownText(), "Stored and typed");
        EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(first));
        clickTab(1);
    }
    EXPECT_EQ(rows(daily), (QStringList{"2026-12-01|Changed behind|", "2026-12-10||"}));
}

// A date whose only row is in the recycle bin opens as a new day with a new
// row; the binned row stays as it is.
TEST_F(DayOpeningTest, ADateWhoseRowIsInTheBinOpensANewRow)
{
    const QDate binned(2026, 12, 4);
    addDay(daily, binned, "Thrown away", true);
    change(2, daily);
    open(binned);
    EXPECT_EQ(selectedCaption(), shortDate(binned));
    EXPECT_EQ(shownText(), QString());
    EXPECT_EQ(rows(daily), (QStringList{"2026-12-04|Thrown away|bin", "2026-12-10||", "2026-12-04||"}));
    append("Again");
    gEditDiary.reset();
    EXPECT_EQ(rows(daily), (QStringList{"2026-12-04|Thrown away|bin", "2026-12-04|Again|"}));
}

// A text that names no date opens nothing: no tab, no row, only a line in
// the error log.
TEST_F(DayOpeningTest, ATextThatIsNoDateOpensNothingAndIsLogged)
{
    change(2, daily);
    append("Kept");
    for (const QString& text : {QStringLiteral("next Tuesday"), QStringLiteral("31/31/2026"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        gEditDiary->OpenDayForEdit(text, true);
        EXPECT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
        EXPECT_EQ(shownText(), "Kept");
        EXPECT_EQ(rows(daily), QStringList{"2026-12-10||"});
    }
    EXPECT_GE(readFile(QStringLiteral("error.log")).count(QStringLiteral("clsEdit.OpenDayForEdit")), 3);
    EXPECT_TRUE(hook_.messages.empty());
}

// A day whose row can be neither read nor added gets no tab; the user is told
// once that the data could not be read. The first case leaves the diary with
// no day open, the second keeps the day shown.
TEST_F(DayOpeningTest, ADayThatCanBeNeitherReadNorAddedOpensNoTab)
{
    const QString readError = clsErrors::GetErrorDescription(3);
    change(2, daily);
    append("Still here");

    // The table of Travel is gone: showing it opens nothing.
    database().execute(QStringLiteral("DROP TABLE ddTravel"));
    change(2, travel);
    EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    EXPECT_FALSE(main->cmdCloseEntry->isEnabled());
    EXPECT_FALSE(gEditDiary->OpenEntryIs());
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(readError));
    EXPECT_EQ(days(daily), QStringList{"2026-12-10|Still here||" + QString::number(fair)});

    // The Journal takes no new row: a later day stays closed.
    hook_.messages.clear();
    change(2, daily);
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
    database().execute(QStringLiteral("CREATE TRIGGER no_days BEFORE INSERT ON ddJournal "
                                      "BEGIN SELECT RAISE(ABORT, 'no new days'); END"));
    open(QDate(2026, 12, 2));
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
    EXPECT_EQ(selectedCaption(), shortDate(kToday));
    EXPECT_EQ(shownText(), "Still here");
    EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(kToday));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(readError));
    EXPECT_EQ(rows(daily), QStringList{"2026-12-10|Still here|"});
}

// DeleteDayOk: false for a day open in a tab, by date or by its text; true
// for every other day, and while no day is open.
TEST_F(DayOpeningTest, DeleteDayOkIsFalseOnlyForADayOpenInATab)
{
    change(2, daily);
    open(QDate(2026, 12, 3));
    const struct {
        QVariant day;
        bool ok;
    } cases[] = {{QDate(2026, 12, 3), false},
                 {shortDate(QDate(2026, 12, 3)), false},
                 {QDateTime(kToday, QTime(0, 0)), false},
                 {os::generalDate(QDateTime(kToday, QTime(0, 0))), false},
                 {QDate(2026, 12, 4), true},
                 {shortDate(QDate(2026, 12, 2)), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        EXPECT_EQ(gEditDiary->DeleteDayOk(c.day), c.ok);
    }
    closeEntry();
    closeEntry();
    EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    for (const auto& c : cases) EXPECT_TRUE(gEditDiary->DeleteDayOk(c.day));
    EXPECT_TRUE(gEditDiary->DeleteDayOk(QString(clsEdit::kNoOpenEntries)));
}

} // namespace

namespace {

// The notes box takes the "Normal" style and the account's paper colour when
// the diary is first set up.
TEST_F(DayOpeningTest, TheNotesBoxIsSetUpInTheNormalStyle)
{
    change(2, daily);
    EXPECT_EQ(main->rtfDiaryBottom->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(main->rtfDiaryBottom->font().pointSize(), 17);
    typeInto(main->rtfDiaryBottom, "kept");
    EXPECT_EQ(main->rtfDiaryBottom->SelFontName().value_or(QString()), QStringLiteral("Courier New"));
    EXPECT_EQ(qRound(main->rtfDiaryBottom->SelFontSize().value_or(0)), 17);
}

// The style combo names the style whose formatting the text at the caret
// has, also for a stored day and after a tab switch; text in no style's
// formatting leaves it empty.
TEST_F(DayOpeningTest, TheStyleComboFollowsTheDayShownAfterATabSwitch)
{
    gDateOptions->AutoOpenTodayForEdit(false);
    const QDate calm(2026, 12, 1), windy(2026, 12, 5);
    addDay(daily, calm, QStringLiteral("{\\fonttbl{\\f0 Courier New;}}\\f0\\fs34 Calm"));
    addDay(daily, windy, QStringLiteral("{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 Windy"));
    change(2, daily);
    // The first day opened loads the bar's layout: its tools are read anew.
    const auto style = [this] { return main->abEdit->Tool(QStringLiteral("cboTextStyle"))->Text(); };
    const auto shown = [this] {
        auto* combo = main->abEdit->toolBar(QStringLiteral("tbFormat"))->findChild<QComboBox*>(QStringLiteral("cboTextStyle"));
        return combo ? combo->currentText() : QStringLiteral("(no combo)");
    };

    open(calm);
    EXPECT_EQ(style(), QStringLiteral("Normal")) << "a stored day in the style's formatting";
    clickTool(QStringLiteral("mnuNextCalendarDay"));
    type("Rain");
    open(windy);
    EXPECT_EQ(tabCaptions(), (QStringList{shortDate(calm), shortDate(calm.addDays(1)), shortDate(windy)}));
    const struct {
        int tab;
        const char* text;
        const char* style;
    } clicks[] = {{1, "Calm", "Normal"}, {3, "Windy", ""}, {2, "Rain", "Normal"}, {1, "Calm", "Normal"}, {3, "Windy", ""}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.tab);
        clickTab(c.tab);
        EXPECT_EQ(shownText(), QString::fromLatin1(c.text));
        EXPECT_EQ(style(), QString::fromLatin1(c.style));
        EXPECT_EQ(shown(), QString::fromLatin1(c.style));
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// A colour chosen from the text-colour popup with the mouse, which then
// rests on the text: the popup's tool no longer looks pressed, neither then
// nor once another day is open; its description leaves the status bar.
TEST_F(DayTabsTest, TheColourToolIsNotLeftPressedWhenAnotherDayOpens)
{
    change(2, daily);
    type("Snow");
    QTest::keyClick(main->txtDiary, Qt::Key_A, Qt::ControlModifier);
    QPointer<QToolButton> colours = barButton(main->abEdit, QStringLiteral("mnuTextColors"));
    ASSERT_TRUE(colours);
    // A window wide enough for the whole format bar.
    main->resize(1600, 900);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QTest::mouseMove(colours);
    ASSERT_TRUE(colours->underMouse());
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* red = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toString() == QLatin1String("mnuRedText")) red = action;
        ASSERT_NE(red, nullptr);
        // The mouse moves down onto the text while the popup holds it. An X11
        // desktop's pointer grab tells the tool nothing of it: the tool still
        // counts as under the mouse when the popup closes.
        QCursor::setPos(main->txtDiary->mapToGlobal(main->txtDiary->rect().center()));
        QCoreApplication::processEvents();
        colours->setAttribute(Qt::WA_UnderMouse);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(red).center());
        chosen = true;
    });
    QTest::mouseClick(colours, Qt::LeftButton);
    ASSERT_TRUE(chosen);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->txtDiary->SelColor().value_or(0), 0x0000FF) << "the text is red";
    EXPECT_FALSE(colours->underMouse());
    EXPECT_FALSE(colours->isDown());

    clickTool(QStringLiteral("mnuNextCalendarDay"));
    EXPECT_EQ(selectedCaption(), shortDate(kToday.addDays(1)));
    ASSERT_TRUE(colours);
    EXPECT_FALSE(colours->underMouse());
    EXPECT_FALSE(colours->isDown());
}

// However many days are open, the day tabs end before "Close Entry without
// Saving Changes" and scroll; the tab of the day shown is whole in sight.
TEST_F(DayTabsTest, TheDayTabsStopBeforeTheCloseEntryButtonAndScroll)
{
    main->resize(1000, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    change(2, daily);
    for (int i = 0; i < 15; ++i) clickTool(QStringLiteral("mnuNextCalendarDay"));
    ASSERT_EQ(main->tabDiary->TabCount(), 16);
    QTabBar* bar = main->tabDiary->tabBar();
    QWidget* strip = main->pnlDiaryBottom;
    for (int tab : {16, 1, 8}) {
        SCOPED_TRACE(tab);
        open(kToday.addDays(tab - 1));
        ASSERT_EQ(main->tabDiary->SelectedIndex(), tab);
        const QRect tabs(bar->mapTo(strip, QPoint(0, 0)), bar->size());
        EXPECT_LE(tabs.right(), main->cmdCloseEntry->geometry().left()) << "the tabs run under the button";
        const QRect shown = bar->tabRect(tab - 1);
        EXPECT_GE(shown.left(), 0);
        EXPECT_LE(shown.right(), bar->width()) << "the day shown has its tab in sight";
    }
}

// One call turns the day and formatting tools of the bar off and on.
TEST_F(DayTabsTest, ToolbarRefreshSwitchesTheBarsToolsTogether)
{
    change(2, daily);
    const char* const tools[] = {"mnuBold", "mnuItalics", "mnuCut", "mnuPaste", "mnuNextDay", "mnuPreviousDay",
                                 "mnuInsertDate", "mnuSpell", "mnuUndo", "cboFonts", "cboSizes"};
    for (bool enabled : {false, true}) {
        gEditDiary->ToolbarRefresh(enabled);
        for (const char* name : tools) {
            ui::CommandBarTool* tool = main->abEdit->FindTool(QString::fromLatin1(name));
            ASSERT_NE(tool, nullptr) << name;
            EXPECT_EQ(tool->Enabled(), enabled) << name;
        }
    }
}

} // namespace
