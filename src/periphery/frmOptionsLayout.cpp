// The options dialog's panels and controls, one tab at a time.
#include "periphery/frmOptions.h"

#include "accounts/frmPassword.h"
#include "core/clsSecurityOptions.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/OneLineBox.h"
#include "platform/ui/TextFields.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Measures are in twips, 1440 to the inch, relative to the parent: 240 is a sixth of an inch.
// Widths and heights are converted separately, as the two directions have their own functions.
void place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(ui::twips(left), ui::twipsY(top), ui::twips(width), ui::twipsY(height));
}

// A caption-less label drawn as a thin line between groups of controls.
QLabel* separator(QWidget* parent, int top)
{
    auto* line = new QLabel(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // The height of 2 is in pixels, unlike the other measures. From 240 the line runs 6420 wide to
    // 6660, which leaves the same 240 free at the right of a 6900 frame.
    line->setGeometry(ui::twips(240), ui::twipsY(top), ui::twips(6420), 2);
    return line;
}

// Frames take the full panel width of 6900 and start at its left edge, so frames on one panel can
// only be stacked; the caller keeps top plus height within the panel's 4740.
QGroupBox* frame(const QString& caption, QWidget* parent, int top, int height)
{
    auto* box = new QGroupBox(caption, parent);
    place(box, 0, top, 6900, height);
    return box;
}

// A line edit paints its background with the Base role, where the colour swatches, being labels,
// use Window.
void setBackColor(QWidget* control, qint32 color)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, ui::oleColor(color));
    control->setPalette(palette);
}

} // namespace

void frmOptions::BuildProgramTab()
{
    fraSample1 = frame(QStringLiteral("Program Options"), picOptions[0], 0, 4740);
    lstProgram = new QListWidget(fraSample1);
    lstProgram->setObjectName(QStringLiteral("lstProgram"));
    place(lstProgram, 120, 300, 6660, 4320);
    // The order of these captions is a contract with FillCurrentValues, which ticks them by row,
    // from 0 for "Confirm Deletions" to 13 for "HotTracking on List and Tree Views". Add new ones
    // at the end, or renumber the ticks there.
    for (const char* text :
         {"Confirm Deletions", "Show Icon Descriptions on Taskbar", "Include British Dictionary on Spell Check",
          "Include Custom Dictionary on Spell Check", "Include Danish Dictionary on Spell Check",
          "Include Dutch Dictionary on Spell Check", "Include French Dictionary on Spell Check",
          "Include German Dictionary on Spell Check", "Include Italian Dictionary on Spell Check",
          "Automatically Backup Database on Shutdown", "Latchkeep on Minimize", "Enable Sounds", "Use System Sounds",
          "HotTracking on List and Tree Views"}) {
        // Giving the list as the parent appends the item, so it gets the next row number.
        auto* item = new QListWidgetItem(QString::fromLatin1(text), lstProgram);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A list item shows a check box only once it has a check state, so this is needed even
        // though the box starts empty.
        item->setCheckState(Qt::Unchecked);
    }
}

// The places in lblCaptions and cmdEditAction do not follow the order on the screen, and the
// separator lines take places in lblCaptions too. Look for a free index before adding a label, or
// an existing pointer is overwritten.
void frmOptions::BuildEditorTab()
{
    fraSample2 = frame(QStringLiteral("Editor Options"), picOptions[1], 0, 4740);
    lblCaptions[4] = new QLabel(QStringLiteral("Default Back Color:"), fraSample2);
    place(lblCaptions[4], 240, 390, 1800, 255);
    lblColors = new QLabel(fraSample2);
    lblColors->setObjectName(QStringLiteral("lblColors"));
    lblColors->setToolTip(QStringLiteral("Click to Change..."));
    lblColors->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A label does not paint its own background by default; without this the chosen colour would
    // not show.
    lblColors->setAutoFillBackground(true);
    place(lblColors, 2160, 330, 900, 315);
    lblCaptions[3] = separator(fraSample2, 810);

    chkAutoCorrect = new QCheckBox(QStringLiteral("AutoCorrect Text as you Type?"), fraSample2);
    place(chkAutoCorrect, 240, 960, 4200, 300);
    // The index is what cmdEditAction_Click receives: 0 edits the styles, 1 AutoCorrect, and 2
    // rebuilds the toolbars, whatever the order in which they are created.
    cmdEditAction[1] = new QPushButton(QStringLiteral("E&dit AutoCorrect..."), fraSample2);
    place(cmdEditAction[1], 4560, 915, 2100, 375);
    lblCaptions[5] = separator(fraSample2, 1440);

    chkAutoOpenEdit =
        new QCheckBox(QStringLiteral("Automatically Open Today for Edit in calendar-based Diaries"), fraSample2);
    place(chkAutoOpenEdit, 240, 1590, 6420, 300);
    lblCaptions[6] = separator(fraSample2, 2040);

    lblCaptions[0] = new QLabel(QStringLiteral("Installed Styles:"), fraSample2);
    place(lblCaptions[0], 240, 2190, 1800, 255);
    cboEdit[0] = new QComboBox(fraSample2);
    cboEdit[0]->setObjectName(QStringLiteral("cboEdit0"));
    place(cboEdit[0], 240, 2475, 4200, 315);
    lblCaptions[0]->setBuddy(cboEdit[0]);
    cmdEditAction[0] = new QPushButton(QStringLiteral("Edit St&yles..."), fraSample2);
    place(cmdEditAction[0], 4560, 2445, 2100, 375);
    lblCaptions[10] = separator(fraSample2, 3000);

    cmdEditAction[2] = new QPushButton(QStringLiteral("Rebuild Default &Toolbars"), fraSample2);
    place(cmdEditAction[2], 240, 3150, 2700, 375);
    // Stays after the last of the three buttons is created, since a place not yet filled holds a
    // null pointer.
    for (size_t i = 0; i < cmdEditAction.size(); ++i)
        cmdEditAction[i]->setObjectName(QStringLiteral("cmdEditAction%1").arg(i));
}

