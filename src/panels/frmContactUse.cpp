// The contact editor's uses: setting the mode, showing a contact, collecting
// the results, OK and Cancel, the link buttons and what the user's edits mark.
#include "panels/frmContact.h"

#include "platform/ui/PlainTip.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsInternet.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "editor/clsEditBot.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsContactsCollection.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/DateCombo.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TabStrip.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// ResetControlsForNew puts this text into the name box, and SaveToCollection treats it as no name
// at all.
const QString kPlaceholder = QStringLiteral("Person's Name");

void LatchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// The dialog filling its own controls: their change signals are not the user's.
class Filling {
public:
    // A depth is counted instead of a flag being set because fills nest. ResetControlsForNew
    // raises it to 1, each SetBoxText inside to 2 and back to 1, so the outer fill stays in force
    // until its own end.
    explicit Filling(int& depth) : depth_(depth) { ++depth_; }
    ~Filling() { --depth_; }
    // A copy would not raise the depth, yet its destructor would lower it, so copying is ruled
    // out.
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    int& depth_;
};

// A picker's date as the contact keeps it: Null when the picker is empty.
QVariant pickerValue(const ui::DateCombo& picker)
{
    return picker.IsEmpty() ? clsContact::Null() : QVariant(picker.Date());
}

// Shows a contact's date; Null (or a text naming no date) empties the picker.
void showDate(ui::DateCombo& picker, const QVariant& value)
{
    if (clsContact::IsNull(value)) {
        picker.Clear();
        return;
    }
    // A date with a time is cut down to its date.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        picker.SetDate(value.toDate());
        return;
    }
    const QString text = value.toString();
    // The ISO form is tried first, so a text such as 1990-05-04 is read as year, month, day before
    // the picker's own reading of texts comes in.
    if (const QDate iso = QDate::fromString(text, Qt::ISODate); iso.isValid()) {
        picker.SetDate(iso);
        return;
    }
    // A text the picker cannot read clears it, so that the date of a contact shown earlier does
    // not remain.
    if (!picker.SetText(text)) picker.Clear();
}

} // namespace

// The boxes are numbered 0 to 10: full name, address, home, business and mobile phone, fax, three
// e-mails, website and nickname. A box is either a plain text edit or a line edit; the static cast
// relies on there being no third kind.
QString frmContact::BoxText(int index) const
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(txtContact[index])) return plain->toPlainText();
    return static_cast<QLineEdit*>(txtContact[index])->text();
}

// QPlainTextEdit signals textChanged for changes made by code as well, so the fill is marked.
// UserEdited therefore does nothing here, and callers that fill boxes 6 to 9 must call
// UpdateLinkButton themselves.
void frmContact::SetBoxText(int index, const QString& text)
{
    Filling filling(filling_);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(txtContact[index])) plain->setPlainText(text);
    else static_cast<QLineEdit*>(txtContact[index])->setText(text);
}

void frmContact::ConnectBoxes()
{
    // Any change of a box's text by the user (typing, pasting, dropping,
    // deleting) marks the contact changed; the dialog's own fills do not.
    for (int i = 0; i <= 10; ++i) {
        // The two kinds need different signals: textEdited of a line edit comes from the user's
        // edits alone, while textChanged also comes from setPlainText and depends on the check of
        // filling_ in UserEdited.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(txtContact[i]))
            connect(plain, &QPlainTextEdit::textChanged, this, [this, i] { UserEdited(i); });
        else
            connect(static_cast<QLineEdit*>(txtContact[i]), &QLineEdit::textEdited, this, [this, i] { UserEdited(i); });
    }
    for (ui::DateCombo* picker : dtContact)
        connect(picker, &ui::DateCombo::Change, this, [this] {
            if (filling_ == 0) changed_ = true;
        });
    // Typing or clicking into the notes moves their selection.
    connect(rtfEdit, &ui::RichTextBox::SelChange, this, [this] {
        // Loading notes can move the selection too, so changes made during a fill are ignored here
        // as well.
        if (filling_ != 0) return;
        changed_ = true;
        ErrorSteps::Quietly([] { LatchFreshen(); });
    });
    connect(rtfEdit, &ui::RichTextBox::Change, this, [this] {
        if (filling_ == 0) changed_ = true;
    });
    for (int i = 0; i < 4; ++i) connect(cmdGo[i], &QPushButton::clicked, this, [this, i] { cmdGo_Click(i); });
}

