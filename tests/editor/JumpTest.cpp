#include "editor/frmJump.h"
#include "platform/ui/DateCombo.h"
#include "support/DateTyping.h"
#include "support/DiaryEditorFixture.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTableView>
#include <functional>

namespace {

// The jump tool of the daily diary's editing bar, with the dialog worked by
// the user through a script that runs while it is shown.
class JumpTest : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        addDay(daily, kSpring, "spring");
        change(2, daily);
    }

    // Presses the jump tool; `work` is what the user does in the dialog.
    // Gives the dialog's NewDate as it was once the user was done.
    QString jump(const std::function<void(frmJump&)>& work)
    {
        QString newDate = QStringLiteral("<not read>");
        hook_.modalScripts[QStringLiteral("frmJump")] = [&](ui::Form& form) {
            auto& dialog = static_cast<frmJump&>(form);
            EXPECT_EQ(dialog.Caption(), "Open a Specific Date");
            EXPECT_EQ(dialog.cboDate->Date(), kToday) << "the dialog opens on today";
            work(dialog);
            EXPECT_FALSE(dialog.isVisible()) << "the user's action ends the dialog";
            newDate = dialog.NewDate();
        };
        hook_.modalForms.clear();
        clickTool(QStringLiteral("mnuJump"));
        EXPECT_EQ(hook_.modalForms, std::vector<QString>{QStringLiteral("frmJump")});
        EXPECT_EQ(ui::loadedInstance<frmJump>(), nullptr) << "the dialog is unloaded";
        return newDate;
    }

    long rowsOf(const QDate& date)
    {
        return database()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ddJournal WHERE date(DateVal) = ?"),
                    {date.toString(Qt::ISODate)})
            .toLong();
    }

    static inline const QDate kSpring{2026, 3, 4};
};

} // namespace

// A picked date is handed back in the short date form and the daily diary
// opens that day for editing, whichever way the user confirms it.
TEST_F(JumpTest, ThePickedDateOpensInTheDailyDiary)
{
    ASSERT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
    const struct {
        const char* how;
        std::function<void(frmJump&)> work;
    } cases[] = {
        {"typed, Jump clicked",
         [](frmJump& dialog) {
             typeDate(dialog.cboDate, kSpring);
             QTest::mouseClick(dialog.cmdGo, Qt::LeftButton);
         }},
        {"typed, Enter pressed",
         [](frmJump& dialog) {
             typeDate(dialog.cboDate, kSpring);
             QTest::keyClick(dialog.cboDate, Qt::Key_Return);
         }},
        {"picked on the calendar, Enter pressed",
         [](frmJump& dialog) {
             dialog.cboDate->SetDate(QDate(2026, 3, 1));
             ui::DateCombo* combo = dialog.cboDate;
             QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
             ASSERT_TRUE(combo->IsPopupShown());
             auto* days = combo->calendarWidget()->findChild<QTableView*>();
             ASSERT_NE(days, nullptr);
             // Three days on from the 1st, then Enter picks the 4th.
             for (int i = 0; i < 3; ++i) QTest::keyClick(days, Qt::Key_Right);
             QTest::keyClick(days, Qt::Key_Return);
             ASSERT_FALSE(combo->IsPopupShown());
             ASSERT_EQ(combo->Date(), kSpring);
             QTest::keyClick(combo, Qt::Key_Return);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        open(kToday);
        EXPECT_EQ(jump(c.work), shortDate(kSpring));
        EXPECT_EQ(selectedCaption(), shortDate(kSpring));
        EXPECT_EQ(shownText(), "spring");
        EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(kSpring));
    }
    EXPECT_EQ(tabCaptions(), (QStringList{shortDate(kToday), shortDate(kSpring)}));
    EXPECT_EQ(rowsOf(kSpring), 1) << "the stored day is opened, not added";
    EXPECT_TRUE(hook_.messages.empty());
}

// Jump pressed at once hands back today; a day without a row gets one.
TEST_F(JumpTest, JumpAtOnceOpensToday)
{
    open(kSpring);
    ASSERT_EQ(selectedCaption(), shortDate(kSpring));
    EXPECT_EQ(jump([](frmJump& dialog) { QTest::keyClick(dialog.cmdGo, Qt::Key_Space); }), shortDate(kToday));
    EXPECT_EQ(selectedCaption(), shortDate(kToday));

    const QDate unwritten(2027, 5, 15);
    EXPECT_EQ(jump([&](frmJump& dialog) {
                  typeDate(dialog.cboDate, unwritten);
                  QTest::mouseClick(dialog.cmdGo, Qt::LeftButton);
              }),
              shortDate(unwritten));
    EXPECT_EQ(selectedCaption(), shortDate(unwritten));
    EXPECT_EQ(rowsOf(unwritten), 1);
}

// Cancel, Esc and the close box hand back "" and open nothing, even after a
// date was picked; the next show starts on today again.
TEST_F(JumpTest, CancelEscAndTheCloseBoxOpenNothing)
{
    const QDate picked(2027, 5, 15);
    const struct {
        const char* how;
        std::function<void(frmJump&)> close;
    } cases[] = {
        {"Cancel clicked", [](frmJump& dialog) { QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton); }},
        {"Esc pressed", [](frmJump& dialog) { QTest::keyClick(dialog.cboDate, Qt::Key_Escape); }},
        {"close box", [](frmJump& dialog) { dialog.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        open(kSpring);
        EXPECT_EQ(jump([&](frmJump& dialog) {
                      typeDate(dialog.cboDate, picked);
                      c.close(dialog);
                  }),
                  QString());
        EXPECT_EQ(tabCaptions(), (QStringList{shortDate(kToday), shortDate(kSpring)}));
        EXPECT_EQ(selectedCaption(), shortDate(kSpring));
        EXPECT_EQ(shownText(), "spring");
    }
    EXPECT_EQ(rowsOf(picked), 0);
    EXPECT_TRUE(hook_.messages.empty());
}
