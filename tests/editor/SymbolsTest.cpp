#include "EditBotFixture.h"

#include "editor/frmSymbols.h"
#include "editor/modFonts.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QFontInfo>
#include <QTest>
#include <QTextCursor>
#include <functional>

namespace {

// The symbol dialog inside a biography-like editor. The dialog is shown the
// way the editor shows it; its modal part is a script acting with real
// mouse clicks and keys.
class SymbolsTest : public EditBotFixture {
protected:
    void TearDown() override
    {
        ui::UnloadEveryForm();
        EditBotFixture::TearDown();
    }

    frmSymbols& dialog() { return ui::defaultInstance<frmSymbols>(); }

    // Shows the dialog modally with the font, running the user's part while
    // it is open.
    void showWith(const QString& font, const std::function<void(frmSymbols&)>& user)
    {
        frmSymbols& d = dialog();
        d.CurrentFontName(font);
        hook_.modalScripts[QStringLiteral("frmSymbols")] = [&](ui::Form& form) {
            user(static_cast<frmSymbols&>(form));
        };
        d.Show(ui::vbModal);
    }

    static QPoint cellCentre(frmSymbols& d, int row, int col)
    {
        return d.grdTest->visualItemRect(d.grdTest->item(row, col)).center();
    }
    static void clickCell(frmSymbols& d, int row, int col)
    {
        QTest::mouseClick(d.grdTest->viewport(), Qt::LeftButton, {}, cellCentre(d, row, col));
    }
    static void clickButton(frmSymbols& d, int index) { QTest::mouseClick(d.cmdAction[index], Qt::LeftButton); }
    // A preview is up: it has a character and stands inside the window.
    static bool previewShown(frmSymbols& d)
    {
        return d.lblTip->isVisible() && !d.lblTip->text().isEmpty() && d.rect().contains(d.lblTip->geometry());
    }

    bool errorLogged() const { return QFile::exists(path(QStringLiteral("error.log"))); }
};

QString character(int code) { return QString(QChar(code)); }

} // namespace

// Rows of ten, from code 162 to 255: nine full rows and four characters in
// the tenth, each centred, in a 12-point font, 400 twips a column.
TEST_F(SymbolsTest, GridHoldsTheUpperHalfOfTheCharacterSet)
{
    frmSymbols& d = dialog();
    ui::FlexGrid& grid = *d.grdTest;
    ASSERT_EQ(grid.Rows(), 10);
    ASSERT_EQ(grid.Cols(), 10);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_DOUBLE_EQ(grid.FontSize(), 12);
    int filled = 0;
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 10; ++col) {
            SCOPED_TRACE(testing::Message() << "row " << row << " col " << col);
            EXPECT_NEAR(grid.ColWidth(col), 400, ui::twipsPerPixelX());
            const int n = row * 10 + col + 1;
            grid.SetRow(row);
            grid.SetCol(col);
            if (n <= 94) {
                ++filled;
                EXPECT_EQ(grid.Text(), character(n + 161));
                EXPECT_EQ(grid.CellAlignment(), ui::flexAlignCenterCenter);
            } else {
                EXPECT_EQ(grid.Text(), QString());
            }
        }
    }
    EXPECT_EQ(filled, 94);
    EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("\u00A2"));
    EXPECT_EQ(grid.TextMatrix(9, 3), QStringLiteral("\u00FF"));
    // Every cell is on show: the grid needs no scrolling.
    int cellsWidth = 2 * grid.frameWidth();
    int cellsHeight = 2 * grid.frameWidth();
    for (int i = 0; i < 10; ++i) cellsWidth += grid.columnWidth(i), cellsHeight += grid.rowHeight(i);
    EXPECT_GE(grid.width(), cellsWidth);
    EXPECT_GE(grid.height(), cellsHeight);
    EXPECT_TRUE(d.rect().contains(grid.geometry()));

    // Two symbol fonts and the separator head the list of every font.
    ASSERT_TRUE(modFonts::gFontList.has_value());
    QStringList items;
    for (int i = 0; i < d.cboFonts->count(); ++i) items << d.cboFonts->itemText(i);
    const QStringList expected = QStringList{QStringLiteral("Symbol"), QStringLiteral("Wingdings"),
                                             QStringLiteral("--------")} +
                                 *modFonts::gFontList;
    EXPECT_EQ(items, expected);
    EXPECT_FALSE(d.cboFonts->isEditable());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Insert Symbol"));
    EXPECT_EQ(d.cmdAction[0]->text(), QStringLiteral("&OK"));
    EXPECT_EQ(d.cmdAction[1]->toolTip(), QStringLiteral("Close window without inserting a symbol"));
    EXPECT_FALSE(previewShown(d));
    EXPECT_FALSE(errorLogged());
}

