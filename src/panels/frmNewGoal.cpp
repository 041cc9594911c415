/*
 * Lets the user enter a new goal or change an existing one, and passes the result to the panel in
 * Goals. The setters put stored values into both fields_ and the controls, while Entered() reads
 * back what the controls hold now. Two records of change are kept: dirty_, raised by the controls'
 * events through UserChanged, decides whether OK updates an edited goal, and filled_, a snapshot
 * taken by MarkFilled, tells what to keep aside if the program ends. A save that fails leaves the
 * dialog open; otherwise HideAndClear empties it for the next use.
 */
#include "panels/frmNewGoal.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/SaveOutcome.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsText.h"
#include "editor/clsAutoCorrect.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/DateCombo.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/VbInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNew = QStringLiteral("NEW");
const QString kEdit = QStringLiteral("EDIT");
// The position plus one is the Status value: "Finished" at index 2 is status 3. Reordering the
// list would change the meaning of goals already stored.
const char* const kStatuses[] = {"Not Started", "Started", "Finished", "Cancelled"};
// Must match the length of kStatuses, since SetStatus uses it as the upper bound.
constexpr int kStatusCount = 4;

void LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// Code filling the controls: their change events are not the user's.
class Filling {
public:
    // A counter rather than a flag, so that nested fills work: the inner one ending takes the
    // depth from 2 to 1 and events stay ignored. The destructor also runs on an early return or an
    // exception.
    explicit Filling(int& depth) : depth_(depth) { ++depth_; }
    ~Filling() { --depth_; }

private:
    int& depth_;
};

} // namespace

