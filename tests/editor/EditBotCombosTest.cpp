#include "EditBotFixture.h"

#include "editor/modFonts.h"
#include "platform/ui/CommandBarCombo.h"
#include "support/BarButtons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTextDocument>

namespace {

const QStringList kFonts = {QStringLiteral("Arial"),   QStringLiteral("Arial Black"),     QStringLiteral("Courier New"),
                            QStringLiteral("Georgia"), QStringLiteral("Times New Roman"), QStringLiteral("Verdana")};

const QStringList kSizes = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
                            QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                            QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                            QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};

// The biography editor with a known font list and the styles "Normal"
// (Arial 10) and "Heading" (Georgia 20, bold, centred).
class EditBotCombosTest : public EditBotFixture {
protected:
    void SetUp() override
    {
        modFonts::gFontList = kFonts;
        EditBotFixture::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        box->SetText(QStringLiteral("Some words here"));
        select(0, 4);
        box->SetSelFontName(QStringLiteral("Arial"));
        box->SetSelFontSize(10);
        bot->IsDirty(false);
    }

    void TearDown() override
    {
        EditBotFixture::TearDown();
        modFonts::gFontList.reset();
    }

    void bind() override
    {
        auto heading = addStyle(QStringLiteral("Heading"), QStringLiteral("Georgia"), 20);
        heading->FontBold = true;
        heading->FontAlign = ui::RichTextBox::rtfCenter;
        EditBotFixture::bind();
    }

    // The combo box that shows a combo tool on the format tool bar.
    ui::CommandBarComboBox* combo(const char* name) const
    {
        auto* shown = bar->toolBar(QStringLiteral("tbFormat"))->findChild<ui::CommandBarComboBox*>(name);
        EXPECT_NE(shown, nullptr) << name;
        return shown;
    }

    // Drops a combo's list down and picks an entry with the keyboard.
    void pick(const char* name, const QString& entry)
    {
        ui::CommandBarComboBox* shown = combo(name);
        // The user clicks into the combo, then drops its list down.
        if (shown->lineEdit()) shown->lineEdit()->setFocus();
        ASSERT_TRUE(pickComboEntry(shown, entry)) << entry.toStdString();
    }

    // Types into a combo: its text is set to all but the last character
    // (as if typed before), then the last character is typed.
    void type(const char* name, const QString& text)
    {
        QLineEdit* edit = combo(name)->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->setText(text.chopped(1));
        QTest::keyClicks(edit, text.right(1));
    }

