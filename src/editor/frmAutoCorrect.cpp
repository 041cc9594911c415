/*
 * Edits the word list on copies: Form_Load fills original_ and staged_, the handlers change
 * staged_ and NewWords, and ApplyChanges sends the differences to gAutoCorrect on OK. The vector
 * rows_ ties the grid to those tables, entry r - 1 telling what grid row r stands for, so code
 * that adds or rebuilds grid rows must keep it in step. The flag mbEditing decides whether Update
 * works on the row chosen in the grid or appends a new pair; a grid click sets it and ClearEntry
 * resets it.
 */
#include "editor/frmAutoCorrect.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsForms.h"
#include "core/modHelp.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>

namespace {

// These sizes are in twips; the constructor turns them into pixels before placing the controls.
constexpr double kMargin = 120;
constexpr double kGap = 60;
constexpr double kGridWidth = 5040;
constexpr double kGridHeight = 2880;
constexpr double kBoxWidth = 2310;
constexpr double kBoxHeight = 315;
constexpr double kButtonWidth = 1215;
constexpr double kButtonHeight = 375;

void latchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// A failing step goes to the error log without a message; the handler then
// goes on with its next step.
void logged(const char* source, const std::function<void()>& step) { ErrorSteps::Logged(source, step, 999); }

void quietly(const std::function<void()>& step) { ErrorSteps::Quietly(step); }

// RefuseSeparators uses this one test both to find and to strip the characters, so the two cannot
// disagree.
bool isSeparator(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char(';'); }

} // namespace

