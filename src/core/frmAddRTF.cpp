/*
 * Collects short texts from a rich text box and hands them back as plain strings through
 * Results(). Mode prepares the window; each click on OK goes through SaveData, which starts or
 * extends results_, and the window then hides or, for several entries, empties the box for the
 * next one. If the program ends or the idle lock closes the window first, Form_KeepTypedTextForEnd
 * passes the unstored texts to EndRecovery and clears results_, so they are not stored twice. It
 * does so only after KeptAs has named a panel.
 */
#include "core/frmAddRTF.h"

#include "core/EndRecovery.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "editor/TextStyleSteps.h"
#include "editor/clsAutoCorrect.h"
#include "editor/clsTextStyles.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// Typing and clicking here is activity: the idle lock waits longer.
void freshenLock()
{
    if (frmContainer* main = ui::loadedInstance<frmContainer>()) main->LatchFreshen();
}

void report(long code, const char* source, const std::exception& e)
{
    if (gErrors) gErrors->ErrorRaise(code, QString::fromLatin1(source), QString(), true, ErrorInfo::from(e));
}

} // namespace

frmAddRTF::frmAddRTF() : ui::Form(QStringLiteral("frmAddRTF"))
{
    setWindowTitle(QStringLiteral("Add..."));
    setFixedSize(ui::twips(6000), ui::twipsY(2880));
    rtfEdit = new ui::RichTextBox(this);
    rtfEdit->setGeometry(ui::twips(120), ui::twipsY(120), ui::twips(4440), ui::twipsY(2160));
    chkAddMultiple = new QCheckBox(QStringLiteral("Add Multiple Entries (Keeps Window Open)"), this);
    chkAddMultiple->setGeometry(ui::twips(120), ui::twipsY(2400), ui::twips(4440), ui::twipsY(300));
    cmdEdit[0] = new QPushButton(QStringLiteral("&OK"), this);
    cmdEdit[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdEdit[0]->setGeometry(ui::twips(4680), ui::twipsY(120), ui::twips(1200), ui::twipsY(375));
    cmdEdit[1]->setGeometry(ui::twips(4680), ui::twipsY(570), ui::twips(1200), ui::twipsY(375));
    SetCancelButton(cmdEdit[1]);
    for (int i = 0; i < 2; ++i)
        connect(cmdEdit[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdEdit_Click(i); });
    connect(chkAddMultiple, &QCheckBox::clicked, this, [this] {
        freshenLock();
        rtfEdit->setFocus();
    });
    connect(rtfEdit, &ui::RichTextBox::KeyUp, this, [this](int& keyCode, int shift) {
        freshenLock();
        // Auto-correct runs when the space bar is released, so a last word followed directly by OK
        // is not passed to it here.
        if (keyCode == ui::vbKeySpace && gAutoCorrect) gAutoCorrect->DoKeyUp(rtfEdit, keyCode, shift);
    });
}

void frmAddRTF::Form_Load()
{
    modDeclarations::CenterForm(this);
    UpdateToNormalStyle();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmAddRTF::showEvent(QShowEvent* event)
{
    ui::Form::showEvent(event);
    rtfEdit->setFocus();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmAddRTF::Mode(long mode)
{
    Load();
    // Modes 1 and 3 start with an empty box, while mode 2 leaves the text alone for the caller.
    // The check box is cleared in every mode, because cmdEdit_Click reads it even when it is
    // hidden: a leftover tick would keep the window open in modes 2 and 3.
    const bool adding = mode == 1 || mode == 3;
    SetCaption(adding ? QStringLiteral("Add...") : QStringLiteral("Edit..."));
    chkAddMultiple->setChecked(false);
    chkAddMultiple->setVisible(mode == 1);
    if (adding) rtfEdit->SetText(QString());
}

void frmAddRTF::KeptAs(const QString& panel, const QString& what, const QString& original)
{
    keptPanel_ = panel;
    keptWhat_ = what;
    original_ = original;
}

void frmAddRTF::Form_KeepTypedTextForEnd()
{
    // Once the window is hidden, its confirmed entries are left to the caller, so nothing is kept
    // aside.
    if (!isVisible() || keptPanel_.isEmpty()) return;
    // Entries confirmed with "Add Multiple Entries" are stored only once the
    // prompt has closed, and the text in the box is not confirmed yet: an
    // end (or the idle lock) that closes the prompt keeps them all aside,
    // and the prompt then gives nothing to store.
    QStringList confirmed;
    // With original_ empty, results_ holding "A", "" and "B", and "C" in the box, the texts kept
    // are A, B and C.
    if (results_)
        for (const QString& entry : *results_)
            if (!entry.isEmpty() && entry != original_) confirmed << entry;
    QString typed;
    ErrorSteps::Quietly([&] { typed = rtfEdit->Text(); });
    const bool typedKept = !typed.isEmpty() && typed != original_;
    if (confirmed.isEmpty() && !typedKept) return;
    std::vector<UnsavedText> texts;
    // The box's plain text, as it is stored.
    for (const QString& entry : confirmed) texts.push_back({keptPanel_, QString(), entry, UnsavedText::Kind::Plain});
    if (typedKept) texts.push_back({keptPanel_, QString(), typed, UnsavedText::Kind::Plain});
    const QString what =
        confirmed.isEmpty()
            ? keptWhat_ + QStringLiteral(" had not been confirmed with OK, so it was not saved.")
            : keptWhat_ + QStringLiteral(" and those typed after it were not saved: the window closed before they "
                                         "were stored.");
    // Comes before the reset below: if this throws, results_ still holds the confirmed entries.
    EndRecovery::KeepAside(what, std::move(texts));
    // Kept once, and not stored as well.
    results_.reset();
    // With the original text back in the box, a second call finds nothing changed and returns
    // early.
    ErrorSteps::Quietly([this] { rtfEdit->SetText(original_); });
}

void frmAddRTF::UpdateToNormalStyle()
{
    try {
        std::shared_ptr<clsTextStyle> normal;
        if (gTextStyles) normal = gTextStyles->Item(QStringLiteral("Normal"));
        // The catch below takes this too: the failure is reported silently and the dialog goes on
        // without the style.
        if (!normal) throw NumberedError(91, QStringLiteral("The text style \"Normal\" is not loaded."));
        // The first step that fails ends the set-up.
        TextStyleSteps::Apply(*rtfEdit, *normal,
                              {.run = [](const std::function<void()>& step) { step(); }, .backColor = true});
    } catch (const std::exception& e) {
        report(999, "frmAddRTF.UpdateToNormalStyle", e);
    }
}

void frmAddRTF::SaveData(bool cancel)
{
    try {
        const QString text = rtfEdit->Text();
        // The first call creates the list: OK with "Good" gives one entry "Good", Cancel gives one
        // empty entry, so Results() has a value in both cases.
        if (!results_) {
            results_ = QStringList{cancel ? QString(QLatin1String("")) : text};
            return;
        }
        results_->append(text);
    } catch (const std::exception& e) {
        report(8, "frmAddRTF.SaveData", e);
    }
}

void frmAddRTF::cmdEdit_Click(int index)
{
    freshenLock();
    if (index == 1) {
        SaveData(true);
        Hide();
        return;
    }
    // Stored before hiding, so Results() already has the entry once the window is gone from view.
    SaveData(false);
    if (!chkAddMultiple->isChecked()) {
        Hide();
    } else {
        // Emptied so that a confirmed entry is not also taken as unconfirmed typing by
        // Form_KeepTypedTextForEnd.
        rtfEdit->SetText(QString());
        rtfEdit->setFocus();
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmAddRTF::Form_QueryUnload(bool&, ui::UnloadMode mode)
{
    // Closed from the title bar: the caller finds no entries once the
    // window has gone.
    if (mode == ui::UnloadMode::User) SaveData(true);
}
