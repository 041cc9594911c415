/*
 * Drives the dialog for adding or editing a text through its modes and checks which entries it
 * hands back. Each run registers a script that plays the user while the modal window is shown,
 * then collects the results if the dialog is still loaded. The last test makes the dialog without
 * showing it, to check the style its box starts in.
 */
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "core/frmAddRTF.h"
#include "editor/clsFillDropDowns.h"
#include "editor/clsTextStyles.h"
#include "platform/ui/RichTextBox.h"
#include "support/AccountFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>

namespace {

class AddRtfDialogTest : public AccountFixture {
protected:
    // Returns the entries, or nullopt when the dialog was unloaded during Show and took them
    // along. The script must be registered before Show, which runs it in place of a waiting user.
    std::optional<QStringList> run(long mode, const std::function<void(frmAddRTF&)>& user, const QString& preset = {})
    {
        hook_.modalScripts[QStringLiteral("frmAddRTF")] = [user](ui::Form& f) { user(static_cast<frmAddRTF&>(f)); };
        frmAddRTF& dialog = ui::defaultInstance<frmAddRTF>();
        dialog.Mode(mode);
        if (!preset.isEmpty()) dialog.rtfEdit->SetText(preset);
        // Read before Show, since the dialog may be gone afterwards. isVisibleTo tells whether the
        // box would appear even though its window is not on screen yet.
        caption = dialog.Caption();
        multipleOffered = dialog.chkAddMultiple->isVisibleTo(&dialog);
        dialog.Show(ui::vbModal);
        std::optional<QStringList> results;
        if (frmAddRTF* still = ui::loadedInstance<frmAddRTF>()) {
            results = still->Results();
            still->Unload();
        }
        // Clears away the unloaded dialog before the next run in the same test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return results;
    }
    static void type(frmAddRTF& d, const QString& text) { d.rtfEdit->SetText(text); }
    QString caption;
    bool multipleOffered = false;
};

} // namespace

TEST_F(AddRtfDialogTest, SeveralEntriesThenCancelKeepsThemAndAnEmptyOne)
{
    const auto results = run(1, [](frmAddRTF& d) {
        d.chkAddMultiple->setChecked(true);
        type(d, QStringLiteral("first"));
        d.cmdEdit[0]->click();
        // With several entries wanted, accepting one keeps the dialog open and empties the box for
        // the next.
        EXPECT_EQ(d.rtfEdit->Text(), "");
        type(d, QStringLiteral("second"));
        d.cmdEdit[0]->click();
        d.cmdEdit[1]->click();
    });
    EXPECT_EQ(results, std::optional<QStringList>(QStringList{"first", "second", ""}));
    EXPECT_EQ(caption, "Add...");
    EXPECT_TRUE(multipleOffered);
}

TEST_F(AddRtfDialogTest, ModesAndTheirResults)
{
    EXPECT_EQ(run(1, [](frmAddRTF& d) {
                  type(d, QStringLiteral("only"));
                  d.cmdEdit[0]->click();
              }),
              std::optional<QStringList>(QStringList{"only"}));

    // Cancel still gives a list, with one empty entry; this differs from the nullopt of a closed
    // window.
    EXPECT_EQ(run(3, [](frmAddRTF& d) { d.cmdEdit[1]->click(); }), std::optional<QStringList>(QStringList{""}));
    EXPECT_FALSE(multipleOffered);

    // Makes "old" bold before accepting: the result is the bare text, without the formatting.
    EXPECT_EQ(run(2, [](frmAddRTF& d) {
                  d.rtfEdit->SetSelStart(0);
                  d.rtfEdit->SetSelLength(3);
                  d.rtfEdit->SetSelBold(true);
                  d.cmdEdit[0]->click();
              },
                  QStringLiteral("old text")),
              std::optional<QStringList>(QStringList{"old text"}));
    EXPECT_EQ(caption, "Edit...");

    // Closed from its title bar: the window goes, and with it the entries.
    EXPECT_EQ(run(1, [](frmAddRTF& d) {
                  type(d, QStringLiteral("lost"));
                  d.close();
              }),
              std::nullopt);
}

TEST_F(AddRtfDialogTest, TheBoxStartsInTheNormalStyle)
{
    gUserOptions->UserID(999);
    gUserOptions->DefaultBackColor(0xC0FFFF);
    // The styles have to be loaded first, because the dialog applies the normal one as it is made.
    clsFillDropDowns().GetTextStyles();
    // Found as "normal" here and as "Normal" below: the key ignores case.
    ASSERT_NE(gTextStyles->Item(QStringLiteral("normal")), nullptr);
    frmAddRTF& dialog = ui::defaultInstance<frmAddRTF>();
    EXPECT_EQ(dialog.rtfEdit->SelFontName(), gTextStyles->Item(QStringLiteral("Normal"))->FontName);
    EXPECT_EQ(dialog.rtfEdit->BackColor(), 0xC0FFFF);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).isEmpty());
    // Unloaded so that the call below makes a new dialog and applies the style again.
    dialog.Unload();

    // Without the styles the failure is only logged.
    gTextStyles.reset();
    ui::defaultInstance<frmAddRTF>();
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("frmAddRTF.UpdateToNormalStyle")));
    EXPECT_TRUE(hook_.messages.empty());
}
