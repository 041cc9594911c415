// The User-Defined Strings tab: the account's short texts, written at once,
// and the program-wide copy the editors' strings menu reads.
#include "periphery/frmOptions.h"

#include "accounts/clsProperties.h"
#include "core/AddPrompt.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsUserDefinedStrings.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/VbInput.h"

#include <QComboBox>
#include <QListWidget>
#include <functional>

// Shows the strings held in gUDSArray and handles adding, deleting and editing them.
// PopulateUDSValues reads from the account only while that array is empty, so cmdUDS_Click must
// renew the array after a change before it refills the list. SetActiveItem then selects the entry
// concerned; it also serves the ratings drop-down. Double-click and the Delete key both lead into
// cmdUDS_Click with the matching index.
void frmOptions::PopulateUDSValues(bool selectFirst)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.PopulateUDSValues", statement, 999);
    };
    step([this] { lstUDS->clear(); });
    step([] {
        // Without a connection there are no strings to read.
        if (gUDSArray.isEmpty() && gDBC) clsProperties().PopulateUDSArray();
    });
    step([this] {
        // An account without strings has one empty one: it is not listed.
        for (const QString& text : gUDSArray)
            if (!text.isEmpty()) lstUDS->addItem(text);
    });
    step([this, selectFirst] {
        if (lstUDS->count() > 0) lstUDS->setCurrentRow(selectFirst ? 0 : lstUDS->count() - 1);
    });
}

void frmOptions::SetActiveItem(QWidget* list, const QString& text)
{
    ErrorSteps::Logged(
        "frmOptions.SetActiveItem",
        [&] {
            auto* listBox = qobject_cast<QListWidget*>(list);
            auto* dropDown = qobject_cast<QComboBox*>(list);
            // A widget that is neither kind counts as empty and returns on the next line, so below
            // this point one of the two pointers is set.
            const int count = listBox ? listBox->count() : dropDown ? dropDown->count() : 0;
            if (count == 0) return;
            const auto select = [&](int row) {
                if (listBox)
                    listBox->setCurrentRow(row);
                else
                    dropDown->setCurrentIndex(row);
            };
            // An empty text asks for the last entry; cmdUDS_Click uses this after a delete, when
            // the old text is gone.
            if (text.isEmpty()) {
                select(count - 1);
                return;
            }
            // The match is exact, including case, and the first one wins: in "a", "b", "b" the
            // text "b" selects row 1. Without a match the selection stays as it was.
            for (int row = 0; row < count; ++row) {
                const QString entry = listBox ? listBox->item(row)->text() : dropDown->itemText(row);
                if (entry == text) {
                    select(row);
                    return;
                }
            }
        },
        999);
}

// Index 0 adds, 1 deletes and 2 edits the selected string. A delete that did not happen or a
// cancelled edit returns early, leaving the list and its selection untouched; a cancelled add
// still refills the list and selects the former string again.
void frmOptions::cmdUDS_Click(int index)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.cmdUDS_Click", statement, 999);
    };
    frmContainer::LatchFreshenIfLoaded();
    MarkDirty();
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // The store callbacks hold this by reference, so it must live until Ask has returned; it is
    // also used for the reread below.
    auto strings = std::make_unique<clsUserDefinedStrings>();
    QString current;
    step([&] {
        if (QListWidgetItem* selected = lstUDS->currentItem()) current = selected->text();
    });
    AddPrompt::Use use;
    use.panel = QStringLiteral("User-Defined Strings");
    if (index == 0) {
        use.mode = 1;
        use.store = [&](const QString& entry) { strings->AddString(entry); };
        use.what = QStringLiteral("The user-defined string you added");
        use.code = 4;
        use.source = QStringLiteral("clsUserDefinedStrings.AddString");
        const std::optional<QStringList> added = AddPrompt::Ask(use);
        // The prompt can give back several new strings; the last one is selected.
        if (added && !added->isEmpty()) current = added->back();
    } else if (index == 1) {
        bool deleted = false;
        step([&] { deleted = strings->DeleteString(current); });
        if (!deleted) {
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
    } else if (index == 2) {
        use.mode = 2;
        use.text = current;
        // An edit is a delete and an add, stored together or not at all;
        // declining the delete keeps both.
        use.store = [&](const QString& entry) { strings->ReplaceString(current, entry); };
        // Built from the old text, before current takes the new one.
        use.what = QStringLiteral("Your change to the user-defined string \"%1\"").arg(current);
        use.code = 6;
        use.source = QStringLiteral("frmOptions.cmdUDS_Click");
        const std::optional<QStringList> edited = AddPrompt::Ask(use);
        if (!edited) {
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
        if (!edited->isEmpty()) current = edited->front();
    }
    // Must come before the refill, which would otherwise show the old strings, as it does not
    // reread an array that has entries. If the read gives no value, the array becomes empty and
    // the refill tries to read it itself.
    step([&] { gUDSArray = strings->PopulateUDSArray().value_or(QStringList()); });
    step([this] { PopulateUDSValues(false); });
    // The refill has already selected the last row, so this matters when the string stands
    // elsewhere in the list.
    step([&] { SetActiveItem(lstUDS, index == 1 ? QString() : current); });
    strings.reset();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmOptions::lstUDS_DblClick()
{
    ErrorSteps::Quietly([this] {
        frmContainer::LatchFreshenIfLoaded();
        MarkDirty();
        // With an empty list there is nothing to edit, so a double-click adds a string instead.
        cmdUDS_Click(lstUDS->count() == 0 ? 0 : 2);
    });
}

void frmOptions::lstUDS_KeyDown(int keyCode)
{
    ErrorSteps::Quietly([this, keyCode] {
        frmContainer::LatchFreshenIfLoaded();
        // Each key press refreshes the latch, but only Delete acts, and only when the list has
        // entries.
        if (lstUDS->count() > 0 && keyCode == ui::vbKeyDelete) cmdUDS_Click(1);
    });
}