// Leaves at once during a fill. Otherwise it marks the contact changed, latches, and brings the
// link button in line with the box.
void frmContact::UserEdited(int box)
{
    if (filling_ != 0) return;
    changed_ = true;
    ErrorSteps::Quietly([] { LatchFreshen(); });
    UpdateLinkButton(box);
}

void frmContact::UpdateLinkButton(int box)
{
    // Boxes 6 to 9 belong to buttons 0 to 3, so box 9, the website, drives button 3. Other boxes
    // have no button and are ignored, which lets callers pass whatever box they have.
    if (box < 6 || box > 9) return;
    cmdGo[box - 6]->setEnabled(!BoxText(box).isEmpty());
    // A disabled button sees no mouse: its tip follows the box as well.
    cmdGo_MouseMove(box - 6);
}

// Prepares the dialog for a new contact (1) or an existing one (2). Mode 1 also resets the
// controls. Mode 2 leaves the boxes alone, as CurrentContactObject fills them.
void frmContact::SetMode(int mode)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmContact.Mode(Let)", statement, 999);
    };
    mode_ = mode;
    confirmation_.Forget();
    if (mode == 1) {
        step([this] { SetCaption(QStringLiteral("New Contact")); });
        step([this] { ResetControlsForNew(); });
        step([this] { chkMultiple->setVisible(true); });
        step([this] { chkMultiple->setChecked(false); });
    } else if (mode == 2) {
        step([this] { chkMultiple->setVisible(false); });
        step([this] { SetCaption(QStringLiteral("Contact Properties")); });
    }
}

void frmContact::ResetControlsForNew()
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmContact.ResetControlsForNew", statement, 999);
    };
    // Covers the whole reset, so the date pickers and the notes do not mark the contact changed
    // either.
    Filling filling(filling_);
    step([this] { SetBoxText(0, kPlaceholder); });
    for (int i = 1; i <= 10; ++i) step([this, i] { SetBoxText(i, QString()); });
    // The fills above do not reach the buttons through UserEdited, so each one is updated here.
    for (int i = 0; i < 4; ++i) step([this, i] { UpdateLinkButton(i + 6); });
    // Both pickers start at today's date and not empty, so pickerValue returns that date until the
    // user changes or clears it.
    for (ui::DateCombo* picker : dtContact) step([picker] { picker->SetDate(os::Clock::now().date()); });
    step([this] { rtfEdit->SetSelProtected(false); });
    step([this] { rtfEdit->SetTextRTF(QString()); });
    step([this] {
        if (gUserOptions) rtfEdit->SetBackColor(static_cast<qint32>(gUserOptions->DefaultBackColor()));
    });
    step([this] { LoadCustomFields(QString(), false); });
    step([this] {
        if (ui::CommandBarTool* tool = abContactsEdit->FindTool(QStringLiteral("cboTextStyle")))
            tool->SetText(QStringLiteral("Normal"));
    });
    step([this] {
        if (editBot_) editBot_->UpdateNewTextStyle(QStringLiteral("Normal"));
    });
    ErrorSteps::Quietly([this] { txtContact[0]->setFocus(); });
    // Cleared after the fills. The snapshot in opened_ is taken last, so that it holds the
    // finished starting state with which Form_KeepTypedTextForEnd compares.
    changed_ = false;
    ErrorSteps::Quietly([this] { opened_ = ShownFields(); });
}

