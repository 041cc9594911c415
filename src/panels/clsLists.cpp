// The lists panel's list and editor: set-up, opening a list, saving it,
// locking the editor, and what printing and Save As ask of the panel.
#include "panels/clsLists.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/SaveConflict.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "platform/db/Database.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsListViews.h"
#include "core/modDeclarationsText.h"
#include "editor/clsEditBot.h"
#include "mainwindow/frmContainer.h"
#include "panels/EditorLock.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

#include <QApplication>
#include <QPushButton>

namespace {

constexpr long kReadFailed = 3;
constexpr long kUpdateFailed = 6;
constexpr long kNoRecord = 9;
constexpr long kNoCurrentRecord = 3021;

QString now() { return modDeclarations::FormatGeneralDate(db::Value(os::Clock::now())); }

// A date of a row as the list shows it: its general date, empty when Null.
QString dateCell(const db::Recordset& rows, const QString& field)
{
    return modDeclarations::FormatGeneralDate(rows.Fields(field));
}

void reportShown(long code, const char* source, const std::exception& e)
{
    if (gErrors)
        gErrors->ErrorRaise(code, QString::fromLatin1(source), QString(), false, ErrorInfo::from(e));
}

} // namespace

clsLists::clsLists() : ListPanel(ListDescription()), editBot_(std::make_unique<clsEditBot>()) {}

clsLists::~clsLists()
{
    QObject::disconnect(changed_);
    QObject::disconnect(focus_);
}

ListPanelDescription clsLists::ListDescription()
{
    ListPanelDescription d = DescribeListPanel(QStringLiteral("clsLists"), QStringLiteral("LISTS"), QStringLiteral("EntryID"),
                                               QStringLiteral("abTree"), 7, QStringLiteral("ltree.tb"));
    d.columns = {
        {QStringLiteral("Tallyforge Item"), 0.6, ui::lvwColumnLeft,
         [](const db::Recordset& r) { return r.Fields(QStringLiteral("Caption")).asText(); }},
        {QStringLiteral("Date Created"), 0.1, ui::lvwColumnLeft,
         [](const db::Recordset& r) { return dateCell(r, QStringLiteral("DateCreated")); }},
        {QStringLiteral("Date Updated"), 0.1, ui::lvwColumnLeft,
         [](const db::Recordset& r) { return dateCell(r, QStringLiteral("DateUpdated")); }},
    };
    d.icon = QStringLiteral("doc");
    d.printHeadings = {QStringLiteral("Tallyforge Item"), QStringLiteral("Date Created"),
                       QStringLiteral("Date Updated"), QStringLiteral("Entry")};
    d.printRichHeadings = {QStringLiteral("Entry")};
    d.showUnknownTool = false;
    d.sharedEditKeys = false;
    d.itemTools = {QStringLiteral("mnuDelete")};
    d.procedureNames = {{QStringLiteral("ItemClick"), QStringLiteral("tvwLists_NodeClick")}};
    d.dragOut = false;
    d.uncheckedView = ui::lvwList;
    d.fillSelectsFirst = false;
    return d;
}

