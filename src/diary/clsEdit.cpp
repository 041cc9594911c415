#include "diary/clsEdit.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/SaveConflict.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsAccounts.h"
#include "diary/frmCalendar.h"
#include "editor/clsEditBot.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TabStrip.h"

const QString clsEdit::kNoOpenEntries = QStringLiteral("No Open Entries");

namespace {

constexpr long kReadFailed = 3;
constexpr long kUpdateFailed = 6;

long pageOwner()
{
    if (!gUserOptions) throw NumberedError(5, QStringLiteral("No account is logged in."));
    return gUserOptions->UserID();
}

} // namespace

clsEdit::clsEdit() : EditBot(std::make_unique<clsEditBot>()) {}

clsEdit::~clsEdit()
{
    // The page is written back when the editor goes; a page that was never
    // read is left as stored.
    if ((mode_ == Biography || mode_ == Scrapbook) && loaded_) {
        try {
            SaveData(true, false);
        } catch (...) {
            // The database may already be gone; nothing more can be done.
        }
    }
    // The daily diary writes the open days of every diary it kept, the shown
    // one with what the box holds; empty days leave no row.
    if (mode_ == DailyDiary && days_ && days_->Count() > 0) {
        try {
            SaveEveryOpenDay();
        } catch (const std::exception& e) {
            if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsEdit.Class_Terminate"), QString(), true);
        }
    }
    QObject::disconnect(changed_);
    QObject::disconnect(tabClicks_);
}

void clsEdit::rtfEdit(ui::RichTextBox* box)
{
    QObject::disconnect(changed_);
    rtf_ = box;
    EditBot->rtfEdit(box);
    // Typing reaches the controller; changes made by other means (the main
    // menu's cut and paste, drops) count as well.
    if (rtf_) changed_ = QObject::connect(rtf_, &ui::RichTextBox::Change, [this] { EditBot->IsDirty(true); });
}

void clsEdit::abEditbar(ui::CommandBar* bar)
{
    editbar_ = bar;
    EditBot->abEdit(bar);
    EditBot->MyInitialize();
}

bool clsEdit::IsDirty() const { return EditBot->IsDirty(); }

void clsEdit::tabDiary(ui::TabStrip* tabs)
{
    QObject::disconnect(tabClicks_);
    tabs_ = tabs;
    if (tabs_) tabClicks_ = QObject::connect(tabs_, &ui::TabStrip::Click, [this] { tabDiary_Click(); });
}

void clsEdit::EditMode(int mode, bool noOpen)
{
    mode_ = mode;
    EditBot->DailyDiaryHost(mode == DailyDiary);
    EditBot->HostLayoutFile(mode == DailyDiary   ? QStringLiteral("diary.tb")
                            : mode == Biography ? QStringLiteral("bio.tb")
                                                : QStringLiteral("scraps.tb"));
    if (mode != DailyDiary) return;
    // Setting up the box and the bar changed no day.
    EditBot->IsDirty(false);
    ErrorSteps::Logged("clsEdit.EditMode", [&] {
        if (gDateOptions && gDateOptions->AutoOpenTodayForEdit()) {
            EditBot->CanEdit(true);
            if (!noOpen) OpenDay(os::Clock::now().date(), true);
        } else {
            // The user picks a day in the calendar.
            EditBot->CanEdit(false);
            ui::defaultInstance<frmCalendar>().Show(ui::vbModeless);
        }
    });
}

QString clsEdit::TableName() const
{
    return mode_ == Biography ? QStringLiteral("BIOGRAPHY") : QStringLiteral("SCRAPBOOK");
}

QString clsEdit::EntryField() const
{
    return mode_ == Biography ? QStringLiteral("Entry") : QStringLiteral("ScrapEntry");
}

