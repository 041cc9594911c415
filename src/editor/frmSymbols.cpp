/*
 * Runs a modal symbol picker: a font list, a grid of characters and an enlarged preview of the
 * clicked one. The constructor makes and connects the controls, loading fills and places them, and
 * each later show only resets the preview and selects the caller's font. The preview's text is
 * itself the result, so whatever hides the preview also discards the pick. The buttons hide the
 * form and leave it loaded, which lets the caller read the character and the font name afterwards.
 * Most steps run inside an error wrapper of their own, so that one failure does not stop those
 * after it.
 */
#include "editor/frmSymbols.h"

#include "core/ErrorSteps.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "editor/clsFillDropDowns.h"
#include "editor/modFonts.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QFontInfo>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <functional>

namespace {

constexpr double kGridFontSize = 12;
constexpr double kPreviewFontSize = 18;
constexpr double kColWidth = 400;
// Lengths in twips, 1440 to the inch: at 96 dots per inch the margin is 8 pixels and a button 81
// by 25.
constexpr double kMargin = 120;
constexpr double kButtonWidth = 1215;
constexpr double kButtonHeight = 375;

void latchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// A failing step goes to the error log without a message; the handler then
// carries on with its next step.
void logged(const char* source, const std::function<void()>& step) { ErrorSteps::Logged(source, step, 999); }

void quietly(const std::function<void()>& step) { ErrorSteps::Quietly(step); }

} // namespace

