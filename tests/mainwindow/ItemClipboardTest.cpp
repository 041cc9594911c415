/*
 * Drives clsClipboard through copies and pastes and checks both the system clipboard and which
 * panel was asked for what. Panels are known by number, and the fixture puts recording callbacks
 * in place of their commands. A paste into the panel that was copied from hands over the
 * remembered row keys as long as the clipboard still holds the copied text; otherwise a list panel
 * gets the text, and panel 11 only beeps. Text panels go through the rich text box passed with the
 * call.
 */
#include "core/Globals.h"
#include "core/modDeclarationsEdit.h"
#include "mainwindow/clsClipboard.h"
#include "platform/ui/RichTextBox.h"
#include "support/AccountFixture.h"

#include <QApplication>
#include <QClipboard>

namespace {

using modDeclarations::PanelCommandsOf;

// The item clipboard with the list panels stood in for: each records the
// rows it was asked to duplicate and the texts it was asked to make items of.
class ItemClipboardTest : public AccountFixture {
protected:
    // One entry per call, so the sizes also count the calls and an empty vector means that the
    // panel was not asked.
    struct Calls {
        std::vector<QStringList> pasted;
        std::vector<QString> created;
    };

    void SetUp() override
    {
        AccountFixture::SetUp();
        modDeclarations::ResetPanelCommands();
        for (long code : {3L, 4L, 10L, 11L}) {
            // The callbacks keep this reference after the loop moves on. That is sound because a
            // std::map does not move its elements when others are added.
            Calls& calls = panels[code];
            PanelCommandsOf(code).PasteNewItems = [&calls](const QStringList& keys) { calls.pasted.push_back(keys); };
            // Contacts are never made from text: their class has no such member.
            if (code != 11)
                PanelCommandsOf(code).DoNewFromCopyDrop = [&calls](const ClipboardItems& data) {
                    // A paste hands over the clipboard's text.
                    calls.created.push_back(std::get<QString>(data));
                };
        }
        // A known text from outside the program, by which a test can tell that a copy left the
        // clipboard alone.
        QApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    }

    void TearDown() override
    {
        // The callbacks refer to `panels`, which dies with the fixture, so they are dropped first.
        modDeclarations::ResetPanelCommands();
        AccountFixture::TearDown();
    }

    static QString clipboardText() { return QApplication::clipboard()->text(); }
    // Nothing was asked of any panel but `code`.
    void expectOnlyPanel(long code)
    {
        // Says nothing about `code` itself; the test checks that panel's calls on its own.
        for (const auto& [other, calls] : panels)
            if (other != code) {
                EXPECT_TRUE(calls.pasted.empty()) << other;
                EXPECT_TRUE(calls.created.empty()) << other;
            }
    }

