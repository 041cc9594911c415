/*
 * Runs the options dialog from building to closing. The constructor lays out five panels, fills
 * each tab with controls and only then connects their signals; loading copies the account's
 * options into them and records that state as the baseline. From the first activation on, tracked
 * changes enable Apply. OK and Apply both check the failsafe answer before saving, while Cancel
 * unloads without saving. Several handlers are run by code as well as by the user, so the filling
 * of the dialog also sets which dependent controls are enabled.
 */
#include "periphery/frmOptions.h"

#include "core/ErrorSteps.h"
#include "core/modDeclarationsForms.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>

namespace {

void freshen() { frmContainer::LatchFreshenIfLoaded(); }

// Where the panel in view stands, and where the others wait out of sight.
constexpr int kPanelLeft = 210;
// Panels out of view are moved far to the left instead of being hidden. They must be disabled as
// well, or the Tab key could still put the focus on a control nobody can see.
constexpr int kPanelAway = -20000;
constexpr int kPanelTop = 600;

} // namespace

const QString frmOptions::kAnswerMask = QStringLiteral("********");

frmOptions::frmOptions() : ui::Form(QStringLiteral("frmOptions"))
{
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(ui::twips(7320), ui::twipsY(6120));

    tbsOptions = new ui::TabStrip(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->setGeometry(ui::twips(120), ui::twipsY(120), ui::twips(7080), ui::twipsY(5280));
    const struct {
        const char* caption;
        const char* key;
        const char* tip;
    } tabs[] = {
        {"&Program", "PROGRAM", "General Program Settings"},
        {"&Editor", "EDITOR", "Settings common to all text editing functions"},
        {"&Security", "SECURITY", "Security settings including Latchkeep and Passwords"},
        {"&User-Defined Strings", "UDS", "User-Defined Strings Maintenance"},
        {"&Ratings", "RATING", "Daily Ratings Maintenance"},
    };
    for (const auto& tab : tabs) {
        // AddTab counts from 1 and the tab bar from 0, hence the number - 1 for the tool tip. The
        // order of this table must match picOptions, since tab n shows picOptions[n - 1].
        const int number = tbsOptions->AddTab(QString::fromLatin1(tab.caption), QString::fromLatin1(tab.key));
        tbsOptions->tabBar()->setTabToolTip(number - 1, QString::fromLatin1(tab.tip));
    }
    for (size_t i = 0; i < picOptions.size(); ++i) {
        picOptions[i] = new QWidget(this);
        picOptions[i]->setObjectName(QStringLiteral("picOptions%1").arg(i));
        picOptions[i]->setGeometry(ui::twips(i == 0 ? kPanelLeft : kPanelAway), ui::twipsY(kPanelTop),
                                   ui::twips(6900), ui::twipsY(4740));
        picOptions[i]->setEnabled(i == 0);
    }
    // The panels must exist by now, because each of these methods uses its own as the parent of
    // its controls.
    BuildProgramTab();
    BuildEditorTab();
    BuildSecurityTab();
    BuildStringsTab();
    BuildRatingsTab();

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
    // The buttons start at 3720, 4920 and 6120; each is 1095 wide, which leaves 105 between them
    // and ends the row at 7215 of the window's 7320.
    int left = 3720;
    for (QPushButton* button : {cmdOK, cmdCancel, cmdApply}) {
        button->setAutoDefault(false);
        button->setGeometry(ui::twips(left), ui::twipsY(5580), ui::twips(1095), ui::twipsY(375));
        left += 1200;
    }
    cmdApply->setEnabled(false);
    // Esc cancels; Enter presses no button of the dialog.
    SetCancelButton(cmdCancel);
    // Connected last: the controls must all exist, and the check states set while building the
    // program list then reach no handler.
    ConnectControls();
}

void frmOptions::ConnectControls()
{
    connect(tbsOptions, &ui::TabStrip::Click, this, [this] { tbsOptions_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });

    // A tick or a move of the selection in the list is a click in it.
    connect(lstProgram, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { lstProgram_Click(); });
    connect(lstProgram, &QListWidget::currentRowChanged, this, [this](int) { lstProgram_Click(); });

    // Ticking by code runs the handlers too, so filling the dialog brings
    // the dependent controls into their state.
    const auto tracked = [this](QCheckBox* box, void (frmOptions::*more)()) {
        connect(box, &QCheckBox::toggled, this, [this, more] {
            freshen();
            if (more) (this->*more)();
            MarkDirty();
        });
    };
    tracked(chkAutoCorrect, nullptr);
    tracked(chkLatchPassback, nullptr);
    tracked(chkPasswordOnStart, &frmOptions::chkPasswordOnStart_Click);
    tracked(chkUseLatch, &frmOptions::chkUseLatch_Click);
    connect(chkUseFailsafe, &QCheckBox::toggled, this, [this] {
        freshen();
        chkUseFailsafe_Click();
    });
    // Changes the dialog does not count as changes.
    connect(chkAutoOpenEdit, &QCheckBox::clicked, this, [] { freshen(); });
    connect(cboLatchDelay, &QComboBox::currentTextChanged, this, [] { freshen(); });
    connect(cboEdit[0], &QComboBox::currentTextChanged, this, [this] { MarkDirty(); });

    for (size_t i = 0; i < cmdEditAction.size(); ++i)
        connect(cmdEditAction[i], &QPushButton::clicked, this,
                [this, i] { cmdEditAction_Click(static_cast<int>(i)); });
    connect(cmdChangePassword, &QPushButton::clicked, this, [this] { cmdChangePassword_Click(); });
    // textEdited is emitted for the user's typing but not for setText, so showing the mask does
    // not count as a typed answer.
    for (QLineEdit* box : {txtAnswer, txtConfirmAnswer})
        connect(box, &QLineEdit::textEdited, this, [this] { answerTyped_ = true; });

    for (size_t i = 0; i < cmdUDS.size(); ++i)
        connect(cmdUDS[i], &QPushButton::clicked, this, [this, i] { cmdUDS_Click(static_cast<int>(i)); });
    for (size_t i = 0; i < cmdRating.size(); ++i)
        connect(cmdRating[i], &QPushButton::clicked, this, [this, i] { cmdRating_Click(static_cast<int>(i)); });
    connect(cboDailyRatings, &QComboBox::currentIndexChanged, this, [this](int) { cboDailyRatings_Click(); });

    // The list of strings is watched twice because its key presses arrive at the list itself and
    // its mouse events at the viewport.
    for (QObject* watched : std::initializer_list<QObject*>{lblColors, picRatingColor, txtQuestion, txtAnswer,
                                                           txtConfirmAnswer, lstUDS, lstUDS->viewport()})
        watched->installEventFilter(this);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == lblColors && type == QEvent::MouseButtonPress) {
        lblColors_MouseDown();
        return true;
    }
    if (watched == picRatingColor && type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Counts as a click only when the left button is released over the swatch, so dragging off
        // it before letting go cancels the click.
        if (mouse->button() == Qt::LeftButton && picRatingColor->rect().contains(mouse->position().toPoint())) {
            picRatingColor_Click();
            return true;
        }
    }
    const bool answerBox = watched == txtAnswer || watched == txtConfirmAnswer;
    // Any key counts as a change here, even an arrow key that leaves the text as it was. The event
    // is not consumed, so the box still handles the key afterwards.
    if ((watched == txtQuestion || answerBox) && type == QEvent::KeyPress) {
        freshen();
        MarkDirty();
        auto* key = static_cast<QKeyEvent*>(event);
        // The first key that edits a masked answer box starts both afresh.
        if (answerBox && answerMasked_) {
            const QString typed = key->text();
            // Only keys that alter text drop the mask. Typing "a" is printable and does; Tab and
            // Ctrl+C give control characters and do not. Paste and Cut need their own tests
            // because their shortcuts give no printable text either.
            const bool edits = (!typed.isEmpty() && typed.at(0).isPrint()) || key->key() == Qt::Key_Backspace ||
                               key->key() == Qt::Key_Delete || key->matches(QKeySequence::Paste) ||
                               key->matches(QKeySequence::Cut);
            if (edits) {
                answerMasked_ = false;
                // Set by hand because clear() emits no textEdited. Backspace then meets an empty
                // box and emits none either, so without this line the removal of the answer would
                // go unnoticed. A printable key goes on to the emptied box and becomes the first
                // letter of the new answer.
                answerTyped_ = true;
                txtAnswer->clear();
                txtConfirmAnswer->clear();
            }
        }
    }
    if (watched == lstUDS->viewport() && type == QEvent::MouseButtonDblClick) {
        lstUDS_DblClick();
        return true;
    }
    // Unlike the double click, the key is passed on after it is handled, so the list can still use
    // it for moving the selection.
    if (watched == lstUDS && type == QEvent::KeyPress) lstUDS_KeyDown(ui::vbKeyCode(static_cast<QKeyEvent*>(event)));
    return ui::Form::eventFilter(watched, event);
}