void clsEdit::MyInitialize()
{
    // Each step goes on after a failure, which is shown to the user.
    const QString source = QStringLiteral("clsEdit.MyInitialize");
    ErrorSteps::Shown(source, [this] { OpenEdit(); });
    ErrorSteps::Shown(source, [] { ui::setScreenPointer(ui::Pointer::Default); });
}

void clsEdit::OpenEdit()
{
    try {
        if (mode_ == Biography)
            OpenBioData();
        else if (mode_ == Scrapbook)
            OpenScrapbookData();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsEdit.OpenEdit"), QString(), true);
    }
}

// A biography that cannot be read is only logged; the scrapbook tells the user.
void clsEdit::OpenBioData() { OpenPage(QStringLiteral("clsEdit.OpenBioData"), true); }
void clsEdit::OpenScrapbookData() { OpenPage(QStringLiteral("clsEdit.OpenScrapbookData"), false); }

void clsEdit::OpenPage(const QString& source, bool silentFailure)
{
    if (!rtf_) return;
    const auto report = [&](const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(kReadFailed, source, QString(), silentFailure, ErrorInfo::from(e));
    };
    bool normalStyle = false;
    try {
        db::Database& database = ConnectedDatabase();
        // The account's first row is its page.
        auto rs = database.openRecordset(
            QStringLiteral("SELECT %1, CleanText, BackColor FROM %2 WHERE UserID = ? ORDER BY rowid LIMIT 1")
                .arg(EntryField(), TableName()),
            db::RecordsetKind::Snapshot, {pageOwner()});
        loaded_ = true;
        pageVersion_ = StoredVersion();
        pageShown_.Forget();
        if (rs->IsEOF()) {
            // No page yet: an empty one on the box's own colour.
            normalStyle = true;
            try {
                const qint32 back = rtf_->BackColor();
                database.execute(
                    QStringLiteral("INSERT INTO %1 (UserID, %2, CleanText, BackColor) VALUES (?, '', '', ?)")
                        .arg(TableName(), EntryField()),
                    {pageOwner(), back});
                pageVersion_ = StoredVersion::Of({QString(), back});
            } catch (const std::exception& e) {
                // The first save adds the row instead.
                report(e);
            }
        } else {
            pageVersion_ = PageText(*rs).version;
            rtf_->SetTextRTF(rs->Fields(EntryField()).asText());
            const db::Value back = rs->Fields(QStringLiteral("BackColor"));
            if (!back.isNull()) rtf_->SetBackColor(static_cast<qint32>(back.toLong()));
            const db::Value clean = rs->Fields(QStringLiteral("CleanText"));
            normalStyle = clean.isNull() || clean.asText().isEmpty();
        }
    } catch (const std::exception& e) {
        // The box stays empty, and no save may write it over the unread page.
        report(e);
    }
    // Typing on an empty page starts in the default style.
    if (normalStyle) EditBot->UpdateNewTextStyle(QStringLiteral("Normal"));
    if (pageVersion_.IsKnown()) pageShown_.Take(*rtf_);
    // A new page: nothing changed yet, and nothing of another to undo.
    EditBot->IsDirty(false);
    EditBot->DropUndoSnapshot();
    rtf_->setFocus();
}

bool clsEdit::DataPresent() const { return rtf_ && !rtf_->toPlainText().isEmpty(); }

bool clsEdit::OpenEntryIs() const
{
    if (!tabs_) return true;
    const int selected = tabs_->SelectedIndex();
    return !(selected > 0 && tabs_->TabCaption(selected) == kNoOpenEntries);
}

QString clsEdit::OutputText() const { return rtf_ ? rtf_->TextRTF() : QString(); }

bool clsEdit::SaveData(bool allDays, bool closeDays)
{
    if (mode_ == Biography || mode_ == Scrapbook) return SavePage();
    // A day that could not be written still counts as changed.
    if (!SaveOpenEntries(allDays, closeDays, false)) return false;
    EditBot->IsDirty(false);
    return true;
}

