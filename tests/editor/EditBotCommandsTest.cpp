#include "EditBotFixture.h"

#include "diary/clsEdit.h"
#include "diary/frmCalendar.h"
#include "editor/clsSpellbot.h"
#include "editor/frmJump.h"
#include "editor/frmSymbols.h"
#include "mainwindow/clsConductor.h"
#include "periphery/frmOptions.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/ScreenPointer.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"

#include <QDateTime>
#include <QPushButton>
#include <QTest>

namespace {

// The daily diary's editor, noting which of its day and save members ran.
class RecordingDiary : public clsEdit {
public:
    void OpenDayForEdit(const QString& day, bool saveShown) override
    {
        calls << QStringLiteral("OpenDayForEdit %1 %2").arg(day).arg(saveShown);
    }
    void OpenNextDay() override { calls << QStringLiteral("OpenNextDay"); }
    void OpenPreviousDay() override { calls << QStringLiteral("OpenPreviousDay"); }
    void OpenNextEntry() override { calls << QStringLiteral("OpenNextEntry"); }
    void OpenPreviousEntry() override { calls << QStringLiteral("OpenPreviousEntry"); }
    bool SaveOpenEntries(bool allDays, bool closeDays, bool keepInStore, std::optional<long>) override
    {
        calls << QStringLiteral("SaveOpenEntries %1 %2 %3").arg(allDays).arg(closeDays).arg(keepInStore);
        return true;
    }

    QStringList calls;
};

class EditBotCommandsTest : public EditBotFixture {
protected:
    void SetUp() override
    {
        EditBotFixture::SetUp();
        auto recording = std::make_unique<RecordingDiary>();
        diary = recording.get();
        gEditDiary = std::move(recording);
        gConductor = std::make_unique<clsConductor>();
    }

    void TearDown() override
    {
        ui::UnloadEveryForm();
        gSpellbot.reset();
        gConductor.reset();
        gEditDiary.reset();
        gUDSArray.clear();
        os::Clock::reset();
        EditBotFixture::TearDown();
    }

    // Clicks a tool as the user would: its button or its popup item; a tool
    // the biography's bar lacks (the day tools) is put on the edit popup.
    void press(const QString& key)
    {
        if (!button(key) && !inPopup(key)) {
            if (!bar->FindTool(key)) bar->AddTool(key, 9000 + bar->ToolCount());
            bar->Band(QStringLiteral("PopupEdit"))->AddPlace(key);
        }
        click(key);
    }

    bool inPopup(const QString& key) const
    {
        for (int i = 1; i <= bar->BandCount(); ++i) {
            ui::CommandBarBand* band = bar->Band(i);
            if (band->BandKind() != ui::CommandBarBand::Kind::Popup) continue;
            for (const auto& place : band->Places())
                if (place.tool == key) return true;
        }
        return false;
    }

    // Makes a function code current as a panel switch would.
    void makeCurrent(long functionCode)
    {
        gConductor->RecordHistory(functionCode);
        diary->calls.clear();
    }

    RecordingDiary* diary = nullptr;
};

// The day tools move the daily diary's editor from any editor's bar and
// leave the text of this one unchanged and unmarked.
TEST_F(EditBotCommandsTest, DayToolsMoveTheDailyDiary)
{
    const struct {
        const char* key;
        const char* call;
    } cases[] = {{"mnuNextCalendarDay", "OpenNextDay"},   {"mnuNextDiaryDay", "OpenNextEntry"},
                 {"mnuNextDay", "OpenNextEntry"},         {"mnuPrevCalendarDay", "OpenPreviousDay"},
                 {"mnuPrevDiaryDay", "OpenPreviousEntry"}, {"mnuPreviousDay", "OpenPreviousEntry"}};
    box->SetText(QStringLiteral("biography"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        diary->calls.clear();
        bot->IsDirty(false);
        press(QString::fromLatin1(c.key));
        EXPECT_EQ(diary->calls, QStringList{QString::fromLatin1(c.call)});
        EXPECT_FALSE(bot->IsDirty());
        EXPECT_EQ(box->Text(), QStringLiteral("biography"));
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    }
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
}

TEST_F(EditBotCommandsTest, DayToolsWithoutADailyDiaryEditorDoNothing)
{
    gEditDiary.reset();
    for (const char* key : {"mnuNextDay", "mnuPreviousDay", "mnuSaveCurrent", "mnuJump"}) {
        SCOPED_TRACE(key);
        press(QString::fromLatin1(key));
    }
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("abEditClick")));
}

