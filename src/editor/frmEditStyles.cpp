/*
 * Lists the styles of gTextStyles and shows the chosen one in a sample that carries its
 * formatting. Choosing a row first writes back the style being left if it was changed, then loads
 * the new one into rtfEdit and updates the tools. The member currentStyleName_ names the style
 * last chosen and styleChangedIs_ says whether it has to be written back, so the order of steps in
 * lstStyles_Click matters. Closing with OK makes the same write-back before the window unloads.
 */
#include "editor/frmEditStyles.h"

#include "core/ErrorSteps.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "editor/clsTextStyles.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <functional>

namespace {

const QString kNormal = QStringLiteral("Normal");

void latchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// A failing step goes to the error log without a message; the handler then
// carries on with its next step.
void logged(const char* source, const std::function<void()>& step) { ErrorSteps::Logged(source, step, 999); }

void quietly(const std::function<void()>& step) { ErrorSteps::Quietly(step); }

// Thrown when there is no style collection; lstStyles_Click runs ShowStyle as a logged step, so
// there it ends up in the error log.
NumberedError notLoaded() { return NumberedError(91, QStringLiteral("The text styles are not loaded")); }

} // namespace

QString frmEditStyles::SampleSentence(const QString& name)
{
    return QStringLiteral("This is how the style '") + name + QStringLiteral("' will appear in Quillory.");
}

