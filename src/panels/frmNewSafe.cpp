#include "panels/frmNewSafe.h"

#include "accounts/SafeKey.h"
#include "core/EndRecovery.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/NoticeForNextLogin.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "editor/clsAutoCorrect.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsHoardbox.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TextFields.h"
#include "platform/ui/VbInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

void LatchFreshen() { ErrorSteps::Quietly([] { frmContainer::LatchFreshenIfLoaded(); }); }

void logged(const char* source, const std::function<void()>& statement)
{
    ErrorSteps::Logged(QString::fromLatin1(source), statement, 999);
}

} // namespace

const QStringList& frmNewSafe::SafePresetKinds()
{
    static const QStringList kinds = {
        QStringLiteral("ATM Password"),
        QStringLiteral("Network Login"),
        QStringLiteral("BIOS Password"),
        QStringLiteral("Web Shop Password"),
        QStringLiteral("Luggage Combination"),
        QStringLiteral("ISP Login"),
        QStringLiteral("Online Service Login"),
        QStringLiteral("Home Security System Password"),
        QStringLiteral("Voice Mail Password"),
        QStringLiteral("Travel Site Login"),
        QStringLiteral("Car-door Keycode"),
        QStringLiteral("Second Web Shop Login"),
        QStringLiteral("Padlock Combination"),
        QStringLiteral("Home Finance Password"),
        QStringLiteral("Budget Planner Password"),
        QStringLiteral("Web Portal Login"),
        QStringLiteral("Second Web Portal Login"),
        QStringLiteral("Second Online Service Login"),
        QStringLiteral("Second Travel Site Login"),
        QStringLiteral("Third Travel Site Login"),
    };
    return kinds;
}