// The day saves write the daily diary's days as each tool says; save-now
// writes the editor of the panel in front. All of them count as a change.
TEST_F(EditBotCommandsTest, SaveToolsWriteTheDaysTheyName)
{
    const struct {
        const char* key;
        long function;
        const char* call;  // nullptr: nothing written
    } cases[] = {
        {"mnuSaveCurrent", 5, "SaveOpenEntries 0 0 0"},   {"mnuSaveAllOpen", 5, "SaveOpenEntries 1 0 0"},
        {"mnuSaveCurrentClose", 5, "SaveOpenEntries 0 1 0"}, {"mnuSaveAllClose", 5, "SaveOpenEntries 1 1 0"},
        {"mnuSaveNow", 1, "SaveOpenEntries 1 0 0"},       {"mnuSaveNow", 0, nullptr},
        {"mnuSaveNow", 2, nullptr},                        {"mnuSaveNow", 7, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in function " + std::to_string(c.function));
        makeCurrent(c.function);
        bot->IsDirty(false);
        press(QString::fromLatin1(c.key));
        EXPECT_EQ(diary->calls, c.call ? QStringList{QString::fromLatin1(c.call)} : QStringList{});
        EXPECT_TRUE(bot->IsDirty());
    }
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
}

// The go-to-date dialog is shown modally and unloaded again; without a
// date picked (cancelled, or closed with its close box) no day is opened.
TEST_F(EditBotCommandsTest, JumpWithoutAPickedDateOpensNothing)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "closed" : "cancelled");
        hook_.modalForms.clear();
        QString caption;
        hook_.modalScripts[QStringLiteral("frmJump")] = [&](ui::Form& form) {
            caption = form.Caption();
            if (closeBox)
                form.Unload(ui::UnloadMode::User);
            else
                QTest::mouseClick(static_cast<frmJump&>(form).cmdCancel, Qt::LeftButton);
        };
        bot->IsDirty(false);
        press(QStringLiteral("mnuJump"));
        EXPECT_EQ(hook_.modalForms, std::vector<QString>{QStringLiteral("frmJump")});
        EXPECT_EQ(caption, QStringLiteral("Open a Specific Date"));
        EXPECT_EQ(ui::loadedInstance<frmJump>(), nullptr) << "the dialog is unloaded";
        EXPECT_TRUE(diary->calls.isEmpty()) << diary->calls.join(' ').toStdString();
        EXPECT_FALSE(bot->IsDirty());
    }
}

// The calendar tools show the explorer without waiting, on the month view
// or on the list of days.
TEST_F(EditBotCommandsTest, CalendarToolsShowTheExplorerInTheirView)
{
    const struct {
        const char* key;
        bool monthView;
    } cases[] = {{"mnuExplorer", false}, {"mnuCalendar", true}, {"mnuExplorer", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        bot->IsDirty(false);
        press(QString::fromLatin1(c.key));
        frmCalendar* calendar = ui::loadedInstance<frmCalendar>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->CalendarMode(), c.monthView);
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_FALSE(calendar->IsModalShown());
        EXPECT_EQ(calendar->Caption(), QStringLiteral("Explore Diary"));
        EXPECT_FALSE(bot->IsDirty());
    }
    EXPECT_TRUE(hook_.modalForms.empty());
}

// The date replaces the selection in month/day/year and twelve-hour time;
// the bar's Undo takes it out again.
TEST_F(EditBotCommandsTest, InsertDateReplacesTheSelectionWithTheTimeOfTheClick)
{
    const struct {
        QDateTime at;
        const char* text;
    } cases[] = {{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)), "03/05/26 02:07:09 PM"},
                 {QDateTime(QDate(2009, 12, 31), QTime(0, 0, 1)), "12/31/09 12:00:01 AM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        os::Clock::set(c.at);
        box->SetText(QStringLiteral("on XX here"));
        select(3, 2);
        press(QStringLiteral("mnuInsertDate"));
        EXPECT_EQ(box->Text(), QStringLiteral("on ") + QString::fromLatin1(c.text) + QStringLiteral(" here"));
        EXPECT_TRUE(bot->IsDirty());
        press(QStringLiteral("mnuUndo"));
        EXPECT_EQ(box->Text(), QStringLiteral("on XX here"));
    }
}