// Shows the contact in the controls and adds its values to results_. UpdateEdit later writes the
// user's edits into Item(1), so this contact has to be the first in the collection.
void frmContact::CurrentContactObject(const clsContact& contact)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmContact.CurrentContactObject(Let)", statement, 999);
    };
    Filling filling(filling_);
    // The order here is the box numbering; UpdateEdit, SaveToCollection and the labels in
    // ShownFields follow the same numbers and must change with it.
    const QString fields[] = {contact.FullName(),  contact.Address(), contact.PhoneHome(), contact.PhoneBusiness(),
                              contact.PhoneMobile(), contact.Fax(),   contact.Email1(),    contact.Email2(),
                              contact.Email3(),    contact.Website(), contact.NickName()};
    for (int i = 0; i <= 10; ++i)
        step([&, i] {
            SetBoxText(i, modDeclarations::TrimBlanks(fields[i]));
            UpdateLinkButton(i);
        });
    step([&] { showDate(*dtContact[0], contact.Birthday()); });
    step([&] { showDate(*dtContact[1], contact.Anniversary()); });
    step([&] { rtfEdit->SetTextRTF(contact.Description()); });
    step([&] { rtfEdit->SetBackColor(static_cast<qint32>(contact.BackColor())); });
    step([&] { LoadCustomFields(contact.CustomFields(), false); });
    step([&] {
        if (!results_) results_ = std::make_unique<clsContactsCollection>();
        // Add takes the fields nearly in reverse, with the anniversary before the birthday and the
        // e-mails from third to first. SaveToCollection passes them in the same order.
        results_->Add(contact.CustomFields(), contact.Description(), contact.Anniversary(), contact.Birthday(),
                      contact.Website(), contact.Email3(), contact.Email2(), contact.Email1(), contact.Fax(),
                      contact.PhoneMobile(), contact.PhoneBusiness(), contact.PhoneHome(), contact.Address(),
                      contact.FullName(), contact.NickName(), contact.BackColor(), contact.CleanText());
    });
    changed_ = false;
    ErrorSteps::Quietly([this] { opened_ = ShownFields(); });
}

// Takes a snapshot of what the controls show as labelled texts. One is kept in opened_ when the
// dialog is filled, and a later one is compared with it.
std::vector<EndRecovery::Field> frmContact::ShownFields() const
{
    // The position of a label is its box number. Form_KeepTypedTextForEnd looks up "Full Name" by
    // its text, so renaming it here means renaming it there.
    static const char* const labels[] = {"Full Name", "Address",  "Home Phone", "Business Phone",
                                         "Mobile Phone", "Fax",   "E-mail 1",   "E-mail 2",
                                         "E-mail 3",  "Website",  "Nickname"};
    std::vector<EndRecovery::Field> fields;
    for (int i = 0; i <= 10; ++i) fields.push_back({QString::fromLatin1(labels[i]), BoxText(i)});
    const auto date = [](const ui::DateCombo& picker) {
        // An empty picker gives an empty text, so clearing a date counts as a change.
        return picker.IsEmpty() ? QString() : os::shortDate(picker.Date());
    };
    fields.push_back({QStringLiteral("Birthday"), date(*dtContact[0])});
    fields.push_back({QStringLiteral("Anniversary"), date(*dtContact[1])});
    fields.push_back({QStringLiteral("Notes"), rtfEdit->TextRTF(), true});
    fields.push_back({QStringLiteral("Custom Fields"), GetCustomFields()});
    return fields;
}

// Keeps aside what was typed and not saved. It acts while the dialog is visible in mode 1 or 2 and
// when something differs from opened_.
void frmContact::Form_KeepTypedTextForEnd()
{
    if (!isVisible() || (mode_ != 1 && mode_ != 2)) return;
    const std::vector<EndRecovery::Field> now = ShownFields();
    const std::vector<EndRecovery::Field> changed = EndRecovery::Changed(opened_, now);
    if (changed.empty()) return;
    QString name;
    // The name is taken from the opened state, so an edited contact is named as it was before the
    // user typed over it.
    for (const EndRecovery::Field& field : opened_)
        if (field.label == QLatin1String("Full Name")) name = field.text;
    const QString what =
        mode_ == 2 ? confirmation_.WhyNotSaved(QStringLiteral("Your changes to the contact \"%1\"").arg(name), true)
                   : confirmation_.WhyNotSaved(QStringLiteral("The new contact you were typing"), false);
    EndRecovery::KeepAside(what, EndRecovery::AsTexts(QStringLiteral("Contacts"), changed));
    // Kept once: the same changes are not written aside again.
    opened_ = now;
}

// Adds a new contact from the controls to results_. It returns false when the name is empty or
// still the placeholder, and also when a step before the last assignment fails, as added is set
// after Add has returned.
bool frmContact::SaveToCollection()
{
    bool added = false;
    ErrorSteps::Logged(
        "frmContact.SaveToCollection",
        [&] {
            if (!results_) results_ = std::make_unique<clsContactsCollection>();
            const QString name = BoxText(0);
            if (name.isEmpty() || name == kPlaceholder) return;
            // The box numbers run from 9 down to 0 and then 10, matching the order of Add;
            // dtContact[1] is the anniversary and dtContact[0] the birthday.
            results_->Add(GetCustomFields(), rtfEdit->TextRTF(), pickerValue(*dtContact[1]), pickerValue(*dtContact[0]),
                          BoxText(9), BoxText(8), BoxText(7), BoxText(6), BoxText(5), BoxText(4), BoxText(3),
                          BoxText(2), BoxText(1), BoxText(0), BoxText(10), rtfEdit->BackColor(), rtfEdit->Text());
            added = true;
        },
        999);
    return added;
}

