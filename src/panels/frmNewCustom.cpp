/*
 * Collects a caption and a definition and turns each accepted pair into a text line appended to
 * results_, which the caller takes with Results() after the dialog hides. SetMode starts a use and
 * empties the boxes; SetEditFields then supplies the item that edits are compared with. Key
 * releases in either box reach BoxEdited, which raises changed_ in mode 2. Both buttons and the
 * close box meet in cmdAction_Click, where mode_, changed_ and the caption decide what is saved
 * and whether the dialog hides.
 */
#include "panels/frmNewCustom.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "editor/TextStyleSteps.h"
#include "mainwindow/frmContainer.h"
#include "panels/ContactCustomFields.h"
#include "platform/ui/BarIcon.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

void LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// Takes twips, 1440 to the inch. Left and width go through the horizontal conversion, top and
// height through the vertical one, so the two pairs must not be swapped.
void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

} // namespace

frmNewCustom::frmNewCustom() : PanelDialog(QStringLiteral("frmNewCustom"))
{
    imgWizard = new QLabel(this);
    imgWizard->setObjectName(QStringLiteral("imgWizard"));
    imgWizard->setPixmap(ui::barIcon(QStringLiteral("x-office-address-book"), QStringLiteral("Custom")).pixmap(64, 64));
    imgWizard->setAlignment(Qt::AlignCenter);
    txtCaption = new QLineEdit(this);
    txtCaption->setObjectName(QStringLiteral("txtCaption"));
    lblCaption0 = new QLabel(QStringLiteral("Ca&ption:"), this);
    lblCaption0->setBuddy(txtCaption);
    txtDescription = new ui::RichTextBox(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    lblCaption1 = new QLabel(QStringLiteral("&Description:"), this);
    lblCaption1->setBuddy(txtDescription);
    lblSplit = new QFrame(this);
    lblSplit->setObjectName(QStringLiteral("lblSplit"));
    lblSplit->setFrameShape(QFrame::HLine);
    lblSplit->setFrameShadow(QFrame::Sunken);
    chkMultiple = new QCheckBox(QStringLiteral("&Add Multiple Items"), this);
    chkMultiple->setObjectName(QStringLiteral("chkMultiple"));
    chkMultiple->setToolTip(QStringLiteral("Keep window open until you are done adding new items"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Save additions/changes and close window"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setToolTip(QStringLiteral("Discard changes/additions and close window"));

    place(imgWizard, 120, 120, 2100, 4440);
    place(lblCaption0, 2340, 60, 4455, 240);
    place(txtCaption, 2340, 300, 4455, 315);
    place(lblCaption1, 2340, 615, 4455, 240);
    place(txtDescription, 2340, 840, 4455, 3750);
    place(lblSplit, 120, 4680, 6660, 45);
    place(chkMultiple, 120, 4860, 1695 + 1200, 255);
    place(cmdOK, 4500, 4800, 1095, 375);
    place(cmdClose, 5700, 4800, 1095, 375);
    setFixedSize(ui::twips(6915), ui::twipsY(5280));
    setTabOrder(txtCaption, txtDescription);
    setTabOrder(txtDescription, chkMultiple);
    setTabOrder(chkMultiple, cmdOK);
    setTabOrder(cmdOK, cmdClose);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdAction_Click(0); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdAction_Click(1); });
    // The definition box reports key releases by its own signal; the caption box is a plain
    // QLineEdit without one, so its releases are picked up in eventFilter.
    connect(txtDescription, &ui::RichTextBox::KeyUp, this, [this](int&, int) { BoxEdited(false); });
    for (QWidget* watched : std::initializer_list<QWidget*>{this, imgWizard, lblCaption0, lblCaption1, txtCaption,
                                                            txtDescription, chkMultiple, cmdOK, cmdClose}) {
        // Without tracking, Qt sends mouse moves only while a button is held down, and plain
        // hovering would not reach the filter.
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
}

void frmNewCustom::SetMode(int mode)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmNewCustom.Mode(Let)", statement, 999);
    };
    // results_ is not emptied here, so the lines of one use must be read with Results() before the
    // next begins.
    mode_ = mode;
    changed_ = false;
    if (mode == 1) {
        step([this] { SetCaption(QStringLiteral("New Custom Item(s)")); });
        step([this] { chkMultiple->setVisible(true); });
        step([this] { chkMultiple->setChecked(false); });
    } else if (mode == 2) {
        step([this] { SetCaption(QStringLiteral("Custom Item Properties")); });
        step([this] { chkMultiple->setVisible(false); });
    }
    // Runs for both modes, so SetEditFields has to come after SetMode; the other way round the
    // item's text would be wiped from the boxes.
    step([this] { ClearFields(); });
}