// A cancelled open dialog takes no snapshot: Undo then undoes the command
// before it. A chosen file takes one first.
TEST_F(EditBotCommandsTest, InsertTextTakesTheSnapshotOnlyForAChosenFile)
{
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen" : "cancelled");
        box->SetText(QStringLiteral("bold me"));
        select(0, 4);
        press(QStringLiteral("mnuBold"));
        ASSERT_EQ(box->SelBold(), std::optional<bool>(true));
        hook_.fileRequests.clear();
        if (chosen) hook_.fileAnswers = {ui::FileDialogAnswer{path(QStringLiteral("notes.txt")), 1}};
        press(QStringLiteral("mnuInsertText"));
        ASSERT_EQ(hook_.fileRequests.size(), 1u);
        EXPECT_EQ(hook_.fileRequests[0].kind, ui::FileDialogRequest::Kind::Open);
        press(QStringLiteral("mnuUndo"));
        select(0, 4);
        EXPECT_EQ(box->SelBold(), std::optional<bool>(chosen)) << "Undo reaches back to the bold only when cancelled";
    }
}

TEST_F(EditBotCommandsTest, FirstUserDefinedStringReplacesTheSelection)
{
    const struct {
        QStringList strings;
        const char* after;
    } cases[] = {{{QStringLiteral("Kind regards"), QStringLiteral("second")}, "say Kind regards!"},
                 {{}, "say XX!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        gUDSArray = c.strings;
        box->SetText(QStringLiteral("say XX!"));
        select(4, 2);
        press(QStringLiteral("mnuUserDefined2"));
        EXPECT_EQ(box->Text(), QString::fromLatin1(c.after));
    }
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
}

// A change refused by protected text ends the command with the message of
// the click, and the text stays as it was.
TEST_F(EditBotCommandsTest, InsertsIntoProtectedTextAreRefused)
{
    gUDSArray = {QStringLiteral("inserted")};
    for (const char* key : {"mnuInsertDate", "mnuUserDefined2"}) {
        SCOPED_TRACE(key);
        hook_.messages.clear();
        box->SetText(QStringLiteral("keep this"));
        select(0, 4);
        box->SetSelProtected(true);
        press(QString::fromLatin1(key));
        EXPECT_EQ(box->Text(), QStringLiteral("keep this"));
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Unable to Change Text"));
    }
}

// The symbol dialog starts with the selection's font; a font chosen in it
// is applied even without a symbol, also when the dialog is left with its
// close box, which cancels like Cancel. It stays loaded and hidden between uses.
TEST_F(EditBotCommandsTest, InsertSymbolAppliesTheFontChosenInTheDialog)
{
    const struct {
        const char* name;
        std::function<void(frmSymbols&)> user;
        const char* fontAfter;
        bool staysLoaded;
    } cases[] = {
        {"font chosen", [](frmSymbols& d) { d.CurrentFontName(QStringLiteral("Courier New")); }, "Courier New", true},
        {"cancelled", [](frmSymbols&) {}, "Arial", true},
        {"close box",
         [](frmSymbols& d) {
             d.CurrentFontName(QStringLiteral("Courier New"));
             d.Unload(ui::UnloadMode::User);
         },
         "Courier New", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetText(QStringLiteral("symbol here"));
        select(0, 6);
        box->SetSelFontName(QStringLiteral("Arial"));
        QString shownWith;
        hook_.modalScripts[QStringLiteral("frmSymbols")] = [&](ui::Form& form) {
            auto& dialog = static_cast<frmSymbols&>(form);
            shownWith = dialog.CurrentFontName();
            c.user(dialog);
        };
        press(QStringLiteral("mnuInsertSymbol"));
        EXPECT_EQ(shownWith, QStringLiteral("Arial"));
        EXPECT_EQ(box->Text(), QStringLiteral("symbol here"));
        EXPECT_EQ(box->SelStart(), 0);
        EXPECT_EQ(box->SelLength(), 6);
        EXPECT_EQ(box->SelFontName(), std::optional<QString>(QString::fromLatin1(c.fontAfter)));
        frmSymbols* dialog = ui::loadedInstance<frmSymbols>();
        EXPECT_EQ(dialog != nullptr, c.staysLoaded);
        if (dialog) {
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->Caption(), QStringLiteral("Insert Symbol"));
        }
    }
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
}

// Spelling from the bar and from F7 checks this box and leaves the caret
// after the last character.
TEST_F(EditBotCommandsTest, SpellingChecksThisBoxAndEndsAtTheEnd)
{
    gSpellbot = std::make_unique<clsSpellbot>();
    const std::function<void()> ways[] = {[this] { press(QStringLiteral("mnuSpell")); },
                                          [this] { QTest::keyClick(box, Qt::Key_F7); }};
    for (const auto& way : ways) {
        gSpellbot->moTargetBox(nullptr);
        box->SetText(QStringLiteral("speling mistake"));
        select(2, 3);
        box->setFocus();
        way();
        EXPECT_EQ(gSpellbot->moTargetBox(), box);
        EXPECT_EQ(box->SelStart(), 15);
        EXPECT_EQ(box->SelLength(), 0);
        EXPECT_EQ(box->Text(), QStringLiteral("speling mistake"));
    }
}

TEST_F(EditBotCommandsTest, CustomizeStringsOpensTheOptionsOnTheirTab)
{
    int tab = 0;
    hook_.modalScripts[QStringLiteral("frmOptions")] = [&tab](ui::Form& f) {
        tab = static_cast<frmOptions&>(f).CurrentTab();
    };
    box->SetText(QStringLiteral("unchanged"));
    press(QStringLiteral("mnuCustomizeUDS"));
    EXPECT_EQ(hook_.modalForms, std::vector<QString>{QStringLiteral("frmOptions")});
    EXPECT_EQ(tab, 4);
    EXPECT_EQ(box->Text(), QStringLiteral("unchanged"));
}

// Save now on the biography's and the scrapbook's own bars writes their
// page to its row; the text still counts as changed afterwards.
class EditBotSaveNowTest : public MainWindowFixture {
protected:
    QString stored(const char* table, const char* field) const
    {
        auto rs = gDBC->ExecuteQuery(
            QStringLiteral("SELECT %1 FROM %2 WHERE UserID = ?").arg(QLatin1String(field), QLatin1String(table)), true,
            {user});
        return rs && !rs->IsEOF() ? rs->Fields(QString::fromLatin1(field)).asText() : QString();
    }

    QToolButton* button(ui::CommandBar* bar, const QString& name) const { return barButton(bar, name); }
};

TEST_F(EditBotSaveNowTest, SaveNowWritesTheShownPage)
{
    const struct {
        long panel;
        const char* table;
        const char* field;
        std::unique_ptr<clsEdit>* editor;
        ui::RichTextBox* frmContainer::*box;
        ui::CommandBar* frmContainer::*bar;
    } cases[] = {{6, "BIOGRAPHY", "Entry", &gEditBio, &frmContainer::rtfBio, &frmContainer::abBio},
                 {9, "SCRAPBOOK", "ScrapEntry", &gEditScrapbook, &frmContainer::rtfScrapbook, &frmContainer::abScrapbook}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        gDBC->Database()->execute(QStringLiteral("INSERT INTO %1 (UserID, %2, CleanText) VALUES (?, '', '')")
                                      .arg(QLatin1String(c.table), QLatin1String(c.field)),
                                  {user});
        change(c.panel);
        ui::RichTextBox* box = main->*(c.box);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("Dear diary"));
        QToolButton* save = button(main->*(c.bar), QStringLiteral("mnuSaveNow"));
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_EQ(stored(c.table, "CleanText"), QStringLiteral("Dear diary"));
        EXPECT_TRUE(stored(c.table, c.field).contains(QStringLiteral("Dear diary")));
        EXPECT_TRUE((*c.editor)->IsDirty());
    }
}

// Another panel in front: the page's own save-now tool writes nothing.
TEST_F(EditBotSaveNowTest, SaveNowWithAnotherPanelInFrontWritesNothing)
{
    gDBC->Database()->execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, Entry, CleanText) VALUES (?, '', '')"),
                              {user});
    change(6);
    main->rtfBio->setFocus();
    QTest::keyClicks(main->rtfBio, QStringLiteral("unsaved"));
    change(1);
    // The switch itself saves the changed page; change it again behind the
    // home page and press the biography's tool.
    main->rtfBio->SetText(QStringLiteral("changed again"));
    QTest::mouseClick(button(main->abBio, QStringLiteral("mnuSaveNow")), Qt::LeftButton);
    EXPECT_EQ(stored("BIOGRAPHY", "CleanText"), QStringLiteral("unsaved"));
    EXPECT_TRUE(gEditBio->IsDirty());
}

} // namespace
