/*
 * Tests the word index of frmReader from the keyboard to the tree, and the modWords functions
 * behind it. A test prepares bad_words.dat, puts text in the box and clicks Command1; the tree is
 * then read back as Shown values, one for each word, and compared with the expected list. The
 * clock is fixed because every position node shows the day's date. The word list in modWords is
 * shared state, so it is checked to be empty after a run.
 */
#include "periphery/frmReader.h"
#include "periphery/modWords.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeNode.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "WelcomeFixture.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// A word node as the tree shows it: its text and its children's tags.
struct Shown {
    QString text;
    // A tag is the word's position in the text, counted from 0, then a bar and 999: "4|999" is the
    // fifth token.
    QStringList tags;
    bool operator==(const Shown&) const = default;
};
// Lets a failed comparison print readable nodes, such as cat [1|999 4|999]. It has to stand in the
// namespace of Shown for the test library to find it.
std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << s.text.toStdString() << " [" << s.tags.join(QLatin1Char(' ')).toStdString() << "]";
}

class ReaderTest : public WelcomeFixture {
protected:
    void SetUp() override
    {
        WelcomeFixture::SetUp();
        // The date must be fixed before a run, since shown compares each child's text with 4 March
        // 2026.
        os::Clock::set(QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
        reader = &ui::defaultInstance<frmReader>();
        // Tall enough for the button, which sits below the first size.
        reader->resize(ui::twips(9660), ui::twipsY(8200));
        reader->show();
        reader->activateWindow();
        // Typed keys need an active window, so the set-up stops here if the reader does not become
        // one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(reader));
    }

    void stopWords(const QByteArray& lines) { writeFile(QStringLiteral("bad_words.dat"), lines); }

    // Types the text in place of the box's and clicks the button.
    std::vector<Shown> run(const QString& text)
    {
        // Deleting the selected text first removes the box's starting text or what the previous
        // case typed.
        reader->txtTemp->setFocus();
        reader->txtTemp->selectAll();
        QTest::keyClick(reader->txtTemp, Qt::Key_Delete);
        QTest::keyClicks(reader->txtTemp, text);
        EXPECT_EQ(reader->txtTemp->toPlainText(), text);
        QTest::mouseClick(reader->Command1, Qt::LeftButton);
        EXPECT_EQ(modWords::WordCount(), 0) << "the list is emptied after the run";
        return shown();
    }
    // Lists the top-level rows in the order the tree displays them, so comparing the result also
    // checks the sorting. Rows are matched to nodes by text, which relies on no two top-level
    // nodes having the same text.
    std::vector<Shown> shown() const
    {
        std::vector<Shown> nodes;
        QTreeWidget* tree = reader->tvwWords->Widget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QString text = tree->topLevelItem(i)->text(0);
            Shown s{text, {}};
            // The node for this row, found through its children's parent.
            for (int n = 1; n <= reader->tvwWords->Nodes().Count(); ++n) {
                ui::TreeNode* node = reader->tvwWords->Nodes().Item(n);
                // Skips the position nodes, which have a parent, and the nodes of other words.
                if (node->Parent() || node->Text() != text) continue;
                for (ui::TreeNode* child = node->Child(); child; child = child->Next()) {
                    EXPECT_EQ(child->Text(), os::shortDate(QDate(2026, 3, 4)));
                    s.tags << child->Tag();
                }
            }
            nodes.push_back(s);
        }
        return nodes;
    }

    frmReader* reader = nullptr;
};

TEST_F(ReaderTest, IndexesEachWordWithItsPositionsSortedAndCaseJoined)
{
    stopWords("");
    EXPECT_EQ(reader->windowTitle(), QStringLiteral("Diary Reader"));
    EXPECT_EQ(reader->txtTemp->toPlainText(), QStringLiteral("RichTextBox1"));
    // Tokens are split at single blanks, and each takes a position even when it gives no word. In
    // "a  b" the empty token between the blanks is 1, so b is 2; in "Hi, ... there" the dots use
    // up 1. "The" and "the" join under the spelling met first, and the order ignores case: cat,
    // saw, The.
    const struct {
        const char* text;
        std::vector<Shown> expected;
    } cases[] = {
        {"The cat saw the cat",
         {{"cat", {"1|999", "4|999"}}, {"saw", {"2|999"}}, {"The", {"0|999", "3|999"}}}},
        {"a  b", {{"a", {"0|999"}}, {"b", {"2|999"}}}},
        {"365 days 365", {{"365", {"0|999", "2|999"}}, {"days", {"1|999"}}}},
        {"Hi, ... there !! (you)", {{"Hi", {"0|999"}}, {"there", {"2|999"}}, {"you", {"4|999"}}}},
        {"   ", {}},
        {"!!! ...", {}},
    };
    for (const auto& c : cases) {
        std::vector<Shown> expected;
        for (const Shown& s : c.expected) expected.push_back(s);
        EXPECT_EQ(run(QString::fromUtf8(c.text)), expected) << c.text;
    }
    // A number's node is keyed apart from words; words share a node whatever their case.
    run(QStringLiteral("365 Cat cat"));
    EXPECT_EQ(reader->tvwWords->Nodes().Item(QStringLiteral("N365"))->Text(), QStringLiteral("365"));
    EXPECT_EQ(reader->tvwWords->Nodes().Item(QStringLiteral("CAT"))->Text(), QStringLiteral("Cat"));
    // Positions 1 and 2 hang under the one node.
    EXPECT_EQ(reader->tvwWords->Nodes().Item(QStringLiteral("CAT"))->Children(), 2);
}