bool clsEdit::SaveEveryOpenDay()
{
    if (mode_ != DailyDiary || !days_ || days_->Count() == 0) return true;
    // The save steps the progress window one day at a time.
    const modDeclarations::ProgressShown progress(QStringLiteral("Saving Data..."),
                                                  static_cast<qint32>(days_->Count()));
    if (shownDate_.isValid() && OpenEntryIs()) SaveToDayObject(shownDate_);
    days_->SaveEveryDiaryAndRemove();
    return days_->Count() == 0;
}

bool clsEdit::SavePage()
{
    if (!rtf_) return true;
    try {
        if (!loaded_)
            throw NumberedError(kReadFailed, QStringLiteral("The page was never read; the stored page is kept."));
        db::Database& database = ConnectedDatabase();
        const long owner = pageOwner();
        const QString rtf = rtf_->TextRTF();
        const QString plain = rtf_->Text();
        const qint32 back = rtf_->BackColor();
        const QString today = os::isoText(os::Clock::now().date());
        const QString page = QStringLiteral("(SELECT MIN(rowid) FROM %1 WHERE UserID = ?)").arg(TableName());
        const bool biography = mode_ == Biography;
        SaveConflict::StoredText theirs;
        const SaveConflict::Saved saved = SaveConflict::SaveOneRow(
            database, pageVersion_, pageShown_.Changed(*rtf_, EditBot->IsDirty()),
            biography ? QStringLiteral("Your biography") : QStringLiteral("Your scrapbook"),
            biography ? QStringLiteral("Biography") : QStringLiteral("Scrapbook"), rtf,
            [&]() -> std::optional<SaveConflict::StoredText> {
                auto row = database.openRecordset(
                    QStringLiteral("SELECT %1, BackColor FROM %2 WHERE rowid = %3").arg(EntryField(), TableName(), page),
                    db::RecordsetKind::Snapshot, {owner});
                if (row->IsEOF()) return std::nullopt;
                return PageText(*row);
            },
            [&] {
                database.execute(QStringLiteral("UPDATE %1 SET %2 = ?, CleanText = ?, BackColor = ?, DateUpdated = ? "
                                                "WHERE rowid = %3")
                                     .arg(TableName(), EntryField(), page),
                                 {rtf, plain, back, today, owner});
                // The row was never added or has gone since: add it, or the text is lost.
                if (database.changes() == 0)
                    database.execute(QStringLiteral("INSERT INTO %1 (UserID, %2, CleanText, BackColor, DateUpdated) "
                                                    "VALUES (?, ?, ?, ?, ?)")
                                         .arg(TableName(), EntryField()),
                                     {owner, rtf, plain, back, today});
                return StoredVersion::Of({rtf, back});
            },
            &theirs);
        if (saved == SaveConflict::Saved::NotSaved) return false;
        if (saved == SaveConflict::Saved::KeptTheirs) {
            // The box shows the page the other copy saved, as stored.
            rtf_->SetTextRTF(theirs.rtf);
            if (theirs.backColor) rtf_->SetBackColor(*theirs.backColor);
            EditBot->DropUndoSnapshot();
        }
        pageShown_.Take(*rtf_);
        EditBot->IsDirty(false);
        return true;
    } catch (const std::exception& e) {
        // Nothing was written: the text stays in the box and still counts as changed.
        if (gErrors) {
            gErrors->ErrorRaise(kUpdateFailed, QStringLiteral("clsEdit.SaveData"), QString(), false,
                                ErrorInfo::from(e));
        }
        return false;
    }
}

SaveConflict::StoredText clsEdit::PageText(const db::Recordset& row) const
{
    const db::Value entry = row.Fields(EntryField());
    const db::Value back = row.Fields(QStringLiteral("BackColor"));
    return {entry.asText(), back.isNull() ? std::nullopt : std::optional<qint32>(static_cast<qint32>(back.toLong())),
            StoredVersion::Of({entry, back})};
}