void frmNewCustom::SetEditFields(const QString& caption, const QString& definition)
{
    ErrorSteps::Quietly([&] {
        // The given texts are what BoxEdited compares with. Filling the boxes from here does not
        // raise changed_, because only key releases lead to that check.
        givenCaption_ = caption;
        givenDefinition_ = definition;
        txtCaption->setText(caption);
        txtDescription->SetText(definition);
    });
}

QString frmNewCustom::Results()
{
    QString results;
    // The swap hands over the lines and leaves results_ empty in one step, so a second call
    // returns an empty string and no item is delivered twice.
    results.swap(results_);
    return results;
}

void frmNewCustom::ClearFields()
{
    txtCaption->clear();
    txtDescription->SetText(QString());
}

bool frmNewCustom::CaptionEntered() const { return !txtCaption->text().isEmpty(); }

void frmNewCustom::SaveData()
{
    // Appends rather than assigns: with "Add Multiple Items" ticked, three accepted items leave
    // three lines for a single Results() call.
    ErrorSteps::Logged(
        "frmNewCustom.SaveData",
        [this] { results_ += ContactCustomFields::CustomFieldLine(txtCaption->text(), txtDescription->Text()); }, 999);
}

void frmNewCustom::SetupRTF()
{
    TextStyleSteps::Apply(
        *txtDescription, QStringLiteral("Normal"),
        {.run = [](const std::function<void()>& step) { ErrorSteps::Logged("frmNewCustom.SetupRTF", step, 999); },
         .indent = true});
    // Comes after the style so that the user's own hanging indent is the one set last. With no
    // user options loaded the style's setting stays.
    ErrorSteps::Logged(
        "frmNewCustom.SetupRTF",
        [this] {
            if (gUserOptions) txtDescription->SetSelHangingIndent(static_cast<int>(gUserOptions->SelHangingIndent()));
        },
        999);
}

// Index 0 is OK; anything else is handled as Close.
void frmNewCustom::cmdAction_Click(int index)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmNewCustom.cmdAction_Click", statement, 999);
    };
    ui::setScreenPointer(ui::Pointer::Hourglass);
    step([] { LatchFreshen(); });
    if (index == 0) {
        // A caption holding "|" would break the stored text apart: it is
        // refused like an empty one.
        const bool captionOk = ContactCustomFields::CaptionAllowed(txtCaption->text());
        // An edit hides the dialog whatever its outcome, unlike a new item. Changing "Fax" to
        // "A|B" adds no line and still closes, so the caller finds no new line in Results().
        if (mode_ != 1) {
            // An edit to an empty or refused caption is not saved.
            if (changed_ && captionOk) step([this] { SaveData(); });
            if (!changed_) results_.clear();
            step([this] { Hide(); });
        } else if (captionOk) {
            step([this] { SaveData(); });
            // Staying open for a series keeps the lines gathered so far; only the boxes are
            // emptied for the next item.
            if (chkMultiple->isChecked()) {
                step([this] { ClearFields(); });
                step([this] { txtCaption->setFocus(); });
            } else {
                step([this] { Hide(); });
            }
        } else {
            ui::Beep();
            step([this] { txtCaption->setFocus(); });
        }
    } else {
        // Asks only about lines already accepted by an earlier OK; text still in the boxes is not
        // counted. Yes leaves results_ for the caller, any other answer empties it, and the dialog
        // hides either way.
        if (!results_.isEmpty()) {
            const int answer = ui::MsgBox(
                QStringLiteral(
                    "You have defined new custom items; would like to save these before closing the form?"),
                ui::vbYesNo | ui::vbQuestion, QStringLiteral("Confirm Exit"));
            if (answer != ui::vbYes) results_.clear();
        }
        step([this] { Hide(); });
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmNewCustom::BoxEdited(bool caption)
{
    ErrorSteps::Quietly([] { LatchFreshen(); });
    // In mode 1 an accepted OK saves without looking at changed_, so only an edit needs the mark.
    if (mode_ != 2) return;
    // The mark is raised but not lowered again here: typing "Faxe" over "Fax" and then deleting
    // the "e" still counts as an edit, and OK saves the line.
    if (caption ? txtCaption->text() != givenCaption_ : txtDescription->Text() != givenDefinition_) changed_ = true;
}

void frmNewCustom::Form_Load()
{
    ErrorSteps::Quietly([this] { CenterForm(); });
    SetupRTF();
}

void frmNewCustom::Form_Activate()
{
    ErrorSteps::Quietly([this] { txtCaption->setFocus(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmNewCustom::CloseBoxClicked()
{
    // The close box is the Close button; only the program's own unloading
    // goes ahead.
    cmdAction_Click(1);
}

bool frmNewCustom::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) LatchFreshen();
    // The text changes on the key press, so by the release the box already holds the new caption
    // for BoxEdited to compare.
    if (event->type() == QEvent::KeyRelease && watched == txtCaption) BoxEdited(true);
    return ui::Form::eventFilter(watched, event);
}