frmEditStyles::frmEditStyles() : ui::Form(QStringLiteral("frmEditStyles"))
{
    setWindowTitle(QStringLiteral("Edit Text Styles"));

    abEdit = new ui::CommandBar(this);
    abEdit->setObjectName(QStringLiteral("abEdit"));

    const char* captions[] = {"&New...", "&Delete"};
    const char* tips[] = {"Create a new Style...", "Delete the selected style(s)"};
    for (int i = 0; i < 2; ++i) {
        cmdEdit[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdEdit[i]->setObjectName(QStringLiteral("cmdEdit%1").arg(i));
        cmdEdit[i]->setToolTip(QString::fromLatin1(tips[i]));
        connect(cmdEdit[i], &QPushButton::clicked, this, [this, i] { cmdEdit_Click(i); });
    }
    cmdAction = new QPushButton(QStringLiteral("&OK"), this);
    cmdAction->setObjectName(QStringLiteral("cmdAction"));
    connect(cmdAction, &QPushButton::clicked, this, [this] { cmdAction_Click(); });

    lstStyles = new QListWidget(this);
    lstStyles->setObjectName(QStringLiteral("lstStyles"));
    // Keeps the rows in the order in which FillStyleList adds them, which is that of the
    // collection.
    lstStyles->setSortingEnabled(false);
    // Raised for the mouse, the keyboard and changes made in code alike, but not when the row
    // stays the same; SelectListRow covers that case.
    connect(lstStyles, &QListWidget::currentRowChanged, this, [this] { lstStyles_Click(); });

    picEdit = new QFrame(this);
    picEdit->setObjectName(QStringLiteral("picEdit"));
    picEdit->setFrameShape(QFrame::StyledPanel);
    // A child of the frame, so its position is relative to picEdit and it moves with it.
    rtfSample = new ui::RichTextBox(picEdit);
    rtfSample->setObjectName(QStringLiteral("rtfSample"));
    rtfEdit = new ui::RichTextBox(this);
    rtfEdit->setObjectName(QStringLiteral("rtfEdit"));
    // Hidden here, yet this is the box that ShowStyle and the sample text helpers write to.
    rtfEdit->hide();
    QFont sampleFont(QStringLiteral("MS Sans Serif"));
    sampleFont.setPointSizeF(8.5);
    for (ui::RichTextBox* box : {rtfSample, rtfEdit}) {
        box->SetFont(sampleFont);
        box->SetText(QStringLiteral("This is a sample of how this style will appear in Quillory."));
    }
    connect(rtfEdit, &ui::RichTextBox::SelChange, this, [this] { rtfEdit_SelChange(); });

    connect(abEdit, &ui::CommandBar::Click, this, [this](ui::CommandBarTool* tool, int) { abEdit_Click(tool); });
    connect(abEdit, &ui::CommandBar::ComboSelChange, this, [this](ui::CommandBarTool* tool) {
        abEdit_ComboSelChange(tool);
    });
    connect(abEdit, &ui::CommandBar::ResetRequested, this, [this](const QString&) { abEdit_Reset(); });

    setTabOrder(lstStyles, cmdEdit[0]);
    setTabOrder(cmdEdit[0], cmdEdit[1]);
    setTabOrder(cmdEdit[1], cmdAction);

    // Moving the mouse over the window or its controls counts as activity;
    // a resize of the frame fits the sample into it.
    setMouseTracking(true);
    installEventFilter(this);
    for (QWidget* watched : std::initializer_list<QWidget*>{cmdAction, cmdEdit[0], cmdEdit[1], lstStyles, picEdit,
                                                             rtfEdit, rtfSample}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    // Scrolling widgets get their mouse moves in the viewport, so the filter on the box itself
    // would miss them.
    for (ui::RichTextBox* box : {rtfSample, rtfEdit}) {
        box->viewport()->setMouseTracking(true);
        box->viewport()->installEventFilter(this);
    }
    lstStyles->viewport()->setMouseTracking(true);
    lstStyles->viewport()->installEventFilter(this);
    // Comes after the filters are installed, because the resize of picEdit is what gives rtfSample
    // its size in eventFilter.
    LayOut();
}

// The bar takes the top of the window; the controls lie under it as laid
// out in twips.
void frmEditStyles::LayOut()
{
    const int barHeight = abEdit->sizeHint().height();
    const int width = ui::twips(6795);
    abEdit->setGeometry(0, 0, width, barHeight);
    // The bar height is already in pixels and is added after the conversion; the other measures
    // are twips counted from the lower edge of the bar.
    const auto place = [barHeight](QWidget* w, double left, double top, double wide, double high) {
        w->setGeometry(ui::twips(left), barHeight + ui::twipsY(top), ui::twips(wide), ui::twipsY(high));
    };
    place(cmdEdit[0], 120, 120, 855, 375);
    place(cmdEdit[1], 1080, 120, 855, 375);
    place(cmdAction, 5520, 120, 1095, 375);
    place(lstStyles, 120, 600, 5175, 840);
    place(picEdit, 120, 1560, 5175, 3015);
    // In twips the frame ends at 1560 + 3015 = 4575, so 150 remain below it; on the right
    // cmdAction ends at 6615 of 6795.
    setFixedSize(width, barHeight + ui::twipsY(4725));
}

void frmEditStyles::Form_Load()
{
    quietly([this] {
        abEdit->LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("esedit.tb"), QString());
        abEdit->RecalcLayout();
    });
    // The loaded layout can change the height of the bar, so the controls are placed again, and
    // before centring, which depends on the final size.
    quietly([this] { LayOut(); });
    quietly([this] { CenterForm(); });
    quietly([this] { FillFonts(); });
    // Selects the first row, which runs lstStyles_Click and updates the tools, so it comes after
    // the fonts are filled in.
    quietly([this] { FillStyleList(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmEditStyles::FillStyleList()
{
    // Without a collection the list stays empty and no row is selected.
    if (!gTextStyles) return;
    for (const auto& style : *gTextStyles) quietly([&] { lstStyles->addItem(style->StyleName); });
    if (lstStyles->count() >= 1) SelectListRow(0);
}

QString frmEditStyles::ListText() const
{
    const QListWidgetItem* item = lstStyles->currentItem();
    // No current row gives an empty name, which lstStyles_Click treats as no style chosen.
    return item ? item->text() : QString();
}

// Runs lstStyles_Click whether or not the row changes: setCurrentRow raises no signal for the row
// that is already current, so the handler is then called directly.
void frmEditStyles::SelectListRow(int row)
{
    // A list that lost its selection (an entry removed) raises its click
    // again for any entry chosen next.
    if (lstStyles->currentRow() == row) lstStyles_Click();
    else lstStyles->setCurrentRow(row);
}

void frmEditStyles::lstStyles_Click()
{
    const char* source = "frmEditStyles.lstStyles_Click";
    ui::setScreenPointer(ui::Pointer::ArrowHourglass);
    logged(source, [] { latchFreshen(); });
    const QString name = ListText();
    // While a style is being added, nothing is written back or loaded and the Delete button is
    // left alone; only the tools and the current name follow the selection. Otherwise the
    // write-back has to come first, since ShowStyle replaces the sample it reads from.
    if (!addingStyleIs_) {
        // The style being left is still in the sample, under its own name.
        if (styleChangedIs_ && !currentStyleName_.isEmpty()) logged(source, [this] { UpdateStyles(); });
        if (!name.isEmpty()) logged(source, [&] { ShowStyle(name); });
        // The note is added after ShowStyle, which would wipe it out by setting its own sentence.
        if (name == kNormal) {
            logged(source, [this] { cmdEdit[1]->setEnabled(false); });
            logged(source, [this] {
                AppendSampleText(QStringLiteral("  This style cannot be deleted since it is the default style for all "
                                                "edit windows."));
            });
        } else {
            // With no style chosen there is nothing to delete, so the button goes off.
            logged(source, [&] { cmdEdit[1]->setEnabled(!name.isEmpty()); });
        }
    }
    logged(source, [this] { UpdateTools(); });
    // Set only now, because the write-back above still needs the name of the style being left.
    currentStyleName_ = name;
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmEditStyles::ShowStyle(const QString& name)
{
    if (!gTextStyles) throw notLoaded();
    // A name New added and no write-back stored yet fails here: the sample
    // keeps what it shows.
    const auto style = gTextStyles->Item(name);
    ui::RichTextBox& box = *rtfEdit;
    box.SetText(QString());
    box.SetSelStart(0);
    // The text was just emptied, so the length is 0 and the selection is a bare caret; the
    // settings that follow apply to what is typed there.
    box.SetSelLength(box.Text().size());
    QFont base(style->FontName);
    // QFont accepts only point sizes above zero, so for a size of 0 or less the base font keeps
    // its default.
    if (style->FontSize > 0) base.setPointSize(style->FontSize);
    base.setBold(style->FontBold);
    base.setStrikeOut(style->FontStrike);
    base.setUnderline(style->FontUnderline);
    box.SetFont(base);
    box.SetSelAlignment(style->FontAlign);
    box.SetSelBold(style->FontBold);
    box.SetSelBullet(style->FontBullet);
    box.SetSelColor(style->FontColor);
    box.SetSelItalic(style->FontItalics);
    box.SetSelFontName(style->FontName);
    box.SetSelFontSize(style->FontSize);
    box.SetSelStrikeThru(style->FontStrike);
    box.SetSelUnderline(style->FontUnderline);
    box.SetSelIndent(style->SelIndent);
    box.SetSelProtected(style->Protected);
    // Typed into the empty sample, the sentence takes the formatting just
    // set (protection is put back after it: typing never protects).
    box.SetSelText(SampleSentence(name));
    if (style->Protected) {
        SelectSampleText();
        box.SetSelProtected(true);
    }
    DeselectSampleText();
}

void frmEditStyles::SetSampleText(const QString& text)
{
    ui::RichTextBox& box = *rtfEdit;
    box.SetSelStart(0);
    // Read at the start of the text; when the box reports no single value, the sample is taken as
    // unprotected.
    const bool wasProtected = box.SelProtected().value_or(false);
    // The text replaces the whole sample and takes the formatting of its
    // start; protection is lifted for the change and put back after it.
    SelectSampleText();
    if (wasProtected) box.SetSelProtected(false);
    box.SetSelText(text);
    if (wasProtected) {
        SelectSampleText();
        box.SetSelProtected(true);
    }
    DeselectSampleText();
}

void frmEditStyles::AppendSampleText(const QString& text)
{
    ui::RichTextBox& box = *rtfEdit;
    box.SetSelStart(0);
    const bool wasProtected = box.SelProtected().value_or(false);
    // With the caret at the end and nothing selected, the text is added to the sample and replaces
    // none of it.
    box.SetSelStart(box.Text().size());
    box.SetSelText(text);
    // The added text is not protected by itself, so the whole sample is selected and protected
    // again.
    if (wasProtected) {
        SelectSampleText();
        box.SetSelProtected(true);
    }
    DeselectSampleText();
}

void frmEditStyles::cmdAction_Click()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    quietly([] { latchFreshen(); });
    // The last edited style has no row change after it, so lstStyles_Click would not store it;
    // this has to happen before the window unloads.
    if (styleChangedIs_ && !currentStyleName_.isEmpty()) quietly([this] { UpdateStyles(); });
    quietly([this] { Unload(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

bool frmEditStyles::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) quietly([] { latchFreshen(); });
    if (watched == picEdit && event->type() == QEvent::Resize) {
        quietly([this] {
            // Leaves 60 twips free on each side of the sample, hence 120 less than the inside of
            // the frame in width and in height.
            const QRect inner = picEdit->contentsRect();
            rtfSample->setGeometry(ui::twips(60), ui::twipsY(60), inner.width() - ui::twips(120),
                                   inner.height() - ui::twipsY(120));
        });
    }
    // Nothing is swallowed: the frame and the other controls still handle their own events.
    return ui::Form::eventFilter(watched, event);
}