// Writes the controls into the first contact of results_, in place, so StoreEdit and
// ResultsCollectionGet find the new values in the collection. The fields are written in several
// steps, so a failure in one group does not hold back the others.
void frmContact::UpdateEdit()
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmContact.UpdateEdit", statement, 999);
    };
    clsContactsCollection::ContactPtr contact;
    step([&] {
        // Thrown inside the step so that a missing collection is logged like other errors. The
        // contact then stays null and the method ends at the check below.
        if (!results_) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
        contact = results_->Item(1);
    });
    if (!contact) return;
    step([&] {
        contact->FullName(BoxText(0));
        contact->Address(BoxText(1));
        contact->PhoneHome(BoxText(2));
        contact->PhoneBusiness(BoxText(3));
        contact->PhoneMobile(BoxText(4));
        contact->Fax(BoxText(5));
        contact->Email1(BoxText(6));
        contact->Email2(BoxText(7));
        contact->Email3(BoxText(8));
        contact->Website(BoxText(9));
        contact->NickName(BoxText(10));
    });
    step([&] { contact->Birthday(pickerValue(*dtContact[0])); });
    step([&] { contact->Anniversary(pickerValue(*dtContact[1])); });
    step([&] { contact->Description(rtfEdit->TextRTF()); });
    step([&] { contact->BackColor(rtfEdit->BackColor()); });
    step([&] { contact->CustomFields(GetCustomFields()); });
    step([&] { contact->CleanText(rtfEdit->Text()); });
    contact->IsDirty(true);
}

// Returns null when nothing was changed or the mode is neither 1 nor 2. In mode 2 the controls are
// written into the contact first. The form keeps ownership: the pointer ends with ResultsClear or
// when results_ is replaced.
clsContactsCollection* frmContact::ResultsCollectionGet()
{
    clsContactsCollection* results = nullptr;
    ErrorSteps::Logged(
        "frmContact.ResultsCollectionGet",
        [&] {
            if (!changed_) return;
            if (mode_ == 1) {
                results = results_.get();
            } else if (mode_ == 2) {
                UpdateEdit();
                results = results_.get();
            }
        },
        999);
    return results;
}

void frmContact::ResultsClear()
{
    results_.reset();
    changed_ = false;
}

// Passes the accepted new contacts to the storeAccepted_ callback. Without a callback it reports
// success and leaves them in results_, where ResultsCollectionGet can fetch them.
bool frmContact::StoreAccepted()
{
    if (!storeAccepted_ || !results_) return true;
    // A contact that was not stored leaves the collection too: the boxes
    // still hold it, and the next OK accepts it again.
    const std::unique_ptr<clsContactsCollection> accepted = std::move(results_);
    results_ = std::make_unique<clsContactsCollection>();
    bool stored = true;
    // The callback stands before the && so that it runs for each contact even after a failure. If
    // the first contact fails and the second succeeds, both are offered and the result is still
    // false; swapped, the second would be skipped.
    for (const clsContactsCollection::ContactPtr& contact : *accepted) stored = storeAccepted_(*contact) && stored;
    return stored;
}

// The counterpart for an existing contact. An unchanged one counts as stored without a call. When
// the callback refuses, changed_ stays true, so the next OK tries again.
bool frmContact::StoreEdit()
{
    if (!storeAccepted_ || !changed_) return true;
    UpdateEdit();
    if (!results_ || results_->Count() < 1) return true;
    if (!storeAccepted_(*results_->Item(1))) return false;
    // Stored: nothing of this use is left to hand back.
    changed_ = false;
    return true;
}

