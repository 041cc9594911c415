#include "panels/clsRecycleBin.h"

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Identifier.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/SideBar.h"

void clsRecycleBin::MyInitialize() { DisplayItems(false); }

bool clsRecycleBin::DataPresent() const { return lvwBin && lvwBin->ListItems().Count() > 0; }

void clsRecycleBin::SetBinIcon(bool full)
{
    frmContainer* main = ui::loadedInstance<frmContainer>();
    if (!main || !main->lstOutlookBar || !main->lstOutlookBar->HasItem(QStringLiteral("BIN"))) return;
    main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"), full ? QStringLiteral("BIN_FULL")
                                                                 : QStringLiteral("BIN_EMPTY"));
}

void clsRecycleBin::BinHasDataNow() { SetBinIcon(true); }

bool clsRecycleBin::AnyPending()
{
    if (!gDBC || !gUserOptions) return false;
    db::Database* database = gDBC->Database();
    if (!database) return false;
    const long user = gUserOptions->UserID();
    QStringList tables = {QStringLiteral("NOTES"),        QStringLiteral("LISTS"), QStringLiteral("CONTACTS"),
                          QStringLiteral("GOAL_MANAGER"), QStringLiteral("HBox"),  QStringLiteral("TEXT_STYLES")};
    for (const QString& table : tables) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ? AND PendingDelete <> 0")
                                .arg(db::quoteIdentifier(table));
        if (database->scalar(sql, {user}).toLong() > 0) return true;
    }
    // The days of the account's daily diaries, whose tables the diary
    // manager names.
    auto diaries = gDBC->ExecuteQuery(
        QStringLiteral("SELECT TableName FROM DIARY_MANAGER WHERE UserID = ? AND DailyDiary <> 0"), true, {user});
    if (!diaries) return false;
    for (; !diaries->IsEOF(); diaries->MoveNext()) {
        const QString table = diaries->Fields(QStringLiteral("TableName")).asText();
        if (table.isEmpty() || !database->tableExists(table)) continue;
        const QString sql =
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PendingDelete <> 0").arg(db::quoteIdentifier(table));
        if (database->scalar(sql).toLong() > 0) return true;
    }
    return false;
}

void clsRecycleBin::DisplayItems(bool)
{
    if (lvwBin) lvwBin->ListItems().Clear();
    SetBinIcon(AnyPending());
}
