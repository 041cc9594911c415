// Restoring and destroying: one row at a time, and the runs over the
// checked items, each run kept or undone as a whole.
#include "panels/clsRecycleBin.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/SaveOutcome.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/frmAni.h"
#include "editor/clsFillDropDowns.h"
#include "panels/clsContacts.h"
#include "panels/clsGoals.h"
#include "panels/clsHoardbox.h"
#include "panels/clsLists.h"
#include "panels/clsNotes.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"

#include <optional>
#include <vector>

namespace {

// Used as the error number and to look up its description, so that the two agree in the log.
constexpr long kRecordGone = 5;
// Modes handed to frmAni before a run, one for restoring and one for destroying.
constexpr long kAniRestore = 160;
constexpr long kAniDestroy = 164;

// The order in which a type text is matched.
const clsRecycleBin::Kind kMatchOrder[] = {clsRecycleBin::TextStyle, clsRecycleBin::StickyNote,
                                           clsRecycleBin::ListItem,  clsRecycleBin::Contact,
                                           clsRecycleBin::Goal,      clsRecycleBin::SafeEntry,
                                           clsRecycleBin::DiaryDay};

// Makes the panel object on first need, so that a panel which does not exist yet can still be told
// that its rows changed. The pointer passed in keeps ownership.
template <class T>
T& made(std::unique_ptr<T>& panel)
{
    if (!panel) panel = std::make_unique<T>();
    return *panel;
}

// A row that is no longer in the bin is only logged: a run goes on with its next item and does not
// count it as a failure. Without an error object nothing is written.
void logGone(const QString& source)
{
    if (gErrors)
        gErrors->ErrorRaise(kRecordGone, source, QString(), true,
                            {kRecordGone, clsErrors::GetErrorDescription(kRecordGone)});
}

} // namespace