void frmOptions::BuildSecurityTab()
{
    // The three frames of this tab are stacked with gaps of 90: the first ends at 1500, the second
    // runs from 1590 to 2490, and the third from 2580 to 4680, 60 short of the panel's end. A
    // taller frame means moving those below it.
    fraSample3 = frame(QStringLiteral("Latchkeep Settings:"), picOptions[2], 0, 1500);
    chkUseLatch = new QCheckBox(QStringLiteral("Use Automatic Latchkeep?"), fraSample3);
    place(chkUseLatch, 240, 300, 4200, 300);
    lblCaptions[7] = new QLabel(QStringLiteral("Latchkeep Delay (in min):"), fraSample3);
    place(lblCaptions[7], 240, 705, 2400, 255);
    cboLatchDelay = new QComboBox(fraSample3);
    // The minutes typed are the minutes taken: "1" is not completed to "10".
    ui::makeTypedIn(*cboLatchDelay);
    // These are suggestions; the delay is read as text, so other numbers can stand in the box.
    for (const char* minutes : {"5", "10", "15", "30", "45", "60", "90", "120"})
        cboLatchDelay->addItem(QString::fromLatin1(minutes));
    place(cboLatchDelay, 2700, 660, 1200, 315);
    lblCaptions[7]->setBuddy(cboLatchDelay);
    chkLatchPassback = new QCheckBox(QStringLiteral("Require Password after Latchkeep?"), fraSample3);
    place(chkLatchPassback, 240, 1080, 4200, 300);

    fraSample5 = frame(QStringLiteral("Passwords:"), picOptions[2], 1590, 900);
    chkPasswordOnStart = new QCheckBox(QStringLiteral("Require Password on Start?"), fraSample5);
    place(chkPasswordOnStart, 240, 390, 3600, 300);
    cmdChangePassword = new QPushButton(QStringLiteral("Change Password..."), fraSample5);
    place(cmdChangePassword, 4560, 345, 2100, 375);

    Frame1 = frame(QStringLiteral("FailSafe Login Backup"), picOptions[2], 2580, 2100);
    chkUseFailsafe = new QCheckBox(QStringLiteral("Use FailSafe backup question?"), Frame1);
    place(chkUseFailsafe, 240, 300, 4200, 300);
    lblCaptions[8] = new QLabel(QStringLiteral("Question:"), Frame1);
    place(lblCaptions[8], 240, 705, 1200, 255);
    txtQuestion = new QLineEdit(Frame1);
    place(txtQuestion, 1440, 660, 5220, 315);
    // Limits the question to the length the security options set as their maximum, so the box
    // cannot hold more than that.
    ui::keepToLength(txtQuestion, clsSecurityOptions::kMaxFailSafeQuestion);
    lblCaptions[8]->setBuddy(txtQuestion);
    lblCaptions[9] = new QLabel(QStringLiteral("Answer:"), Frame1);
    place(lblCaptions[9], 240, 1125, 1200, 255);
    txtAnswer = new QLineEdit(Frame1);
    place(txtAnswer, 1440, 1080, 5220, 315);
    lblCaptions[9]->setBuddy(txtAnswer);
    lblConfirmAnswer = new QLabel(QStringLiteral("Confirm:"), Frame1);
    place(lblConfirmAnswer, 240, 1545, 1200, 255);
    txtConfirmAnswer = new QLineEdit(Frame1);
    place(txtConfirmAnswer, 1440, 1500, 5220, 315);
    lblConfirmAnswer->setBuddy(txtConfirmAnswer);
    // Both boxes get the same limits, as a text one took and the other cut short could never
    // match. Pasting by keyboard remains possible: eventFilter recognises it and clears the mask
    // first.
    for (QLineEdit* box : {txtAnswer, txtConfirmAnswer}) {
        box->setEchoMode(QLineEdit::Password);
        // No longer than the failsafe prompt takes, so it can always be typed there.
        ui::keepToLength(box, frmPassword::kMaxLength);
        // The menu's paste would add to the mask instead of replacing it.
        box->setContextMenuPolicy(Qt::NoContextMenu);
        // A pasted line break would become part of the answer, which no one could type.
        ui::keepToOneLine(box);
    }

    // As laid out: the dependent controls wait for their boxes to be
    // ticked, and the failsafe texts are greyed until the failsafe is on.
    cboLatchDelay->setEnabled(false);
    // These states have to agree with unticked boxes. The handlers run only when a tick changes,
    // so an option that is off leaves its dependent controls exactly as set here.
    chkLatchPassback->setEnabled(false);
    cmdChangePassword->setEnabled(false);
    for (QLineEdit* box : {txtQuestion, txtAnswer, txtConfirmAnswer}) {
        box->setEnabled(false);
        // The same grey that chkUseFailsafe_Click uses for the off state, so the boxes look alike
        // before the first tick and after a later untick.
        setBackColor(box, ui::kSystemButtonFace);
    }
}

