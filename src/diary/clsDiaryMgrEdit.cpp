/*
 * Renames, deletes and brings back diaries of the logged-in account, and rebuilds their side bar
 * items. Deleting only sets a flag on the DIARY_MANAGER row, which is why a diary can be brought
 * back by clearing it. The database is written first and the in-memory register follows: a rename
 * or delete changes the entry in place, an undelete reloads the register. RefreshIcons also
 * reloads before it builds items from the register.
 */
#include "core/ErrorInfo.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsText.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsDiaryMgrSupport.h"
#include "platform/db/Database.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/SideBar.h"

using namespace diarymgr;

void clsDiaryMgr::RefreshIcons(ui::SideBar& bar)
{
    // Keys are compared exactly: items of other groups whose keys only look
    // alike stay.
    for (const QString& key : bar.ItemKeys()) {
        // These are the keys given to the items added below, so a repeated refresh first clears
        // what the last one added and no diary appears twice.
        if (key.startsWith(QLatin1String("DIARY_")) || key.startsWith(QLatin1String("FF_")) ||
            key == QLatin1String("PUBLIC"))
            bar.RemoveItem(key);
    }
    try {
        // A failed reload is only logged; the items are then built from whatever the register
        // still holds.
        RequeryDiaries(false);
    } catch (const std::exception& e) {
        logSilently(e, "RefreshIcons");
    }
    const int group = bar.FindGroup(QStringLiteral("DIARY"));
    if (group == 0) {
        logSilently(NumberedError(35601, QStringLiteral("The side bar has no group DIARY")), "RefreshIcons");
        return;
    }
    if (register_) {
        for (const Diary& diary : *register_) {
            // The key carries both kind and number: diary 7 becomes DIARY_7 when daily and FF_7
            // when free-form.
            const QString id = QString::number(diary.id);
            bar.AddItem(group, diary.name, (diary.daily ? QStringLiteral("DIARY_") : QStringLiteral("FF_")) + id,
                        diary.daily ? QStringLiteral("DIARY") : QStringLiteral("FREEFORM"));
        }
    }
    bar.AddItem(group, QStringLiteral("Public Diary"), QStringLiteral("PUBLIC"), QStringLiteral("PUBLIC"));
}

// Returns an empty text on success, otherwise the message for the user. The name is passed by
// reference because the caller gets it back with its quotes stripped, as it was compared and
// stored.
QString clsDiaryMgr::RenameDiary(long diaryID, QString& newName)
{
    const QString refused = modDeclarations::IsTextOK(newName);
    if (!refused.isEmpty())
        return QStringLiteral("A diary name cannot contain the characters &,!#&()'/?+= or spaces. Your new diary name "
                              "contained the letter ") +
               refused;
    newName = modDeclarations::StripQuotes(newName);
    // A failure to read the register or to write the name goes to the
    // caller, which tells the user why the name was not stored.
    for (const Diary& diary : Register())
        if (sameName(diary.name, newName))
            return QStringLiteral("A diary already exists with the name \"") + newName +
                   QStringLiteral("\". Please choose another name.");
    Diary* diary = Find(diaryID);
    if (!diary) {
        const QString missing = QStringLiteral("Could not find diary record to rename.");
        logSilently(NumberedError(99, missing), "RenameDiary");
        return missing;
    }
    database().execute(QStringLiteral("UPDATE DIARY_MANAGER SET DiaryName = ? WHERE DiaryID = ? AND UserID = ?"),
                       {newName, static_cast<qint64>(diaryID), static_cast<qint64>(currentUser())});
    // Only a stored name reaches the register.
    diary->name = newName;
    return QString();
}

// False covers a declined confirmation, a diary not in the register and a failed write alike; only
// the last is logged here.
bool clsDiaryMgr::DeleteDiary(long diaryID)
{
    try {
        if (modDeclarations::ConfirmDelete() != ui::vbYes) return false;
        Diary* diary = Find(diaryID);
        if (!diary) return false;
        database().execute(QStringLiteral("UPDATE DIARY_MANAGER SET DeletedIs = 1 WHERE DiaryID = ? AND UserID = ?"),
                           {static_cast<qint64>(diaryID), static_cast<qint64>(currentUser())});
        // The row stays in the register, marked, until the next reload.
        diary->deleted = true;
        return true;
    } catch (const std::exception& e) {
        logSilently(e, "DeleteDiary");
    }
    return false;
}

bool clsDiaryMgr::UnDeleteDiary(long diaryID)
{
    bool undeleted = false;
    try {
        db::Database& base = database();
        const db::Params row{static_cast<qint64>(diaryID), static_cast<qint64>(currentUser())};
        // The row is looked up first so that True means a deleted diary of this account was really
        // brought back; one that is already live gives False.
        if (!base.scalar(QStringLiteral("SELECT 1 FROM DIARY_MANAGER WHERE DiaryID = ? AND UserID = ? AND "
                                        "DeletedIs = 1"),
                         row)
                 .isNull()) {
            base.execute(QStringLiteral("UPDATE DIARY_MANAGER SET DeletedIs = 0 WHERE DiaryID = ? AND UserID = ?"),
                         row);
            undeleted = true;
        }
    } catch (const std::exception& e) {
        logSilently(e, "UnDeleteDiary");
    }
    // Every lookup goes on finding the live diaries, the one brought back
    // among them.
    try {
        // The reload has its own try block, so its failure is logged without changing the result
        // of an update already made.
        RequeryDiaries(false);
    } catch (const std::exception& e) {
        logSilently(e, "UnDeleteDiary");
    }
    return undeleted;
}