// Restores or destroys one binned row. Gone means that no matching row was in the bin, Refused
// that a restore would clash with a live row. Database errors are left to the caller: UndeleteItem
// logs them, Run gives up the whole run. No transaction is opened here, so that Run can put many
// calls into one. The kind is set only once the type text has matched.
clsRecycleBin::Outcome clsRecycleBin::Undelete(const QString& key, const QString& itemType, bool destroy, Kind& kind)
{
    db::Database& database = ConnectedDatabase();
    if (!gUserOptions) throw NumberedError(1, clsErrors::GetErrorDescription(1));
    const qint64 user = gUserOptions->UserID();
    // Both sides are put in upper case, so the case of the type text does not matter.
    const QString upper = itemType.toUpper();
    std::optional<Kind> matched;
    for (Kind k : kMatchOrder)
        if (upper == QString::fromLatin1(Info(k).typeText).toUpper()) {
            matched = k;
            break;
        }
    if (!matched) return Outcome::Gone;
    kind = *matched;

    // A day's key carries its table and its number, parted by the first bar: "Diary_A|12" gives
    // table "Diary_A" and day 12. A key without a bar, or with no whole number after it, counts as
    // gone.
    if (kind == DiaryDay) {
        const qsizetype bar = key.indexOf(QLatin1Char('|'));
        if (bar < 0) return Outcome::Gone;
        const QString table = key.left(bar);
        bool ok = false;
        const qint32 dayID = key.mid(bar + 1).toInt(&ok);
        // The statements below select by DayID alone, without a UserID. This check is what ties
        // the table to the logged-in account, so it must come before the table name is used.
        if (!ok || !DiaryOfTable(database, table)) return Outcome::Gone;
        const QString quoted = db::quoteIdentifier(table);
        if (destroy) {
            database.execute(QStringLiteral("DELETE FROM %1 WHERE DayID = ? AND PendingDelete <> 0").arg(quoted),
                             {dayID});
            // The condition on PendingDelete makes a live row count as no match, so zero changes
            // means that the entry was restored or removed in the meantime.
            return database.changes() > 0 ? Outcome::Done : Outcome::Gone;
        }
        auto row = database.openRecordset(
            QStringLiteral("SELECT DateVal FROM %1 WHERE DayID = ? AND PendingDelete <> 0").arg(quoted),
            db::RecordsetKind::Snapshot, {dayID});
        if (row->IsEOF()) return Outcome::Gone;
        const db::Value date = row->Fields(QStringLiteral("DateVal"));
        row.reset();
        // A null or unreadable date leaves this empty; the clash check is then skipped and the
        // entry restored. Otherwise the check runs from the entry's date up to, but not including,
        // the next: for 5 March, from 5 March to before 6 March, so a time of day stored with the
        // date makes no difference.
        std::optional<QDateTime> day;
        if (!date.isNull()) ErrorSteps::Quietly([&] { day = date.toDateTime(); });
        // A diary holds one live entry a date.
        if (day && !database
                         .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE PendingDelete = 0 AND DateVal >= ? AND "
                                                "DateVal < ? LIMIT 1")
                                     .arg(quoted),
                                 {os::isoText(day->date()), os::isoText(day->date().addDays(1))})
                         .isNull())
            return Outcome::Refused;
        // The deletion date is cleared together with the mark, so a live entry keeps no trace of
        // its stay in the bin.
        database.execute(
            QStringLiteral("UPDATE %1 SET PendingDelete = 0, DateDelete = NULL WHERE DayID = ? AND PendingDelete <> 0")
                .arg(quoted),
            {dayID});
        return database.changes() > 0 ? Outcome::Done : Outcome::Gone;
    }

    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    if (!ok) return Outcome::Gone;
    const KindInfo& info = Info(kind);
    const QString table = db::quoteIdentifier(QLatin1String(info.table));
    // Shared by the delete, the style lookup and the update below; each binds the key first and
    // the user second. It keeps all three to the account's own rows that are still in the bin.
    const QString where =
        QStringLiteral(" WHERE %1 = ? AND UserID = ? AND PendingDelete <> 0").arg(QLatin1String(info.keyField));
    if (destroy) {
        database.execute(QStringLiteral("DELETE FROM %1").arg(table) + where, {id, user});
        return database.changes() > 0 ? Outcome::Done : Outcome::Gone;
    }
    // Only text styles can clash by name. If a live style "Heading" exists, a binned "Heading" is
    // refused and stays in the bin until the live one is renamed or removed.
    if (kind == TextStyle) {
        auto row = database.openRecordset(QStringLiteral("SELECT StyleName FROM %1").arg(table) + where,
                                          db::RecordsetKind::Snapshot, {id, user});
        if (row->IsEOF()) return Outcome::Gone;
        // An account has one style of a name.
        if (!database
                 .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE UserID = ? AND PendingDelete = 0 AND StyleName = ? "
                                        "AND EntryID <> ? LIMIT 1")
                             .arg(table),
                         {user, row->Fields(QStringLiteral("StyleName")), id})
                 .isNull())
            return Outcome::Refused;
    }
    database.execute(QStringLiteral("UPDATE %1 SET PendingDelete = 0, DateDelete = NULL").arg(table) + where,
                     {id, user});
    return database.changes() > 0 ? Outcome::Done : Outcome::Gone;
}

// Lets the owners of the changed kinds know that their rows need reading again. Each kind is its
// own logged step, so a panel that fails does not keep the others from being told.
void clsRecycleBin::TellPanels(const std::set<Kind>& kinds, bool destroyed)
{
    const QString source = QStringLiteral("clsRecycleBin.UndeleteItem");
    for (Kind kind : kinds) {
        ErrorSteps::Logged(source, [kind, destroyed] {
            if (kind == TextStyle) {
                // A destroyed style was not offered anyway.
                if (!destroyed) clsFillDropDowns().GetTextStyles();
                return;
            }
            // Diary days have no panel in this list and leave through the default case.
            ListPanel* owner = nullptr;
            switch (kind) {
            case StickyNote: owner = &made(gNotes); break;
            case ListItem: owner = &made(gLists); break;
            case Contact: owner = &made(gContacts); break;
            case Goal: owner = &made(gGoals); break;
            case SafeEntry: owner = &made(gHoardbox); break;
            default: return;
            }
            // A destroy is told as well, but a reload that an earlier
            // restore left owed stays owed: clearing it would hide the
            // restored rows from a panel shown since.
            if (!destroyed)
                owner->RecycleBinActivity(true);
            else if (!owner->RecycleBinActivity())
                owner->RecycleBinActivity(false);
        });
    }
}

