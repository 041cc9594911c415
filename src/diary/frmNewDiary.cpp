/*
 * Lays out a small form in code and turns its fields into one request to gDiaryMgr. Form_Load
 * fills the template list; after that, control runs through cmdAction_Click, which handles the
 * three buttons and catches the exceptions they raise. DoCreate reads the name, type and template,
 * and converts a nonzero result into an exception, so refusals and failures leave by the same
 * path. dirty_ becomes true only after a zero result, and the form is then hidden rather than
 * destroyed so that the caller can still read it.
 */
#include "diary/frmNewDiary.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsForms.h"
#include "core/modHelp.h"
#include "diary/DiaryTemplateChoices.h"
#include "diary/clsDiaryMgr.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr long kHelpContext = 151;
const QString kClickSource = QStringLiteral("frmNewDiary.cmdAction_Click");

// Takes twips, measured from the top left of the widget's parent, so a control inside a frame is
// placed relative to that frame. Horizontal and vertical values go through separate conversions.
void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

void latchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// The dialog's picture: a stack of diaries.
QPixmap wizardPicture(const QSize& size)
{
    QPixmap picture = modDeclarations::WizardBackground(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();
    const QColor covers[] = {QColor(150, 40, 40), QColor(40, 110, 60), QColor(200, 160, 60)};
    for (int book = 0; book < 3; ++book) {
        // Integer steps move each book right and down. For a 112 by 248 picture the covers are 67
        // wide and 20 high, at x 22, 26, 30 and y 82, 106, 130, which leaves 4 pixels between
        // them.
        const QRect cover(w / 5 + book * 4, h / 3 + book * (h / 10), w * 3 / 5, h / 12);
        painter.setPen(QPen(QColor(20, 20, 20, 120), 1));
        painter.setBrush(covers[book]);
        painter.drawRoundedRect(cover, 3, 3);
    }
    return picture;
}

} // namespace

