#pragma once

#include "panels/ListPanel.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <set>

namespace db {
class Database;
}
namespace ui {
class CommandBar;
class ListView;
} // namespace ui

// The recycle bin: everything the logged-in account deleted softly (sticky
// notes, list items, contacts, goals, safe entries, text styles and the days
// of its daily diaries), listed in the bin panel with a check box each until
// the checked ones are restored or destroyed. One program-wide instance,
// made after log-in; it keeps the side bar's bin picture.
class clsRecycleBin : public ListPanel {
    Q_OBJECT
public:
    clsRecycleBin();

    // What the shared list mechanism needs to know of the bin's list.
    static ListPanelDescription ListDescription();

    // The bin panel's tool bar and list, set by the panel's first activation.
    ui::CommandBar* abBin = nullptr;
    ui::ListView* lvwBin = nullptr;

    // Shows the full bin on the side bar.
    void BinHasDataNow();
    // Restores (or with `destroy` deletes) the row an item's tag names, of
    // the item's type text; a failure is logged.
    void UndeleteItem(const QString& key, const QString& itemType, bool destroy);
    // Lists the bin anew; with `checkForFirstOnly` only looks whether
    // anything lies in it, stopping at the first row, and shows the full bin
    // when something does.
    void DisplayItems(bool checkForFirstOnly);

    // Gives each bin table, the day table template and every daily diary's
    // table the index of its rows in the bin where it is missing.
    static void AddMissingIndexes(db::Database& database);

    // Sets every item's check box.
    void CheckAllItems(bool checked);
    // The bin tools follow the bin picture: enabled while it shows the full bin.
    void EnableBinTools();
    // 1 while the side bar shows the full bin, else 0.
    qint32 BinFullIs() const { return binFull_; }

    // The kinds of bin rows, in the order every look-up visits them.
    enum Kind { StickyNote, ListItem, Contact, Goal, SafeEntry, TextStyle, DiaryDay, KindCount };
    struct KindInfo {
        const char* typeText;
        const char* table;      // empty for the days
        const char* textField;
        const char* keyField;
        const char* icon;
    };
    static const KindInfo& Info(Kind kind);

protected:
    bool OwnTool(const QString& key) override;
    std::unique_ptr<db::Recordset> OpenRows() override;
    void AfterFill() override;
    void AfterEmpty() override;
    // The bin's list has no delete of its own.
    void DeleteKey() override {}

private:
    enum class Outcome { Done, Gone, Refused };
    struct Checked {
        QString key;
        QString itemType;
    };

    void ChangeBinIcon(bool full);
    void RestoreItems();
    void DestroyItems();
    // One run over the checked items as one transaction, undone whole when
    // a row cannot be written.
    void Run(bool destroy);
    // Restores or destroys one row in the open transaction; throws when it
    // cannot be written. Gone: no such row of the account in the bin.
    // Refused: a restore that would give a diary a second entry for a date
    // or the account a second style of a name.
    Outcome Undelete(const QString& key, const QString& itemType, bool destroy, Kind& kind);
    // The owning panels of the kinds restored or destroyed are told (a
    // restore makes them reload their rows); a restored text style is
    // offered again.
    static void TellPanels(const std::set<Kind>& kinds, bool destroyed);
    // The name of the account's daily diary whose table is `table`, when
    // that table exists; else none.
    static std::optional<QString> DiaryOfTable(db::Database& database, const QString& table);
    // True when any source holds a row of the account in the bin.
    static bool AnyInBin();
    void AttachControls();

    qint32 binFull_ = 0;
};
