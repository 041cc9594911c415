/*
 * Drives the side bar of the main window through its own signals and through simulated drags, and
 * checks which panel opens, what a drop creates or deletes, and which sounds, messages and log
 * entries follow. The fixture shows a real window but replaces the panels' commands with lambdas
 * that note the function code and data in `deleted` and `created`. A test usually picks the source
 * panel with ChangePanel, finds a point on the bar, drops there and then reads the conductor's
 * current function. Panel numbers and function codes are two different numberings: ChangePanel(4,
 * 0) leads to function 3, ChangePanel(3, 0) to function 4. Web pages, programs, dialogs, sounds
 * and message boxes are read back from the recording hook of the base fixture.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "core/modHelp.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsEdit.h"
#include "mainwindow/clsClipboard.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/clsPanels.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsContacts.h"
#include "panels/clsFreeForm.h"
#include "panels/clsGoals.h"
#include "panels/clsHoardbox.h"
#include "panels/clsLists.h"
#include "panels/clsNotes.h"
#include "panels/clsPublic.h"
#include "panels/clsRecycleBin.h"
#include "platform/os/Clock.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/SideBarDrop.h"
#include "platform/ui/Twips.h"
#include "support/MainWindowFixture.h"
#include "support/SideBarDrops.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <memory>

namespace {

using modDeclarations::PanelCommandsOf;

// The main window shown with its side bar filled, the account's diaries
// on it, and the list panels' classes stood in for.
class QuickBarTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the lines below already use the main window, the diary
        // manager and the account's diaries.
        MainWindowFixture::SetUp();
        gClipboard = std::make_unique<clsClipboard>();
        main->Panels->EnableEditTools = nullptr;
        bar = main->lstOutlookBar;
        // The welcome page, function 0, is the common starting point, so a test that expects no
        // panel to open can compare with 0.
        main->Panels->ChangePanel(1, 0);
        gDiaryMgr->RefreshIcons(*bar);
        main->resize(1000, 800);
        main->show();
        // The bar gets a fixed size and the pending events are run before a test looks for points
        // on it, because items and headers are found by hit testing the laid-out bar.
        bar->resize(240, 600);
        QApplication::processEvents();
        modDeclarations::ResetPanelCommands();
        // Hoardbox, goals, notes and contacts by function code. The code is captured by value,
        // since the loop variable is gone when the command runs, and it tells a test which panel's
        // command was called.
        for (long code : {3L, 4L, 10L, 11L}) {
            PanelCommandsOf(code).DoDelete = [this, code] { deleted.push_back(code); };
            PanelCommandsOf(code).DoNewFromCopyDrop = [this, code](const ClipboardItems& data) {
                created.push_back({code, data});
            };
        }
        // The public diary takes new entries through a command of its own that also passes a time,
        // so that time is kept in `publishedAt` next to the usual record.
        PanelCommandsOf(2).AddManualEntry = [this](const ClipboardItems& entry, const QDateTime& when) {
            created.push_back({2, entry});
            publishedAt = when;
        };
        PanelCommandsOf(2).DeleteEntry = [this] { deleted.push_back(2); };
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
    }

    // The code of what the conductor holds as current, not the number given to ChangePanel; the
    // biography is opened as panel 6 and reported as function 5.
    long function() const { return gConductor->CurrentFunction(); }
    QString diaryKey() const { return QStringLiteral("DIARY_") + QString::number(daily); }
    QString freeFormKey() const { return QStringLiteral("FF_") + QString::number(freeForm); }

    // Opens the item's group and finds the item.
    QPointF itemPoint(const QString& key)
    {
        // A missing item is recorded as a failure and the point falls back to (0, 0), so the test
        // runs on instead of throwing on an empty optional.
        const auto at = sideBarDrops::itemPoint(*bar, key);
        EXPECT_TRUE(at.has_value()) << key.toStdString();
        return at.value_or(QPointF());
    }
    QPointF headerPoint(int group)
    {
        // The header is looked for by trying points until one both hits a header and belongs to
        // the group. Headers shift when another group opens, so a point found earlier should not
        // be kept across such a change.
        const auto at = sideBarDrops::find(*bar, [&](double x, double y) {
            return bar->HitTest(x, y) == ui::SideBar::HitGroupHeader && bar->GroupAt(x, y) == group;
        });
        EXPECT_TRUE(at.has_value()) << group;
        return at.value_or(QPointF());
    }

    // Emits the signal directly, without Qt's drag events, and gives back the effect the handler
    // wrote into the drop. Without data of its own the drop carries an empty QMimeData, as the
    // handlers get the dragged items from the current panel's commands.
    int dragOver(const QPointF& at, const QMimeData* data = nullptr)
    {
        QMimeData empty;
        ui::SideBarDrop drop;
        drop.data = data ? data : &empty;
        drop.x = at.x();
        drop.y = at.y();
        // -1 is none of the effects the tests expect, so a handler that leaves the field alone
        // can't pass for one that answered 0, nothing.
        drop.effect = -1;
        emit bar->OLEDragOver(&drop);
        return drop.effect;
    }
    void dropOn(const QPointF& at, const QMimeData* data = nullptr)
    {
        // The empty data lives on the stack until the emit returns, which is enough because the
        // handler runs within the emit.
        QMimeData empty;
        ui::SideBarDrop drop;
        drop.data = data ? data : &empty;
        drop.x = at.x();
        drop.y = at.y();
        emit bar->OLEDragDrop(&drop);
    }
    // Drags data from outside the bar over it to a point and drops it there,
    // as the desktop delivers a drag.
    void dragAndDrop(const QPointF& at, const QMimeData& data) { sideBarDrops::dragAndDrop(*bar, at, data); }
    // A drop of text whose drag began in `source`, a widget of this program.
    void dropOnBinFrom(const QPointF& at, QObject* source, const QMimeData& data)
    {
        ui::SideBarDrop drop;
        drop.data = &data;
        // The source is what sets this helper apart from dropOn: the same text counts as the
        // editor's own or as foreign depending on the widget named here.
        drop.source = source;
        drop.x = at.x();
        drop.y = at.y();
        // 2 is a move, the effect the bin offers during the drag.
        drop.effect = 2;
        emit bar->OLEDragDrop(&drop);
    }
    void click(const QString& key) { emit bar->ListItemClick(key); }
    std::vector<QString> soundsNamed(const QString& file) const
    {
        std::vector<QString> found;
        for (const QString& s : hook_.sounds)
            if (s == file) found.push_back(s);
        return found;
    }

    ui::SideBar* bar = nullptr;
    std::vector<long> deleted;
    // Function code and the data as handed over, before any panel turns it into text.
    std::vector<std::pair<long, ClipboardItems>> created;
    QDateTime publishedAt;
};

TEST_F(QuickBarTest, TheBarHoldsItsGroupsAndItems)
{
    const QStringList groups = {QStringLiteral("Diaries"), QStringLiteral("Tools"), QStringLiteral("Web"),
                                QStringLiteral("Help"), QStringLiteral("Utilities")};
    ASSERT_EQ(bar->GroupCount(), groups.size());
    // The bar numbers its groups from 1 while the list starts at 0, so groups[0], Diaries, is
    // compared with group 1.
    for (int i = 0; i < groups.size(); ++i) EXPECT_EQ(bar->GroupCaption(i + 1), groups[i]);
    EXPECT_EQ(bar->GroupKey(5), QString());

    const struct {
        const char* key;
        const char* caption;
        const char* icon;
        int group;
    } items[] = {{"HBOX", "Hoardbox", "HBOX", 2},
                 {"GOALS", "Goal Manager", "GOALS", 2},
                 {"CONTACTS", "Contacts", "CONTACTS", 2},
                 {"LISTS", "Tallyforge", "LISTS", 2},
                 {"NOTES", "Sticky Notes", "NOTES", 2},
                 {"BIO", "Biography", "BIO", 2},
                 {"SCRAP", "Scrapbook", "SCRAPPIX", 2},
                 {"SUPPORT", "Technical Support", "WEB", 3},
                 {"PLUME", "Quillory Information", "WEB", 3},
                 {"SOFTWARE", "Other Software", "WEB", 3},
                 {"HELP_CONTENTS", "Contents", "HELP", 4},
                 {"HOARD_ENCRYPTION", "HOARD Encryption Engine", "HOARD_ENCRYPTION", 5},
                 {"TEMPLATES", "Template Manager", "TEMPLATES", 5},
                 {"EXPORT", "Export", "EXPORT", 5},
                 {"BIN", "Recycle Bin", "BIN_EMPTY", 5},
                 {"PUBLIC", "Public Diary", "PUBLIC", 1}};
    // The key goes into the failure text, since a wrong caption, icon or group would otherwise not
    // show which row it came from.
    for (const auto& item : items) {
        const QString key = QString::fromLatin1(item.key);
        EXPECT_EQ(bar->ItemCaption(key), QString::fromLatin1(item.caption)) << item.key;
        EXPECT_EQ(bar->ItemIcon(key), QString::fromLatin1(item.icon)) << item.key;
        EXPECT_EQ(bar->ItemGroup(key), item.group) << item.key;
    }
    EXPECT_EQ(bar->ItemGroup(QStringLiteral("FENMARK_WEB")), 3);
    EXPECT_EQ(bar->ItemIcon(QStringLiteral("EMAIL")), QStringLiteral("EMAIL"));
    EXPECT_EQ(bar->ItemGroup(diaryKey()), 1);
    EXPECT_EQ(main->imglstQuickBar.Keys().size(), 18);
}

TEST_F(QuickBarTest, ItemClicksOpenPanelsPagesProgramsAndDialogs)
{
    const struct {
        const char* key;
        long function;
    } panels[] = {{"GOALS", 4}, {"HBOX", 3}, {"PUBLIC", 2},  {"BIO", 5},       {"LISTS", 7},
                  {"SCRAP", 6}, {"NOTES", 10}, {"BIN", 9}, {"CONTACTS", 11}};
    for (const auto& p : panels) {
        // Cleared before each click, so that the flag found set afterwards comes from this click
        // and not from the round before.
        main->OtherPanelShownIs = false;
        // The bar holds its keys in capitals, but the click sends them in lower case: the handler
        // has to find the panel whatever the case.
        click(QString::fromLatin1(p.key).toLower());
        EXPECT_EQ(function(), p.function) << p.key;
        EXPECT_TRUE(main->OtherPanelShownIs) << p.key;
        // The busy mark must be gone after the click, or the next round's click would only beep
        // and open nothing.
        EXPECT_FALSE(main->ItemClickBusy);
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    }

    // An empty file with the execute permission stands in for the encryption program in the test's
    // folder; the start is recorded by the hook.
    QFile program(path(QStringLiteral("hoardenc_us")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    modHelp::SetHelpFile(path(QStringLiteral("help")));
    main->OtherPanelShownIs = false;
    // The order matters, because the opened addresses are compared as a sequence: five pages and
    // mail links, then the help page. The last three keys open no address but start a program and
    // show two dialogs.
    for (const char* key : {"FENMARK_WEB", "SUPPORT", "SOFTWARE", "PLUME", "EMAIL", "HELP_CONTENTS",
                            "HOARD_ENCRYPTION", "TEMPLATES", "EXPORT"})
        click(QString::fromLatin1(key));
    EXPECT_EQ(hook_.openedUrls,
              (std::vector<QUrl>{QUrl(QStringLiteral("https://quillory.example/")),
                                 QUrl(QStringLiteral("https://quillory.example/Support/support.html")),
                                 QUrl(QStringLiteral("https://quillory.example/Software/software.html")),
                                 QUrl(QStringLiteral("https://quillory.example/Software/Quillory/quillory.html")),
                                 QUrl(QStringLiteral("mailto:info@quillory.example")),
                                 QUrl::fromLocalFile(path(QStringLiteral("help/index.html")))}));
    ASSERT_EQ(hook_.started.size(), 1u);
    EXPECT_EQ(QFileInfo(hook_.started[0].program).fileName(), QStringLiteral("hoardenc_us"));
    EXPECT_EQ(hook_.modalForms, (std::vector<QString>{QStringLiteral("frmTemplates"), QStringLiteral("frmImportExport")}));
    EXPECT_FALSE(main->OtherPanelShownIs) << "none of these opened a panel";
    // 11 is left over from CONTACTS, the last row of the panel table, which shows that the nine
    // clicks in between switched nothing.
    EXPECT_EQ(function(), 11);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(QuickBarTest, ADiaryItemOpensOnceUntilAnotherPanelWasShown)
{
    click(diaryKey());
    EXPECT_EQ(function(), 1);
    EXPECT_EQ(main->LastDiaryClicked, daily);

    // Back to the welcome page by other means: the same item opens nothing.
    main->Panels->ChangePanel(1, 0);
    // The diary is still the last one clicked, and ChangePanel called directly doesn't set
    // OtherPanelShownIs, so the click is taken as a repeat and function 0 stays.
    click(diaryKey());
    EXPECT_EQ(function(), 0);

    // After a panel opened from the side bar (or the main menu) it opens again.
    click(QStringLiteral("GOALS"));
    // The GOALS click set OtherPanelShownIs, which lets the same diary open again; opening it
    // clears the flag for the next repeat.
    click(diaryKey());
    EXPECT_EQ(function(), 1);
    EXPECT_FALSE(main->OtherPanelShownIs);

    // Another diary always opens.
    click(freeFormKey());
    EXPECT_EQ(function(), 8);
    EXPECT_EQ(gConductor->CurrentDiaryID(), freeForm);

    // A key the handler doesn't know ends in a message that names it. The count of one also shows
    // that the clicks before it raised none.
    click(QStringLiteral("ODD_3"));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Unhandled Click: ODD_3"));
}

TEST_F(QuickBarTest, AClickDuringAClickOnlyBeeps)
{
    // Set by hand to imitate a click that arrives while the handler of another is still running.
    // The click must beep and leave function 0, the welcome page, in place.
    main->ItemClickBusy = true;
    click(QStringLiteral("GOALS"));
    EXPECT_EQ(hook_.beeps, 1);
    EXPECT_EQ(function(), 0);
}

TEST_F(QuickBarTest, GroupClicksSoundWhenTheGroupChanges)
{
    gUserOptions->EnableSounds(true);
    const QString sound = clsProgramInfo().DefaultGroupClickSound();
    emit bar->GroupClick(2);
    emit bar->GroupClick(2);
    // Two clicks on group 2 give one sound, since the second changes nothing; group 3 then brings
    // the total to two.
    EXPECT_EQ(soundsNamed(sound).size(), 1u);
    emit bar->GroupClick(3);
    EXPECT_EQ(soundsNamed(sound).size(), 2u);
    // The last group is remembered by its caption, so group 3 reads as Web.
    EXPECT_EQ(main->LastGroupClicked, QStringLiteral("Web"));
}

TEST_F(QuickBarTest, DragOverOffersCopyMoveOrNothingByTargetAndPanel)
{
    enum : int { None = 0, Copy = 1, Move = 2 };
    // Three expected effects per target, one for each kind of source panel. BIN takes a move from
    // all three, whereas PUBLIC takes a copy from the diary but nothing from itself or from the
    // hoardbox.
    const struct {
        const char* key;
        int fromDiary, fromPublic, fromSafe;
    } cases[] = {{"GOALS", Copy, None, Copy},     {"HBOX", Copy, None, Copy},          {"BIO", Copy, None, Copy},
                 {"LISTS", Copy, None, Copy},     {"SCRAP", Copy, None, Copy},         {"NOTES", Copy, None, Copy},
                 {"CONTACTS", None, None, None},  {"FENMARK_WEB", None, None, None},   {"SUPPORT", None, None, None},
                 {"EMAIL", None, None, None},     {"HELP_CONTENTS", None, None, None}, {"HOARD_ENCRYPTION", None, None, None},
                 {"BIN", Move, Move, Move},       {"TEMPLATES", Copy, None, Copy},     {"EXPORT", Copy, None, Copy},
                 {"PUBLIC", Copy, None, None}};
    for (const auto& c : cases) {
        // Looked up once per target, as the lookup opens the item's group; the three drags that
        // follow vary only the source.
        const QPointF at = itemPoint(QString::fromLatin1(c.key));
        // The source is switched by a history entry alone, without opening a panel: 1 is the daily
        // diary, 2 the public diary, 3 the hoardbox.
        gConductor->RecordHistory(1);
        EXPECT_EQ(dragOver(at), c.fromDiary) << c.key;
        gConductor->RecordHistory(2);
        EXPECT_EQ(dragOver(at), c.fromPublic) << c.key;
        gConductor->RecordHistory(3);
        EXPECT_EQ(dragOver(at), c.fromSafe) << c.key;
    }
    const QPointF diary = itemPoint(diaryKey());
    gConductor->RecordHistory(5);
    EXPECT_EQ(dragOver(diary), Copy);

    // Over a group header: move, and the group opens.
    gUserOptions->EnableSounds(true);
    // Group 1 is opened first so that hovering over header 3 is a real change. The second hover
    // finds group 3 open already, which is why one sound is expected and not two.
    bar->SetCurrentGroup(1);
    EXPECT_EQ(dragOver(headerPoint(3)), Move);
    EXPECT_EQ(bar->CurrentGroup(), 3);
    dragOver(headerPoint(3));
    EXPECT_EQ(soundsNamed(clsProgramInfo().DefaultGroupClickSound()).size(), 1u);

    // Over the empty part of an open group: nothing.
    bar->SetCurrentGroup(4);
    // Lets the bar lay out group 4 before its free area is searched for.
    QApplication::processEvents();
    const auto empty =
        sideBarDrops::find(*bar, [&](double x, double y) { return bar->HitTest(x, y) == ui::SideBar::HitNothing; });
    ASSERT_TRUE(empty.has_value());
    // The handler has to write 0 here; leaving the effect untouched would return -1.
    EXPECT_EQ(dragOver(*empty), None);
}

TEST_F(QuickBarTest, ListItemsDroppedOnAListPanelBecomeItsItems)
{
    gUserOptions->EnableSounds(true);
    // The dragged items are those of the goals, function 4, which panel 3 shows. They must come
    // from the panel being left, as the drop then switches to the notes.
    PanelCommandsOf(4).GetSelectedItemsArray = [] {
        return QStringList{QStringLiteral("Goal Name: Run"), QStringLiteral("Goal Name: Read")};
    };
    main->Panels->ChangePanel(3, 0);
    dropOn(itemPoint(QStringLiteral("NOTES")));
    EXPECT_EQ(function(), 10);
    ASSERT_EQ(created.size(), 1u);
    // The items arrive as they were dragged; the panel makes its text of them.
    EXPECT_EQ(created[0], (std::pair<long, ClipboardItems>{
                              10, QStringList{QStringLiteral("Goal Name: Run"), QStringLiteral("Goal Name: Read")}}));
    // Sounds are on, yet a drop that a list panel takes as new items plays no drop sound; the drop
    // into an editor below does.
    EXPECT_TRUE(soundsNamed(clsProgramInfo().DefaultDropDataSound()).empty());

    // On the biography: inserted, joined, at the cursor as plain text, with the drop sound.
    main->Panels->ChangePanel(3, 0);
    main->rtfBio->SetText(QStringLiteral("Aims: "));
    // "Aims: " has six characters, so the cursor stands at its end and the two items follow it,
    // with nothing between them.
    main->rtfBio->SetSelStart(6);
    dropOn(itemPoint(QStringLiteral("BIO")));
    EXPECT_EQ(function(), 5);
    EXPECT_EQ(main->rtfBio->Text(), QStringLiteral("Aims: Goal Name: RunGoal Name: Read"));
    EXPECT_EQ(soundsNamed(clsProgramInfo().DefaultDropDataSound()).size(), 1u);
}

TEST_F(QuickBarTest, ContactsDroppedOnAnEditorKeepTheirDescriptionsFormatting)
{
    // Ann has a formatted description and Bob has none, so one drop covers both a bold passage and
    // the plain text after it.
    PanelCommandsOf(11).GetContactsArray = [] {
        return std::vector<ContactText>{
            {QStringLiteral("Full Name: Ann"), QStringLiteral("{\\rtf1\\ansi {\\b Friend}}")},
            {QStringLiteral("Full Name: Bob"), std::nullopt}};
    };
    main->Panels->ChangePanel(12, 0);
    ui::RichTextBox& scrap = *main->rtfScrapbook;
    dropOn(itemPoint(QStringLiteral("SCRAP")));
    EXPECT_EQ(function(), 6);
    const QString text = scrap.Text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Full Name: AnnFriend"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Full Name: Bob"))) << text.toStdString();
    // The offset is searched for because the text between the contacts isn't fixed by the test;
    // "Friend" is six characters long, hence the selection of 6 below.
    const int friendAt = static_cast<int>(text.indexOf(QStringLiteral("Friend")));
    scrap.SetSelStart(friendAt);
    scrap.SetSelLength(6);
    EXPECT_EQ(scrap.SelBold(), std::optional<bool>(true));
    scrap.SetSelStart(static_cast<int>(text.indexOf(QStringLiteral("Bob"))));
    scrap.SetSelLength(3);
    EXPECT_EQ(scrap.SelBold(), std::optional<bool>(false)) << "the formatting before the drop comes back";

    // On the notes and the public diary the contacts arrive whole, descriptions included.
    const ClipboardItems contacts = PanelCommandsOf(11).GetContactsArray();
    for (const char* item : {"NOTES", "PUBLIC"}) {
        // The contacts panel is opened again in each round, since the drop before has moved on to
        // its target and the dragged items are taken from the current panel.
        main->Panels->ChangePanel(12, 0);
        dropOn(itemPoint(QString::fromLatin1(item)));
    }
    EXPECT_EQ(created, (std::vector<std::pair<long, ClipboardItems>>{{10, contacts}, {2, contacts}}));
}

TEST_F(QuickBarTest, TextDroppedOnADiaryOpensItAndGoesInThere)
{
    gUserOptions->EnableSounds(true);
    // An editor panel, the biography, is the source here, so the text comes from the drop's data
    // and not from a list's selected items.
    main->Panels->ChangePanel(6, 0);
    QMimeData text;
    text.setText(QStringLiteral("A quote to keep"));
    dropOn(itemPoint(freeFormKey()), &text);
    EXPECT_EQ(function(), 8);
    EXPECT_EQ(gConductor->CurrentDiaryID(), freeForm);
    EXPECT_TRUE(main->rtfFreeForm->Text().contains(QStringLiteral("A quote to keep")));
    EXPECT_EQ(soundsNamed(clsProgramInfo().DefaultDropDataSound()).size(), 1u);

    // Editor text on the public diary: a new public entry.
    main->Panels->ChangePanel(6, 0);
    dropOn(itemPoint(QStringLiteral("PUBLIC")), &text);
    EXPECT_EQ(function(), 2);
    // One record in all: the text dropped on the free-form diary above went straight into its
    // editor and through none of the recorded commands.
    EXPECT_EQ(created, (std::vector<std::pair<long, ClipboardItems>>{{2, QStringLiteral("A quote to keep")}}));
    // The expected time is built from the program's own clock at midnight, so a time of day in the
    // new entry would fail the comparison.
    EXPECT_EQ(publishedAt, QDateTime(os::Clock::now().date(), QTime(0, 0))) << "today, without a time";
}

TEST_F(QuickBarTest, TheSafesEntriesAreNeverPublished)
{
    PanelCommandsOf(3).GetSelectedItemsArray = [] { return QStringList{QStringLiteral("Name: Bank\r\nDetails: 1234")}; };
    main->Panels->ChangePanel(4, 0);
    dropOn(itemPoint(QStringLiteral("PUBLIC")));
    // The drop doesn't even open the public diary: function 3, the hoardbox, remains. This agrees
    // with the drag, where PUBLIC offers nothing for items from there.
    EXPECT_EQ(function(), 3);
    EXPECT_TRUE(created.empty());
}

TEST_F(QuickBarTest, OnlyTheCurrentPanelsOwnItemsDroppedOnTheBinAreDeleted)
{
    // Another copy of the program has lists of the same names.
    ui::ListView elsewhere;
    // The list has the name of the hoardbox's list and an item with the key K1, as the real ones
    // below, so neither name nor key is enough to accept the drag.
    elsewhere.SetName(QStringLiteral("lvwSafe"));
    elsewhere.SetSelectedItem(elsewhere.ListItems().Add(0, QStringLiteral("K1"), QStringLiteral("Bank")));
    // The caller owns the data DragData returns; the unique_ptr keeps it alive through all the
    // rounds.
    const std::unique_ptr<QMimeData> otherProgram(elsewhere.DragData());
    QMimeData sideBarItem;
    sideBarItem.setData(ui::SideBarDrop::ItemMimeType, QByteArrayLiteral("BIO"));
    QMimeData plainText;
    plainText.setText(QStringLiteral("from another program"));
    QMimeData richText;
    richText.setData(ui::SideBarDrop::RichTextMimeType, QByteArrayLiteral("{\\rtf1\\ansi from another program}"));
    const QMimeData nothing;

    // Panel number, the function code it leads to, the list whose items may be deleted there, and
    // a list of some other panel whose items may not.
    const struct {
        long panel;
        long function;
        ui::ListView* list;
        ui::ListView* otherPanelsList;
    } panels[] = {{4, 3, main->lvwSafe, main->lvwNotes},
                  {3, 4, main->lvUse, main->lvwSafe},
                  {11, 10, main->lvwNotes, main->lvwContacts},
                  {12, 11, main->lvwContacts, main->lvUse},
                  {5, 2, main->lvwPublic, main->lvwNotes}};
    const QPointF bin = itemPoint(QStringLiteral("BIN"));
    for (const auto& p : panels) {
        SCOPED_TRACE(p.function);
        main->Panels->ChangePanel(p.panel, 0);
        ASSERT_EQ(function(), p.function);
        // Both lists get one selected item with the same key, so only the list of origin differs.
        // Clearing comes first because a list can serve twice: lvwSafe is the panel's own in the
        // first row and the other one in the second.
        for (ui::ListView* list : {p.list, p.otherPanelsList}) {
            list->ListItems().Clear();
            list->SetSelectedItem(list->ListItems().Add(0, QStringLiteral("K1"), QStringLiteral("An item")));
        }
        const std::unique_ptr<QMimeData> otherPanel(p.otherPanelsList->DragData());
        const struct {
            const char* what;
            const QMimeData* data;
        } strangers[] = {{"a side-bar item", &sideBarItem},       {"plain text", &plainText},
                         {"rich text", &richText},                {"no data", &nothing},
                         {"another panel's items", otherPanel.get()}, {"another program's items", otherProgram.get()}};
        for (const auto& stranger : strangers) {
            dragAndDrop(bin, *stranger.data);
            EXPECT_TRUE(deleted.empty()) << stranger.what;
            // Emptied even after a failure, so that one wrongly accepted drag isn't blamed on the
            // strangers after it.
            deleted.clear();
        }
        const std::unique_ptr<QMimeData> own(p.list->DragData());
        dragAndDrop(bin, *own);
        // Exactly one deletion with this panel's code, from the same full drag that had no effect
        // with the six strangers.
        EXPECT_EQ(deleted, std::vector<long>{p.function});
        deleted.clear();
    }
}

TEST_F(QuickBarTest, EditorTextOnTheBinIsDeletedOnlyWhenItWasDraggedOutOfThatEditor)
{
    gUserOptions->EnableSounds(true);
    const QString deleteSound = clsProgramInfo().DefaultDeleteDataSound();
    main->Panels->ChangePanel(7, 0);
    ui::RichTextBox& editor = *main->rtfLists;
    editor.SetText(QStringLiteral("milk, eggs, bread"));
    // "milk" ends at 4, and the six characters from there are ", eggs" with the comma and the
    // space, so removing them leaves "milk, bread".
    editor.SetSelStart(4);
    editor.SetSelLength(6);
    const QPointF bin = itemPoint(QStringLiteral("BIN"));

    QMimeData plainText;
    plainText.setText(QStringLiteral("eggs"));
    QMimeData richText;
    richText.setData(ui::SideBarDrop::RichTextMimeType, QByteArrayLiteral("{\\rtf1\\ansi eggs}"));
    const QMimeData nothing;
    // The same word as plain text, as rich text and as no data at all, each from outside: what the
    // data says must not matter, although the editor has a matching selection.
    for (const QMimeData* outside : std::initializer_list<const QMimeData*>{&plainText, &richText, &nothing}) {
        dragAndDrop(bin, *outside);
        EXPECT_EQ(editor.Text(), QStringLiteral("milk, eggs, bread"));
    }
    // Text dragged out of the biography is not the lists editor's.
    dropOnBinFrom(bin, main->rtfBio->viewport(), plainText);
    EXPECT_EQ(editor.Text(), QStringLiteral("milk, eggs, bread"));
    EXPECT_TRUE(soundsNamed(deleteSound).empty());

    // The source is the viewport, the inner widget where a drag of a Qt scroll area begins, and
    // not the editor itself.
    dropOnBinFrom(bin, editor.viewport(), plainText);
    // What goes is the editor's selection, ", eggs", and not the dropped text, which is just
    // "eggs".
    EXPECT_EQ(editor.Text(), QStringLiteral("milk, bread"));
    EXPECT_EQ(soundsNamed(deleteSound).size(), 1u);
    // Editor text is removed in the editor itself, so no panel's delete command runs.
    EXPECT_TRUE(deleted.empty());
}

TEST_F(QuickBarTest, TemplatesExportAndHeadersTakeNoData)
{
    QMimeData text;
    text.setText(QStringLiteral("words"));
    // The biography is the source, and function 5 with unchanged text afterwards proves that the
    // four drops opened nothing and inserted nothing. Templates and export do offer a copy during
    // the drag.
    main->Panels->ChangePanel(6, 0);
    const QString before = main->rtfBio->Text();
    dropOn(itemPoint(QStringLiteral("TEMPLATES")), &text);
    dropOn(itemPoint(QStringLiteral("EXPORT")), &text);
    dropOn(itemPoint(QStringLiteral("CONTACTS")), &text);
    dropOn(headerPoint(2), &text);
    EXPECT_EQ(function(), 5);
    EXPECT_EQ(main->rtfBio->Text(), before);
    EXPECT_TRUE(created.empty());

    // A side-bar item dropped on a group header moves into that group.
    QMimeData item;
    // An item of the bar is dragged as its key under the bar's own data type; this is what the
    // header tells apart from the text it ignored above.
    item.setData(ui::SideBarDrop::ItemMimeType, QByteArrayLiteral("BIO"));
    dropOn(headerPoint(5), &item);
    EXPECT_EQ(bar->ItemGroup(QStringLiteral("BIO")), 5);
    // The target group also opens, so the moved item is in view.
    EXPECT_EQ(bar->CurrentGroup(), 5);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(QuickBarTest, TheRightButtonShowsTheSideBarsMenu)
{
    std::vector<QString> shown;
    QObject::connect(main->abMainCoolbar, &ui::CommandBar::PopupShown,
                     [&](ui::CommandBarBand* band, const QPoint&) { shown.push_back(band->Name()); });
    // Button 1 is the left button and shows no menu; button 2, the right one, does.
    emit bar->MouseUp(1, 0, 100, 100);
    EXPECT_TRUE(shown.empty());
    emit bar->MouseUp(2, 0, 100, 100);
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("popupQuickBar")});
    // An open popup would outlive the test's checks, so it is closed here.
    if (QMenu* menu = main->abMainCoolbar->ActivePopup()) menu->close();
}

TEST_F(QuickBarTest, AFailedDropIsShownAndAFailedBinDropOnlyLogged)
{
    PanelCommandsOf(4).GetSelectedItemsArray = [] { return QStringList{QStringLiteral("Goal Name: Run")}; };
    PanelCommandsOf(10).DoNewFromCopyDrop = [](const ClipboardItems&) { throw std::runtime_error("disk full"); };
    main->Panels->ChangePanel(3, 0);
    dropOn(itemPoint(QStringLiteral("NOTES")));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("frmContainer.lstOutlookBar.OleDragDrop")));

    // The bin drop has its own handler that catches the error, so the log names
    // RecycleDraggedItems.
    PanelCommandsOf(4).DoDelete = [] { throw std::runtime_error("locked"); };
    main->Panels->ChangePanel(3, 0);
    // The goals list needs a selected item, and the drag data must come from this very list, or
    // the bin would refuse the drag before the failing delete is reached.
    main->lvUse->SetSelectedItem(main->lvUse->ListItems().Add(0, QStringLiteral("K1"), QStringLiteral("Run")));
    const std::unique_ptr<QMimeData> goals(main->lvUse->DragData());
    dragAndDrop(itemPoint(QStringLiteral("BIN")), *goals);
    // Still the one message from the first drop: the failed deletion adds a log entry but no
    // message.
    EXPECT_EQ(hook_.messages.size(), 1u) << "silent";
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("frmContainer.RecycleDraggedItems")));
}

} // namespace