// Handles a single row outside any run. Errors are logged here, and panels are told only when a
// row really changed.
void clsRecycleBin::UndeleteItem(const QString& key, const QString& itemType, bool destroy)
{
    const QString source = QStringLiteral("clsRecycleBin.UndeleteItem");
    ErrorSteps::Logged(source, [&] {
        Kind kind = KindCount;
        const Outcome outcome = Undelete(key, itemType, destroy, kind);
        if (outcome == Outcome::Gone) logGone(source);
        if (outcome == Outcome::Done) TellPanels({kind}, destroy);
    });
}

void clsRecycleBin::RestoreItems() { Run(false); }

void clsRecycleBin::DestroyItems() { Run(true); }

// Works through the checked items in one transaction: a thrown error undoes them all, while a row
// that is gone or refused is passed over and the rest still count. The order matters: items are
// collected first, panels told after the commit, the list refilled next, and messages shown last,
// once the animation is closed.
void clsRecycleBin::Run(bool destroy)
{
    const char* procedure = destroy ? "DestroyItems" : "RestoreItems";
    const QString source = QStringLiteral("clsRecycleBin.") + QLatin1String(procedure);
    // A step of its own, so that a failing animation does not stop the run.
    Logged(procedure, [destroy] { ui::defaultInstance<frmAni>().Mode(destroy ? kAniDestroy : kAniRestore); });
    struct Item {
        QString key, itemType, text;
    };
    // The values are copied out of the list before any work starts, so the run does not depend on
    // list items staying as they are. The tag holds the key and the first subitem the type text.
    std::vector<Item> checked;
    Logged(procedure, [&] {
        if (!List()) return;
        const qint32 count = List()->ListItems().Count();
        for (qint32 i = 1; i <= count; ++i) {
            const ui::ListItem* item = List()->ListItems().Item(i);
            if (item->Checked()) checked.push_back({item->Tag(), item->SubItems(1), item->Text()});
        }
    });
    // A set, so that twenty restored contacts tell their panel once.
    std::set<Kind> changed;
    QStringList refused;
    std::optional<ErrorInfo> failure;
    if (!checked.empty()) {
        try {
            db::Transaction transaction(ConnectedDatabase());
            for (const Item& item : checked) {
                Kind kind = KindCount;
                // Later items see what earlier ones did: of two binned entries for the same date
                // in one diary, the first is restored and the second then finds it live and is
                // refused.
                const Outcome outcome = Undelete(item.key, item.itemType, destroy, kind);
                if (outcome == Outcome::Gone)
                    logGone(QStringLiteral("clsRecycleBin.UndeleteItem"));
                else if (outcome == Outcome::Refused)
                    refused << item.text;
                else
                    changed.insert(kind);
            }
            transaction.commit();
        } catch (const std::exception& e) {
            // Nothing of the run was kept, so no panel may be told of a change and no item listed
            // as refused.
            failure = ErrorInfo::from(e);
            changed.clear();
            refused.clear();
        }
    }
    TellPanels(changed, destroy);
    // A run that was undone leaves the list as it is, the items still
    // checked, for the user to run again.
    if (!failure) DisplayItems(false);
    // Looks only for an animation form already loaded, so that none is created just to be closed.
    Logged(procedure, [] {
        if (frmAni* ani = ui::loadedInstance<frmAni>()) ani->KillForm();
    });
    // A run that was undone says so: the bin is as it was before.
    if (failure)
        SaveOutcome::Tell({0, source,
                           destroy ? QStringLiteral("Nothing was destroyed; the checked items are still in the "
                                                    "Recycle Bin.")
                                   : QStringLiteral("Nothing was restored; the checked items are still in the "
                                                    "Recycle Bin.")},
                          *failure);
    if (!refused.isEmpty())
        ui::MsgBox(QStringLiteral("These items were left in the Recycle Bin, because a diary can hold only one "
                                  "entry for a date and a text style name can be used only once:\n\n") +
                       refused.join(QLatin1Char('\n')),
                   ui::vbOKOnly | ui::vbInformation);
}