frmNewGoal::frmNewGoal() : PanelDialog(QStringLiteral("frmNewGoal"))
{
    imgWizard = new QLabel(this);
    imgWizard->setObjectName(QStringLiteral("imgWizard"));
    lblSplit = new QFrame(this);
    lblSplit->setObjectName(QStringLiteral("lblSplit"));
    lblSplit->setFrameShape(QFrame::HLine);
    lblSplit->setFrameShadow(QFrame::Sunken);

    txtGoalName = new QLineEdit(this);
    txtGoalName->setObjectName(QStringLiteral("txtGoalName"));
    lblCaption = new QLabel(QStringLiteral("Ca&ption:"), this);
    lblCaption->setBuddy(txtGoalName);
    txtDescription = new ui::RichTextBox(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    // Text pasted or dropped in arrives without formatting.
    txtDescription->setAcceptRichText(false);
    lblDescription = new QLabel(QStringLiteral("&Description:"), this);
    lblDescription->setBuddy(txtDescription);
    cboDate = new ui::DateCombo(this);
    cboDate->setObjectName(QStringLiteral("cboDate"));
    cboStatus = new QComboBox(this);
    cboStatus->setObjectName(QStringLiteral("cboStatus"));
    lblStatus = new QLabel(QStringLiteral("Status:"), this);
    lblStatus->setBuddy(cboStatus);
    chkMultiple = new QCheckBox(QStringLiteral("Add Multiple Goals"), this);
    chkMultiple->setObjectName(QStringLiteral("chkMultiple"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    // Four columns: the name and description span columns 1 to 3, and the last row shares them
    // between the date, the status label and the status list.
    auto* fields = new QGridLayout;
    fields->addWidget(lblCaption, 0, 0);
    fields->addWidget(txtGoalName, 0, 1, 1, 3);
    fields->addWidget(lblDescription, 1, 0, Qt::AlignTop);
    fields->addWidget(txtDescription, 1, 1, 1, 3);
    fields->addWidget(cboDate, 2, 1);
    fields->addWidget(lblStatus, 2, 2, Qt::AlignRight);
    fields->addWidget(cboStatus, 2, 3);
    auto* top = new QHBoxLayout;
    top->addWidget(imgWizard, 0, Qt::AlignTop);
    top->addLayout(fields, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkMultiple);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblSplit);
    layout->addLayout(buttons);
    resize(440, 300);

    connect(cmdOK, &QPushButton::clicked, this, &frmNewGoal::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmNewGoal::cmdClose_Click);
    // Fires for fills by code as well as for typing; UserChanged tells the two apart by filling_
    // and Loading.
    connect(txtDescription, &ui::RichTextBox::Change, this, [this] {
        ErrorSteps::Quietly([] { LatchFreshen(); });
        UserChanged();
    });
    connect(txtDescription, &ui::RichTextBox::KeyUp, this, &frmNewGoal::txtDescription_KeyUp);
    connect(txtDescription, &ui::RichTextBox::GotFocus, this,
            [this] { ErrorSteps::Quietly([this] { modDeclarations::SelectAllText(txtDescription); }); });
    connect(cboDate, &ui::DateCombo::Change, this, [this] {
        ErrorSteps::Quietly([] { LatchFreshen(); });
        UserChanged();
    });
    // A name or status the user changes counts as a change of the goal too.
    connect(txtGoalName, &QLineEdit::textEdited, this, [this] { UserChanged(); });
    // This signal comes only from the user's choice, not from setCurrentIndex. It also comes when
    // the same entry is chosen again, which then counts as a change.
    connect(cboStatus, &QComboBox::activated, this, [this] {
        ErrorSteps::Quietly([] { LatchFreshen(); });
        UserChanged();
    });
    connect(chkMultiple, &QCheckBox::clicked, this, [] { ErrorSteps::Quietly([] { LatchFreshen(); }); });

    // Mouse moves over the dialog and keys in the name box count as activity;
    // the name box selects its text when it gets the focus.
    for (QWidget* watched : std::initializer_list<QWidget*>{this, imgWizard, lblCaption, lblDescription, lblStatus,
                                                            txtGoalName, cmdOK, cmdClose, chkMultiple, txtDescription,
                                                            cboDate}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
}

void frmNewGoal::SetGoalDueDate(const QDate& date)
{
    fields_.GoalDueDate = date;
    // Declared before the control is touched, so that the change event raised by SetDate finds
    // filling_ above zero and dirty_ stays as it was.
    Filling filling(filling_);
    ErrorSteps::Quietly([&] { cboDate->SetDate(date); });
    MarkFilled();
}

void frmNewGoal::SetGoalDescription(const QString& text)
{
    fields_.GoalDescription = text;
    Filling filling(filling_);
    ErrorSteps::Quietly([&] { txtDescription->SetText(text); });
    MarkFilled();
}

void frmNewGoal::SetStatus(qint16 status)
{
    fields_.Status = status;
    // A value outside 1 to 4 is remembered but has no entry to show. After SetStatus(7), Status()
    // returns 7, while the list, and with it Entered(), keeps the earlier choice.
    if (status < 1 || status > kStatusCount) return;
    {
        Filling filling(filling_);
        ErrorSteps::Quietly([&] { cboStatus->setCurrentIndex(status - 1); });
    }
    MarkFilled();
}

void frmNewGoal::SetGoalName(const QString& name)
{
    fields_.GoalName = name;
    Filling filling(filling_);
    ErrorSteps::Quietly([&] { txtGoalName->setText(name); });
    MarkFilled();
}

void frmNewGoal::SetMode(const QString& mode)
{
    mode_ = mode;
    // The outcome of the previous use's OK must not be given as the reason why this use's text was
    // not saved.
    confirmation_.Forget();
    Filling filling(filling_);
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmNewGoal.Mode(Let)", statement, 999);
    };
    // Anything other than "EDIT" is treated as a new goal. Date and status get their starting
    // values here, so values set before this call are overwritten in the controls; name and
    // description are left alone, having been emptied by HideAndClear.
    if (mode != kEdit) {
        step([this] { SetCaption(QStringLiteral("New Goal")); });
        step([this] { chkMultiple->setChecked(false); });
        step([this] { chkMultiple->setVisible(true); });
        step([this] { cboDate->SetDate(os::Clock::now().date()); });
        step([this] { cboStatus->setCurrentIndex(0); });
    } else {
        step([this] { chkMultiple->setVisible(false); });
        step([this] { SetCaption(QStringLiteral("Goal Properties")); });
    }
    // Each use of the dialog starts unchanged.
    dirty_ = false;
    MarkFilled();
}

std::vector<EndRecovery::Field> frmNewGoal::ShownFields() const
{
    // A missing due date becomes empty text, so that going from no date to a date shows up as a
    // difference when the fields are compared.
    const QDate due = cboDate->Date();
    return {{QStringLiteral("Goal Name"), txtGoalName->text()},
            {QStringLiteral("Description"), txtDescription->Text()},
            {QStringLiteral("Date Due"), due.isValid() ? os::shortDate(due) : QString()},
            {QStringLiteral("Status"), cboStatus->currentText()}};
}

void frmNewGoal::MarkFilled()
{
    // Has to run after the controls have their new contents. Taken earlier, the snapshot would
    // make Form_KeepTypedTextForEnd mistake the code's own filling for the user's typing.
    ErrorSteps::Quietly([this] { filled_ = ShownFields(); });
}

void frmNewGoal::Form_KeepTypedTextForEnd()
{
    // A hidden dialog is not in use, so it has nothing to keep.
    if (!isVisible()) return;
    const std::vector<EndRecovery::Field> now = ShownFields();
    const std::vector<EndRecovery::Field> changed = EndRecovery::Changed(filled_, now);
    if (changed.empty()) return;
    // An edited goal is named by its stored name, not by the box, so the user recognises it even
    // when the name is what was being changed.
    const QString what =
        mode_ == kEdit
            ? confirmation_.WhyNotSaved(QStringLiteral("Your changes to the goal \"%1\"").arg(fields_.GoalName), true)
            : confirmation_.WhyNotSaved(QStringLiteral("The new goal you were typing"), false);
    EndRecovery::KeepAside(what, EndRecovery::AsTexts(QStringLiteral("Goals"), changed));
    // Kept once.
    filled_ = now;
}

void frmNewGoal::SetFields(const GoalFields& goal)
{
    SetGoalName(goal.GoalName);
    SetGoalDueDate(goal.GoalDueDate);
    SetGoalDescription(goal.GoalDescription);
    SetEntryID(goal.EntryID);
    SetStatus(goal.Status);
}

GoalFields frmNewGoal::Entered() const
{
    GoalFields goal;
    // The ID is not on screen, so it comes from the stored values; UpdateGoal needs it to find the
    // goal.
    goal.EntryID = fields_.EntryID;
    goal.GoalName = txtGoalName->text();
    goal.GoalDescription = txtDescription->Text();
    goal.GoalDueDate = cboDate->Date();
    // The reverse of SetStatus: index 0 gives status 1. With nothing chosen the index is -1 and
    // the status comes out as 0.
    goal.Status = static_cast<qint16>(cboStatus->currentIndex() + 1);
    return goal;
}

void frmNewGoal::UserChanged()
{
    // Either guard is enough to ignore an event: filling_ covers a single fill, Loading a longer
    // stretch until the dialog is activated.
    if (filling_ == 0 && !Loading) dirty_ = true;
}

void frmNewGoal::FillStatusList()
{
    // Rebuilding the list selects its first entry, so a status set before the form is loaded is no
    // longer shown afterwards. Load the form first, then call SetStatus or SetFields.
    Filling filling(filling_);
    cboStatus->clear();
    for (const char* status : kStatuses) cboStatus->addItem(QString::fromLatin1(status));
    cboStatus->setCurrentIndex(0);
}

void frmNewGoal::Form_Load()
{
    ErrorSteps::Quietly([this] { FillStatusList(); });
    ErrorSteps::Quietly([this] { CenterForm(); });
}

void frmNewGoal::Form_Activate()
{
    // From here on, changes in the controls are the user's.
    Loading = false;
    ErrorSteps::Quietly([this] { txtGoalName->setFocus(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmNewGoal::HideAndClear()
{
    ErrorSteps::Quietly([this] {
        // Hidden first, so that the user does not see the boxes being emptied.
        Hide();
        Loading = true;
        {
            Filling filling(filling_);
            txtGoalName->clear();
            txtDescription->SetText(QString());
        }
        // The emptied boxes become the new starting point. dirty_ and fields_ keep their values
        // until SetMode and the setters begin the next use.
        MarkFilled();
        Loading = false;
        ui::setScreenPointer(ui::Pointer::Default);
    });
}

void frmNewGoal::cmdClose_Click()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    ErrorSteps::Quietly([] { LatchFreshen(); });
    // Whatever was typed is dropped without a question and without calling Goals.
    HideAndClear();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmNewGoal::cmdOK_Click()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    ErrorSteps::Quietly([] { LatchFreshen(); });
    // A goal that was not stored stays in the dialog, and the user is told why.
    const SaveOutcome::Report report{4, QStringLiteral("New Goal Add"),
                                     QStringLiteral("There was an error adding the goal to the database: ")};
    // Runs a save and returns true when the dialog has to stay open. The pointer is put back only
    // in that case, because the callers then return at once; otherwise cmdOK_Click goes on and
    // resets it later.
    const auto stays = [&](const std::function<StoredRow::Saved()>& save) {
        if (confirmation_.Run([&] { return SaveOutcome::Closes(report, save); })) return false;
        ui::setScreenPointer(ui::Pointer::Default);
        return true;
    };
    if (mode_ != kEdit) {
        // An empty name or description: the user is sent back to it.
        if (txtGoalName->text().isEmpty() || txtDescription->Text().isEmpty()) {
            ui::Beep();
            ErrorSteps::Quietly([this] {
                // The name is looked at first: with both boxes empty the focus goes to the name.
                if (txtGoalName->text().isEmpty())
                    txtGoalName->setFocus();
                else
                    txtDescription->setFocus();
            });
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
        if (stays([this] {
                // AddGoal has no return value and reports failure by throwing, so getting past
                // this call means the goal was written.
                AddNewGoal();
                return StoredRow::Saved::Written;
            }))
            return;
        if (chkMultiple->isChecked()) {
            // Ready for the next goal of the series.
            {
                // The guard covers just these resets, which bring back the starting values of a
                // new goal: empty texts, today's date and "Not Started".
                Filling filling(filling_);
                txtGoalName->clear();
                txtDescription->SetText(QString());
                cboDate->SetDate(os::Clock::now().date());
                cboStatus->setCurrentIndex(0);
            }
            MarkFilled();
            ErrorSteps::Quietly([this] { txtGoalName->setFocus(); });
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
    } else if (dirty_ && stays([this] {
                   // Without a panel there is nowhere to write, so this is raised as an error
                   // inside the save and handled like any other failed one.
                   if (!Goals) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
                   return Goals->UpdateGoal(Entered());
               })) {
        // dirty_ is still set, so pressing OK again repeats the update.
        return;
    }
    // Reached after a single new goal was stored, after a stored edit, and after an edit in which
    // nothing was changed, for which UpdateGoal is not called.
    HideAndClear();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmNewGoal::AddNewGoal()
{
    if (!Goals) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    // Trimming works on a copy. If AddGoal throws, the boxes still hold the text exactly as it was
    // typed.
    GoalFields goal = Entered();
    goal.GoalName = modDeclarations::TrimBlanks(goal.GoalName);
    goal.GoalDescription = modDeclarations::TrimBlanks(goal.GoalDescription);
    Goals->AddGoal(goal);
}

void frmNewGoal::txtDescription_KeyUp(int& keyCode, int shift)
{
    ErrorSteps::Quietly([&] {
        LatchFreshen();
        // On the release of the space bar the finished word and the space are already in the box,
        // so the correction can work on the whole word.
        if (keyCode == ui::vbKeySpace && gAutoCorrect) gAutoCorrect->DoKeyUp(txtDescription, keyCode, shift);
    });
}

void frmNewGoal::CloseBoxClicked()
{
    // Hides without unloading, so Goals stays set.
    HideAndClear();
}

// The form does not own the panel: the pointer is dropped, not deleted. A save attempted after
// this raises the error in AddNewGoal or cmdOK_Click.
void frmNewGoal::Form_Unload(bool&) { Goals = nullptr; }

bool frmNewGoal::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        LatchFreshen();
        break;
    case QEvent::KeyPress:
        // Only the name box needs this, since the description reports its own typing through the
        // Change and KeyUp handlers.
        if (watched == txtGoalName) LatchFreshen();
        break;
    case QEvent::FocusIn:
        if (watched == txtGoalName) {
            LatchFreshen();
            ErrorSteps::Quietly([this] { modDeclarations::SelectAllText(txtGoalName); });
        }
        break;
    default:
        break;
    }
    // The events handled above are only observed; they still go on to the base class, so that the
    // controls work as usual.
    return ui::Form::eventFilter(watched, event);
}