void frmOptions::Form_Load()
{
    ErrorSteps::Quietly([this] { modDeclarations::CenterForm(this); });
    ErrorSteps::Quietly([this] { FillCurrentValues(); });
    // Must follow the filling: the values standing in the controls now are those later changes are
    // compared with.
    MarkFilled();
    ui::setScreenPointer(ui::Pointer::Default);
}

// Opens the gate in MarkDirty. Signals raised while the dialog is filled before this point leave
// Apply disabled.
void frmOptions::Form_Activate() { activatedIs_ = true; }

void frmOptions::TabSwitchTo(int index)
{
    ErrorSteps::Quietly([&] {
        if (index >= 1 && index <= tbsOptions->TabCount()) tbsOptions->SelectTab(index);
    });
}

int frmOptions::CurrentTab() const { return tbsOptions->SelectedIndex(); }

void frmOptions::tbsOptions_Click()
{
    freshen();
    const int selected = tbsOptions->SelectedIndex();
    for (int i = 0; i < static_cast<int>(picOptions.size()); ++i) {
        ErrorSteps::Logged(
            "frmOptions.tbsOptions_Click",
            [&] {
                QWidget* panel = picOptions[static_cast<size_t>(i)];
                // The tab strip counts from 1 and the panels from 0: with tab 3 selected,
                // picOptions[2] moves to 210 and is enabled, and the other four go to -20000 and
                // are disabled.
                const bool shown = i == selected - 1;
                panel->move(ui::twips(shown ? kPanelLeft : kPanelAway), panel->y());
                panel->setEnabled(shown);
            },
            999);
    }
}