frmNewDiary::frmNewDiary() : ui::Form(QStringLiteral("frmNewDiary"))
{
    setWindowTitle(QStringLiteral("New Diary"));
    // Wide enough for the free-form type's whole caption.
    constexpr double kWider = 1200;
    resize(ui::twips(6840 + kWider), ui::twipsY(4620));

    imgWizard = new QLabel(this);
    imgWizard->setObjectName(QStringLiteral("imgWizard"));
    place(imgWizard, 120, 120, 1680, 3720);
    // Must follow place(), because the picture is drawn to the label's final size.
    imgWizard->setPixmap(wizardPicture(imgWizard->size()));

    lblCaptions[0] = new QLabel(QStringLiteral("Please define the following properties for your new diary and then "
                                               "press \"Create.\""),
                                this);
    lblCaptions[0]->setWordWrap(true);
    place(lblCaptions[0], 1920, 120, 4800 + kWider, 480);

    const char* frames[] = {"Diary Name", "Type of Diary", "Default Template"};
    for (int i = 0; i < 3; ++i) {
        fraNew[i] = new QGroupBox(QString::fromLatin1(frames[i]), this);
        fraNew[i]->setObjectName(QStringLiteral("fraNew%1").arg(i));
    }
    place(fraNew[0], 1920, 660, 4800 + kWider, 720);
    place(fraNew[1], 1920, 1440, 4800 + kWider, 1020);
    place(fraNew[2], 1920, 2520, 4800 + kWider, 1320);

    txtDiaryName = new QLineEdit(fraNew[0]);
    txtDiaryName->setObjectName(QStringLiteral("txtDiaryName"));
    place(txtDiaryName, 120, 300, 4560 + kWider, 315);

    optType[0] = new QRadioButton(QStringLiteral("Daily (one entry per calendar day)"), fraNew[1]);
    optType[1] = new QRadioButton(QStringLiteral("Free-Form (entries can be organized in a tree-type view)"), fraNew[1]);
    place(optType[0], 120, 300, 4560 + kWider, 300);
    place(optType[1], 120, 630, 4560 + kWider, 300);
    // One type is checked from the start, and radio buttons sharing a parent exclude each other,
    // so DoCreate needs to test only the first.
    optType[0]->setChecked(true);

    lblCaptions[1] = new QLabel(QStringLiteral("Choose a default template:"), fraNew[2]);
    place(lblCaptions[1], 120, 300, 4560 + kWider, 300);
    // A list to choose from: the text is always one of the account's templates.
    cboTemplates = new QComboBox(fraNew[2]);
    cboTemplates->setObjectName(QStringLiteral("cboTemplates"));
    cboTemplates->setEditable(false);
    place(cboTemplates, 120, 660, 4560 + kWider, 315);

    lblBevel = new QLabel(this);
    lblBevel->setObjectName(QStringLiteral("lblBevel"));
    lblBevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    place(lblBevel, 120, 3930, 6600 + kWider, 30);

    const char* buttons[] = {"&Help", "&Cancel", "C&reate"};
    // Cancel and Create move right with the extra width. Create ends at 5625 + 1095 = 6720 plus
    // kWider, exactly where the bevel line ends (120 + 6600 plus kWider).
    const double lefts[] = {120, 4425 + kWider, 5625 + kWider};
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(buttons[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        // Qt makes push buttons inside a QDialog auto-default, which lets Enter in the name field
        // press one of them; this turns that off.
        cmdAction[i]->setAutoDefault(false);
        place(cmdAction[i], lefts[i], 4080, 1095, 375);
        // The index is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }

    // Whatever the user does in the dialog keeps the idle lock away.
    setMouseTracking(true);
    // Runs after all the controls exist, because findChildren sees only those already made.
    // Tracking is set per widget; without it Qt reports mouse moves only while a button is held.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
    // These three signals come from user actions, so filling or resetting the combo in
    // LoadTemplates does not trigger them.
    connect(txtDiaryName, &QLineEdit::textEdited, this, [] { latchFreshen(); });
    connect(cboTemplates, QOverload<int>::of(&QComboBox::activated), this, [] { latchFreshen(); });
    for (QRadioButton* option : optType) connect(option, &QRadioButton::clicked, this, [] { latchFreshen(); });
}

void frmNewDiary::Form_Load()
{
    modDeclarations::CenterForm(this);
    try {
        // A failure here is reported but does not stop the form from opening; with an empty list
        // ChosenTemplateID gives 0 and a diary can still be requested.
        LoadTemplates();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(999, QStringLiteral("frmNewDiary.LoadTemplates"), QString(), true,
                                         ErrorInfo::from(e));
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

bool frmNewDiary::eventFilter(QObject* watched, QEvent* event)
{
    // Only observes the move; the event still goes on to the base class and its result is returned
    // unchanged.
    if (event->type() == QEvent::MouseMove) latchFreshen();
    return ui::Form::eventFilter(watched, event);
}

void frmNewDiary::LoadTemplates()
{
    cboTemplates->clear();
    // Qt selects the first entry added to an empty combo, hence the reset to -1 after the loop.
    // IDs are stored as qlonglong and ChosenTemplateID converts them back.
    for (const DiaryTemplateChoice& choice : AccountTemplateChoices())
        cboTemplates->addItem(choice.caption, QVariant::fromValue<qlonglong>(choice.id));
    // Nothing is chosen until the user chooses.
    cboTemplates->setCurrentIndex(-1);
}

long frmNewDiary::ChosenTemplateID() const
{
    if (cboTemplates->currentIndex() < 0) return 0;
    return static_cast<long>(cboTemplates->currentData().toLongLong());
}

void frmNewDiary::cmdAction_Click(int index)
{
    latchFreshen();
    ui::setScreenPointer(ui::Pointer::Hourglass);
    try {
        switch (index) {
        case 0: modHelp::ShowHelpContext(kHelpContext); break;
        case 1:
            // Cleared before hiding, so the caller sees no change after a cancel.
            dirty_ = false;
            Hide();
            break;
        case 2: DoCreate(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        // Refusals and failures alike reach the user; the dialog stays open
        // with what was typed, so the name can be corrected.
        const ErrorInfo info = ErrorInfo::from(e);
        if (gErrors) gErrors->ErrorRaise(info.number, kClickSource, QString(), false, info);
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmNewDiary::DoCreate()
{
    // Thrown before any field is read; cmdAction_Click catches it and the form stays open.
    if (!gDiaryMgr) throw NumberedError(91, QStringLiteral("The diaries are not loaded."));
    const long templateID = ChosenTemplateID();
    const QString name = txtDiaryName->text();
    // Both calls return 0 for success and otherwise an error number.
    const long result = optType[0]->isChecked() ? gDiaryMgr->DoNewDailyDiary(name, templateID)
                                                : gDiaryMgr->DoNewFFDiary(name, templateID);
    // A result of 5, for example, becomes error 5 with its looked-up description; the two lines
    // below are skipped, so dirty_ is untouched and the form stays visible.
    if (result != 0) throw NumberedError(result, clsErrors::GetErrorDescription(result));
    dirty_ = true;
    Hide();
}