// Button 1 cancels and the other accepts. For a new contact, accepting collects it, stores it and
// then either hides the dialog or clears it for the next one; for an existing contact it stores
// the edit and hides.
void frmContact::cmdAction_Click(int index)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmContact.cmdAction_Click", statement, 999);
    };
    ui::setScreenPointer(ui::Pointer::Hourglass);
    step([] { LatchFreshen(); });
    bool accepted = true;
    // The next contact's name is typed at once.
    bool another = false;
    if (index == 1) {
        // Cancelling drops what a new contact's use has collected. In edit mode clearing changed_
        // is enough, as ResultsCollectionGet then returns null and the contact in results_ is
        // never updated from the controls.
        if (mode_ == 1) step([this] { results_ = std::make_unique<clsContactsCollection>(); });
        else changed_ = false;
        step([this] { Hide(); });
    } else if (mode_ == 1) {
        step([&] { accepted = SaveToCollection(); });
        bool stored = true;
        // Storing is tried just for an accepted contact. With the name missing, stored remains
        // true and the flow goes on to the message below.
        if (accepted) step([&] { stored = confirmation_.Run([this] { return StoreAccepted(); }); });
        if (!stored) {
            // Not stored (the user was told): the contact stays in the boxes.
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
        // With the box for several contacts checked, the dialog stays open and is reset for the
        // next one.
        if (accepted && chkMultiple->isChecked()) {
            step([this] { ResetControlsForNew(); });
            another = true;
        } else if (accepted) {
            step([this] { Hide(); });
            step([] { ui::DoEvents(); });
            step([this] { tabContacts->SelectTab(1); });
            // The contacts panel restores the pointer once it has stored
            // the new contacts.
            return;
        } else {
            ui::MsgBox(QStringLiteral("You need to type a name for this person before saving."), ui::vbExclamation,
                       QStringLiteral("Missing Information..."));
        }
    } else if (mode_ == 2) {
        bool stored = true;
        step([&] { stored = confirmation_.Run([this] { return StoreEdit(); }); });
        if (!stored) {
            // Not stored (the user was told): the change stays on screen.
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
        step([this] { Hide(); });
    }
    step([this] { tabContacts->SelectTab(1); });
    // After a missing name, or when another contact follows, the cursor goes to the name box. This
    // comes after the tab has been selected.
    if (!accepted || another) ErrorSteps::Quietly([this] { txtContact[0]->setFocus(); });
    step([] { ui::DoEvents(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

// Builds the address to open: buttons 0 to 2 give a mail address and button 3 a web address. An
// empty result means the text or the button number does not fit, and cmdGo_Click reports it.
QString frmContact::LinkLocation(int button, const QString& text)
{
    if (text.isEmpty() || button < 0 || button > 3) return QString();
    QString location;
    if (button == 3) {
        const bool hasScheme = text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                               text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
        location = hasScheme ? text : QStringLiteral("http://") + text;
        const QUrl url(location);
        const QString scheme = url.scheme().toLower();
        // Checked on the finished address: a text of just the scheme, with nothing behind it, has
        // no host and is turned down.
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return QString();
        return url.toString(QUrl::FullyEncoded);
    }
    // The address is encoded whole: what it holds cannot add headers or
    // other recipients to the mail.
    location = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(text, "@"));
    return QUrl(location).isValid() ? location : QString();
}

void frmContact::cmdGo_Click(int index)
{
    const QString source = QStringLiteral("frmContact.cmdGo_Click");
    ErrorSteps::Quietly([] { LatchFreshen(); });
    const QString text = BoxText(index + 6);
    // UpdateLinkButton disables the button of an empty box, so this is a second check; it beeps
    // and opens nothing.
    if (text.isEmpty()) {
        ui::Beep();
        return;
    }
    const QString location = LinkLocation(index, text);
    try {
        // Thrown inside the try so that an unusable text and a failed launch are reported the same
        // way by the handler below.
        if (location.isEmpty())
            throw NumberedError(5, QStringLiteral("Not a web or mail address: ") + text);
        clsInternet().LaunchInternet(location, QString());
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(11, source, QString(), false, ErrorInfo::from(e));
    }
}

// Writes the button's tip from the text now in its box. UpdateLinkButton calls it too, so the tip
// is renewed with each edit and not just when the mouse moves.
void frmContact::cmdGo_MouseMove(int index)
{
    ErrorSteps::Quietly([&] {
        const QString lead = index == 3 ? QStringLiteral("Navigate to...") : QStringLiteral("New Email to...");
        cmdGo[index]->setToolTip(ui::plainTip(lead + BoxText(index + 6)));
    });
}