    // New for each test, so each one starts with no copy remembered.
    clsClipboard clipboard;
    std::map<long, Calls> panels;
    const QStringList safeEntries = {QStringLiteral("Name: Bank\r\nDetails: 1234"),
                                     QStringLiteral("Name: Mail\r\nDetails: abcd")};
};

TEST_F(ItemClipboardTest, AListCopyPutsEachItemFollowedByAnEmptyLine)
{
    clipboard.CopyToClipboard(safeEntries, 3, nullptr, QStringList{QStringLiteral("7"), QStringLiteral("9")});
    const QString expected =
        QStringLiteral("Name: Bank\r\nDetails: 1234\r\n\r\nName: Mail\r\nDetails: abcd\r\n\r\n");
    EXPECT_EQ(clipboardText(), expected);
    EXPECT_EQ(clipboard.ClipboardText(), expected);
    EXPECT_EQ(clipboard.SourceFunction(), 3);
    // The row keys come back in the order given, apart from the text.
    EXPECT_EQ(clipboard.SourceSelection(), std::optional<QStringList>({QStringLiteral("7"), QStringLiteral("9")}));

    // Contacts give their details; their descriptions stay behind.
    const std::vector<ContactText> contacts = {{QStringLiteral("Full Name: Ann"), QStringLiteral("{\\rtf1 Friend}")},
                                               {QStringLiteral("Full Name: Bob"), std::nullopt}};
    clipboard.CopyToClipboard(contacts, 11, nullptr, QStringList{QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_EQ(clipboardText(), QStringLiteral("Full Name: Ann\r\n\r\nFull Name: Bob\r\n\r\n"));
}

TEST_F(ItemClipboardTest, PastingIntoTheSamePanelDuplicatesTheRows)
{
    clipboard.CopyToClipboard(safeEntries, 3, nullptr, QStringList{QStringLiteral("7"), QStringLiteral("9")});
    clipboard.PasteFromClipboard(3);
    // The second paste shows that the first does not use up the remembered rows.
    clipboard.PasteFromClipboard(3);
    const QStringList keys = {QStringLiteral("7"), QStringLiteral("9")};
    // One call per paste with both keys together, not one call per row.
    EXPECT_EQ(panels[3].pasted, (std::vector<QStringList>{keys, keys}));
    EXPECT_TRUE(panels[3].created.empty());
    expectOnlyPanel(3);
}

TEST_F(ItemClipboardTest, PastingIntoAnotherListPanelMakesItemsOfTheText)
{
    clipboard.CopyToClipboard(safeEntries, 3, nullptr, QStringList{QStringLiteral("7")});
    clipboard.PasteFromClipboard(4);
    clipboard.PasteFromClipboard(10);
    // The panel gets the whole text in a single call, with the empty line that ends the item.
    EXPECT_EQ(panels[4].created, std::vector<QString>{clipboard.ClipboardText()});
    EXPECT_EQ(panels[10].created, std::vector<QString>{clipboard.ClipboardText()});
    EXPECT_TRUE(panels[3].pasted.empty());

    // Contacts are never made from text: a beep.
    clipboard.PasteFromClipboard(11);
    // Panel 11 has no DoNewFromCopyDrop in this fixture, so there is nothing to hand the text to.
    EXPECT_EQ(hook_.beeps, 1);
    EXPECT_TRUE(panels[11].pasted.empty());
}

TEST_F(ItemClipboardTest, TheRememberedRowsCountOnlyWhileTheClipboardHoldsTheirText)
{
    clipboard.CopyToClipboard(safeEntries, 3, nullptr, QStringList{QStringLiteral("7")});
    // Another program copies something else.
    QApplication::clipboard()->setText(QStringLiteral("a new password idea"));
    // Panel 3 is still the source and key 7 is still remembered, but the text no longer matches,
    // so the paste takes the text route.
    clipboard.PasteFromClipboard(3);
    EXPECT_TRUE(panels[3].pasted.empty());
    EXPECT_EQ(panels[3].created, std::vector<QString>{QStringLiteral("a new password idea")});

    // The same for contacts: not duplicated, and not made from text either.
    clipboard.CopyToClipboard(std::vector<ContactText>{{QStringLiteral("Full Name: Ann"), std::nullopt}}, 11, nullptr,
                              QStringList{QStringLiteral("4")});
    QApplication::clipboard()->setText(QStringLiteral("changed"));
    clipboard.PasteFromClipboard(11);
    EXPECT_TRUE(panels[11].pasted.empty());
    // The paste into panel 3 made its item without a beep, so this one comes from panel 11.
    EXPECT_EQ(hook_.beeps, 1);
}

TEST_F(ItemClipboardTest, ACopyOfNoItemsEmptiesTheClipboardAndPastesNothing)
{
    clipboard.CopyToClipboard(QStringList(), 10, nullptr, QStringList());
    EXPECT_EQ(clipboardText(), QString());
    EXPECT_EQ(clipboard.SourceFunction(), 10);
    // Source panel and text both still match here, yet neither callback may run, as there are no
    // keys and no text.
    clipboard.PasteFromClipboard(10);
    EXPECT_TRUE(panels[10].pasted.empty()) << "never asked to duplicate no rows";
    EXPECT_TRUE(panels[10].created.empty());
}

TEST_F(ItemClipboardTest, TextCopiesGoThroughTheBoxAndListsPasteItsText)
{
    ui::RichTextBox diary;
    diary.SetText(QStringLiteral("Walked by the river today"));
    // Position 10 is the "t" of "the", after "Walked by ", and the nine characters from there are
    // "the river".
    diary.SetSelStart(10);
    diary.SetSelLength(9);
    // The text argument is empty; what is copied comes from the box's selection.
    clipboard.CopyToClipboard(QString(), 1, &diary);
    EXPECT_EQ(clipboardText(), QStringLiteral("the river"));
    EXPECT_EQ(clipboard.SourceFunction(), 1);
    EXPECT_FALSE(clipboard.SourceSelection().has_value());

    clipboard.PasteFromClipboard(10);
    EXPECT_EQ(panels[10].created, std::vector<QString>{QStringLiteral("the river")});

    // A text panel pastes through its own box.
    ui::RichTextBox bio;
    bio.SetText(QStringLiteral("Notes: "));
    // The cursor goes behind the seven characters of "Notes: ", so the paste adds to the end.
    bio.SetSelStart(7);
    clipboard.PasteFromClipboard(5, &bio);
    EXPECT_EQ(bio.Text(), QStringLiteral("Notes: the river"));
    expectOnlyPanel(10);
}

TEST_F(ItemClipboardTest, BeforeAnyCopyListsMakeItemsOfTheClipboardAndContactsBeep)
{
    // Nothing was copied through this object yet, so the text set in SetUp is used.
    clipboard.PasteFromClipboard(4);
    EXPECT_EQ(panels[4].created, std::vector<QString>{QStringLiteral("from elsewhere")});
    clipboard.PasteFromClipboard(11);
    EXPECT_EQ(hook_.beeps, 1);

    // Other function codes neither copy nor paste, but are remembered.
    clipboard.CopyToClipboard(QStringLiteral("x"), 9);
    EXPECT_EQ(clipboardText(), QStringLiteral("from elsewhere"));
    EXPECT_EQ(clipboard.SourceFunction(), 9);
    // Even though 9 is now the remembered source, a paste into it reaches no panel.
    clipboard.PasteFromClipboard(9);
    clipboard.PasteFromClipboard(0);
    expectOnlyPanel(4);
}

TEST_F(ItemClipboardTest, AFailingPanelIsLoggedSilently)
{
    // Replaces the fixture's recorder. The exception has to be caught inside PasteFromClipboard,
    // or it would end this test as a failure.
    PanelCommandsOf(4).DoNewFromCopyDrop = [](const ClipboardItems&) { throw std::runtime_error("no room"); };
    clipboard.PasteFromClipboard(4);
    EXPECT_TRUE(hook_.messages.empty());
    // The log entry names the class and method in which the error was caught.
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsClipboard.PasteFromClipboard")));
}

} // namespace