TEST_F(ReaderTest, LineBreaksSeparateWordsAndCount)
{
    stopWords("");
    // A paragraph break is a carriage return and a line feed: two blanks.
    reader->txtTemp->SetText(QStringLiteral("one\r\ntwo"));
    // Clicked here directly, because run would replace the text just set with typed text.
    QTest::mouseClick(reader->Command1, Qt::LeftButton);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"one", {"0|999"}}, {"two", {"2|999"}}}));
    QString text = QStringLiteral("a\r\nb\nc\rd");
    // Works on the string in place and swaps each break character for one blank, so the length
    // stays the same and positions do not shift.
    modWords::LineBreaksToSpaces(text);
    EXPECT_EQ(text, QStringLiteral("a  b c d"));
}

TEST_F(ReaderTest, StopWordsAreWholeWordsWithoutRegardToCase)
{
    stopWords("the\nand\n");
    // "ea" is the end of "the" joined to the start of "and", so a search through the list as one
    // text would wrongly find it. In "the the. and," only the bare "the" is stopped; "the." passes
    // and loses its full stop afterwards, keeping position 1.
    const struct {
        const char* text;
        std::vector<Shown> expected;
    } cases[] = {
        // Pieces of stop words, and pieces across two lines, are words.
        {"he ea a an", {{"a", {"2|999"}}, {"an", {"3|999"}}, {"ea", {"1|999"}}, {"he", {"0|999"}}}},
        {"THE The the and AND", {}},
        // The token is tested as it stands, punctuation and all.
        {"the the. and,", {{"and", {"2|999"}}, {"the", {"1|999"}}}},
        {"theme bandit", {{"bandit", {"1|999"}}, {"theme", {"0|999"}}}},
    };
    for (const auto& c : cases) {
        std::vector<Shown> expected;
        for (const Shown& s : c.expected) expected.push_back(s);
        EXPECT_EQ(run(QString::fromUtf8(c.text)), expected) << c.text;
    }
    // A stop word comes back as an empty string, and any other word unchanged.
    EXPECT_TRUE(modWords::FilterStopWord(QStringLiteral("The")).isEmpty());
    EXPECT_EQ(modWords::FilterStopWord(QStringLiteral("he")), QStringLiteral("he"));
}

TEST_F(ReaderTest, NoStopWordFileKeepsEveryWordAndIsLogged)
{
    // The program folder comes with a list, so it has to be removed to reach this case. The
    // failure goes to the log only and shows no message.
    QFile::remove(path(QStringLiteral("bad_words.dat")));
    EXPECT_EQ(run(QStringLiteral("the cat")), (std::vector<Shown>{{"cat", {"1|999"}}, {"the", {"0|999"}}}));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("modWords.LoadStopWords")));
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ReaderTest, ShippedListStopsCommonWords)
{
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("bad_words.dat"))));
    // Stopped words still count as positions: The 0, garden 1, and 2, the 3, river 4.
    EXPECT_EQ(run(QStringLiteral("The garden and the river")),
              (std::vector<Shown>{{"garden", {"1|999"}}, {"river", {"4|999"}}}));
}

TEST_F(ReaderTest, PunctuationIsStrippedCharacterByCharacter)
{
    // The marks stand between two letters to show that they are removed inside a word too, not
    // just at its ends. Hyphen and slash stay.
    const QString all = QStringLiteral(".,!?;:()[]{}&\"'") + QChar(11) + QChar(13) + QChar(10);
    EXPECT_EQ(modWords::StripPunctuation(QStringLiteral("a") + all + QStringLiteral("b-c/d")), QStringLiteral("ab-c/d"));
    modWords::ClearWordList();
    modWords::AddWord(QStringLiteral("\"word\","), 17, QDate(2026, 1, 1), 999);
    ASSERT_EQ(modWords::WordCount(), 1);
    // Words are stored from index 1, and entry 0 stays blank. AddWord has stripped the quotes and
    // the comma itself.
    EXPECT_EQ(modWords::WordList()[1].Word, QStringLiteral("word"));
    EXPECT_EQ(modWords::WordList()[1].Position, 17);
    EXPECT_TRUE(modWords::WordList()[0].Word.isEmpty());
    modWords::ClearWordList();
    EXPECT_EQ(modWords::WordCount(), 0);
}

TEST_F(ReaderTest, PanelsLayOutTheirControls)
{
    QWidget* left = reader->picLeftPanel;
    left->resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(reader->tabReader->geometry(), QRect(QPoint(0, 0), left->contentsRect().size()));
    // Sizes in twips are rounded to whole pixels, hence the tolerance of one pixel. At 96 dots per
    // inch a pixel is 15 twips, so 120 is exactly 8 pixels but 50 is not a whole number of them.
    EXPECT_NEAR(reader->tvwWords->Width(), ui::toTwips(left->contentsRect().width()) - 50, ui::twipsPerPixelX());
    EXPECT_NEAR(reader->tvwWords->Left(), 120, ui::twipsPerPixelX());
    EXPECT_NEAR(reader->tvwWords->Top(), 480, ui::twipsPerPixelY());
    reader->picRightPanel->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(reader->txtTemp->geometry(), QRect(QPoint(0, 0), reader->picRightPanel->contentsRect().size()));
}

} // namespace
