// The failsafe question box of Options holds as much as the new-account
// wizard's, 255 UTF-16 units: a question typed or pasted past it is stored
// up to the last whole letter that fits, and a mark, a skin tone or a joiner
// that comes into a full box leaves the question as it was.
#include "OptionsFixture.h"

#include "core/clsSecurityOptions.h"
#include "support/UnitLetters.h"
#include "support/DialogTyping.h"
#include "support/LengthRuleUndo.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

namespace {

constexpr int kWizardsLength = 255;


const QString kFull = unitLetters(kWizardsLength);

class OptionsQuestionLengthTest : public OptionsFixture {
protected:
    QString storedQuestion() { return scalar(QStringLiteral("SELECT FailSafeQuestion FROM USERS WHERE UserID = ?")); }

    // The question box emptied as the user empties it: a click, Ctrl+A, Delete.
    static void empty(QLineEdit* box)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
    }
    static void paste(QLineEdit* box, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
};

TEST_F(OptionsQuestionLengthTest, TheQuestionIsStoredWholeUpToTheWizardsLength)
{
    const struct {
        const char* how;
        std::function<void(QLineEdit*)> write;
        QString stored;
    } cases[] = {
        {"typed past the length", [](QLineEdit* box) { typeText(box, kFull + QStringLiteral("語の")); }, kFull},
        {"pasted past the length", [](QLineEdit* box) { paste(box, unitLetters(300)); }, kFull},
        {"pasted with an emoji across the length",
         [](QLineEdit* box) { paste(box, unitLetters(kWizardsLength - 1) + QStringLiteral("\U0001F600 ok")); },
         unitLetters(kWizardsLength - 1)},
        {"an accent typed after letter 6 of a full question",
         [](QLineEdit* box) {
             paste(box, kFull);
             QTest::keyClick(box, Qt::Key_Home);
             for (int i = 0; i < 6; ++i) QTest::keyClick(box, Qt::Key_Right);
             typeText(box, QStringLiteral("\u0301"));
         },
         kFull},
        {"a skin tone typed after the last letter of a full question",
         [](QLineEdit* box) {
             paste(box, kFull);
             QTest::keyClick(box, Qt::Key_End);
             typeText(box, QStringLiteral("\U0001F3FD"));
         },
         kFull},
        {"a joiner pasted after letter 6 of a full question",
         [](QLineEdit* box) {
             paste(box, kFull);
             QTest::keyClick(box, Qt::Key_Home);
             for (int i = 0; i < 6; ++i) QTest::keyClick(box, Qt::Key_Right);
             paste(box, QStringLiteral("\u200d"));
         },
         kFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QString shown;
        showOptions([&](frmOptions& d) {
            clickTab(d, 3);
            ASSERT_TRUE(d.txtQuestion->isEnabled());
            empty(d.txtQuestion);
            c.write(d.txtQuestion);
            shown = d.txtQuestion->text();
            click(d.cmdOK);
        });
        EXPECT_EQ(shown, c.stored);
        EXPECT_EQ(storedQuestion(), c.stored);
        EXPECT_EQ(gSecurityOptions->FailSafeQuestion(), c.stored);
        // Shown again as stored, and kept whole by an OK that changes nothing.
        showOptions([&](frmOptions& d) {
            EXPECT_EQ(d.txtQuestion->text(), c.stored);
            click(d.cmdOK);
        });
        EXPECT_EQ(storedQuestion(), c.stored);
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// Refused or cut to the length, whichever way it comes in, a question
// leaves the box's undo and redo as a plain box keeps them.
TEST_F(OptionsQuestionLengthTest, UndoAndRedoGoOnThroughWhatTheLengthRefusesOrCuts)
{
    QString shown;
    showOptions([&](frmOptions& d) {
        clickTab(d, 3);
        ASSERT_TRUE(d.txtQuestion->isEnabled());
        QTest::mouseClick(d.txtQuestion, Qt::LeftButton);
        for (const lengthRuleUndo::Case& c : lengthRuleUndo::cases(kWizardsLength)) {
            SCOPED_TRACE(c.what);
            lengthRuleUndo::play(d.txtQuestion, c);
        }
        shown = d.txtQuestion->text();
        click(d.cmdOK);
    });
    EXPECT_EQ(storedQuestion(), shown);
    EXPECT_TRUE(hook_.messages.empty());
}

} // namespace
