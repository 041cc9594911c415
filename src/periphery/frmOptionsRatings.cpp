// The Ratings tab: the account's day ratings and their colours, written to
// the ratings store at once.
#include "periphery/frmOptions.h"

#include "core/AddPrompt.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsCDLG.h"
#include "core/clsDBC.h"
#include "diary/clsRatings.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScreenPointer.h"

#include <QComboBox>
#include <functional>

namespace {

// Lists the account's ratings in a drop-down and lets the user add, rename or recolour them. A
// fill clears the list and reads the rows anew, hanging each row's colour on its entry under
// kColorRole, so that selecting an entry can set the sample without another read. The handlers
// write through the ratings store first, then call FillRatings and put the selection back
// themselves, because clearing loses it. The colour sample is also input: a renamed rating is
// stored with the colour it shows.
constexpr int kColorRole = Qt::UserRole;

clsRatings& ratings()
{
    // Raises a numbered error in place of dereferencing a null pointer, so that a caller's step
    // has a failure it can log.
    if (!gRatings) throw NumberedError(91, QStringLiteral("Object variable not set"));
    return *gRatings;
}

} // namespace

void frmOptions::FillRatings(bool keepSelection)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.FillRatings", statement, 999);
    };
    step([this] { cboDailyRatings->clear(); });
    // Without a connection there are no ratings to list.
    if (!gDBC || !gRatings) return;
    db::Recordset* rs = nullptr;
    step([&] {
        rs = ratings().GetRatingsRS();
    });
    if (!rs) return;
    bool empty = true;
    // Standing at both ends at once means there are no rows. The flag starts as true, so a failed
    // check also ends the fill with a cleared list.
    step([&] { empty = rs->IsBOF() && rs->IsEOF(); });
    if (empty) return;
    long count = 0;
    step([&] {
        rs->MoveLast();
        count = rs->RecordCount();
        // MoveLast leaves the cursor on the last row, so this must follow: the loop below only
        // steps on with MoveNext and relies on starting at the first row.
        rs->MoveFirst();
        // The list counts its entries in 16 bits.
        if (count > 32767) {
            // Zeroed before the throw, because the loop below runs on this count: with 40000 rows
            // it lists none rather than a part of them.
            count = 0;
            throw NumberedError(6, QStringLiteral("Overflow"));
        }
    });
    for (long i = 0; i < count; ++i) {
        step([&] {
            const QString description = rs->Fields(QStringLiteral("RatingsDescription")).asText();
            const qint32 color = static_cast<qint32>(rs->Fields(QStringLiteral("ColorCode")).toLong());
            cboDailyRatings->addItem(description);
            // The entry just added is the last one, so its row is the count less one: row 2 for
            // the third rating.
            cboDailyRatings->setItemData(cboDailyRatings->count() - 1, color, kColorRole);
            rs->MoveNext();
        });
    }
    // Adding the first entry selects it in this list: keeping the selection
    // for the caller means no selection at all.
    step([&] { cboDailyRatings->setCurrentIndex(keepSelection ? -1 : 0); });
    step([this] {
        if (cboDailyRatings->count() > 0)
            SetRatingColor(static_cast<qint32>(cboDailyRatings->itemData(0, kColorRole).toLongLong()));
    });
}

void frmOptions::cboDailyRatings_Click()
{
    ErrorSteps::Quietly([this] {
        const int selected = cboDailyRatings->currentIndex();
        // Row -1 means that nothing is selected, as after FillRatings(true) or with an empty list,
        // so there is no colour to show.
        if (selected < 0) return;
        frmContainer::LatchFreshenIfLoaded();
        SetRatingColor(static_cast<qint32>(cboDailyRatings->itemData(selected, kColorRole).toLongLong()));
    });
}

void frmOptions::picRatingColor_Click()
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.picRatingColor_Click", statement, 999);
    };
    frmContainer::LatchFreshenIfLoaded();
    // -1 stands for no choice. It ends the handler both when the dialog gives it back and when the
    // dialog step fails before assigning.
    long chosen = -1;
    step([&] { chosen = clsCDLG().ShowColor(); });
    if (chosen == -1) return;
    step([&] { SetRatingColor(static_cast<qint32>(chosen)); });
    step([&] {
        // The same name goes in twice, as the old and the new one, so that only the colour
        // changes.
        ratings().EditRating(cboDailyRatings->currentText(), cboDailyRatings->currentText(),
                             static_cast<qint32>(chosen));
    });
    int position = -1;
    // Read before the refill, which leaves nothing selected.
    step([&] { position = cboDailyRatings->currentIndex(); });
    step([this] { FillRatings(true); });
    step([&] { cboDailyRatings->setCurrentIndex(position); });
}

// Index 0 adds and index 1 renames. The variable current carries the name to select after the
// refill: a cancelled add leaves it as it was, while a cancelled edit returns before the refill.
void frmOptions::cmdRating_Click(int index)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.cmdRating_Click", statement, 999);
    };
    frmContainer::LatchFreshenIfLoaded();
    ui::setScreenPointer(ui::Pointer::Hourglass);
    QString current;
    step([&] { current = cboDailyRatings->currentText(); });
    AddPrompt::Use use;
    use.panel = QStringLiteral("Ratings");
    if (index == 0) {
        use.mode = 1;
        use.store = [](const QString& entry) { ratings().AddEntries(entry); };
        use.what = QStringLiteral("The rating you added");
        use.code = 4;
        use.source = QStringLiteral("clsRatings.AddEntries");
        const std::optional<QStringList> added = AddPrompt::Ask(use);
        if (added && !added->isEmpty()) current = added->back();
    } else if (index == 1) {
        use.mode = 2;
        use.text = current;
        // The new name takes the colour the sample shows.
        use.store = [&](const QString& entry) { ratings().ChangeRating(current, entry, ratingColor_); };
        // The text needs the old name, and the store callback reads current by reference, so
        // current may be given the new name only after Ask has returned.
        use.what = QStringLiteral("Your change to the rating \"%1\"").arg(current);
        use.code = 6;
        use.source = QStringLiteral("clsRatings.EditRating");
        const std::optional<QStringList> edited = AddPrompt::Ask(use);
        if (!edited) {
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
        if (!edited->isEmpty()) current = edited->front();
    }
    step([this] { FillRatings(); });
    step([&] { SetActiveItem(cboDailyRatings, current); });
    ui::setScreenPointer(ui::Pointer::Default);
}
