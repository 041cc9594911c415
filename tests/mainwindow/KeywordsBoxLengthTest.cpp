// The day's keywords box holds what the day's row keeps, 255 UTF-16 units:
// a mark, a skin tone or a joiner that comes into full keywords, behind a
// letter in them or after the last, leaves them as they were, and the save
// stores every letter the user did not touch; keywords typed or pasted past
// the length keep the whole letters that fit.
#include "support/UnitLetters.h"
#include "support/DialogTyping.h"
#include "support/FreshAccountFixture.h"
#include "support/LengthRuleUndo.h"
#include "support/PasteFromElsewhere.h"

#include <QLineEdit>

namespace {

constexpr int kRowsLength = 255;


class KeywordsBoxLengthTest : public FreshAccount {
protected:
    QLineEdit* box() const { return main->txtDiaryBottom[0]; }

    QString storedKeywords()
    {
        return database()
            .scalar(QStringLiteral("SELECT Caption FROM \"%1\" WHERE DateVal = ?").arg(dailyTable()),
                    {os::isoText(kFreshAccountToday)})
            .asText();
    }

    // A click into the keywords box, as the user moves there: the window
    // comes to the front with it, as a window manager brings it.
    void clickIntoTheBox()
    {
        if (!main->isActiveWindow()) {
            main->activateWindow();
            QApplication::setActiveWindow(main);
            ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        }
        QTest::mouseClick(box(), Qt::LeftButton);
        ASSERT_TRUE(box()->hasFocus());
    }
    // Copied elsewhere and pasted with Ctrl+V where the cursor is.
    void paste(const QString& text)
    {
        copyElsewhere(text);
        QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    }
    // Today's keywords replaced by `text`, pasted.
    void replaceKeywords(const QString& text)
    {
        clickIntoTheBox();
        QTest::keyClick(box(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box(), Qt::Key_Delete);
        paste(text);
    }
    void save() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier); }
};

TEST_F(KeywordsBoxLengthTest, AMarkComingIntoFullKeywordsLeavesThemWholeThroughTheSave)
{
    const QString full = unitLetters(kRowsLength);
    enum class Place { AfterLetter6, AfterTheLast };
    const struct {
        const char* what;
        QString mark;
        Place place;
        bool pasted;
    } cases[] = {
        {"an accent typed after letter 6", QStringLiteral("\u0301"), Place::AfterLetter6, false},
        {"a skin tone typed after letter 6", QStringLiteral("\U0001F3FD"), Place::AfterLetter6, false},
        {"a joiner pasted after letter 6", QStringLiteral("\u200d"), Place::AfterLetter6, true},
        {"an accent pasted after the last letter", QStringLiteral("\u0301"), Place::AfterTheLast, true},
        {"a skin tone typed after the last letter", QStringLiteral("\U0001F3FD"), Place::AfterTheLast, false},
    };
    openToday();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        replaceKeywords(full);
        save();
        ASSERT_EQ(storedKeywords(), full);

        // A word added to the day, so that the next save writes its row.
        const QString word = QStringLiteral(" шаг%1").arg(++n);
        main->txtDiary->setFocus();
        QTest::keyClick(main->txtDiary, Qt::Key_End, Qt::ControlModifier);
        typeText(main->txtDiary, word);

        clickIntoTheBox();
        if (c.place == Place::AfterLetter6) {
            QTest::keyClick(box(), Qt::Key_Home);
            for (int i = 0; i < 6; ++i) QTest::keyClick(box(), Qt::Key_Right);
        } else {
            QTest::keyClick(box(), Qt::Key_End);
        }
        if (c.pasted)
            paste(c.mark);
        else
            typeText(box(), c.mark);
        EXPECT_EQ(box()->text(), full);
        save();

        EXPECT_TRUE(storedToday().contains(word.trimmed())) << "the day was not saved";
        EXPECT_EQ(storedKeywords(), full);
        EXPECT_EQ(box()->text(), full);
    }
    EXPECT_TRUE(hook.messages.empty());
}

TEST_F(KeywordsBoxLengthTest, KeywordsPastTheLengthKeepTheWholeLettersThatFit)
{
    const struct {
        const char* what;
        QString text;
        bool pasted;
        QString kept;
    } cases[] = {
        {"typed", unitLetters(kRowsLength + 3), false, unitLetters(kRowsLength)},
        {"pasted", unitLetters(300), true, unitLetters(kRowsLength)},
        {"pasted with an emoji across the length", unitLetters(kRowsLength - 1) + QStringLiteral("\U0001F600 more"), true,
         unitLetters(kRowsLength - 1)},
    };
    openToday();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pasted) {
            replaceKeywords(c.text);
        } else {
            replaceKeywords(QString());
            typeText(box(), c.text);
        }
        EXPECT_EQ(box()->text(), c.kept);
        save();
        EXPECT_EQ(storedKeywords(), c.kept);
    }
}

// Refused or cut to the length, whichever way it comes in, a text leaves
// the keywords' undo and redo as a plain box keeps them, and the save
// stores what the box shows.
TEST_F(KeywordsBoxLengthTest, UndoAndRedoGoOnThroughWhatTheLengthRefusesOrCuts)
{
    openToday();
    clickIntoTheBox();
    for (const lengthRuleUndo::Case& c : lengthRuleUndo::cases(kRowsLength)) {
        SCOPED_TRACE(c.what);
        lengthRuleUndo::play(box(), c);
    }
    save();
    EXPECT_EQ(storedKeywords(), box()->text());
    EXPECT_TRUE(hook.messages.empty());
}

} // namespace
