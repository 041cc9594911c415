#include "SpellbotTestFixture.h"

#include <QLabel>

namespace {

class SpellPopupTest : public SpellbotFixture {
protected:
    static QPoint rowCentre(frmSpellPopup& d, int row)
    {
        return d.SuggestList->visualItemRect(d.SuggestList->item(row)).center();
    }
};

} // namespace

// Captions, tool tips and the layout: the two boxes on top, the list below
// on the left, the buttons to its right in three rows of two.
TEST_F(SpellPopupTest, ControlsAndTexts)
{
    frmSpellPopup& d = ui::defaultInstance<frmSpellPopup>();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Quillory Spell Checker"));
    EXPECT_EQ(d.Label2->text(), QStringLiteral("Not Found:"));
    EXPECT_EQ(d.Label3->text(), QStringLiteral("Replace With:"));
    const struct {
        QPushButton* button;
        const char* caption;
        const char* tip;
    } buttons[] = {
        {d.Replace, "Replace", "Replace only this Instance of the misspelled word"},
        {d.ReplaceAll, "Replace All", "Replace All Instances of the misspelled word"},
        {d.Ignore, "Ignore", "Don't Replace this Instance of the misspelled word"},
        {d.IgnoreAll, "Ignore All", "Don't Replace All Instances of the misspelled word"},
        {d.AddTo, "&Add", "Add the Misspelled Word to your Custom Dictionary as Correct"},
        {d.cmdCancel, "&Cancel", ""},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.button->text(), QString::fromLatin1(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromLatin1(b.tip));
        EXPECT_GT(b.button->x(), d.SuggestList->geometry().right());
        EXPECT_GT(b.button->y(), d.ReplaceWith->geometry().bottom());
    }
    for (int row = 0; row < 3; ++row) {
        QPushButton* left = buttons[2 * row].button;
        QPushButton* right = buttons[2 * row + 1].button;
        EXPECT_EQ(left->y(), right->y());
        EXPECT_LT(left->x(), right->x());
        if (row > 0) {
            EXPECT_GT(left->y(), buttons[2 * row - 2].button->y());
        }
    }
    EXPECT_LT(d.Misspell->y(), d.ReplaceWith->y());
    EXPECT_GT(d.SuggestList->y(), d.ReplaceWith->geometry().bottom());
    EXPECT_EQ(d.Misspell->palette().color(QPalette::Base), d.palette().color(QPalette::Button));
    EXPECT_EQ(d.font().family(), QStringLiteral("MS Sans Serif"));
}

// What the service puts in the dialog for a report: the word, the
// speller's suggestions with the first one chosen and in the box; with
// none, the list disabled with its one line and an empty box. A dialog
// loaded again after Cancel starts with its list enabled.
TEST_F(SpellPopupTest, SuggestionsFillTheListAndTheReplacement)
{
    box->SetText(QStringLiteral("wrod qqqq wrod"));
    answer({press(&frmSpellPopup::Ignore), press(&frmSpellPopup::Ignore), press(&frmSpellPopup::cmdCancel)});
    pressF7();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].word, QStringLiteral("wrod"));
    ASSERT_FALSE(reports[0].suggestions.isEmpty());
    EXPECT_EQ(reports[0].suggestions, speller->Suggest(QStringLiteral("wrod")));
    EXPECT_EQ(reports[0].suggestions.first(), QStringLiteral("word"));
    EXPECT_EQ(reports[0].replaceWith, QStringLiteral("word"));
    EXPECT_TRUE(reports[0].listEnabled);
    EXPECT_EQ(reports[1].word, QStringLiteral("qqqq"));
    EXPECT_EQ(reports[1].suggestions, QStringList{QStringLiteral("[No suggestions]")});
    EXPECT_FALSE(reports[1].listEnabled);
    EXPECT_EQ(reports[1].replaceWith, QString());
    // The same hidden dialog shows the next report, list enabled again.
    EXPECT_TRUE(reports[2].listEnabled);

    reports.clear();
    box->SetText(QStringLiteral("qqqq wrod"));
    answer({press(&frmSpellPopup::cmdCancel), press(&frmSpellPopup::Ignore)});
    pressF7();
    reports.clear();
    // The dialog of the cancelled check is gone: the next check loads a new one.
    answer({press(&frmSpellPopup::Ignore), press(&frmSpellPopup::Ignore)});
    box->SetText(QStringLiteral("wrod"));
    pressF7();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].listEnabled);
}

// A click on a suggestion copies it into the box, which takes the focus
// with its text selected; a double click replaces with it at once.
TEST_F(SpellPopupTest, ClickAndDoubleClickOnASuggestion)
{
    box->SetText(QStringLiteral("dat dog dat"));
    QString first;
    QString afterClick;
    bool focused = false;
    QString selected;
    answer({[&](frmSpellPopup& d) {
                ASSERT_GE(d.SuggestList->count(), 2);
                first = d.SuggestList->item(0)->text();
                QApplication::setActiveWindow(&d);
                const QString second = d.SuggestList->item(1)->text();
                QTest::mouseClick(d.SuggestList->viewport(), Qt::LeftButton, {}, rowCentre(d, 1));
                afterClick = d.ReplaceWith->text();
                EXPECT_EQ(afterClick, second);
                focused = d.ReplaceWith->hasFocus();
                selected = d.ReplaceWith->selectedText();
                // Back to the first, and replace with a double click.
                QTest::mouseClick(d.SuggestList->viewport(), Qt::LeftButton, {}, rowCentre(d, 0));
                QTest::mouseDClick(d.SuggestList->viewport(), Qt::LeftButton, {}, rowCentre(d, 0));
            },
            press(&frmSpellPopup::Ignore)});
    pressF7();
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(box->Text(), first + QStringLiteral(" dog dat"));
    EXPECT_FALSE(afterClick.isEmpty());
    EXPECT_TRUE(focused);
    EXPECT_EQ(selected, afterClick);
}

// A speller that cannot judge refuses the replacement of Replace: the
// message has no icon and the program's own title, and the dialog stays
// open with what was typed; nothing is written into the box.
TEST_F(SpellPopupTest, ReplaceRefusedByASpellerThatCannotJudge)
{
    spell::Speller empty;
    gSpellbot->moSpellOCX(&empty);
    frmSpellPopup& d = ui::defaultInstance<frmSpellPopup>();
    bool stillShown = false;
    gSpellbot->Answer() = {};
    hook_.modalScripts[QStringLiteral("frmSpellPopup")] = [&](ui::Form&) {
        type(QStringLiteral("word"), &frmSpellPopup::Replace)(d);
        stillShown = d.IsModalShown();
        QTest::mouseClick(d.Ignore, Qt::LeftButton);
    };
    d.Show(ui::vbModal);
    EXPECT_TRUE(stillShown);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Replacement word not in dictionary"));
    EXPECT_EQ(hook_.messages[0].style, ui::vbOKOnly);
    EXPECT_EQ(hook_.messages[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(d.ReplaceWith->text(), QStringLiteral("word"));
    EXPECT_FALSE(gSpellbot->Answer().change.has_value());
    EXPECT_EQ(gSpellbot->Answer().status, spell::StatusFinished);  // Ignore's answer
}

// An empty replacement is tested like any other text: it passes, and the
// word is taken out.
TEST_F(SpellPopupTest, AnEmptyReplacementRemovesTheWord)
{
    box->SetText(QStringLiteral("the qqqq cat"));
    answer({press(&frmSpellPopup::Replace)});
    pressF7();
    EXPECT_EQ(box->Text(), QStringLiteral("the  cat"));
}