void frmOptions::BuildStringsTab()
{
    fraSample6 = frame(QStringLiteral("Add/Edit User-Defined Strings"), picOptions[3], 0, 4740);
    // The position of a caption becomes the index cmdUDS_Click receives: 0 adds, 1 deletes, 2
    // edits. Reordering the captions alone would put them on the wrong actions.
    const char* captions[] = {"&Add...", "&Delete", "&Edit..."};
    for (int i = 0; i < 3; ++i) {
        cmdUDS[static_cast<size_t>(i)] = new QPushButton(QString::fromLatin1(captions[i]), fraSample6);
        // The buttons stand at 240, 1440 and 2640; at 1095 wide each leaves a gap of 105 before
        // the next.
        place(cmdUDS[static_cast<size_t>(i)], 240 + i * 1200, 330, 1095, 375);
    }
    lstUDS = new QListWidget(fraSample6);
    lstUDS->setObjectName(QStringLiteral("lstUDS"));
    place(lstUDS, 240, 840, 6420, 3720);
}

void frmOptions::BuildRatingsTab()
{
    // This tab has no group box, so its controls are placed directly on the panel and their
    // positions count from its corner.
    QWidget* panel = picOptions[4];
    lblCaptions[1] = new QLabel(QStringLiteral("Installed Daily Ratings:"), panel);
    place(lblCaptions[1], 120, 120, 3600, 255);
    cboDailyRatings = new QComboBox(panel);
    cboDailyRatings->setObjectName(QStringLiteral("cboDailyRatings"));
    place(cboDailyRatings, 120, 420, 3600, 315);
    lblCaptions[1]->setBuddy(cboDailyRatings);
    picRatingColor = new QLabel(panel);
    picRatingColor->setObjectName(QStringLiteral("picRatingColor"));
    picRatingColor->setToolTip(QStringLiteral("Click to change color..."));
    picRatingColor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picRatingColor->setAutoFillBackground(true);
    place(picRatingColor, 3840, 420, 600, 315);
    // Gives the sample a defined white until a rating's colour is set. It goes through
    // SetRatingColor so that the stored value and the painted one agree, and must come after the
    // label is created, which that method paints.
    SetRatingColor(0xFFFFFF);
    // The index goes to cmdRating_Click: 0 adds a rating and 1 edits one.
    cmdRating[0] = new QPushButton(QStringLiteral("A&dd..."), panel);
    cmdRating[1] = new QPushButton(QStringLiteral("&Edit..."), panel);
    place(cmdRating[0], 120, 900, 1095, 375);
    place(cmdRating[1], 1320, 900, 1095, 375);
    lblCaptions[2] = new QLabel(QStringLiteral("Note: Ratings cannot be deleted because it would create missing "
                                               "information if the rating has been used in one or more diary "
                                               "entries."),
                                panel);
    // The note is longer than the 6600 it is given; without wrapping it would be cut off on a
    // single line.
    lblCaptions[2]->setWordWrap(true);
    place(lblCaptions[2], 120, 1500, 6600, 720);
}
