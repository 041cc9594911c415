// The style editor's New and Delete commands.
#include "editor/frmEditStyles.h"

#include "accounts/clsLatchkeep.h"
#include "core/ErrorSteps.h"
#include "core/ErrorInfo.h"
#include "core/SaveOutcome.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsText.h"
#include "editor/clsTextStyles.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsRecycleBin.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/os/TextCut.h"
#include "platform/ui/Interaction.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <functional>
#include <optional>

namespace {

constexpr int kAnswerYes = 6;
constexpr long kDeleteFailed = 7;

void latchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// A failing step goes to the error log without a message; the command then
// carries on with its next step.
void logged(const char* source, const std::function<void()>& step) { ErrorSteps::Logged(source, step, 999); }

NumberedError notLoaded() { return NumberedError(91, QStringLiteral("The text styles are not loaded")); }

// Marks the account's row of the style deleted, for the recycle bin; a row
// gone meanwhile needs nothing. A write the database refuses is told with
// the style's name and the reason, and gives false.
bool markDeleted(qint32 entryID, const QString& name)
{
    try {
        auto rows = ConnectedDatabase().openRecordset(
            QStringLiteral("SELECT EntryID, PendingDelete, DateDelete FROM TEXT_STYLES WHERE EntryID = ? AND "
                           "UserID = ?"),
            db::RecordsetKind::Dynaset, {entryID, static_cast<qint64>(gUserOptions->UserID())});
        if (rows->IsEOF()) return true;
        rows->Edit();
        rows->Fields(QStringLiteral("PendingDelete")) = true;
        rows->Fields(QStringLiteral("DateDelete")) =
            modDeclarations::FormatGeneralDate(db::Value(os::Clock::now().date()));
        rows->Update();
        return true;
    } catch (const std::exception& e) {
        SaveOutcome::Tell({kDeleteFailed, QStringLiteral("frmEditStyles.cmdEdit_Click"),
                           QStringLiteral("The text style \"%1\" was not deleted: ").arg(name)},
                          ErrorInfo::from(e));
    }
    return false;
}

} // namespace

void frmEditStyles::cmdEdit_Click(int index)
{
    if (index == 0) NewStyle();
    else if (index == 1) DeleteStyle();
}

void frmEditStyles::NewStyle()
{
    const char* source = "frmEditStyles.cmdEdit_Click";
    addingStyleIs_ = true;
    logged(source, [] { latchFreshen(); });
    // The shown style is written before a new one takes its place, so that
    // changes made to it are kept.
    if (styleChangedIs_ && !currentStyleName_.isEmpty()) logged(source, [this] { UpdateStyles(); });

    QString name;
    const LockWatch lock;
    for (;;) {
        QString answer = ui::InputBox(
            QStringLiteral("Please type a name for this new text style (max. 255 characters):"),
            QStringLiteral("New Text Style"), QString(), kMaxNameLength);
        // The lock closed the prompt and this window: no new style, and
        // nothing more is shown.
        if (lock.Came()) {
            addingStyleIs_ = false;
            return;
        }
        // The box holds no more than the name's length; an answer that
        // comes another way is held to it here.
        answer = os::cutToLength(answer, kMaxNameLength);
        if (!answer.isEmpty()) name = modDeclarations::CleanUnwantedChars(answer);
        if (answer.isEmpty() || name.isEmpty()) {
            ui::Beep();
            ui::MsgBox(QStringLiteral("The name of this text style cannot be less than 1 character."),
                       ui::vbOKOnly | ui::vbCritical, QStringLiteral("Error"));
            addingStyleIs_ = false;
            return;
        }
        // Every row of the account counts, the recycle bin's too; letter
        // case does not. A search that fails counts as a name found.
        bool found = true;
        logged(source, [&] {
            found = ConnectedDatabase()
                        .scalar(QStringLiteral("SELECT COUNT(*) FROM TEXT_STYLES WHERE UserID = ? AND StyleName = ? "
                                               "COLLATE ") +
                                    QLatin1String(db::kFoldedCollation),
                                {static_cast<qint64>(gUserOptions->UserID()), name})
                        .toLong() > 0;
        });
        if (!found) break;
        ui::MsgBox(QStringLiteral("The style name ") + name +
                       QStringLiteral(" is already associated with a style in your database. Please select try "
                                      "again with a different name."),
                   ui::vbOKOnly | ui::vbCritical, QStringLiteral("Duplicate Item Found"));
    }

    styleChangedIs_ = true;
    logged(source, [&] {
        lstStyles->addItem(name);
        SelectListRow(lstStyles->count() - 1);
    });
    // The new style starts as a copy of the one shown before.
    logged(source, [&] { SetSampleText(SampleSentence(name)); });
    addingStyleIs_ = false;
}

void frmEditStyles::DeleteStyle()
{
    const char* source = "frmEditStyles.cmdEdit_Click";
    if (modDeclarations::ConfirmDelete() == kAnswerYes) {
        const QString name = ListText();
        std::optional<qint32> entryID;
        logged(source, [&] {
            if (!gTextStyles) throw notLoaded();
            entryID = gTextStyles->Item(name)->EntryID;
        });
        // The row is marked first: a style whose row the database would not
        // mark stays in the collection and the list, shown as it was, as the
        // next log-in would find it.
        if (!entryID || markDeleted(*entryID, name)) {
            logged(source, [&] { gTextStyles->Remove(name); });
            // The deleted style is no longer the one shown: no later
            // selection writes it back.
            currentStyleName_.clear();
            logged(source, [this] {
                const QSignalBlocker quiet(lstStyles);
                delete lstStyles->takeItem(lstStyles->currentRow());
                lstStyles->setCurrentRow(-1);
            });
            logged(source, [] {
                if (gRecycleBin) gRecycleBin->BinHasDataNow();
            });
            logged(source, [this] {
                if (lstStyles->count() == 0) throw NumberedError(380, QStringLiteral("Invalid property value"));
                SelectListRow(0);
            });
        }
    }
    styleChangedIs_ = true;
}