frmAutoCorrect::frmAutoCorrect() : ui::Form(QStringLiteral("frmAutoCorrect"))
{
    setWindowTitle(QStringLiteral("AutoCorrect Editor"));

    grdAutoCorrect = new ui::FlexGrid(this);
    grdAutoCorrect->setObjectName(QStringLiteral("grdAutoCorrect"));
    for (size_t i = 0; i < txtNewAutoCorrect.size(); ++i) {
        txtNewAutoCorrect[i] = new QLineEdit(this);
        txtNewAutoCorrect[i]->setObjectName(QStringLiteral("txtNewAutoCorrect%1").arg(i));
    }
    cmdAddAutoCorrect = new QPushButton(QStringLiteral("&Update"), this);
    cmdAddAutoCorrect->setObjectName(QStringLiteral("cmdAddAutoCorrect"));
    cmdAddAutoCorrect->setToolTip(QStringLiteral("Adds/Updates Entry to List"));
    // Update stays off until a key is released in one of the boxes; see txtNewAutoCorrect_KeyUp.
    cmdAddAutoCorrect->setEnabled(false);
    cmdClear = new QPushButton(QStringLiteral("Clear && &New"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClear->setToolTip(QStringLiteral("Clear text boxes for new entry"));
    const char* captions[] = {"&OK", "&Cancel"};
    const char* tips[] = {"Close window and save changes", "Close window and discard changes"};
    for (int i = 0; i < 2; ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        cmdAction[i]->setToolTip(QString::fromLatin1(tips[i]));
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }

    // The grid in the upper left, the two boxes below it, the buttons in a
    // column on the right.
    const int margin = ui::twips(kMargin);
    const int gap = ui::twips(kGap);
    const int boxWidth = ui::twips(kBoxWidth);
    const int boxHeight = ui::twipsY(kBoxHeight);
    const int gridWidth = ui::twips(kGridWidth);
    const int gridHeight = ui::twipsY(kGridHeight);
    const int buttonWidth = ui::twips(kButtonWidth);
    const int buttonHeight = ui::twipsY(kButtonHeight);
    grdAutoCorrect->setGeometry(margin, margin, gridWidth, gridHeight);
    const int boxTop = margin + gridHeight + margin;
    txtNewAutoCorrect[0]->setGeometry(margin, boxTop, boxWidth, boxHeight);
    // Lined up with the right edge of the grid: in twips the left is 120 + 5040 - 2310 = 2850,
    // which leaves 420 between the two boxes.
    txtNewAutoCorrect[1]->setGeometry(margin + gridWidth - boxWidth, boxTop, boxWidth, boxHeight);
    const int buttonLeft = margin + gridWidth + margin;
    cmdAction[0]->setGeometry(buttonLeft, margin, buttonWidth, buttonHeight);
    cmdAction[1]->setGeometry(buttonLeft, margin + buttonHeight + gap, buttonWidth, buttonHeight);
    cmdAddAutoCorrect->setGeometry(buttonLeft, boxTop, buttonWidth, buttonHeight);
    cmdClear->setGeometry(buttonLeft, boxTop + buttonHeight + gap, buttonWidth, buttonHeight);
    // The two lower buttons reach further down than the boxes, so they set the height: in twips
    // 3120 + 750 + 60 + 120 = 4050. The width is 5280 + 1215 + 120 = 6615.
    setFixedSize(buttonLeft + buttonWidth + margin, boxTop + 2 * buttonHeight + gap + margin);

    connect(cmdAddAutoCorrect, &QPushButton::clicked, this, [this] { cmdAddAutoCorrect_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(grdAutoCorrect, &ui::FlexGrid::Click, this, [this] { grdAutoCorrect_Click(); });
    connect(grdAutoCorrect, &ui::FlexGrid::KeyDown, this,
            [this](int& keyCode, int shift) { grdAutoCorrect_KeyDown(keyCode, shift); });
    // The signal textEdited is raised by the user's edits, pasting included, but not by setText.
    // RefuseSeparators can therefore write the box without calling itself, and a pair filled in
    // from the grid is not tested.
    connect(txtNewAutoCorrect[0], &QLineEdit::textEdited, this, [this] { RefuseSeparators(); });

    setMouseTracking(true);
    installEventFilter(this);
    // Has to follow the creation of all controls, since only existing children are found.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
    // Mouse moves over the cells go to the viewport and not to the grid widget. Installing the
    // same filter object twice does not make it run twice.
    grdAutoCorrect->viewport()->setMouseTracking(true);
    grdAutoCorrect->viewport()->installEventFilter(this);
}

void frmAutoCorrect::Form_Load()
{
    quietly([this] {
        // Without a loaded list both copies stay empty and the grid shows its heading and one
        // blank row.
        if (gAutoCorrect) original_ = gAutoCorrect->WordList();
        staged_ = original_;
    });
    // Reads staged_, so it has to come after the copy above.
    quietly([this] { PopulateAutoCorrect(); });
    quietly([this] { modDeclarations::CenterForm(this); });
    quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

// The grid shows the list as OK would leave it: a heading row, then one row
// per pair that is not blank. Like an empty list, a list of one pair keeps
// an empty row after it.
void frmAutoCorrect::PopulateAutoCorrect()
{
    const char* source = "frmAutoCorrect.PopulateAutoCorrect";
    ui::FlexGrid& grid = *grdAutoCorrect;
    // One empty entry matches the single blank row of the two-row grid set up next; the number of
    // entries is to stay at the grid's row count less one.
    rows_.assign(1, RowPair{});
    logged(source, [&] {
        grid.Clear();
        grid.SetRows(2);
        grid.SetCols(2);
        grid.SetFixedRows(1);
        grid.SetFixedCols(0);
    });
    logged(source, [&] {
        grid.SetTextMatrix(0, 0, QStringLiteral("Mispelling"));
        grid.SetTextMatrix(0, 1, QStringLiteral("AutoCorrect"));
    });
    logged(source, [&] {
        // Box widths are in pixels and column widths in twips, hence the conversion; the columns
        // come out about as wide as the boxes below them.
        grid.SetColWidth(0, ui::toTwips(txtNewAutoCorrect[0]->width()) + 25);
        grid.SetColWidth(1, ui::toTwips(txtNewAutoCorrect[1]->width()) + 20);
    });
    // Counts the pairs that got a row. It falls behind i as soon as a blank pair is skipped, so
    // the row is chosen by this count and not by i.
    int shown = 0;
    for (qsizetype i = 0; i < staged_[0].size(); ++i) {
        // Deleted pairs stay in staged_ as blanks and are only skipped here. Taking them out would
        // shift the later indexes, which ApplyChanges uses as places in the list.
        if (staged_[0].at(i).isEmpty()) continue;
        logged(source, [&] {
            int row = 0;
            // The first pair makes the grid three rows high and takes row 1, the second takes row
            // 2, which is already there, and from the third on a row is added for each. Three
            // pairs thus end with four grid rows and three entries in rows_.
            if (shown == 0) {
                row = 1;
                grid.SetRows(3);
                rows_.push_back(RowPair{});
            } else if (shown == 1) {
                row = 2;
            } else {
                grid.SetRows(grid.Rows() + 1);
                row = grid.Rows() - 1;
                rows_.push_back(RowPair{});
            }
            grid.SetTextMatrix(row, 0, staged_[0].at(i));
            // value() gives an empty string when the second table is shorter, where at() would be
            // out of range.
            grid.SetTextMatrix(row, 1, staged_[1].value(i));
            // The index kept is the place in the list, not the row: if pair 0 is blank, row 1
            // holds index 1.
            rows_[static_cast<size_t>(row - 1)] = RowPair{RowPair::Kind::Listed, i};
            ++shown;
        });
    }
}

void frmAutoCorrect::AddGridRow(const QString& typed, const QString& replacement)
{
    ui::FlexGrid& grid = *grdAutoCorrect;
    grid.SetRows(grid.Rows() + 1);
    // The new entry starts as Empty; the caller must then set rows_.back() to say which pair the
    // row shows.
    rows_.push_back(RowPair{});
    const int row = grid.Rows() - 1;
    grid.SetTextMatrix(row, 0, typed);
    grid.SetTextMatrix(row, 1, replacement);
}

frmAutoCorrect::RowPair frmAutoCorrect::CurrentRowPair() const
{
    const int row = grdAutoCorrect->Row();
    // The heading row, no row and a row past the end all count as Empty. The test for less than 1
    // comes first, so a negative row is never cast to an unsigned size.
    if (row < 1 || static_cast<size_t>(row) > rows_.size()) return RowPair{};
    return rows_[static_cast<size_t>(row - 1)];
}

void frmAutoCorrect::grdAutoCorrect_Click()
{
    const char* source = "frmAutoCorrect.grdAutoCorrect_Click";
    logged(source, [] { latchFreshen(); });
    logged(source, [this] {
        const int row = grdAutoCorrect->Row();
        txtNewAutoCorrect[0]->setText(grdAutoCorrect->TextMatrix(row, 0));
        txtNewAutoCorrect[1]->setText(grdAutoCorrect->TextMatrix(row, 1));
    });
    // The boxes now repeat what the row holds, so there is nothing to update until a key is
    // released in one of them.
    logged(source, [this] { cmdAddAutoCorrect->setEnabled(false); });
    // Set for a blank row too: Update then fills that row instead of adding another below it.
    mbEditing = true;
}

void frmAutoCorrect::grdAutoCorrect_KeyDown(int& keyCode, int)
{
    // Other keys are left to the grid.
    if (keyCode != ui::vbKeyDelete) return;
    quietly([] { ui::setScreenPointer(ui::Pointer::Hourglass); });
    quietly([this] {
        if (modDeclarations::ConfirmDelete() == ui::vbYes) DoDelete();
    });
    quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

void frmAutoCorrect::DoDelete()
{
    const char* source = "frmAutoCorrect.DoDelete";
    logged(source, [this] {
        const RowPair pair = CurrentRowPair();
        // A listed pair is blanked in place, not removed, so the pairs after it keep their
        // indexes; ApplyChanges takes the blank pair as a deletion.
        if (pair.kind == RowPair::Kind::Listed) {
            staged_[0][pair.index].clear();
            staged_[1][pair.index].clear();
        } else if (pair.kind == RowPair::Kind::Added) {
            // A pair added in this opening is simply dropped.
            NewWords[0].removeAt(pair.index);
            NewWords[1].removeAt(pair.index);
        }
    });
    // The rebuild brings back only listed pairs and resets rows_, so the added ones are appended
    // again below with new places. This is needed because removeAt shifts them: with added pairs
    // 0, 1 and 2, dropping 1 turns 2 into 1.
    PopulateAutoCorrect();
    for (qsizetype k = 0; k < NewWords[0].size(); ++k) {
        logged(source, [&] {
            AddGridRow(NewWords[0].at(k), NewWords[1].at(k));
            rows_.back() = RowPair{RowPair::Kind::Added, k};
            grdAutoCorrect->SetRow(grdAutoCorrect->Rows() - 1);
        });
    }
    ClearEntry();
}

void frmAutoCorrect::cmdAddAutoCorrect_Click()
{
    const char* source = "frmAutoCorrect.cmdAddAutoCorrect_Click";
    logged(source, [] {
        latchFreshen();
        ui::setScreenPointer(ui::Pointer::Hourglass);
    });
    const QString typed = txtNewAutoCorrect[0]->text();
    const QString replacement = txtNewAutoCorrect[1]->text();
    logged(source, [&] {
        // When no row is being edited, the grid's current row is ignored, so a new pair cannot
        // overwrite a row that merely happens to be selected.
        const RowPair pair = mbEditing ? CurrentRowPair() : RowPair{};
        if (pair.kind == RowPair::Kind::Listed) {
            staged_[0][pair.index] = typed;
            staged_[1][pair.index] = replacement;
        } else if (pair.kind == RowPair::Kind::Added) {
            // A pending pair follows its change.
            NewWords[0][pair.index] = typed;
            NewWords[1][pair.index] = replacement;
        } else {
            NewWords[0].append(typed);
            NewWords[1].append(replacement);
            // The pair was just appended, so its place is the size less one: the third added pair
            // gets 2.
            const RowPair added{RowPair::Kind::Added, NewWords[0].size() - 1};
            if (mbEditing) {
                // The empty row chosen in the grid now holds the new pair.
                rows_[static_cast<size_t>(grdAutoCorrect->Row() - 1)] = added;
            } else {
                AddGridRow(typed, replacement);
                rows_.back() = added;
                // Leaves only this step, as AddGridRow has already written both cells; clearing
                // the boxes and restoring the pointer below still happen.
                return;
            }
        }
        const int row = grdAutoCorrect->Row();
        grdAutoCorrect->SetTextMatrix(row, 0, typed);
        grdAutoCorrect->SetTextMatrix(row, 1, replacement);
    });
    ClearEntry();
    quietly([this] { txtNewAutoCorrect[0]->setFocus(); });
    ui::setScreenPointer(ui::Pointer::Default);
    mbEditing = false;
}

void frmAutoCorrect::cmdClear_Click()
{
    quietly([] {
        latchFreshen();
        ui::setScreenPointer(ui::Pointer::Hourglass);
    });
    ClearEntry();
    quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

void frmAutoCorrect::ClearEntry()
{
    quietly([this] {
        txtNewAutoCorrect[0]->clear();
        txtNewAutoCorrect[1]->clear();
    });
    quietly([this] { cmdAddAutoCorrect->setEnabled(false); });
    // The next Update adds a pair instead of changing the row last clicked.
    mbEditing = false;
    quietly([this] { txtNewAutoCorrect[0]->setFocus(); });
}

void frmAutoCorrect::ApplyChanges()
{
    if (!gAutoCorrect) return;
    // Edits never change the length of staged_, so index i means the same pair in both copies.
    const qsizetype count = std::min(original_[0].size(), staged_[0].size());
    for (qsizetype i = 0; i < count; ++i) {
        const bool same = staged_[0].at(i) == original_[0].at(i) && staged_[1].at(i) == original_[1].at(i);
        if (same) continue;
        // Only a pair with both words blank is a deletion. If "teh", "the" became two blanks,
        // entry i is deleted; if it became "teh", "then", entry i is changed.
        if (staged_[0].at(i).isEmpty() && staged_[1].at(i).isEmpty())
            gAutoCorrect->DeleteEntry(static_cast<long>(i));
        else
            gAutoCorrect->ChangeWord(staged_[0].at(i), staged_[1].at(i), static_cast<long>(i));
    }
    // New pairs go in last, after the calls that name entries by their place in the opened list.
    if (!NewWords[0].isEmpty()) gAutoCorrect->AddWords(NewWords);
}

void frmAutoCorrect::cmdAction_Click(int index)
{
    const char* source = "frmAutoCorrect.cmdAction_click";
    logged(source, [] {
        latchFreshen();
        ui::setScreenPointer(ui::Pointer::Hourglass);
    });
    if (index == 0) {
        // A failure while applying is logged, and the window is still unloaded below.
        logged(source, [this] { ApplyChanges(); });
    } else {
        // Emptied so that NewWordsArray reports no pairs after Cancel.
        NewWords = clsAutoCorrect::WordTable{};
        staged_ = original_;
    }
    logged(source, [this] { Unload(); });
}

void frmAutoCorrect::RefuseSeparators()
{
    QLineEdit& box = *txtNewAutoCorrect[0];
    const QString text = box.text();
    if (std::none_of(text.cbegin(), text.cend(), isSeparator)) return;
    logged("frmAutoCorrect.txtNewAutoCorrect_KeyUp", [&] {
        QString kept = text;
        kept.removeIf(isSeparator);
        // The kept text goes back without the characters and the caret moves to its end: pasting
        // "a b;c" leaves "abc" with the caret after the c.
        box.setText(kept);
        box.setCursorPosition(static_cast<int>(kept.size()));
        ui::Beep();
        ui::MsgBox(QStringLiteral("No spaces or semi-colons are allowed in this field."),
                   ui::vbInformation | ui::vbOKOnly, QStringLiteral("Invalid Character"));
    });
}

void frmAutoCorrect::txtNewAutoCorrect_KeyUp(int index, int key)
{
    quietly([] { latchFreshen(); });
    // Space and ";" were refused as they were typed: they change nothing.
    if (index == 0 && (key == Qt::Key_Space || key == Qt::Key_Semicolon)) return;
    // The text is not compared with what was there; a release of any other key in either box is
    // enough.
    quietly([this] { cmdAddAutoCorrect->setEnabled(true); });
}

bool frmAutoCorrect::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) latchFreshen();
    // F1 on the window or any of its controls shows the window's help topic.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        quietly([] { modHelp::ShowHelpContext(kHelpContext); });
        // Swallowed here, because a key press the control ignores would travel on to its parent,
        // whose filter would open the topic again.
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        // A key held down sends releases marked as auto-repeat; these are skipped, so the handler
        // runs once, when the key is really let go. The event itself still goes on to the control.
        const auto* key = static_cast<QKeyEvent*>(event);
        for (int i = 0; i < 2; ++i)
            if (watched == txtNewAutoCorrect[static_cast<size_t>(i)] && !key->isAutoRepeat())
                txtNewAutoCorrect_KeyUp(i, key->key());
    }
    return ui::Form::eventFilter(watched, event);
}
