#include "EditBotFixture.h"

#include "editor/modRTFHyperLinks.h"
#include "support/EventSenders.h"

#include <QScrollBar>
#include <QTextCursor>

namespace {

using modRTFHyperLinks::WordUnderMouse;

// Links in a biography-like editor: the mouse moves over the shown box and
// clicks in it, keys are typed into it, and what would be opened is
// recorded by the interaction hook.
class LinksTest : public EditBotFixture {
protected:
    void SetUp() override
    {
        EditBotFixture::SetUp();
        WordUnderMouse.clear();
    }

    void TearDown() override
    {
        WordUnderMouse.clear();
        EditBotFixture::TearDown();
    }

    // A point over the character at a Text offset: `part` of the way from
    // its left edge to its right edge.
    QPoint over(int offset, double part = 0.5) const
    {
        QTextCursor c(box->document());
        c.setPosition(box->documentPosition(offset));
        const QRect left = box->cursorRect(c);
        c.setPosition(box->documentPosition(offset) + 1);
        const QRect right = box->cursorRect(c);
        return QPoint(left.x() + static_cast<int>((right.x() - left.x()) * part), left.center().y());
    }

    void moveTo(const QPoint& at) const
    {
        sendMouse(box->viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    }

    void clickAt(const QPoint& at) const
    {
        moveTo(at);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    bool handShown() const
    {
        return box->MousePointer() == ui::RichTextBox::rtfCustom &&
               box->viewport()->cursor().shape() == Qt::PointingHandCursor;
    }
    bool ownPointerShown() const
    {
        return box->MousePointer() == ui::RichTextBox::rtfDefault &&
               box->viewport()->cursor().shape() == Qt::IBeamCursor;
    }

    QStringList opened() const
    {
        QStringList urls;
        for (const QUrl& url : hook_.openedUrls) urls << url.toString();
        return urls;
    }

    // The colour and underline of the characters from `start`, `length` long.
    std::pair<std::optional<qint32>, std::optional<bool>> lookOf(int start, int length)
    {
        const int caret = box->SelStart();
        select(start, length);
        auto look = std::make_pair(box->SelColor(), box->SelUnderline());
        box->SetSelStart(caret);
        return look;
    }

    void typeIntoBox(const QString& keys)
    {
        box->setFocus();
        QTest::keyClicks(box, keys);
    }
};

constexpr qint32 kBlue = 0xFF0000;

} // namespace

TEST(LinkRule, PrefixesAreExactAndAnAtSignAnywhere)
{
    const struct {
        const char* word;
        bool link;
    } cases[] = {
        {"http://x.org", true},   {"http:x", true},        {"https://x.org", true}, {"www.x.org", true},
        {"mailto:a", true},       {"a@b.c", true},         {"x@", true},            {"@", true},
        {"HTTP://X.ORG", false},  {"HTTP://a@b", true},    {"Www.x.org", false},    {"HTTPS://x", false},
        {"MAILTO:x", false},      {"wwwx.org", false},     {"www", false},          {"http", false},
        {"see:http://x", false},  {"plain", false},        {"", false},             {"ftp://x.org", false},
        {"/etc/passwd", false},   {"file:///etc/passwd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modRTFHyperLinks::IsLinkWord(QString::fromLatin1(c.word)), c.link) << c.word;
}

// The mouse over each character of "see www.x.org now": no word on the
// first character of a word, the whole word from its second character up
// to the space after it, the hand only over a link.
TEST_F(LinksTest, WordUnderTheMouseAndThePointer)
{
    box->SetText(QStringLiteral("see www.x.org now"));
    const struct {
        const char* name;
        int offset;
        double part;
        const char* word;
        bool hand;
    } cases[] = {
        {"second character of the link", 5, 0.5, "www.x.org", true},
        {"first character, left side", 4, 0.2, "", false},
        {"first character, right side", 4, 0.8, "", false},
        {"a later character", 10, 0.5, "www.x.org", true},
        {"its last character", 12, 0.5, "www.x.org", true},
        {"the space after it", 13, 0.5, "www.x.org", true},
        {"a plain word", 15, 0.5, "now", false},
        {"back on the link", 7, 0.5, "www.x.org", true},
        {"the space before it", 3, 0.5, "see", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moveTo(over(c.offset, c.part));
        EXPECT_EQ(WordUnderMouse, QString::fromLatin1(c.word));
        EXPECT_EQ(handShown(), c.hand);
        EXPECT_EQ(ownPointerShown(), !c.hand);
    }
}

// Past the end of a paragraph there is no word and the box's own pointer
// and no tip; a line break ends a word as a space does.
TEST_F(LinksTest, ParagraphEndsAndLineBreaksBoundTheWord)
{
    typeIntoBox(QStringLiteral("go www.a.org"));
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(box, QStringLiteral("next"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("a@b.c"));
    ASSERT_EQ(box->Text(), QStringLiteral("go www.a.org\nnext\r\na@b.c"));
    box->setToolTip(QStringLiteral("a tip"));

    moveTo(over(8));
    EXPECT_EQ(WordUnderMouse, QStringLiteral("www.a.org"));
    EXPECT_TRUE(handShown());

    // Far to the right of the second line: over the paragraph's end.
    moveTo(QPoint(box->viewport()->width() - 5, over(15).y()));
    EXPECT_EQ(WordUnderMouse, QString());
    EXPECT_TRUE(ownPointerShown());
    EXPECT_EQ(box->toolTip(), QString());

    moveTo(over(21));
    EXPECT_EQ(WordUnderMouse, QStringLiteral("a@b.c"));
    EXPECT_TRUE(handShown());
    moveTo(over(15));
    EXPECT_EQ(WordUnderMouse, QStringLiteral("next"));
    EXPECT_TRUE(ownPointerShown());
}

// A click hands the word under the mouse to the desktop as a web or mail
// address, and anything else to nobody.
TEST_F(LinksTest, ClickOpensTheLinkAsAnAddressOnly)
{
    const struct {
        const char* word;
        const char* url;
    } cases[] = {
        {"www.x.org", "http://www.x.org"},
        {"a@b.c", "mailto:a@b.c"},
        {"mailto:a@b.c", "mailto:a@b.c"},
        {"http://x.org/p?q=1", "http://x.org/p?q=1"},
        {"https://x.org", "https://x.org"},
        {"plain", nullptr},
        {"/etc/passwd", nullptr},
        {"file:///etc/passwd", nullptr},
        {"HTTP://X.ORG", nullptr},
        {"http://", nullptr},
        {"http:foo", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        hook_.openedUrls.clear();
        const QString word = QString::fromLatin1(c.word);
        box->SetText(QStringLiteral("go ") + word + QStringLiteral(" end"));
        clickAt(over(4));
        EXPECT_EQ(WordUnderMouse, word);
        const QStringList expected = c.url ? QStringList{QString::fromLatin1(c.url)} : QStringList{};
        EXPECT_EQ(opened(), expected);
    }
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
    EXPECT_TRUE(hook_.started.empty());
}

// Positions far into a long entry are found like any other: the link found
// last is never opened for a word after it.
TEST_F(LinksTest, LongEntriesFindTheWordFarIn)
{
    QString text;
    for (int i = 0; i < 6000; ++i) text += QStringLiteral("filler ");
    const int linkAt = text.size();
    text += QStringLiteral("www.far.org tail");
    box->SetText(text);
    ASSERT_GT(linkAt, 40000);
    box->SetSelStart(text.size());
    box->ensureCursorVisible();

    clickAt(over(linkAt + 5));
    EXPECT_EQ(WordUnderMouse, QStringLiteral("www.far.org"));
    EXPECT_EQ(opened(), QStringList{QStringLiteral("http://www.far.org")});

    clickAt(over(linkAt + 14));
    EXPECT_EQ(WordUnderMouse, QStringLiteral("tail"));
    EXPECT_TRUE(ownPointerShown());
    EXPECT_EQ(opened(), QStringList{QStringLiteral("http://www.far.org")}) << "no second opening";
}

// A look-up that fails leaves no word behind for the next click.
TEST_F(LinksTest, FailedLookUpForgetsTheWord)
{
    box->SetText(QStringLiteral("go www.x.org"));
    moveTo(over(5));
    ASSERT_EQ(WordUnderMouse, QStringLiteral("www.x.org"));
    modRTFHyperLinks::TrackWordUnderMouse(nullptr, 100, 100);
    EXPECT_EQ(WordUnderMouse, QString());
    modRTFHyperLinks::OpenLinkUnderMouse();
    EXPECT_TRUE(hook_.openedUrls.empty());
}

// A space typed after a link colours the link blue and underlines it; the
// space and what is typed after it keep the ordinary look, and the caret
// stays after the space with nothing selected.
TEST_F(LinksTest, SpaceAfterALinkFormatsTheLinkOnly)
{
    const struct {
        const char* word;
        bool link;
    } cases[] = {
        {"http://x.org", true}, {"www.x.org", true}, {"a@b.c", true}, {"https://x.org", true},
        {"plain", false},       {"HTTP://X.ORG", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        box->SetText(QString());
        const QString word = QString::fromLatin1(c.word);
        typeIntoBox(QStringLiteral("see ") + word + QStringLiteral(" "));
        ASSERT_EQ(box->Text(), QStringLiteral("see ") + word + QStringLiteral(" "));
        const int end = static_cast<int>(box->Text().size());
        EXPECT_EQ(box->SelStart(), end);
        EXPECT_EQ(box->SelLength(), 0);

        const auto look = lookOf(4, static_cast<int>(word.size()));
        EXPECT_EQ(look.first == std::optional<qint32>(kBlue), c.link);
        EXPECT_EQ(look.second, std::optional<bool>(c.link));
        const auto space = lookOf(end - 1, 1);
        EXPECT_NE(space.first, std::optional<qint32>(kBlue));
        EXPECT_EQ(space.second, std::optional<bool>(false));
        EXPECT_EQ(lookOf(0, 4).second, std::optional<bool>(false));

        QTest::keyClicks(box, QStringLiteral("more"));
        const auto after = lookOf(end, 4);
        EXPECT_NE(after.first, std::optional<qint32>(kBlue));
        EXPECT_EQ(after.second, std::optional<bool>(false));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("error.log"))));
}

// The link's colour comes with the space's key: the bar's Undo takes the
// space and the colour out together, and a second Undo brings both back.
TEST_F(LinksTest, UndoTakesTheSpaceAndTheLinkLookTogether)
{
    typeIntoBox(QStringLiteral("go www.x.org"));
    QTest::keyClick(box, Qt::Key_Space);
    ASSERT_EQ(lookOf(3, 9).second, std::optional<bool>(true));
    bot->IsDirty(false);

    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text(), QStringLiteral("go www.x.org"));
    EXPECT_EQ(lookOf(3, 9).second, std::optional<bool>(false));
    EXPECT_NE(lookOf(3, 9).first, std::optional<qint32>(kBlue));

    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text(), QStringLiteral("go www.x.org "));
    EXPECT_EQ(lookOf(3, 9).first, std::optional<qint32>(kBlue));
    EXPECT_EQ(lookOf(3, 9).second, std::optional<bool>(true));
}

// A link at the very start of the box and one after a paragraph break are
// found back to their first character.
TEST_F(LinksTest, LinkAtTheStartOfTheBoxAndOfAParagraph)
{
    typeIntoBox(QStringLiteral("www.a.org "));
    EXPECT_EQ(lookOf(0, 9).second, std::optional<bool>(true));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("me@x.org "));
    ASSERT_EQ(box->Text(), QStringLiteral("www.a.org \r\nme@x.org "));
    EXPECT_EQ(lookOf(12, 8).first, std::optional<qint32>(kBlue));
    EXPECT_EQ(lookOf(12, 8).second, std::optional<bool>(true));
    EXPECT_EQ(lookOf(9, 3).second, std::optional<bool>(false));
}

// The link walks read the box piece by piece: every piece is the same as
// that part of the whole Text, paragraph breaks, line breaks and embedded
// objects included, also when a piece starts or ends inside a break.
TEST_F(LinksTest, PiecesOfTheTextMatchTheWholeText)
{
    box->SetText(QString());
    typeIntoBox(QStringLiteral("ab www.c.org"));
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(box, QStringLiteral("d"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("e@f g"));
    writeFile(QStringLiteral("note.txt"), "note");
    box->InsertFileObject(path(QStringLiteral("note.txt")));
    QTest::keyClicks(box, QStringLiteral("h"));
    const QString text = box->Text();
    ASSERT_EQ(text, QStringLiteral("ab www.c.org\nd\r\n\r\ne@f g h"));
    const int size = static_cast<int>(text.size());
    for (int offset = 0; offset <= size + 1; ++offset)
        for (int length = 0; length <= size + 2 - offset; ++length)
            ASSERT_EQ(box->TextMid(offset, length), text.mid(offset, length)) << offset << " " << length;
}