void clsLists::MyInitialize()
{
    Attach(lvwLists, abTree);
    // Several lists may be chosen at once, from the start.
    Logged("SetupListView", [this] {
        if (lvwLists) lvwLists->SetMultiSelect(true);
    });
    Logged("rtfEdit(Set)", [this] {
        editBot_->rtfEdit(rtfEdit);
        QObject::disconnect(changed_);
        // Changes made by other means than keys (the main menu's cut and
        // paste, drops) count as typing too.
        if (rtfEdit)
            changed_ = QObject::connect(rtfEdit, &ui::RichTextBox::Change, this, [this] { editBot_->IsDirty(true); });
    });
    Logged("abEditBar(Set)", [this] {
        editBot_->abEdit(abEditbar);
        editBot_->HostLayoutFile(QStringLiteral("lists.tb"));
        editBot_->MyInitialize();
    });
    // The list taking the focus puts the editor back in the tab order, which
    // the editing controller leaves while the editor has the focus.
    QObject::disconnect(focus_);
    focus_ = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (lvwLists && rtfEdit && now && (now == lvwLists || lvwLists->isAncestorOf(now)))
            rtfEdit->setFocusPolicy(Qt::StrongFocus);
    });
    ListPanel::MyInitialize();
    const auto step = [](const std::function<void()>& statement) {
        try {
            statement();
        } catch (const std::exception& e) {
            reportShown(kReadFailed, "clsLists.MyInitialize", e);
        }
    };
    step([this] { AllowForEdit(false); });
    // Nothing is selected yet.
    step([this] {
        if (abTree)
            if (ui::CommandBarTool* tool = abTree->FindTool(QStringLiteral("mnuDelete"))) tool->SetEnabled(false);
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

void clsLists::ShowAgain()
{
    if (!reloadPutOff_) return;
    reloadPutOff_ = false;
    GetData();
}

void clsLists::SetupDiary()
{
    ErrorSteps::Quietly([this] { AllowForEdit(false); });
}

void clsLists::BeforeReload()
{
    // Reading the lists again leaves none of them shown: the shown one's
    // typing is written first, then the editor is locked.
    KeepTyping();
    AllowForEdit(false);
}

void clsLists::AllowForEdit(bool enable)
{
    Logged("AllowForEdit", [&] { ::AllowForEdit(rtfEdit, abEditbar, enable); });
    if (!enable) {
        ErrorSteps::Quietly([] {
            if (frmContainer* main = ui::loadedInstance<frmContainer>(); main && main->cmdHiddenFocus)
                main->cmdHiddenFocus->setFocus();
        });
        Logged("AllowForEdit", [this] {
            if (rtfEdit) rtfEdit->SetText(QString());
        });
        // No list is shown: nothing is left to save, and nothing of the last
        // list to undo.
        shownKey_.clear();
        editBot_->IsDirty(false);
        editBot_->DropUndoSnapshot();
    }
    Logged("AllowForEdit", [this] { modDeclarations::EnableEditTools(DataPresent()); });
}

void clsLists::ItemClicked(ui::ListItem* item)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    struct PointerBack {
        ~PointerBack() { ui::setScreenPointer(ui::Pointer::Default); }
    } pointerBack;
    // The list left is saved first; when that fails it stays open as it is.
    if (!KeepTyping()) return;
    if (!lvwLists || modDeclarations::MultipleItemsSelected(*lvwLists)) return;
    if (!item || !FindRow(*item)) throw NumberedError(kNoRecord, clsErrors::GetErrorDescription(kNoRecord));
    ShowList(item->Text());
    if (!item->Tag().isEmpty() && abTree)
        if (ui::CommandBarTool* tool = abTree->FindTool(QStringLiteral("mnuDelete"))) tool->SetEnabled(true);
}

void clsLists::ShowFound(ui::ListItem& item)
{
    const QString key = item.Tag();
    // Typing in the list shown is not lost by showing another.
    if (!KeepTyping()) return;
    // Saving moved the open rows.
    if (!FindRowOfTag(key)) return;
    ShowList(item.Text());
}

void clsLists::ShowList(const QString& caption)
{
    db::Recordset& rows = *Rows();
    const QString key = rows.Fields(QStringLiteral("EntryID")).asText();
    db::Value entry = rows.Fields(QStringLiteral("Entry"));
    db::Value back = rows.Fields(QStringLiteral("BackColor"));
    // The list as stored now: another copy of the program may have saved it
    // since the rows were read.
    std::unique_ptr<db::Recordset> stored;
    ErrorSteps::Quietly([&] {
        stored = ConnectedDatabase().openRecordset(
            QStringLiteral("SELECT Entry, BackColor FROM LISTS WHERE EntryID = ?"), db::RecordsetKind::Snapshot,
            {rows.Fields(QStringLiteral("EntryID"))});
    });
    if (stored && !stored->IsEOF()) {
        entry = stored->Fields(QStringLiteral("Entry"));
        back = stored->Fields(QStringLiteral("BackColor"));
    }
    shownVersion_ = StoredVersion::Of({entry, back});
    const QString text = entry.isNull() ? QString() : entry.asText();
    if (text.isEmpty() || text == QLatin1String(" "))
        rtfEdit->SetText(caption + QStringLiteral("...\r\n\r\n"));
    else
        rtfEdit->SetTextRTF(text);
    rtfEdit->SetBackColor(back.isNull() ? kNewListColor : static_cast<qint32>(back.toLong()));
    rtfEdit->SetSelStart(static_cast<int>(rtfEdit->Text().size()) + 1);
    AllowForEdit(true);
    const StoredVersion version = shownVersion_;
    ShowEntry(key);
    shownVersion_ = version;
    shown_.Take(*rtfEdit);
}

void clsLists::ShowEntry(const QString& key)
{
    shownKey_ = key;
    // The row the open rows hold for it, just read or written.
    shownVersion_ = StoredVersion();
    if (FindRowOfTag(key)) shownVersion_ = ListText(*Rows()).version;
    shown_.Forget();
    editBot_->IsDirty(false);
    editBot_->DropUndoSnapshot();
}

bool clsLists::IsDirty() const { return !shownKey_.isEmpty() && editBot_->IsDirty(); }

bool clsLists::KeepTyping()
{
    if (!IsDirty()) return true;
    if (!Save()) return false;
    editBot_->IsDirty(false);
    return true;
}

bool clsLists::SaveData() { return Save(); }

bool clsLists::Save()
{
    try {
        if (!rtfEdit) throw NumberedError(91, QStringLiteral("Object variable not set"));
        if (shownKey_.isEmpty() || !FindRowOfTag(shownKey_))
            throw NumberedError(kNoCurrentRecord, QStringLiteral("No current record."));
        const QString rtf = rtfEdit->TextRTF();
        const QString plain = rtfEdit->Text();
        const qint32 back = rtfEdit->BackColor();
        const QString caption = Rows()->Fields(QStringLiteral("Caption")).asText();
        db::Database& database = ConnectedDatabase();
        SaveConflict::StoredText theirs;
        bool gone = false;
        // The other copy moved the list to the recycle bin: the write brings
        // it back out.
        bool binned = false;
        bool outOfBin = false;
        const QString what = QStringLiteral("The list \"%1\"").arg(caption);
        const SaveConflict::Saved saved = SaveConflict::SaveOneRow(
            database, shownVersion_, shown_.Changed(*rtfEdit, editBot_->IsDirty()), what, QStringLiteral("Lists"), rtf,
            [&]() -> std::optional<SaveConflict::StoredText> {
                auto row = database.openRecordset(
                    QStringLiteral("SELECT Entry, BackColor, PendingDelete FROM LISTS WHERE EntryID = ?"),
                    db::RecordsetKind::Snapshot, {shownKey_.toLongLong()});
                gone = row->IsEOF();
                if (gone) return std::nullopt;
                binned = row->Fields(QStringLiteral("PendingDelete")).toBool();
                return ListText(*row);
            },
            [&] {
                // The open rows stand on the list again: the question may have
                // come in between.
                if (!FindRowOfTag(shownKey_))
                    throw NumberedError(kNoCurrentRecord, QStringLiteral("No current record."));
                if (gone) {
                    // Another copy of the program removed the list: the text
                    // typed here is stored in its row again.
                    const db::Value created = Rows()->Fields(QStringLiteral("DateCreated"));
                    database.execute(QStringLiteral("INSERT INTO LISTS (EntryID, UserID, Caption, Entry, CleanText, "
                                                    "BackColor, DateCreated, DateUpdated, PendingDelete) "
                                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                                     {shownKey_.toLongLong(), Rows()->Fields(QStringLiteral("UserID")), caption, rtf,
                                      plain, back, created.isNull() ? db::Value(os::Clock::now()) : created,
                                      db::Value(os::Clock::now())});
                    return StoredVersion::Of({rtf, back});
                }
                WriteRow(false, [&](db::Recordset& rows) {
                    rows.Fields(QStringLiteral("Entry")) = rtf;
                    rows.Fields(QStringLiteral("CleanText")) = plain;
                    rows.Fields(QStringLiteral("BackColor")) = back;
                    if (rows.Fields(QStringLiteral("DateCreated")).isNull())
                        rows.Fields(QStringLiteral("DateCreated")) = now();
                    rows.Fields(QStringLiteral("DateUpdated")) = now();
                    if (binned) {
                        rows.Fields(QStringLiteral("PendingDelete")) = false;
                        rows.Fields(QStringLiteral("DateDelete")) = db::Value();
                    }
                });
                outOfBin = binned;
                return StoredVersion::Of({rtf, back});
            },
            &theirs);
        if (saved == SaveConflict::Saved::NotSaved) return false;
        // Told once the write lock is given back.
        if (outOfBin) StoredRow::TellTakenOutOfBin(what);
        if (saved == SaveConflict::Saved::KeptTheirs) {
            // The editor shows the list the other copy saved, as stored.
            rtfEdit->SetTextRTF(theirs.rtf);
            if (theirs.backColor) rtfEdit->SetBackColor(*theirs.backColor);
            editBot_->DropUndoSnapshot();
            editBot_->IsDirty(false);
        }
        shown_.Take(*rtfEdit);
        return true;
    } catch (const std::exception& e) {
        reportShown(kUpdateFailed, "clsLists.SaveData", e);
        return false;
    }
}

SaveConflict::StoredText clsLists::ListText(const db::Recordset& row)
{
    const db::Value entry = row.Fields(QStringLiteral("Entry"));
    const db::Value back = row.Fields(QStringLiteral("BackColor"));
    return {entry.asText(), back.isNull() ? std::nullopt : std::optional<qint32>(static_cast<qint32>(back.toLong())),
            StoredVersion::Of({entry, back})};
}

QString clsLists::OutputText() const { return rtfEdit ? rtfEdit->TextRTF() : QString(); }

std::optional<ListPanel::PrintRows> clsLists::PrintOutputArray(bool allItems)
{
    std::optional<PrintRows> result;
    if (!gDBC || !gUserOptions) throw NumberedError(91, QStringLiteral("Object variable not set"));
    // Only the shown list has unsaved text to print.
    if (!allItems && (shownKey_.isEmpty() || !rtfEdit)) return result;
    std::unique_ptr<db::Recordset> rows = gDBC->ExecuteQuery(
        QStringLiteral("SELECT * FROM LISTS WHERE UserID = ? AND PendingDelete = 0 ORDER BY EntryID"), true,
        {static_cast<qint64>(gUserOptions->UserID())});
    for (; rows && !rows->IsEOF(); rows->MoveNext()) {
        if (!allItems && rows->Fields(QStringLiteral("EntryID")).asText() != shownKey_) continue;
        const db::Value entry = rows->Fields(QStringLiteral("Entry"));
        const db::Value printed =
            allItems ? db::Value(entry.isNull() ? QString() : entry.asText()) : db::Value(rtfEdit->TextRTF());
        if (!result) result.emplace();
        result->push_back({rows->Fields(QStringLiteral("Caption")), rows->Fields(QStringLiteral("DateCreated")),
                           rows->Fields(QStringLiteral("DateUpdated")), printed});
    }
    if (rows) rows->Close();
    return result;
}