// Sets the flag and the button together. Change the state through this method and not through
// isDirty_, or Apply would no longer agree with it.
void frmOptions::IsDirty(bool dirty)
{
    isDirty_ = dirty;
    cmdApply->setEnabled(dirty);
}

void frmOptions::MarkDirty()
{
    if (activatedIs_) IsDirty(true);
}

void frmOptions::cmdOK_Click()
{
    freshen();
    // Two differing answers end the click before anything is saved, and the dialog stays open for
    // the user to correct them.
    if (!AnswerConfirmed()) return;
    SaveSettings(true);
}

void frmOptions::cmdApply_Click()
{
    freshen();
    if (!AnswerConfirmed()) return;
    // The changes stay marked when the save fails, so Apply remains enabled for another try.
    if (SaveSettings(false)) IsDirty(false);
}

void frmOptions::cmdCancel_Click()
{
    // Nothing has to be undone for the ticks and texts, as they reach the option objects only
    // through SaveSettings.
    freshen();
    ui::setScreenPointer(ui::Pointer::Hourglass);
    ErrorSteps::Quietly([this] { Unload(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmOptions::Form_QueryUnload(bool&, ui::UnloadMode mode)
{
    // The close box drops the changes as Cancel does.
    if (mode == ui::UnloadMode::User) ui::setScreenPointer(ui::Pointer::Default);
}

// Runs for a moved selection as well as for a tick, so walking through the list with the arrow
// keys is enough to enable Apply.
void frmOptions::lstProgram_Click()
{
    freshen();
    MarkDirty();
}

void frmOptions::chkUseLatch_Click()
{
    ErrorSteps::Quietly([this] {
        const bool on = chkUseLatch->isChecked();
        cboLatchDelay->setEnabled(on);
        chkLatchPassback->setEnabled(on);
    });
}

void frmOptions::chkPasswordOnStart_Click()
{
    ErrorSteps::Quietly([this] { cmdChangePassword->setEnabled(chkPasswordOnStart->isChecked()); });
}

// Switching the failsafe off greys the three boxes but keeps their texts, so ticking it again
// brings back what was there. The background is set along with the enabled state, since the
// palette colour given here would otherwise stay the same in both.
void frmOptions::chkUseFailsafe_Click()
{
    ErrorSteps::Quietly([this] {
        const bool on = chkUseFailsafe->isChecked();
        for (QLineEdit* box : {txtQuestion, txtAnswer, txtConfirmAnswer}) {
            box->setEnabled(on);
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, ui::oleColor(on ? ui::kSystemWindow : ui::kSystemButtonFace));
            box->setPalette(palette);
        }
    });
}
