// A new text style's name is asked with the program's real input box, which
// holds what the style's row keeps, 255 UTF-16 units: a mark or a skin tone
// that comes after the last letter of a full name leaves the name as it
// was, and every letter the user put in is stored; a name typed or pasted
// past the length keeps the whole letters that fit, and the box shows what
// is stored.
#include "EditStylesFixture.h"

#include "support/UnitLetters.h"
#include "support/DialogTyping.h"
#include "support/FileDialogKeys.h"
#include "support/PasteFromElsewhere.h"
#include "support/RealInputBoxHook.h"

#include <QDialog>
#include <QLineEdit>

namespace {

constexpr int kRowsLength = 255;


class StyleNameLengthTest : public EditStylesFixture {
protected:
    void SetUp() override
    {
        EditStylesFixture::SetUp();
        ui::setHook(&real_);
    }
    void TearDown() override
    {
        ui::setHook(&hook_);
        EditStylesFixture::TearDown();
    }

    struct Added {
        QString shown;   // what the input box showed as Enter was pressed
        QString stored;  // the new row's name once the editor was closed with OK
    };

    // In the style editor, New; in its input box, a click, Ctrl+A, Delete,
    // then `write` and Enter; then OK.
    Added addStyle(const std::function<void(QLineEdit*)>& write)
    {
        Added added{QStringLiteral("<no box>"), QStringLiteral("<no row>")};
        const long rowsBefore = rowCount();
        real_.inputPrompts.clear();
        real_.inputLengths.clear();
        real_.modalScripts[QStringLiteral("frmEditStyles")] = [&](ui::Form& form) {
            auto& d = static_cast<frmEditStyles&>(form);
            FileDialogKeys::whenDialogOpens([&](QDialog& dialog) {
                // The box comes to the front as the window manager brings it.
                dialog.activateWindow();
                QApplication::setActiveWindow(&dialog);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
                auto* box = dialog.findChild<QLineEdit*>();
                ASSERT_NE(box, nullptr);
                QTest::mouseClick(box, Qt::LeftButton);
                ASSERT_TRUE(box->hasFocus());
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_Delete);
                write(box);
                added.shown = box->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
            clickNew(d);
            clickOK(d);
        };
        ui::defaultInstance<frmEditStyles>().Show(ui::vbModal);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(real_.inputLengths, std::vector<std::optional<int>>{kRowsLength});
        EXPECT_EQ(rowCount(), rowsBefore + 1) << "no style was added";
        const db::Value name = db().scalar(
            QStringLiteral("SELECT StyleName FROM TEXT_STYLES WHERE UserID = ? ORDER BY EntryID DESC LIMIT 1"), {user});
        if (!name.isNull()) added.stored = name.asText();
        reload();
        return added;
    }

    static void paste(QLineEdit* box, const QString& text)
    {
        copyElsewhere(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }

    RealInputBoxHook real_;
};

TEST_F(StyleNameLengthTest, AMarkAfterAFullNameLeavesItWholeThroughTheSave)
{
    const struct {
        const char* what;
        QString mark;
        bool pasted;
    } cases[] = {
        {"an accent typed", QStringLiteral("\u0301"), false},
        {"a skin tone pasted", QStringLiteral("\U0001F3FD"), true},
        {"a skin tone typed", QStringLiteral("\U0001F3FD"), false},
        {"a joiner pasted", QStringLiteral("\u200d"), true},
    };
    qsizetype from = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString full = unitLetters(kRowsLength, ++from);
        const Added added = addStyle([&](QLineEdit* box) {
            paste(box, full);
            if (c.pasted)
                paste(box, c.mark);
            else
                typeText(box, c.mark);
        });
        EXPECT_EQ(added.shown, full);
        EXPECT_EQ(added.stored, full);
    }
    EXPECT_TRUE(hook_.messages.empty() && real_.messages.empty());
}

TEST_F(StyleNameLengthTest, ANamePastTheLengthKeepsTheWholeLettersThatFit)
{
    const QString emoji = QStringLiteral("\U0001F600");
    const struct {
        const char* what;
        QString text;
        bool pasted;
        QString kept;
    } cases[] = {
        {"typed", unitLetters(kRowsLength + 3, 1), false, unitLetters(kRowsLength, 1)},
        {"pasted", unitLetters(300, 2), true, unitLetters(kRowsLength, 2)},
        {"typed with an emoji across the length", unitLetters(kRowsLength - 1, 3) + emoji, false,
         unitLetters(kRowsLength - 1, 3)},
        {"pasted with an emoji across the length", unitLetters(kRowsLength - 1, 4) + emoji + QStringLiteral("ещё"), true,
         unitLetters(kRowsLength - 1, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Added added = addStyle([&](QLineEdit* box) {
            if (c.pasted)
                paste(box, c.text);
            else
                typeText(box, c.text);
        });
        EXPECT_EQ(added.shown, c.kept);
        EXPECT_EQ(added.stored, c.kept);
    }
}

} // namespace