frmSymbols::frmSymbols() : ui::Form(QStringLiteral("frmSymbols"))
{
    setWindowTitle(QStringLiteral("Insert Symbol"));

    // Each control has the form as its parent, so Qt deletes it with the form.
    lblCaptions = new QLabel(QStringLiteral("Font Library:"), this);
    lblCaptions->setObjectName(QStringLiteral("lblCaptions"));
    cboFonts = new QComboBox(this);
    cboFonts->setObjectName(QStringLiteral("cboFonts"));
    cboFonts->setEditable(false);
    lblCaptions->setBuddy(cboFonts);
    grdTest = new ui::FlexGrid(this);
    grdTest->setObjectName(QStringLiteral("grdTest"));
    // LayOut makes the grid as large as its cells, so there is nothing to scroll.
    grdTest->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdTest->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    lblTip = new QLineEdit(this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    // It shows the picked character; what it holds is what gets inserted.
    lblTip->setReadOnly(true);
    lblTip->setFocusPolicy(Qt::NoFocus);
    lblTip->setAlignment(Qt::AlignCenter);
    QFont tipFont = lblTip->font();
    tipFont.setPointSizeF(kPreviewFontSize);
    lblTip->setFont(tipFont);

    const char* captions[] = {"&OK", "&Cancel"};
    const char* tips[] = {"Insert selected symbol and close window", "Close window without inserting a symbol"};
    for (int i = 0; i < 2; ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        cmdAction[i]->setToolTip(QString::fromLatin1(tips[i]));
        // The index is captured by value because the loop variable is gone when the click arrives.
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    // The activated signal comes only from the user's choice, so setCurrentIndex in
    // SelectCurrentFont does not run cboFonts_Click again.
    connect(cboFonts, QOverload<int>::of(&QComboBox::activated), this, [this] { cboFonts_Click(); });
    connect(grdTest, &ui::FlexGrid::Click, this, [this] { grdTest_Click(); });

    // Tracking makes moves arrive with no button held. This has to follow the creation of the
    // controls, since findChildren sees only those that exist by now.
    setMouseTracking(true);
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
    grdTest->viewport()->setMouseTracking(true);
    grdTest->viewport()->installEventFilter(this);
    HidePreview();
}

QString frmSymbols::Results() const { return lblTip->text(); }

// SetUpGrid comes before LayOut, which adds up the column widths and row heights set there.
void frmSymbols::Form_Load()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    logged("frmSymbols.MyInitialize", [this] { MyInitialize(); });
    logged("frmSymbols.Form_Load", [this] { SetUpGrid(); });
    logged("frmSymbols.Form_Load", [this] { LayOut(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

// The list starts with two symbol fonts and a separator, then every font.
void frmSymbols::MyInitialize()
{
    cboFonts->addItem(QStringLiteral("Symbol"));
    cboFonts->addItem(QStringLiteral("Wingdings"));
    cboFonts->addItem(QString::fromLatin1(kSeparator));
    modFonts::EnsureFontList();
    clsFillDropDowns().UpdateFonts(ListTarget(cboFonts));
}

void frmSymbols::SetUpGrid()
{
    const char* source = "frmSymbols.Form_Load";
    // Without a font yet the grid keeps its own.
    if (!currentFontName_.isEmpty()) logged(source, [this] { grdTest->SetFontName(currentFontName_); });
    logged(source, [this] { grdTest->SetFontSize(kGridFontSize); });
    logged(source, [this] { grdTest->SetCols(kGridSize); });
    logged(source, [this] { grdTest->SetRows(kGridSize); });
    logged(source, [this] { grdTest->SetFixedCols(0); });
    logged(source, [this] { grdTest->SetFixedRows(0); });
    for (int col = 0; col < kGridSize; ++col) logged(source, [&] { grdTest->SetColWidth(col, kColWidth); });

    // The codes run on row by row: row 0 holds 162 to 171, and row 9 holds 252 to 255 in its first
    // four cells. The other six stay empty, and grdTest_Click allows for them. The code advances
    // outside the logged step, so a cell that fails does not shift the characters after it.
    int code = kFirstCode;
    for (int row = 0; row < grdTest->Rows() && code <= kLastCode; ++row) {
        for (int col = 0; col < grdTest->Cols() && code <= kLastCode; ++col, ++code) {
            logged(source, [&] {
                grdTest->SetRow(row);
                grdTest->SetCol(col);
                grdTest->SetText(QString(QChar(code)));
                grdTest->SetCellAlignment(ui::flexAlignCenterCenter);
            });
        }
    }
    // Filling left the current cell at the last character; this puts it back on the first.
    grdTest->SetRow(0);
    grdTest->SetCol(0);
}

// Places the controls around the grid, which is just large enough for its cells.
void frmSymbols::LayOut()
{
    const int margin = ui::twips(kMargin);
    const int frame = grdTest->frameWidth() * 2;
    int gridWidth = frame;
    int gridHeight = frame;
    for (int col = 0; col < grdTest->Cols(); ++col) gridWidth += grdTest->columnWidth(col);
    for (int row = 0; row < grdTest->Rows(); ++row) gridHeight += grdTest->rowHeight(row);

    const int comboHeight = cboFonts->sizeHint().height();
    lblCaptions->adjustSize();
    lblCaptions->move(margin, margin + (comboHeight - lblCaptions->height()) / 2);
    const int comboLeft = lblCaptions->x() + lblCaptions->width() + margin / 2;
    // This width puts the right edge of the list in line with that of the grid.
    cboFonts->setGeometry(comboLeft, margin, margin + gridWidth - comboLeft, comboHeight);

    const int gridTop = margin * 2 + comboHeight;
    grdTest->setGeometry(margin, gridTop, gridWidth, gridHeight);

    const int buttonLeft = margin * 2 + gridWidth;
    const int buttonWidth = ui::twips(kButtonWidth);
    const int buttonHeight = ui::twipsY(kButtonHeight);
    cmdAction[0]->setGeometry(buttonLeft, gridTop, buttonWidth, buttonHeight);
    cmdAction[1]->setGeometry(buttonLeft, gridTop + buttonHeight + margin / 2, buttonWidth, buttonHeight);

    const int tipSide = std::max(lblTip->sizeHint().height(), grdTest->columnWidth(0) * 2);
    lblTip->resize(tipSide, lblTip->sizeHint().height());

    // The size must be final before the form is centred and before HidePreview, which parks the
    // preview relative to the form's width.
    resize(buttonLeft + buttonWidth + margin, gridTop + gridHeight + margin);
    setFixedSize(size());
    CenterForm();
    HidePreview();
}

int frmSymbols::SelectCurrentFont()
{
    // MatchFixedString ignores case, so "arial" selects "Arial".
    int index = cboFonts->findText(currentFontName_, Qt::MatchFixedString);
    // A font this desktop lacks (or none, for a selection of several) shows
    // as the font the desktop draws in its place.
    if (index < 0) index = cboFonts->findText(QFontInfo(QFont(currentFontName_)).family(), Qt::MatchFixedString);
    // An index of -1 leaves the list with nothing selected.
    cboFonts->setCurrentIndex(index);
    return index;
}

// Each show starts without a preview and with the caller's font chosen.
void frmSymbols::showEvent(QShowEvent* event)
{
    ui::Form::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing; it must
    // not wipe the user's pick.
    if (event->spontaneous()) return;
    quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
    HidePreview();
    quietly([this] {
        const bool listed = cboFonts->findText(currentFontName_, Qt::MatchFixedString) >= 0;
        if (SelectCurrentFont() < 0) return;
        // The font standing in is only shown: the caller's font is not
        // changed unless the user chooses another.
        if (listed)
            cboFonts_Click();
        else
            grdTest->SetFontName(cboFonts->currentText());
    });
}

// Also called by showEvent to apply the caller's font. The return for the separator leaves only
// the inner step, so the preview is still cleared and the pointer reset.
void frmSymbols::cboFonts_Click()
{
    const char* source = "frmSymbols.cboFonts_Click";
    logged(source, [] {
        latchFreshen();
        ui::setScreenPointer(ui::Pointer::Hourglass);
    });
    logged(source, [this] {
        const QString chosen = cboFonts->currentText();
        if (chosen.startsWith(QStringLiteral("----"))) {
            // The separator is not a font: the font in use stays chosen.
            SelectCurrentFont();
            return;
        }
        // The grid comes first: if it throws, currentFontName_ keeps the earlier name.
        grdTest->SetFontName(chosen);
        currentFontName_ = chosen;
    });
    HidePreview();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmSymbols::grdTest_Click()
{
    const char* source = "frmSymbols.grdTest_Click";
    logged(source, [] { latchFreshen(); });
    logged(source, [this] {
        const QString character = grdTest->Text();
        // True for the cells after code 255; clicking one drops the earlier pick.
        if (character.isEmpty()) {
            HidePreview();
            return;
        }
        // Starting from the preview's own font keeps its larger size; only the family changes.
        QFont f = lblTip->font();
        f.setFamilies(QStringList{grdTest->FontName()});
        lblTip->setFont(f);
        lblTip->setText(character);
        const QRect cellRect = grdTest->CellRect();
        // With the grid at 50 and a cell 16 high at 20, the top is 50 + 20 - 8 = 62, half a cell
        // above the clicked one.
        lblTip->move(cellRect.left(), grdTest->y() + cellRect.top() - cellRect.height() / 2);
        lblTip->show();
        lblTip->raise();
    });
}

// Clearing comes first, so Results is already empty if a later step fails.
void frmSymbols::HidePreview()
{
    quietly([this] {
        lblTip->clear();
        lblTip->lower();
        lblTip->move(width() + ui::twips(1000), lblTip->y());
        lblTip->hide();
    });
}

// OK leaves the preview's text in place for Results; Cancel empties it before the form hides.
void frmSymbols::cmdAction_Click(int index)
{
    const char* source = "frmSymbols.cmdAction_Click";
    ui::setScreenPointer(ui::Pointer::Hourglass);
    logged(source, [] { latchFreshen(); });
    if (index == 1) HidePreview();
    logged(source, [this] { Hide(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

// The close box is Cancel: the dialog stays loaded for the caller to read.
void frmSymbols::Form_QueryUnload(bool& cancel, ui::UnloadMode mode)
{
    // Other kinds of unload go through; only the user's close is turned into a hide.
    if (mode != ui::UnloadMode::User) return;
    cancel = true;
    cmdAction_Click(1);
}

bool frmSymbols::eventFilter(QObject* watched, QEvent* event)
{
    // Moves are only noted here; the base class still decides whether the event is consumed.
    if (event->type() == QEvent::MouseMove) latchFreshen();
    return ui::Form::eventFilter(watched, event);
}