frmNewSafe::frmNewSafe() : PanelDialog(QStringLiteral("frmNewSafe"))
{
    imgWizard = new QLabel(this);
    imgWizard->setObjectName(QStringLiteral("imgWizard"));
    imgWizard->setPixmap(QApplication::style() ? QApplication::style()->standardPixmap(QStyle::SP_DialogSaveButton)
                                               : QPixmap());
    cboWhat = new QComboBox(this);
    cboWhat->setObjectName(QStringLiteral("cboWhat"));
    // The name typed is the name taken: "B" is not made "BIOS Password".
    ui::makeTypedIn(*cboWhat);
    lblName = new QLabel(QStringLiteral("Name:"), this);
    lblName->setBuddy(cboWhat);
    txtData = new ui::RichTextBox(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    // The details are plain text: no formatting, and no word is ever
    // replaced behind the user's back.
    txtData->setAcceptRichText(false);
    // What is copied of them is a secret, and leaves the clipboard at the lock.
    txtData->SetSecret(true);
    lblDetails = new QLabel(QStringLiteral("Details:"), this);
    lblDetails->setBuddy(txtData);
    lblSplit = new QFrame(this);
    lblSplit->setObjectName(QStringLiteral("lblSplit"));
    lblSplit->setFrameShape(QFrame::HLine);
    lblSplit->setFrameShadow(QFrame::Sunken);
    chkMultiple = new QCheckBox(QStringLiteral("Record Multiple Hoardbox Entries..."), this);
    chkMultiple->setObjectName(QStringLiteral("chkMultiple"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* fields = new QVBoxLayout;
    fields->addWidget(lblName);
    fields->addWidget(cboWhat);
    fields->addWidget(lblDetails);
    fields->addWidget(txtData, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(imgWizard, 0, Qt::AlignTop);
    top->addLayout(fields, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkMultiple);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(lblSplit);
    layout->addLayout(buttons);
    resize(458, 347);

    connect(cmdOK, &QPushButton::clicked, this, &frmNewSafe::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNewSafe::cmdCancel_Click);
    connect(cboWhat, &QComboBox::editTextChanged, this, [this] {
        LatchFreshen();
        UserChanged();
    });
    connect(cboWhat, &QComboBox::activated, this, [this] {
        LatchFreshen();
        UserChanged();
    });
    connect(txtData, &ui::RichTextBox::KeyDown, this, [this](int&, int) { UserChanged(); });
    connect(txtData, &ui::RichTextBox::KeyUp, this, [this](int& keyCode, int shift) {
        LatchFreshen();
        if (keyCode == ui::vbKeySpace && gAutoCorrect) gAutoCorrect->DoKeyUp(txtData, keyCode, shift);
    });
    connect(txtData, &ui::RichTextBox::GotFocus, this,
            [this] { ErrorSteps::Quietly([this] { modDeclarations::SelectAllText(txtData); }); });
    connect(chkMultiple, &QCheckBox::clicked, this, [] { LatchFreshen(); });

    for (QWidget* watched : std::initializer_list<QWidget*>{this, imgWizard, lblName, lblDetails, lblSplit, cmdOK,
                                                            cmdCancel, chkMultiple, txtData}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
}

void frmNewSafe::UserChanged()
{
    if (!filling_) changed_ = true;
}

void frmNewSafe::FillCombos()
{
    filling_ = true;
    logged("frmNewSafe.FillCombos", [this] {
        cboWhat->clear();
        cboWhat->addItems(SafePresetKinds());
        cboWhat->setEditText(QString());
    });
    filling_ = false;
}

void frmNewSafe::SetMode(int mode)
{
    filling_ = true;
    const char* source = "frmNewSafe.Mode(Let)";
    if (mode == ModeAdd) {
        logged(source, [this] { SetCaption(QStringLiteral("Add to the Hoardbox...")); });
        logged(source, [this] { chkMultiple->setVisible(true); });
    } else if (mode == ModeEdit) {
        logged(source, [this] { SetCaption(QStringLiteral("Edit data in the Hoardbox...")); });
        logged(source, [this] { chkMultiple->setVisible(false); });
        logged(source, [this] { cboWhat->setEditText(What); });
        logged(source, [this] { txtData->SetText(Data); });
    }
    filling_ = false;
    changed_ = false;
    mode_ = mode;
    confirmation_.Forget();
    MarkFilled();
}

namespace {

QByteArray digest(const QString& details)
{
    return QCryptographicHash::hash(details.toUtf8(), QCryptographicHash::Sha256);
}

// What the user reads of details kept sealed: where they are, they cannot
// be read, and nothing in the program opens them from there.
const QString kSealedDetailsTold =
    QStringLiteral(" The details you typed are in the file below only sealed, as the Hoardbox stores them, so that "
                   "nobody can read them there; Quillory cannot open them from the file either. To keep them, type "
                   "them again in the entry.");
// The same, told at the unlock that gives the entry back: the details never
// left their seal, and are in the entry again.
const QString kSealedDetailsGivenBack =
    QStringLiteral(" The details you typed were kept only sealed, as the Hoardbox stores them, so that nobody could "
                   "read them while Quillory was locked. The entry is open again with what you typed in it, not yet "
                   "saved: choose OK to keep it, or Cancel.");

// Whether the lock is closing the windows now (rather than the program's end).
bool lockUnderWay()
{
    const frmContainer* main = ui::loadedInstance<frmContainer>();
    return main && main->Locking;
}

} // namespace

void frmNewSafe::MarkFilled()
{
    filledWhat_ = cboWhat->currentText();
    filledDetails_ = digest(txtData->Text());
}

void frmNewSafe::Form_KeepTypedTextForEnd()
{
    if (!isVisible() || (mode_ != ModeAdd && mode_ != ModeEdit)) return;
    const QString what = cboWhat->currentText();
    QString details = txtData->Text();
    std::vector<UnsavedText> texts;
    const QString panel = QStringLiteral("Hoardbox");
    if (what != filledWhat_) texts.push_back({panel, QStringLiteral("Entry"), what, UnsavedText::Kind::Plain});
    QString lost;
    std::optional<db::Value> sealed;
    if (digest(details) != filledDetails_) {
        // Never in the clear: sealed under the account's key, as the entry
        // would have been stored.
        try {
            if (!gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
            sealed = SafeKey::Seal(static_cast<qint32>(gUserOptions->UserID()), details);
            texts.push_back({panel, QStringLiteral("Details (sealed as stored)"), sealed->asText(),
                             UnsavedText::Kind::Plain});
        } catch (const std::exception& e) {
            if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("frmNewSafe.Form_KeepTypedTextForEnd"), QString(), true);
            lost = QStringLiteral(" The details could not be sealed, so they were not kept.");
        }
    }
    SafeKey::WipeText(details);
    if (texts.empty() && lost.isEmpty()) return;
    // At the lock the panel keeps the entry, the details still sealed, for
    // the unlock to give back; an end of the program leaves them only in
    // the file.
    const bool givenBack = sealed && lockUnderWay() && SafePanel &&
                           SafePanel->KeepForTheUnlock(mode_, what, *sealed, ui::FocusPlace::In(*this));
    const QString name = mode_ == ModeEdit ? QStringLiteral("Your changes to the Hoardbox entry \"%1\"").arg(What)
                                           : QStringLiteral("The new Hoardbox entry you were typing");
    // Sealed, the details are kept but cannot be read back from the file:
    // the user is told so, and what to do, rather than that they are to be
    // found there. The unlock that gives the entry back says so instead; a
    // program ended while locked never gives it back.
    const QString why = confirmation_.WhyNotSaved(name, mode_ == ModeEdit) + lost;
    if (texts.empty()) {
        NoticeForNextLogin::KeepForLoggedInAccount(why);
    } else {
        EndRecovery::KeepAside(why + (sealed ? kSealedDetailsTold : QString()), std::move(texts), nullptr,
                               givenBack ? why + kSealedDetailsGivenBack : QString());
    }
    // Kept once.
    MarkFilled();
}

void frmNewSafe::TypedBack(const QString& what, const QString& details, const ui::FocusPlace& focus)
{
    filling_ = true;
    ErrorSteps::Quietly([&] { cboWhat->setEditText(what); });
    ErrorSteps::Quietly([&] { txtData->SetText(details); });
    filling_ = false;
    // Shown next, the dialog gives the focus to its first box otherwise:
    // the next keys would put the details in the name, stored in the clear.
    ErrorSteps::Quietly([&] { focus.GiveBack(*this); });
    // Measured from the mode's boxes: still the user's change, not saved.
    changed_ = true;
}

void frmNewSafe::Form_Load()
{
    ErrorSteps::Quietly([this] { CenterForm(); });
    FillCombos();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmNewSafe::Form_Activate() { ui::setScreenPointer(ui::Pointer::Default); }

void frmNewSafe::ClearBoxes()
{
    filling_ = true;
    ErrorSteps::Quietly([this] { txtData->SetText(QString()); });
    ErrorSteps::Quietly([this] { cboWhat->setEditText(QString()); });
    filling_ = false;
    MarkFilled();
}

void frmNewSafe::CloseDialog()
{
    ErrorSteps::Quietly([this] { Hide(); });
    ClearBoxes();
    // What the dialog held leaves with it.
    What.clear();
    Data.clear();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmNewSafe::cmdOK_Click()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    LatchFreshen();
    const char* source = "frmNewSafe.cmdOk_Click";
    bool stay = false;
    logged(source, [&] {
        if (cboWhat->currentText().isEmpty()) {
            ui::Beep();
            cboWhat->setEditText(QString());
            ErrorSteps::Quietly([this] { cboWhat->setFocus(); });
            stay = true;
            return;
        }
        if (txtData->Text().isEmpty()) {
            ui::Beep();
            ErrorSteps::Quietly([this] { txtData->setFocus(); });
            stay = true;
            return;
        }
        if (!SafePanel) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
        if (mode_ == ModeAdd) {
            // An entry that was not stored stays in the dialog.
            if (!confirmation_.Run([this] { return SafePanel->AddSafe(cboWhat->currentText(), txtData->Text()); }))
                stay = true;
        } else if (mode_ == ModeEdit && changed_) {
            changed_ = false;
            // A change that was not stored stays in the dialog.
            if (!confirmation_.Run([this] { return SafePanel->EditSafe(cboWhat->currentText(), txtData->Text()); })) {
                changed_ = true;
                stay = true;
            }
        }
    });
    if (!stay) {
        if (mode_ == ModeAdd && chkMultiple->isChecked()) {
            ClearBoxes();
            ErrorSteps::Quietly([this] { cboWhat->setFocus(); });
        } else {
            CloseDialog();
        }
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmNewSafe::cmdCancel_Click()
{
    LatchFreshen();
    ui::setScreenPointer(ui::Pointer::Hourglass);
    CloseDialog();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmNewSafe::CloseBoxClicked()
{
    CloseDialog();
}

void frmNewSafe::Form_Unload(bool&) { SafePanel = nullptr; }

bool frmNewSafe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) LatchFreshen();
    return ui::Form::eventFilter(watched, event);
}