    // Types into a combo key by key, as the user does: Ctrl+A selects what
    // it shows, then each letter is typed.
    void typeKeys(const char* name, const QString& text)
    {
        QLineEdit* edit = combo(name)->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    std::optional<double> sizeOfWord() const
    {
        box->SetSelStart(0);
        box->SetSelLength(4);
        return box->SelFontSize();
    }

    std::optional<QString> fontOfWord() const
    {
        box->SetSelStart(0);
        box->SetSelLength(4);
        return box->SelFontName();
    }
};

TEST_F(EditBotCombosTest, TheFillListsTheStylesFontsAndSizes)
{
    EXPECT_EQ(tool("cboTextStyle")->List(), (QStringList{QStringLiteral("Normal"), QStringLiteral("Heading")}));
    EXPECT_EQ(tool("cboFonts")->List(), kFonts);
    EXPECT_EQ(tool("cboSizes")->List(), kSizes);
    EXPECT_FALSE(gTextStyles->ChangedIs());
    EXPECT_EQ(combo("cboFonts")->count(), kFonts.size());
}

// The font list drops down as wide as its longest name: no name is cut.
TEST_F(EditBotCombosTest, TheFontListShowsWholeNames)
{
    const QString longName = QStringLiteral("DejaVu Sans Mono Condensed Extra Wide Family");
    modFonts::gFontList = kFonts + QStringList{longName};
    bot->RefreshDropDowns();
    ui::CommandBarComboBox* fonts = combo("cboFonts");
    QTest::mouseClick(fonts, Qt::LeftButton, {}, QPoint(fonts->width() - 5, fonts->height() / 2));
    QAbstractItemView* list = fonts->view();
    ASSERT_TRUE(list->isVisible());
    for (int row = 0; row < fonts->count(); ++row) {
        SCOPED_TRACE(row);
        const QString name = fonts->itemText(row);
        list->scrollTo(list->model()->index(row, 0));
        EXPECT_LT(list->fontMetrics().horizontalAdvance(name), list->visualRect(list->model()->index(row, 0)).width());
        EXPECT_LE(list->visualRect(list->model()->index(row, 0)).right(), list->viewport()->width());
    }
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    fonts->hidePopup();
}

// The bar is saved with its lists at logout and loaded with them at the next
// start; the fill lists each name and size once all the same.
TEST_F(EditBotCombosTest, ARefillOfASavedLayoutListsEachEntryOnce)
{
    const QString saved = path(QStringLiteral("bio.tb"));
    bar->SaveLayout(saved);
    bar->LoadLayout(saved);
    bot->RefreshDropDowns();
    EXPECT_EQ(tool("cboTextStyle")->List(), (QStringList{QStringLiteral("Normal"), QStringLiteral("Heading")}));
    EXPECT_EQ(tool("cboFonts")->List(), kFonts);
    EXPECT_EQ(tool("cboSizes")->List(), kSizes);
}

// A refresh clears the busy flag and writes the selection's font and size
// into the combos even when the controller last saw the same font.
TEST_F(EditBotCombosTest, ARefreshShowsTheSelectionsFontAgain)
{
    select(1, 0);
    ASSERT_EQ(tool("cboFonts")->Text(), QStringLiteral("Arial"));
    tool("cboFonts")->SetText(QStringLiteral("Verdana"));
    tool("cboSizes")->SetText(QStringLiteral("36"));
    bot->RefreshDropDowns();
    EXPECT_EQ(tool("cboFonts")->Text(), QStringLiteral("Arial"));
    EXPECT_EQ(tool("cboSizes")->Text(), QStringLiteral("10"));

    // Not busy: a choice is applied.
    select(0, 4);
    pick("cboSizes", QStringLiteral("14"));
    EXPECT_EQ(sizeOfWord(), std::optional<double>(14));
}

TEST_F(EditBotCombosTest, ANewStyleShowsAtTheNextDropDownOfTheStyleList)
{
    addStyle(QStringLiteral("Quote"), QStringLiteral("Verdana"), 9);
    ASSERT_TRUE(gTextStyles->ChangedIs());
    tool("cboFonts")->SetList({QStringLiteral("Arial")});

    combo("cboFonts")->showPopup();
    combo("cboFonts")->hidePopup();
    EXPECT_EQ(tool("cboTextStyle")->ListCount(), 2) << "only the style list's own drop-down repaints it";

    combo("cboTextStyle")->showPopup();
    EXPECT_EQ(combo("cboTextStyle")->count(), 3);
    combo("cboTextStyle")->hidePopup();
    EXPECT_EQ(tool("cboTextStyle")->List().last(), QStringLiteral("Quote"));
    EXPECT_EQ(tool("cboFonts")->List(), QStringList{QStringLiteral("Arial")}) << "the other combos are not refilled";
    EXPECT_TRUE(gTextStyles->ChangedIs()) << "repainted again at each drop-down until the next fill";

    gTextStyles->Remove(QStringLiteral("Quote"));
    combo("cboTextStyle")->showPopup();
    combo("cboTextStyle")->hidePopup();
    EXPECT_EQ(tool("cboTextStyle")->ListCount(), 2);
}

// A size or a font picked from its list applies to the selection, marks the
// text changed, empties the style combo and gives the focus back to the box.
TEST_F(EditBotCombosTest, PickingAFontOrASizeAppliesItAndEmptiesTheStyle)
{
    struct Case {
        const char* combo;
        QString entry;
        QString font;
        double size;
    };
    const Case cases[] = {
        {"cboSizes", QStringLiteral("14"), QStringLiteral("Arial"), 14},
        {"cboFonts", QStringLiteral("Georgia"), QStringLiteral("Georgia"), 14},
        {"cboSizes", QStringLiteral("72"), QStringLiteral("Georgia"), 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        select(0, 4);
        tool("cboTextStyle")->SetText(QStringLiteral("Normal"));
        bot->IsDirty(false);
        pick(c.combo, c.entry);
        EXPECT_EQ(window->focusWidget(), box);
        EXPECT_EQ(tool("cboTextStyle")->Text(), QString());
        EXPECT_TRUE(bot->IsDirty());
        EXPECT_EQ(fontOfWord(), std::optional<QString>(c.font));
        EXPECT_EQ(sizeOfWord(), std::optional<double>(c.size));
    }
    select(5, 5);
    EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Arial"))) << "only the selection changes";
}

TEST_F(EditBotCombosTest, PickingAStyleShowsItsFontAndSizeInTheOtherCombos)
{
    select(0, 4);
    pick("cboTextStyle", QStringLiteral("Heading"));
    EXPECT_EQ(tool("cboTextStyle")->Text(), QStringLiteral("Heading"));
    EXPECT_EQ(tool("cboFonts")->Text(), QStringLiteral("Georgia"));
    EXPECT_EQ(tool("cboSizes")->Text(), QStringLiteral("20"));
    EXPECT_EQ(combo("cboFonts")->currentText(), QStringLiteral("Georgia"));
    EXPECT_TRUE(bot->IsDirty());
    EXPECT_EQ(window->focusWidget(), box);
    select(0, 4);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
    EXPECT_EQ(box->SelAlignment(), std::optional<int>(ui::RichTextBox::rtfCenter));
    EXPECT_EQ(sizeOfWord(), std::optional<double>(20));
}

// A choice that arrives while the controller fills its combos and sets the
// box up applies nothing, but the text counts as changed.
TEST_F(EditBotCombosTest, AChoiceWhileBusyOnlyMarksTheTextChanged)
{
    std::optional<double> sizeAfterChoice;
    QString styleAfterChoice;
    bool chosen = false;
    QObject::connect(box->document(), &QTextDocument::contentsChanged, box, [&] {
        if (chosen) return;
        chosen = true;
        tool("cboTextStyle")->SetText(QStringLiteral("Normal"));
        pick("cboSizes", QStringLiteral("36"));
        sizeAfterChoice = box->SelFontSize();
        styleAfterChoice = tool("cboTextStyle")->Text();
    });
    select(0, 4);
    bot->MyInitialize();
    ASSERT_TRUE(chosen);
    EXPECT_NE(sizeAfterChoice, std::optional<double>(36));
    EXPECT_EQ(styleAfterChoice, QStringLiteral("Normal"));
    EXPECT_TRUE(bot->IsDirty());
}

// A size list holding a text that is no size: the user is told and the
// selection keeps its size.
TEST_F(EditBotCombosTest, PickingAnEntryThatIsNoSizeIsShown)
{
    tool("cboSizes")->AddItem(QStringLiteral("Huge"));
    select(0, 4);
    pick("cboSizes", QStringLiteral("Huge"));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(sizeOfWord(), std::optional<double>(10));
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsEditBot.abEdit_ComboSelChange")));
    EXPECT_TRUE(bot->IsDirty());
}

TEST_F(EditBotCombosTest, TypedSizesFrom1To72ApplyAndOthersBeep)
{
    struct Case {
        QString typed;
        double size;  // the word's size afterwards; 10 when nothing changed
        int beeps;
    };
    const Case cases[] = {
        {QStringLiteral("12"), 12, 0},   {QStringLiteral("1"), 1, 0},      {QStringLiteral("72"), 72, 0},
        {QStringLiteral(" 9 "), 9, 0},   {QStringLiteral("12.5"), 12, 0},  {QStringLiteral("13.5"), 14, 0},
        {QStringLiteral("72.5"), 72, 0}, {QStringLiteral("11.6"), 12, 0},  {QStringLiteral("73"), 10, 1},
        {QStringLiteral("0"), 10, 1},    {QStringLiteral("0.5"), 10, 1},   {QStringLiteral("-4"), 10, 1},
        {QStringLiteral("ab"), 10, 1},   {QStringLiteral("1e400"), 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        select(0, 4);
        box->SetSelFontSize(10);
        hook_.beeps = 0;
        type("cboSizes", c.typed);
        EXPECT_EQ(hook_.beeps, c.beeps);
        EXPECT_EQ(sizeOfWord(), std::optional<double>(c.size));
    }
    EXPECT_FALSE(bot->IsDirty()) << "typing does not mark the text changed";
}

TEST_F(EditBotCombosTest, TypingTheBeginningOfAFontNameCompletesAndAppliesIt)
{
    struct Case {
        QString typed;     // every letter typed with a key
        QString shown;     // the combo's text afterwards
        QString selected;  // the completed part, selected for the next letter
        QString font;      // the word's font afterwards
    };
    const Case cases[] = {
        {QStringLiteral("t"), QStringLiteral("Times New Roman"), QStringLiteral("imes New Roman"),
         QStringLiteral("Times New Roman")},
        {QStringLiteral("GEO"), QStringLiteral("Georgia"), QStringLiteral("rgia"), QStringLiteral("Georgia")},
        {QStringLiteral("arial b"), QStringLiteral("Arial Black"), QStringLiteral("lack"),
         QStringLiteral("Arial Black")},
        {QStringLiteral("a"), QStringLiteral("Arial"), QStringLiteral("rial"), QStringLiteral("Arial")},
        {QStringLiteral("Verdana"), QStringLiteral("Verdana"), QString(), QStringLiteral("Verdana")},
        {QStringLiteral("Cx"), QStringLiteral("Cx"), QString(), QStringLiteral("Courier New")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        select(0, 4);
        box->SetSelFontName(QStringLiteral("Courier New"));
        typeKeys("cboFonts", c.typed);
        EXPECT_EQ(tool("cboFonts")->Text(), c.shown);
        EXPECT_EQ(combo("cboFonts")->currentText(), c.shown);
        EXPECT_EQ(combo("cboFonts")->lineEdit()->selectedText(), c.selected);
        EXPECT_EQ(fontOfWord(), std::optional<QString>(c.font));
    }
    EXPECT_FALSE(bot->IsDirty());

    // Emptying the text completes it to the first name.
    select(0, 4);
    QLineEdit* edit = combo("cboFonts")->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(tool("cboFonts")->Text(), QStringLiteral("Arial"));
    EXPECT_EQ(fontOfWord(), std::optional<QString>(QStringLiteral("Arial")));
}

// After the list was dropped down, a completed font gives the focus back to
// the box; a later one, typed without a drop-down, leaves it in the combo.
TEST_F(EditBotCombosTest, ACompletedFontAfterADropDownGivesTheFocusBack)
{
    select(0, 4);
    combo("cboFonts")->showPopup();
    combo("cboFonts")->hidePopup();
    type("cboFonts", QStringLiteral("g"));
    EXPECT_EQ(window->focusWidget(), box);
    select(0, 4);
    type("cboFonts", QStringLiteral("v"));
    QWidget* focused = window->focusWidget();
    EXPECT_TRUE(focused == combo("cboFonts") || combo("cboFonts")->isAncestorOf(focused));
    EXPECT_EQ(fontOfWord(), std::optional<QString>(QStringLiteral("Verdana")));
}

class EditBotTextStyleTest : public EditBotCombosTest {
protected:
    // Every attribute differs from the plain text's.
    std::shared_ptr<clsTextStyle> addFancy(bool isProtected)
    {
        auto fancy = addStyle(QStringLiteral("Fancy"), QStringLiteral("Times New Roman"), 16);
        fancy->FontColor = 0x0000FF;
        fancy->FontBold = true;
        fancy->FontItalics = true;
        fancy->FontUnderline = true;
        fancy->FontStrike = true;
        fancy->FontBullet = true;
        fancy->FontAlign = ui::RichTextBox::rtfRight;
        fancy->SelIndent = 720;
        fancy->Protected = isProtected;
        return fancy;
    }

    void expectFancy()
    {
        EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Times New Roman")));
        EXPECT_EQ(box->SelFontSize(), std::optional<double>(16));
        EXPECT_EQ(box->SelColor(), std::optional<qint32>(0x0000FF));
        EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
        EXPECT_EQ(box->SelItalic(), std::optional<bool>(true));
        EXPECT_EQ(box->SelUnderline(), std::optional<bool>(true));
        EXPECT_EQ(box->SelStrikeThru(), std::optional<bool>(true));
        EXPECT_EQ(box->SelBullet(), std::optional<bool>(true));
        EXPECT_EQ(box->SelAlignment(), std::optional<int>(ui::RichTextBox::rtfRight));
        EXPECT_EQ(box->SelIndent(), std::optional<int>(720));
    }
};

// Protection comes after every other attribute, so that a protected style
// still formats the text it protects.
TEST_F(EditBotTextStyleTest, AProtectedStyleAppliesEveryAttributeThenProtects)
{
    addFancy(true);
    select(0, 4);
    bot->UpdateNewTextStyle(QStringLiteral("fancy"));
    select(0, 4);
    expectFancy();
    EXPECT_EQ(box->SelProtected(), std::optional<bool>(true));
    EXPECT_EQ(tool("cboFonts")->Text(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(tool("cboSizes")->Text(), QStringLiteral("16"));
    EXPECT_EQ(tool("cboTextStyle")->Text(), QStringLiteral("fancy")) << "the name as asked for";
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).isEmpty());
    select(5, 0);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(false)) << "the rest of the text is untouched";
}

TEST_F(EditBotTextStyleTest, AStyleAtTheCaretFormatsTheTextTypedNext)
{
    addFancy(false);
    box->SetSelStart(box->Text().size());
    box->setFocus();
    bot->UpdateNewTextStyle(QStringLiteral("Fancy"));
    QTest::keyClicks(box, QStringLiteral("xyz"));
    select(box->Text().size() - 3, 3);
    EXPECT_EQ(box->SelText(), QStringLiteral("xyz"));
    expectFancy();
}

// Protected text refuses the attributes (each refusal is logged) but takes
// the style's protection, here none.
TEST_F(EditBotTextStyleTest, ProtectedTextOnlyTakesTheStylesProtection)
{
    addFancy(false);
    select(0, 4);
    box->SetSelProtected(true);
    bot->UpdateNewTextStyle(QStringLiteral("Fancy"));
    EXPECT_EQ(tool("cboTextStyle")->Text(), QStringLiteral("Fancy"));
    select(0, 4);
    EXPECT_EQ(box->SelProtected(), std::optional<bool>(false));
    EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Arial")));
    EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
    EXPECT_GE(readFile(QStringLiteral("error.log")).count(QStringLiteral("clsEditBot.UpdateNewTextStyle")), 10);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(EditBotTextStyleTest, AnUnknownStyleChangesNothingButIsShown)
{
    select(0, 4);
    bot->UpdateNewTextStyle(QStringLiteral("Missing"));
    select(0, 4);
    EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Arial")));
    EXPECT_EQ(box->SelFontSize(), std::optional<double>(10));
    EXPECT_EQ(tool("cboTextStyle")->Text(), QStringLiteral("Missing"));
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsEditBot.UpdateNewTextStyle")));
    EXPECT_TRUE(hook_.messages.empty());
}

} // namespace
