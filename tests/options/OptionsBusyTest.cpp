// The options' OK while another connection holds the database's write lock
// past the wait (another copy's long write): the dialog stays with the
// user's choices, the user is told that another copy is writing, and OK
// once the lock is let go stores them.
#include "OptionsFixture.h"
#include "support/WriteLockHeld.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

class OptionsBusyTest : public OptionsFixture {
protected:
    QString delay()
    {
        return database().scalar(QStringLiteral("SELECT LatchTimeOut FROM OPTIONS WHERE UserID = ?"), {user}).asText();
    }
};

TEST_F(OptionsBusyTest, OkWhileAnotherCopyWritesKeepsTheChoicesOnScreenAndTellsWhy)
{
    const QString before = delay();
    ASSERT_NE(before, QStringLiteral("30"));
    WriteLockHeld lock;
    hook_.messages.clear();
    bool stayed = false;
    QString shown;
    QString storedMeanwhile;
    std::vector<ui::RecordingHook::Message> told;
    showOptions([&](frmOptions& d) {
        clickTab(d, 3);
        // The idle lock on, with a delay of 30 minutes.
        click(d.chkUseLatch);
        ASSERT_TRUE(d.cboLatchDelay->isEnabled());
        retype(d.cboLatchDelay->lineEdit(), QStringLiteral("30"));
        click(d.cmdOK);
        stayed = d.IsModalShown() && d.isVisible();
        shown = d.cboLatchDelay->currentText();
        storedMeanwhile = delay();
        told = hook_.messages;
        lock.Release();
        if (stayed) click(d.cmdOK);
    });

    EXPECT_TRUE(stayed) << "the dialog closed with the choices not stored";
    EXPECT_EQ(shown, QStringLiteral("30"));
    EXPECT_EQ(storedMeanwhile, before);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].prompt.contains(QStringLiteral("Another copy of Quillory is writing")))
        << told[0].prompt.toStdString();
    EXPECT_EQ(delay(), QStringLiteral("30"));
    EXPECT_EQ(hook_.messages.size(), 1u);
}

} // namespace