// What the caller reads after each way through the dialog, which always
// ends hidden and loaded. Each case starts in "Wingdings", the list's
// second item, so the keys Up and Down reach "Symbol" and the separator.
TEST_F(SymbolsTest, ResultsAndFontAfterEachWayOut)
{
    const QString cent = character(162);
    const QString copyright = character(169);  // row 0, column 7
    const struct {
        const char* name;
        std::function<void(frmSymbols&)> user;
        QString results;
        const char* font;
    } cases[] = {
        {"click then OK", [](frmSymbols& d) { clickCell(d, 0, 7), clickButton(d, 0); }, copyright, "Wingdings"},
        {"OK without a click", [](frmSymbols& d) { clickButton(d, 0); }, "", "Wingdings"},
        {"arrow keys alone pick nothing",
         [](frmSymbols& d) {
             QTest::keyClick(d.grdTest, Qt::Key_Right);
             QTest::keyClick(d.grdTest, Qt::Key_Down);
             clickButton(d, 0);
         },
         "", "Wingdings"},
        {"keys then OK from the keyboard",
         [](frmSymbols& d) {
             clickCell(d, 0, 0);
             d.cmdAction[0]->setFocus();
             QTest::keyClick(d.cmdAction[0], Qt::Key_Space);
         },
         cent, "Wingdings"},
        {"font changed after the click",
         [](frmSymbols& d) {
             clickCell(d, 0, 7);
             QTest::keyClick(d.cboFonts, Qt::Key_Up);
             clickButton(d, 0);
         },
         "", "Symbol"},
        {"font changed before the click",
         [](frmSymbols& d) {
             QTest::keyClick(d.cboFonts, Qt::Key_Up);
             clickCell(d, 0, 7);
             clickButton(d, 0);
         },
         copyright, "Symbol"},
        {"empty cell after a click", [](frmSymbols& d) { clickCell(d, 0, 7), clickCell(d, 9, 5), clickButton(d, 0); },
         "", "Wingdings"},
        {"Cancel after a click and a font",
         [](frmSymbols& d) {
             QTest::keyClick(d.cboFonts, Qt::Key_Up);
             clickCell(d, 0, 7);
             clickButton(d, 1);
         },
         "", "Symbol"},
        {"close box after a click",
         [](frmSymbols& d) {
             clickCell(d, 0, 7);
             d.close();
         },
         "", "Wingdings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showWith(QStringLiteral("Wingdings"), c.user);
        frmSymbols* d = ui::loadedInstance<frmSymbols>();
        ASSERT_NE(d, nullptr) << "the dialog stays loaded";
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(d->IsModalShown());
        EXPECT_EQ(d->Results(), c.results);
        EXPECT_EQ(d->CurrentFontName(), QString::fromLatin1(c.font));
        EXPECT_EQ(d->grdTest->FontName(), QString::fromLatin1(c.font));
    }
    EXPECT_FALSE(errorLogged());
}

// A click shows the character in the grid's font, larger, half a cell above
// the cell it came from; the separator cannot be chosen and hides it.
TEST_F(SymbolsTest, PreviewFollowsTheClickAndTheSeparatorKeepsTheFont)
{
    showWith(QStringLiteral("Wingdings"), [&](frmSymbols& d) {
        EXPECT_EQ(d.cboFonts->currentText(), QStringLiteral("Wingdings"));
        EXPECT_EQ(d.grdTest->FontName(), QStringLiteral("Wingdings"));
        EXPECT_FALSE(previewShown(d));

        clickCell(d, 4, 6);
        ASSERT_TRUE(previewShown(d));
        const QString expected = character(4 * 10 + 6 + 162);
        EXPECT_EQ(d.lblTip->text(), expected);
        EXPECT_EQ(d.Results(), expected);
        EXPECT_EQ(d.lblTip->font().family(), QStringLiteral("Wingdings"));
        EXPECT_DOUBLE_EQ(d.lblTip->font().pointSizeF(), 18);
        const QRect cell = d.grdTest->CellRect(4, 6);
        EXPECT_EQ(d.lblTip->x(), cell.left());
        EXPECT_EQ(d.lblTip->y(), d.grdTest->y() + cell.top() - cell.height() / 2);
        EXPECT_EQ(d.children().last(), d.lblTip) << "in front of the other controls";

        // Down from "Wingdings" lands on the separator, which puts the font
        // back and hides the preview.
        QTest::keyClick(d.cboFonts, Qt::Key_Down);
        EXPECT_EQ(d.cboFonts->currentText(), QStringLiteral("Wingdings"));
        EXPECT_EQ(d.CurrentFontName(), QStringLiteral("Wingdings"));
        EXPECT_EQ(d.grdTest->FontName(), QStringLiteral("Wingdings"));
        EXPECT_FALSE(previewShown(d));
        EXPECT_EQ(d.Results(), QString());
        EXPECT_EQ(d.children().first(), d.lblTip) << "behind the other controls";

        // A font chosen with the mouse from the open list.
        clickCell(d, 0, 0);
        d.cboFonts->showPopup();
        QAbstractItemView* list = d.cboFonts->view();
        const QModelIndex symbol = list->model()->index(0, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(symbol).center());
        EXPECT_EQ(d.CurrentFontName(), QStringLiteral("Symbol"));
        EXPECT_EQ(d.grdTest->FontName(), QStringLiteral("Symbol"));
        EXPECT_FALSE(previewShown(d));
        clickButton(d, 0);
    });
    EXPECT_FALSE(errorLogged());
}

// Each show starts without the last one's preview, whether or not its font
// is in the list, so OK alone never brings back an old character.
TEST_F(SymbolsTest, EveryShowStartsWithoutAPreview)
{
    for (const char* font : {"Wingdings", "No Such Font", ""}) {
        SCOPED_TRACE(font);
        showWith(QStringLiteral("Symbol"), [](frmSymbols& d) { clickCell(d, 1, 1), clickButton(d, 0); });
        ASSERT_EQ(dialog().Results(), character(173));
        bool shownWithPreview = true;
        showWith(QString::fromLatin1(font), [&](frmSymbols& d) {
            shownWithPreview = previewShown(d);
            clickButton(d, 0);
        });
        EXPECT_FALSE(shownWithPreview);
        EXPECT_EQ(dialog().Results(), QString());
        EXPECT_EQ(dialog().CurrentFontName(), QString::fromLatin1(font));
    }
    // A font that is not in the list, or none, shows as the font the desktop
    // draws in its place, in the list and in the grid; the caller's font
    // stays as it was until the user chooses one.
    for (const char* font : {"No Such Font", ""}) {
        showWith(QStringLiteral("Symbol"), [](frmSymbols& d) { clickButton(d, 0); });
        const QString standIn = QFontInfo(QFont(QString::fromLatin1(font))).family();
        showWith(QString::fromLatin1(font), [&](frmSymbols& d) {
            EXPECT_GE(d.cboFonts->currentIndex(), 0) << font;
            EXPECT_EQ(d.cboFonts->currentText(), standIn) << font;
            EXPECT_EQ(d.grdTest->FontName(), standIn) << font;
            clickButton(d, 0);
        });
        EXPECT_EQ(dialog().CurrentFontName(), QString::fromLatin1(font));
    }
    EXPECT_FALSE(errorLogged());
}

// Through the editing bar: the symbol goes into the box in the font chosen
// in the dialog, replacing the selection; the text around keeps its font.
TEST_F(SymbolsTest, InsertsTheSymbolInTheChosenFontThroughTheBar)
{
    const QString copyright = character(169);
    const struct {
        const char* name;
        int anchor;
        int position;
        const char* textAfter;
        int symbolAt;
    } cases[] = {
        {"at the caret", 2, 2, "ab\u00A9cd", 2},
        {"over a selection", 1, 3, "a\u00A9d", 1},
        {"over a selection made backwards", 3, 1, "a\u00A9d", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetText(QStringLiteral("abcd"));
        select(0, 4);
        box->SetSelFontName(QStringLiteral("Courier New"));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(c.anchor);
        cursor.setPosition(c.position, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);

        QString shownWith;
        hook_.modalScripts[QStringLiteral("frmSymbols")] = [&](ui::Form& form) {
            auto& d = static_cast<frmSymbols&>(form);
            shownWith = d.CurrentFontName();
            QTest::keyClick(d.cboFonts, Qt::Key_Home);  // "Symbol"
            clickCell(d, 0, 7);
            clickButton(d, 0);
        };
        click(QStringLiteral("mnuInsertSymbol"));
        EXPECT_EQ(shownWith, QStringLiteral("Courier New"));
        EXPECT_EQ(box->Text(), QString::fromUtf8(c.textAfter));
        EXPECT_EQ(box->Text().mid(c.symbolAt, 1), copyright);

        select(c.symbolAt, 1);
        EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Symbol")));
        select(0, c.symbolAt);
        EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Courier New")));
        select(c.symbolAt + 1, box->Text().size() - c.symbolAt - 1);
        EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Courier New")));
    }
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
    EXPECT_FALSE(errorLogged());
}

// Closed with its close box, the dialog is a Cancel: nothing is inserted,
// the font chosen in it still applies, and it stays loaded.
TEST_F(SymbolsTest, CloseBoxThroughTheBarInsertsNothing)
{
    box->SetText(QStringLiteral("abcd"));
    select(0, 4);
    box->SetSelFontName(QStringLiteral("Courier New"));
    select(1, 2);
    hook_.modalScripts[QStringLiteral("frmSymbols")] = [&](ui::Form& form) {
        auto& d = static_cast<frmSymbols&>(form);
        QTest::keyClick(d.cboFonts, Qt::Key_Home);
        clickCell(d, 0, 7);
        d.close();
    };
    click(QStringLiteral("mnuInsertSymbol"));
    EXPECT_EQ(box->Text(), QStringLiteral("abcd"));
    EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Symbol")));
    ASSERT_NE(ui::loadedInstance<frmSymbols>(), nullptr);
    EXPECT_EQ(ui::loadedInstance<frmSymbols>()->CurrentFontName(), QStringLiteral("Symbol"));
}
